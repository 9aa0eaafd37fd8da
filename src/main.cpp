// main.cpp -- Program entry: help, version and option errors at once; a run ends through the exit procedure.
#include <new>
#include <string>
#include <vector>

#include "driver/command_line.h"
#include "driver/exit_procedure.h"
#include "driver/run.h"
#include "platform/host.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // Asking for help or the version, or mistyping an option, never starts
  // the job: no screen, no configuration read, nothing written.
  tarvel::CommandLine line = tarvel::ParseCommandLine(args);
  switch (line.Action) {
    case tarvel::CommandAction::Help:
      tarvel::WriteConsoleBytes(tarvel::UsageText());
      return 0;
    case tarvel::CommandAction::Version:
      tarvel::WriteConsoleBytes(tarvel::VersionLine());
      return 0;
    case tarvel::CommandAction::BadOption:
      tarvel::WriteErrorBytes(tarvel::BadOptionHint(line.BadOption));
      return tarvel::kUsageErrorStatus;
    default:
      break;
  }
  // The run's outputs outlive the run's sequence: the exit procedure drops
  // what a run that ended early left half-written.
  tarvel::RunOutputs outputs;
  int code = 0;
  try {
    tarvel::RunTarvel(args, outputs);
  } catch (const tarvel::RunEnded& ended) {
    code = ended.Code;
  } catch (const std::bad_alloc&) {
    code = 203;
  }
  return tarvel::RunExitProcedure(code, outputs);
}
