// host_directories.h -- Directory searches, drives and the program's own changes to the file system.
// The conventions of the whole host layer are in platform/host.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarvel {

// Directory entry attributes, as the DOS directory search reports them.
constexpr uint8_t kAttrReadOnly = 0x01;
constexpr uint8_t kAttrHidden = 0x02;
constexpr uint8_t kAttrSystem = 0x04;
constexpr uint8_t kAttrVolume = 0x08;
constexpr uint8_t kAttrDirectory = 0x10;
constexpr uint8_t kAttrArchive = 0x20;
constexpr uint8_t kAttrAnyFile = kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrDirectory | kAttrArchive;

/// One entry found by a directory search.
struct FoundEntry {
  std::string Name;          // the name as stored on disk
  uint32_t Size = 0;         // bytes; 4 GiB and more are given as 0xFFFFFFFF
  uint32_t PackedTime = 0;   // DOS packed last-write date and time, local time
  uint8_t Attributes = 0;    // kAttr... bits; directories carry kAttrDirectory
};

// ---- directory search --------------------------------------------------

/// The first entry matching the pattern (the last component may hold * and
/// ?, matched DOS style without regard to case) whose attributes fit the
/// mask: files always match; directories, hidden and system entries only
/// when their bit is in the mask. Returns kErrFileNotFound/kErrPathNotFound.
int FindFirstEntry(std::string_view pattern, uint8_t attr_mask, FoundEntry& found);
/// FindFirstEntry's answer alone, without the entry's details.
int FindEntry(std::string_view pattern, uint8_t attr_mask);
/// FindEntry's answer for a path, and whether the folder the entry is looked
/// for in is an existing directory (`folder_exists`, what IsDirectory would
/// say of the path's directory part), from one look-up where the name has
/// no wildcards.
int FindEntryInFolder(std::string_view path, uint8_t attr_mask, bool& folder_exists);

/// Every entry of one directory (no "." and ".."), read in one pass.
int ReadDirectoryEntries(std::string_view directory, std::vector<FoundEntry>& entries);
/// The names alone, as stored, of every entry of one directory (no "." and
/// ".."), links whose target is gone among them: nothing is looked up, for
/// a caller that looks at a few of the names only.
int ReadDirectoryNames(std::string_view directory, std::vector<std::string>& names);

/// Which directory a listing came from (0/0 when unknown).
struct DirectoryStamp {
  uint64_t Device = 0;
  uint64_t Inode = 0;
};
/// The same, also giving the directory that was read. Safe to call from
/// several threads at once.
int ReadDirectoryEntries(std::string_view directory, std::vector<FoundEntry>& entries, DirectoryStamp& stamp);

// ---- the program's own changes ------------------------------------------
//
// Every call of this layer that changes the file system (a file created,
// written, truncated, renamed or deleted, a directory made, the working
// directory changed) counts one change and notes the directory it touched,
// so a directory listing read earlier can be checked before it is used.

/// The number of changes counted so far.
uint64_t HostChangeCount();
/// True when a change counted after `since` touched the directory (or
/// could have: a renamed directory or a new working directory counts as a
/// change everywhere).
bool DirectoryChangedSince(const DirectoryStamp& stamp, uint64_t since);

/// True when the pattern (a single name component) matches the name in the
/// DOS manner: case-insensitive, "*" and "?" wildcards, "*.*" matches all.
bool MatchesDosPattern(std::string_view pattern, std::string_view name);

// ---- drives and directories --------------------------------------------

/// Make the directory current (a drive path sets that drive's current
/// directory; a host path the host working directory). 0 on success.
int ChangeDirectory(std::string_view directory);

/// The current directory of a drive ('\0' = the host working directory),
/// in OS/2 form with a trailing "\" for drives ("C:\" initially); the host
/// working directory is absolute, without a trailing "/".
std::string CurrentDirectory(char drive_letter);

/// Free bytes on the file system that holds the path; -1 when unknown.
int64_t FreeSpaceOf(std::string_view path);

}  // namespace tarvel
