// announce_state.h -- ANNOUNCE.TVL: when each configuration last announced.
#pragma once

#include <cstdint>
#include <string>

namespace tarvel {

/// The stored moment of this configuration, or `fallback` when none.
int32_t ReadAnnounceSince(const std::string& config_file_name, int32_t fallback);
/// Rewrites the state file with this configuration's moment (every other line kept).
void WriteAnnounceState(const std::string& config_file_name, int32_t moment);

}  // namespace tarvel
