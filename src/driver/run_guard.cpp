// run_guard.cpp -- The run lock and the clean-up of leftover working files at start-up.
#include "driver/run_guard.h"

#include <vector>

#include "announce/announce_state.h"
#include "console/screen.h"
#include "driver/exit_procedure.h"
#include "fs/file_helpers.h"
#include "fs/replacing_file.h"
#include "listing/list_files.h"
#include "render/reports.h"
#include "listing/side_outputs.h"
#include "platform/host.h"
#include "util/config_record.h"
#include "util/text.h"

namespace tarvel {

// Keeps two runs from working at the same time and clears away what an interrupted run left
// behind. TakeRunLock must come before RemoveLeftovers: without the lock, the files removed could
// be the working files of a run still in progress. Both need the configuration to be read first,
// as the names and folders to clean come from it. LockHolder keeps the process number last
// reported while waiting, 0 if there was no wait.
long LockHolder = 0;

namespace {

constexpr std::string_view kLockFileName = "TARVEL.LCK";

void SayWaiting(long holder) {
  LockHolder = holder;
  if (!LogAtLineStart()) LogNewLine();
  LogText("Waiting for the run of process " + (holder > 0 ? IntToText(holder) : std::string("(unknown)")) +
              " to end (" + ShownHostPath(RunLockName()) + ")",
          kLightGrey);
  LogNewLine();
  // Flushed at once so that the line is visible during the wait.
  FlushConsole();
}

void AddAll(std::vector<std::string>& to, std::vector<std::string> names) {
  for (std::string& name : names) to.push_back(std::move(name));
}

}  // namespace

// The parts are joined without a separator, so StateDirectory has to end in one.
std::string RunLockName() { return StateDirectory() + std::string(kLockFileName); }

int64_t LockWaitSeconds() {
  const std::string text = EnvironmentValue("TARVEL_LOCK_WAIT");
  // At most nine digits are taken, so the largest value is 999999999 and the sum below cannot
  // overflow.
  if (text.empty() || text.size() > 9) return kDefaultLockWaitSeconds;
  int64_t seconds = 0;
  for (char c : text) {
    // One character that is not a digit rejects the whole value: "10s" and "-5" give the default,
    // while "0" is accepted as 0.
    if (c < '0' || c > '9') return kDefaultLockWaitSeconds;
    seconds = seconds * 10 + (c - '0');
  }
  return seconds;
}

void TakeRunLock() {
  const std::string name = RunLockName();
  const int error = LockRunFile(name, LockWaitSeconds(), SayWaiting);
  if (error == 0) return;
  // A timeout means another run kept the lock and gets its own exit code; other errors are
  // reported as a failure to create the lock file.
  if (error == kErrLockTimeout) {
    Exit.MessageName = ShownHostPath(name);
    EndRun(ExitCode::LockWait);
  }
  NoteOutputFailure("create", name);
  AddOutputFailureDetail("the state directory " + ShownHostPath(StateDirectory()) +
                         " must be writable (TARVEL_STATE_DIR names another one)");
  EndRun(ExitCode::DiskWrite, error);
}

void RemoveLeftovers() {
  std::vector<std::string> removed;
  std::vector<std::string> folders_with_lists;
  for (ListKind list : {ListKind::All, ListKind::New}) {
    if (!ListEnabled(list)) continue;
    const std::string working = TemporaryListName(list);
    AddAll(removed, RemoveLeftoverWorkingFiles(working));
    folders_with_lists.push_back(PathPart(working, 1));
  }
  for (const std::string& name : SideOutputWorkingNames()) AddAll(removed, RemoveLeftoverWorkingFiles(name));
  for (const std::string& name : ReportsWorkingNames()) AddAll(removed, RemoveLeftoverWorkingFiles(name));
  if (!Config.PKTPATH.empty()) {
    AddAll(removed, RemoveLeftoverNumberedFiles(Config.PKTPATH, ".P$$"));
    AddAll(removed, RemoveStateLeftovers());
  }
  // Area parts of earlier versions, and the archivers' response files.
  AddAll(removed, RemoveLeftoverNumberedFiles(Config.TEMPPATH, ".ALL"));
  AddAll(removed, RemoveLeftoverNumberedFiles(Config.TEMPPATH, ".NEW"));
  for (size_t i = 0; i < folders_with_lists.size(); ++i) {
    // With both lists in one folder, compared without regard to case, the folder is searched only
    // once.
    if (i == 1 && UpperCase(folders_with_lists[1]) == UpperCase(folders_with_lists[0])) continue;
    AddAll(removed, RemoveLeftoverNumberedFiles(folders_with_lists[i], ".TVL"));
  }
  for (const std::string& name : removed) {
    if (!LogAtLineStart()) LogNewLine();
    LogText("Removed the leftover working file ", kLightGrey);
    LogData(ShownHostPath(name), kLightGrey);
    LogNewLine();
  }
}

}  // namespace tarvel
