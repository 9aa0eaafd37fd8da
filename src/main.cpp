// main.cpp -- Program entry: run once, end through the exit procedure.
#include <new>
#include <string>
#include <vector>

#include "driver/exit_procedure.h"
#include "driver/run.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  int code = 0;
  try {
    tarvel::RunTarvel(args);
  } catch (const tarvel::RunEnded& ended) {
    code = ended.Code;
  } catch (const std::bad_alloc&) {
    code = 203;
  }
  return tarvel::RunExitProcedure(code);
}
