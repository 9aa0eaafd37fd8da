// host_internal.h -- Helpers shared by the POSIX host layer files (not for callers outside it).
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <new>
#include <string>
#include <string_view>

#include "platform/host.h"

namespace tarvel::posix {

/// A path turned into a host path, with what the lookup learnt on the way.
struct HostPath {
  std::string Path;           // the host path ("." for the working directory)
  bool ParentExists = false;  // every component before the last is an existing directory
  bool Found = false;         // the last component exists (or the path is a root)
  bool HasInfo = false;       // Info holds the stat data of the entry (links followed)
  struct stat Info {};
};

/// Maps a path to its host form, resolving existing components without
/// regard to case. 0, or kErrNotReady for an unmapped drive letter.
int ResolvePath(std::string_view path, HostPath& out);
/// The same; with `look_at_last` false the last component is joined as
/// given, unlooked (Found then says only that its directory was found), for
/// callers whose open or query of the entry is the look, and who resolve
/// again with a look when that fails.
int ResolvePath(std::string_view path, HostPath& out, bool look_at_last);

/// Looks for an entry of a host directory whose name equals `name` without
/// regard to case (exact spelling first). True and `stored` set when found.
bool FindNameInDirectory(const std::string& directory, std::string_view name, std::string& stored);

/// Forgets what the lookups remember about directories (after renames,
/// deletions and new directories made by the program itself).
void ForgetDirectoryCache();
/// Forgets only the remembered listing of the directory holding a host path
/// (after a file in it was created or deleted; directory names stay valid).
void ForgetDirectoryListing(const std::string& host_path);

/// The working-file list the signal handler clears (host_signals.cpp).
void RememberWorkingFile(const std::string& host_path);
/// Takes a path off that list; true when it was on it.
bool ForgetWorkingFile(const std::string& host_path);
/// A process-wide object made on first use and never destroyed, so that
/// the destructors of other static objects (buffered files flushed at exit)
/// can still use it.
template <typename T>
T& LastingObject() {
  alignas(T) static unsigned char storage[sizeof(T)];
  static T* object = ::new (static_cast<void*>(storage)) T();
  return *object;
}

/// Counts a change in the directory holding a host path (its stamp, when
/// `stamp` is given, is filled too).
void NoteChangeBeside(const std::string& host_path, DirectoryStamp* stamp = nullptr);
/// Counts a change in a directory known by its stamp.
void NoteChangeIn(const DirectoryStamp& stamp);
/// Counts a change that may touch any directory.
void NoteChangeEverywhere();

/// What the failing call was doing, for the errors whose number depends on it.
enum class HostAction { Open, Read, Write, Other };

/// The OS/2 error number for an errno value (see the table in host_errors.cpp).
int ErrorFromErrno(int err, HostAction action, bool parent_exists = true);

/// The attribute bits and packed date of an entry, from its stat data.
void FillFoundEntry(std::string_view name, const struct stat& st, FoundEntry& found);
/// The same, but for the name, which `found` holds already.
void FillFoundDetails(std::string_view name, const struct stat& st, FoundEntry& found);
/// The attribute bits alone.
uint8_t AttributesOf(std::string_view name, const struct stat& st);

/// True when the entry's attributes are allowed by a search mask.
inline bool AttributesFit(uint8_t attributes, uint8_t mask) {
  constexpr uint8_t kSpecial = kAttrHidden | kAttrSystem | kAttrDirectory | kAttrVolume;
  return (attributes & kSpecial & ~mask) == 0;
}

/// ASCII letters folded to lower case; other bytes (CP437 included) unchanged.
inline char FoldCase(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }
bool EqualNoCase(std::string_view a, std::string_view b);

}  // namespace tarvel::posix
