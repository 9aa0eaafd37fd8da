// run_guard.h -- One run at a time, and no working file of an earlier run left lying about.
#pragma once

#include <cstdint>
#include <string>

namespace tarvel {

/// How long a run waits for another one by default (ten minutes).
constexpr int64_t kDefaultLockWaitSeconds = 600;

/// The lock file of the state directory.
std::string RunLockName();
/// Seconds to wait for the lock: TARVEL_LOCK_WAIT when it is a whole number
/// of seconds, else the default.
int64_t LockWaitSeconds();
/// Takes the run lock (held to the end of the process). A run that has to
/// wait says so once in the log; after the wait it ends with 622, and a lock
/// file that cannot be made ends the run with 101 and names the folder.
void TakeRunLock();
/// Removes what runs that died left behind under the program's own working
/// names, in the folders this run writes to, and lists each in the log.
void RemoveLeftovers();

/// The process that held the lock while this run waited (0 when none).
extern long LockHolder;

}  // namespace tarvel
