// host_errors.cpp -- Host errno values turned into the OS/2 error numbers callers show.
#include <cerrno>

#include "platform/posix/host_internal.h"

namespace tarvel::posix {

// errno                      OS/2 number
// ENOENT                     2 when the directory exists but not the entry,
//                            3 when a directory on the way is missing
// ENOTDIR                    3  a component on the way is no directory
// EACCES, EPERM, EISDIR      5  access denied
// EMFILE, ENFILE             4  too many open files
// EBADF                      6  invalid handle
// ENOMEM                     8  not enough memory
// EXDEV                     17  not the same device
// EROFS                     19  write protected
// EEXIST                    80  file exists
// ENOSPC, EDQUOT           112  disk full
// ENAMETOOLONG             206  name too long
// EIO                       30 while reading, 29 while writing
// anything else             31  general failure
int ErrorFromErrno(int err, HostAction action, bool parent_exists) {
  switch (err) {
    case 0:
      return 0;
    case ENOENT:
      return parent_exists ? kErrFileNotFound : kErrPathNotFound;
    case ENOTDIR:
      return kErrPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
      return kErrAccessDenied;
    case EMFILE:
    case ENFILE:
      return kErrTooManyOpenFiles;
    case EBADF:
      return kErrInvalidHandle;
    case ENOMEM:
      return kErrNotEnoughMemory;
    case EXDEV:
      return kErrNotSameDevice;
    case EROFS:
      return kErrWriteProtect;
    case EEXIST:
      return kErrFileExists;
    case ENOSPC:
    case EDQUOT:
      return kErrDiskFull;
    case ENAMETOOLONG:
      return 206;
    case EIO:
      if (action == HostAction::Read) return kErrReadFault;
      if (action == HostAction::Write) return kErrWriteFault;
      return 31;
    default:
      return 31;
  }
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  return true;
}

}  // namespace tarvel::posix
