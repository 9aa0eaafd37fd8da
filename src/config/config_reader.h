// config_reader.h -- Reading TARVEL.CTL into the configuration record.
#pragma once

#include <string>

namespace tarvel {

/// Reads the configuration file into Config (defaults first, the
/// after-reading steps last). The name is replaced by its expanded form.
/// Never returns on an error: the run ends with the exit code.
void ReadConfiguration(std::string& config_file_name);

/// The run driver's after-reading steps (file-database mode and FILESIDX
/// cleared by BBS type).
void ApplyBbsTypeLimits();

}  // namespace tarvel
