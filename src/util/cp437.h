// cp437.h -- Code page 437 text as Unicode, for readers that take UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tarvel {

/// The Unicode code point a CP437 byte shows; bytes below 128 are ASCII.
uint32_t Cp437CodePoint(unsigned char byte);
/// Appends one code point in UTF-8.
void AppendUtf8(std::string& out, uint32_t code_point);
/// CP437 text in UTF-8.
std::string Cp437ToUtf8(std::string_view text);

}  // namespace tarvel
