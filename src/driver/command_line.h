// command_line.h -- What the operator asked for on the command line.
#pragma once

#include <span>
#include <string>

namespace tarvel {

enum class CommandAction {
  Run,        // the nightly job
  Check,      // --check: read and show, write nothing
  Usage,      // /?, ? or -?: the usage text in the log, then exit 0
  Help,       // -h, --help: the usage text on standard output, nothing else
  Version,    // -V, --version
  BadOption,  // an unknown "--" option: a hint on standard error, exit 64
};

struct CommandLine {
  CommandAction Action = CommandAction::Run;
  std::string ConfigName;  // empty: TARVEL.CTL
  bool Quiet = false;      // -q
  std::string BadOption;   // the option that was not understood
};

/// The exit status of an unknown "--" option (a usage error, as sysexits has it).
constexpr int kUsageErrorStatus = 64;

/// Reads the parameters in order: the first help, version, usage or unknown
/// "--" option decides at once; otherwise the first name that is not an
/// option is the configuration file.
CommandLine ParseCommandLine(std::span<const std::string> args);

/// The usage text of /?, ? and -?, as batch files have always seen it.
std::string ClassicUsageText();
/// The full usage text of --help: the classic one, then every option and
/// environment variable; each line ended by "\n".
std::string UsageText();
/// The version line, ended by "\n".
std::string VersionLine();
/// The short hint for an unknown option, ended by "\n".
std::string BadOptionHint(const std::string& option);

}  // namespace tarvel
