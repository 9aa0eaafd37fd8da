// host_errors_test.cpp -- Host errno values and the OS/2 error numbers they become.
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/posix/host_internal.h"

namespace tarvel::posix {
namespace {

// Runs a table of errno values through ErrorFromErrno and compares the OS/2 numbers. An errno has
// several rows where another argument decides the answer: parent_exists for ENOENT, the action for
// EIO, which gives 31 when neither reading nor writing. EPIPE has no case of its own and so covers
// the default branch.
TEST(ErrorFromErrno, MapsHostErrors) {
  struct Case {
    int err;
    HostAction action;
    bool parent_exists;
    int expected;
  } cases[] = {
      {ENOENT, HostAction::Open, true, kErrFileNotFound},
      {ENOENT, HostAction::Open, false, kErrPathNotFound},
      {ENOTDIR, HostAction::Open, true, kErrPathNotFound},
      {EACCES, HostAction::Open, true, kErrAccessDenied},
      {EPERM, HostAction::Other, true, kErrAccessDenied},
      {EMFILE, HostAction::Open, true, kErrTooManyOpenFiles},
      {ENFILE, HostAction::Open, true, kErrTooManyOpenFiles},
      {EBADF, HostAction::Read, true, kErrInvalidHandle},
      {ENOMEM, HostAction::Open, true, kErrNotEnoughMemory},
      {EXDEV, HostAction::Other, true, kErrNotSameDevice},
      {EROFS, HostAction::Open, true, kErrWriteProtect},
      {EEXIST, HostAction::Open, true, kErrFileExists},
      {ENOSPC, HostAction::Write, true, kErrDiskFull},
      {EDQUOT, HostAction::Write, true, kErrDiskFull},
      {ENAMETOOLONG, HostAction::Open, true, 206},
      {EIO, HostAction::Read, true, kErrReadFault},
      {EIO, HostAction::Write, true, kErrWriteFault},
      {EIO, HostAction::Open, true, 31},
      {EPIPE, HostAction::Write, true, 31},
      {0, HostAction::Other, true, 0},
  };
  // The errno printed on failure is shared by the ENOENT rows and by the EIO rows; the expected
  // number tells those apart.
  for (const Case& c : cases) EXPECT_EQ(c.expected, ErrorFromErrno(c.err, c.action, c.parent_exists)) << c.err;
}

}  // namespace
}  // namespace tarvel::posix
