// config_reader.h -- Reading TARVEL.CTL into the configuration record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarvel {

/// Reads the configuration file into Config (defaults first, the
/// after-reading steps last). The name is replaced by its expanded form.
/// Never returns on an error: the run ends with the exit code.
void ReadConfiguration(std::string& config_file_name);

/// The number syntax of the configuration: an optional sign, then decimal
/// digits or "$" and hexadecimal digits, nothing else. False when the text
/// is not such a number or does not fit 32 bits.
bool ParseConfigNumber(std::string_view text, int32_t& value);

/// Every keyword TARVEL.CTL accepts, in the order of the reader's table
/// (the reference page and the sample configuration are checked against it).
std::vector<std::string_view> ConfigKeywords();

/// The run driver's after-reading steps (file-database mode and FILESIDX
/// cleared by BBS type).
void ApplyBbsTypeLimits();

}  // namespace tarvel
