// command_line.cpp -- The parameters of a run: options, the configuration name, help and version.
#include "driver/command_line.h"

#include "fs/file_helpers.h"
#include "util/run_state.h"
#include "util/text.h"
#include "util/version.h"

namespace tarvel {

namespace {

bool IsUsageParameter(const std::string& arg) { return arg == "/?" || arg == "?" || arg == "-?"; }

/// A "/" after the first character makes a parameter a path, whatever it
/// starts with: "/bbs1/TARVLE.CTL" is a configuration name (a missing one
/// ends the run with 420), never an option that would quietly fall back to
/// TARVEL.CTL.
bool IsPathParameter(const std::string& arg) { return arg.find('/', 1) != std::string::npos; }

}  // namespace

CommandLine ParseCommandLine(std::span<const std::string> args) {
  CommandLine line;
  bool check = false;
  auto decide = [&](CommandAction action) {
    line.Action = action;
    return line;
  };
  for (const std::string& arg : args) {
    if (arg.empty()) continue;
    if (IsPathParameter(arg)) {
      if (line.ConfigName.empty()) line.ConfigName = arg;
      continue;
    }
    if (IsUsageParameter(arg)) return decide(CommandAction::Usage);
    std::string upper = UpperCase(arg);
    if (upper == "-H" || upper == "--HELP") return decide(CommandAction::Help);
    if (upper == "-V" || upper == "--VERSION") return decide(CommandAction::Version);
    if (upper == "--CHECK") {
      check = true;
      continue;
    }
    if (upper == "-Q" || upper == "--QUIET") {
      line.Quiet = true;
      continue;
    }
    if (arg.starts_with("--")) {
      line.BadOption = arg;
      return decide(CommandAction::BadOption);
    }
    // Other "-" parameters are the screen options (-25LINES, -50LINES,
    // -MONO, -COLOR, read by the console) or old ones that change nothing.
    if (arg.starts_with("-")) continue;
    // An absolute path to an existing file is a configuration name; "/h"
    // and the like stay options.
    if (arg.starts_with("/") && !FileExists(arg)) continue;
    if (line.ConfigName.empty()) line.ConfigName = arg;
  }
  line.Action = check ? CommandAction::Check : CommandAction::Run;
  return line;
}

std::string ClassicUsageText() {
  return "TARVEL.EXE <ConfigFile>\n"
         "\n"
         "<ConfigFile> - The ConfigFile should be used, when not given\n"
         "               TARVEL.CTL will be taken as default.\n"
         "\n";
}

std::string UsageText() {
  return ClassicUsageText() +
         "Usage: tarvel [ConfigFile] [options]\n"
         "\n"
         "  -h, --help       show this text and end\n"
         "  -V, --version    show the version and end\n"
         "  --check          read the configuration and the areas as a run does and\n"
         "                   show what a run would do; writes nothing, changes nothing\n"
         "  -q, --quiet      print only warnings and errors (nothing on success)\n"
         "  -25LINES         framed screen of 25 rows (the default)\n"
         "  -50LINES         framed screen of 50 rows\n"
         "  -MONO, -COLOR    accepted, change nothing\n"
         "  /?, -?, ?        show this text and end\n"
         "\n"
         "A parameter with a \"/\" after its first character is always the\n"
         "configuration file. Any other unknown \"--\" option ends with exit status 64.\n"
         "\n"
         "Environment:\n"
         "  TARVEL_DRIVE_<L>  host directory of DOS drive <L>: (TARVEL_DRIVE_C=/srv/bbs)\n"
         "  TARVEL_STATE_DIR  folder of ANNOUNCE.TVL and MSGID.TVL (default: the\n"
         "                    program's folder when an ANNOUNCE.TVL is there, else\n"
         "                    $XDG_STATE_HOME/tarvel or ~/.local/state/tarvel)\n"
         "  TARVEL_LOCK_WAIT  seconds to wait for a run still busy (default 600)\n"
         "  TARVEL_THREADS    threads of the list pass (default the cores, at most 8)\n"
         "  TARVEL_NOW        fixes the clock: \"YYYY-MM-DD HH:MM:SS\"\n"
         "  NO_COLOR          framed screen without colours\n"
         "\n"
         "Exit status 0 is success; any other is the error's exit code (its low 8\n"
         "bits; the log's last line shows the full code).\n";
}

std::string VersionLine() { return std::string("Tarvel ") + kVersionText + "\n"; }

std::string BadOptionHint(const std::string& option) {
  return "tarvel: unknown option " + SafeForDisplay(option) +
         "\nUsage: tarvel [ConfigFile] [--check] [-q] [-25LINES | -50LINES]"
         "\nTry \"tarvel --help\" for all options.\n";
}

}  // namespace tarvel
