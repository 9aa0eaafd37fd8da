// version.h -- The version text every output that names the program shows.
#pragma once

namespace tarvel {

inline constexpr char kVersionText[] = "2.00b8";

}  // namespace tarvel
