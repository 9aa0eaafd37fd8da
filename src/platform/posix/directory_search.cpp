// directory_search.cpp -- DOS style directory search: wildcards, attribute masks, packed dates.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/posix/host_internal.h"

namespace tarvel {

namespace {

bool HasWildcards(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

// DOS packed date and time of a host time stamp, in local time. Dates the
// format cannot hold are pinned to its ends: before 1980 becomes
// 1980-01-01 00:00:00, after 2107 becomes 2107-12-31 23:59:58.
//
// A directory of thousands of files asks this for every entry, and the C
// library's conversion takes a lock and walks the zone's rules each time.
// So the offset from UTC is remembered per UTC day: a day whose first and
// last second have the same offset has no change of offset in it (no zone
// changes its offset twice within one day), and its times convert with
// plain arithmetic. A day with a change goes through localtime_r. The
// memory is per thread, as the directory readers run in several.
struct DayOffset {
  int64_t Day = INT64_MIN;
  bool Constant = false;
  long Offset = 0;
};

constexpr size_t kDaySlots = 256;
thread_local DayOffset g_day_slots[kDaySlots];
thread_local std::string g_day_slots_zone;

/// Forgets the remembered offsets when TZ has changed since they were
/// taken; called once per search or directory read, not per entry.
void CheckDayOffsetZone() {
  const char* zone = getenv("TZ");
  const std::string_view now = zone ? std::string_view(zone) : std::string_view("\x01unset");
  if (now == g_day_slots_zone) return;
  g_day_slots_zone.assign(now);
  for (DayOffset& slot : g_day_slots) slot = DayOffset{};
}

bool UtcDayOffset(int64_t day, long& offset) {
  DayOffset* slots = g_day_slots;
  constexpr size_t kSlots = kDaySlots;
  DayOffset& slot = slots[size_t(uint64_t(day) % kSlots)];
  if (slot.Day != day) {
    slot.Day = day;
    slot.Constant = false;
    const time_t first = time_t(day * 86400), last = time_t(day * 86400 + 86399);
    struct tm a {}, b {};
    if (localtime_r(&first, &a) && localtime_r(&last, &b) && a.tm_gmtoff == b.tm_gmtoff &&
        a.tm_isdst == b.tm_isdst) {
      slot.Constant = true;
      slot.Offset = a.tm_gmtoff;
    }
  }
  offset = slot.Offset;
  return slot.Constant;
}

int64_t FloorDays(int64_t seconds) { return seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400); }

constexpr uint32_t kPackedFirstDay = (1u << 21) | (1u << 16);  // 1980-01-01 00:00:00
constexpr uint32_t kPackedLastMoment =
    (127u << 25) | (12u << 21) | (31u << 16) | (23u << 11) | (59u << 5) | 29u;  // 2107-12-31 23:59:58

uint32_t PackedFromTm(const struct tm& tm) {
  if (tm.tm_year < 80) return kPackedFirstDay;
  if (tm.tm_year > 207) return kPackedLastMoment;
  return (uint32_t(tm.tm_year - 80) << 25) | (uint32_t(tm.tm_mon + 1) << 21) | (uint32_t(tm.tm_mday) << 16) |
         (uint32_t(tm.tm_hour) << 11) | (uint32_t(tm.tm_min) << 5) | uint32_t(tm.tm_sec / 2);
}

/// The packed date of a local day (days since 1970-01-01, proleptic
/// Gregorian); `pinned` when the day is outside the format, whose ends
/// then stand for every moment of it.
uint32_t PackedDateOfDay(int64_t days, bool& pinned) {
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t doe = days - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t mday = doy - (153 * mp + 2) / 5 + 1;
  const int64_t month = mp < 10 ? mp + 3 : mp - 9;
  const int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  pinned = year < 1980 || year > 2107;
  if (year < 1980) return kPackedFirstDay;
  if (year > 2107) return kPackedLastMoment;
  return (uint32_t(year - 1980) << 25) | (uint32_t(month) << 21) | (uint32_t(mday) << 16);
}

// The date part of every local day met, per thread: the files of one
// folder share a few dozen days, so the civil date of each is worked out once.
struct DayDate {
  int64_t Day = INT64_MIN;
  uint32_t Packed = 0;
  bool Pinned = false;
};
thread_local DayDate g_day_dates[kDaySlots];

uint32_t PackedLocalTime(time_t when) {
  const int64_t t = int64_t(when);
  long offset = 0;
  // Far outside any date a file system keeps, or on a day the offset
  // changes: left to the C library.
  if (t >= -(int64_t(1) << 40) && t <= (int64_t(1) << 40) && UtcDayOffset(FloorDays(t), offset)) {
    const int64_t local = t + offset;
    const int64_t day = FloorDays(local);
    DayDate& date = g_day_dates[size_t(uint64_t(day) % kDaySlots)];
    if (date.Day != day) {
      date.Day = day;
      date.Packed = PackedDateOfDay(day, date.Pinned);
    }
    if (date.Pinned) return date.Packed;
    const uint32_t seconds = uint32_t(local - day * 86400);
    return date.Packed | ((seconds / 3600) << 11) | ((seconds / 60 % 60) << 5) | (seconds % 60 / 2);
  }
  struct tm tm {};
  if (!localtime_r(&when, &tm)) return kPackedFirstDay;
  return PackedFromTm(tm);
}

/// Splits a search pattern into its directory part (as given, may be
/// empty or end in a separator or ":") and its last component.
void SplitPattern(std::string_view pattern, std::string_view& directory, std::string_view& name) {
  size_t cut = pattern.find_last_of("\\/");
  if (cut == std::string_view::npos && pattern.size() >= 2 && pattern[1] == ':') cut = 1;
  if (cut == std::string_view::npos) {
    directory = {};
    name = pattern;
  } else {
    directory = pattern.substr(0, cut + 1);
    name = pattern.substr(cut + 1);
  }
}

// Pattern matching as a small automaton over the pattern positions, so no
// pattern can make it slow: `states[j]` says the first j pattern characters
// can match the name read so far. Besides the ordinary "*" and "?", DOS
// lets a "?" match nothing at the end of the name or before its dot, a
// trailing ".*" match a name without extension ("*.*" matches everything),
// and a trailing "." match only names without a dot.
bool MatchAutomaton(std::string_view pattern, std::string_view name) {
  const size_t m = pattern.size();
  static thread_local std::vector<char> current, next;
  current.assign(m + 1, 0);
  next.assign(m + 1, 0);
  auto close = [&](std::vector<char>& states, size_t at) {
    bool name_end = at == name.size();
    bool before_dot = name_end || name[at] == '.';
    for (size_t j = 0; j < m; ++j) {
      if (!states[j]) continue;
      char p = pattern[j];
      if (p == '*' || (p == '?' && before_dot)) states[j + 1] = 1;
      if (name_end && p == '.' && j + 2 == m && pattern[j + 1] == '*') states[m] = 1;
    }
  };
  current[0] = 1;
  close(current, 0);
  for (size_t i = 0; i < name.size(); ++i) {
    std::fill(next.begin(), next.end(), 0);
    char c = posix::FoldCase(name[i]);
    bool any = false;
    for (size_t j = 0; j < m; ++j) {
      if (!current[j]) continue;
      char p = pattern[j];
      if (p == '*') {
        next[j] = 1;
        any = true;
      } else if (p == '?' || posix::FoldCase(p) == c) {
        next[j + 1] = 1;
        any = true;
      }
    }
    if (!any) return false;
    close(next, i + 1);
    current.swap(next);
  }
  return current[m] != 0;
}

}  // namespace

namespace posix {

void FillFoundEntry(std::string_view name, const struct stat& st, FoundEntry& found) {
  found.Name.assign(name);
  FillFoundDetails(name, st, found);
}

uint8_t AttributesOf(std::string_view name, const struct stat& st) {
  uint8_t attributes = 0;
  if (S_ISDIR(st.st_mode)) attributes |= kAttrDirectory;
  if (!name.empty() && name.front() == '.') attributes |= kAttrHidden;
  if (!(st.st_mode & S_IWUSR)) attributes |= kAttrReadOnly;
  return attributes;
}

void FillFoundDetails(std::string_view name, const struct stat& st, FoundEntry& found) {
  found.Size = st.st_size > int64_t(UINT32_MAX) ? UINT32_MAX : uint32_t(st.st_size < 0 ? 0 : st.st_size);
  found.PackedTime = PackedLocalTime(st.st_mtim.tv_sec);
  found.Attributes = AttributesOf(name, st);
  if (S_ISDIR(st.st_mode)) found.Size = 0;
}

}  // namespace posix

bool MatchesDosPattern(std::string_view pattern, std::string_view name) {
  if (pattern.size() >= 2 && pattern.back() == '.' && pattern[pattern.size() - 2] != '.') {
    if (name.find('.') != std::string_view::npos) return false;
    pattern.remove_suffix(1);
  }
  return MatchAutomaton(pattern, name);
}

int FindFirstEntry(std::string_view pattern, uint8_t attr_mask, FoundEntry& found) {
  CheckDayOffsetZone();
  std::string_view directory, name;
  SplitPattern(pattern, directory, name);
  if (name.empty() || name == "." || name == "..") return kErrFileNotFound;
  struct stat st;
  if (!HasWildcards(name)) {
    posix::HostPath resolved;
    if (int error = posix::ResolvePath(pattern, resolved)) return error;
    if (!resolved.Found) return resolved.ParentExists ? kErrFileNotFound : kErrPathNotFound;
    if (resolved.HasInfo) {
      size_t slash = resolved.Path.find_last_of('/');
      std::string_view stored = std::string_view(resolved.Path).substr(slash == std::string::npos ? 0 : slash + 1);
      FoundEntry entry;
      posix::FillFoundEntry(stored, resolved.Info, entry);
      if (posix::AttributesFit(entry.Attributes, attr_mask)) {
        found = std::move(entry);
        return 0;
      }
    }
    // The entry spelt that way does not fit the mask (or is a broken link):
    // another spelling of the name may still fit, so search the directory.
  }
  posix::HostPath resolved;
  if (int error = posix::ResolvePath(directory.empty() ? std::string_view(".") : directory, resolved)) return error;
  if (!resolved.Found) return kErrPathNotFound;
  DIR* dir = opendir(resolved.Path.c_str());
  if (!dir) return errno == ENOTDIR ? kErrPathNotFound : posix::ErrorFromErrno(errno, posix::HostAction::Other);
  int result = kErrFileNotFound;
  while (struct dirent* entry = readdir(dir)) {
    std::string_view entry_name = entry->d_name;
    if (entry_name == "." || entry_name == "..") continue;
    if (!MatchesDosPattern(name, entry_name)) continue;
    if (fstatat(dirfd(dir), entry->d_name, &st, 0) != 0) continue;
    FoundEntry candidate;
    posix::FillFoundEntry(entry_name, st, candidate);
    if (!posix::AttributesFit(candidate.Attributes, attr_mask)) continue;
    found = std::move(candidate);
    result = 0;
    break;
  }
  closedir(dir);
  return result;
}

namespace {

/// FindEntry for a name without wildcards: answered from the resolution's
/// own look at the name when it is there as spelt (or in another case),
/// else FindFirstEntry's way. One walk also tells whether the folder is
/// there: an entry is found only below existing directories, and a missing
/// one has its folder looked at.
int FindPlainEntry(std::string_view path, uint8_t attr_mask, bool& folder_exists) {
  folder_exists = false;
  // Asked for every area: the answer's buffer is kept per thread.
  thread_local posix::HostPath resolved;
  if (int error = posix::ResolvePath(path, resolved)) return error;
  folder_exists = resolved.ParentExists;
  if (!resolved.Found) return resolved.ParentExists ? kErrFileNotFound : kErrPathNotFound;
  if (resolved.HasInfo) {
    const size_t slash = resolved.Path.find_last_of('/');
    const std::string_view stored = std::string_view(resolved.Path).substr(slash == std::string::npos ? 0 : slash + 1);
    if (posix::AttributesFit(posix::AttributesOf(stored, resolved.Info), attr_mask)) return 0;
  }
  FoundEntry found;
  return FindFirstEntry(path, attr_mask, found);
}

}  // namespace

int FindEntry(std::string_view pattern, uint8_t attr_mask) {
  std::string_view directory, name;
  SplitPattern(pattern, directory, name);
  if (name.empty() || name == "." || name == "..") return kErrFileNotFound;
  if (!HasWildcards(name)) {
    bool folder_exists = false;
    return FindPlainEntry(pattern, attr_mask, folder_exists);
  }
  FoundEntry found;
  return FindFirstEntry(pattern, attr_mask, found);
}

int FindEntryInFolder(std::string_view path, uint8_t attr_mask, bool& folder_exists) {
  std::string_view directory, name;
  SplitPattern(path, directory, name);
  if (name.empty() || name == "." || name == ".." || HasWildcards(name)) {
    folder_exists = IsDirectory(directory.empty() ? std::string_view(".") : directory);
    return FindEntry(path, attr_mask);
  }
  return FindPlainEntry(path, attr_mask, folder_exists);
}

int ReadDirectoryEntries(std::string_view directory, std::vector<FoundEntry>& entries) {
  DirectoryStamp stamp;
  return ReadDirectoryEntries(directory, entries, stamp);
}

namespace {

/// Opens a directory to list it: as spelt first, below its folder as the
/// look-ups remember it, and only when that fails looked for in any letter
/// case. The descriptor, or -1 with `error` set.
int OpenDirectoryToList(std::string_view directory, int& error) {
  const std::string_view path = directory.empty() ? std::string_view(".") : directory;
  constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
  // Asked for every area: the answer's buffer is kept per thread.
  thread_local posix::HostPath resolved;
  int fd = -1;
  if (posix::ResolvePath(path, resolved, false) == 0 && resolved.Found) fd = open(resolved.Path.c_str(), kFlags);
  if (fd >= 0) return fd;
  if ((error = posix::ResolvePath(path, resolved)) != 0) return -1;
  if (!resolved.Found) {
    error = kErrPathNotFound;
    return -1;
  }
  fd = open(resolved.Path.c_str(), kFlags);
  if (fd < 0) error = errno == ENOTDIR ? kErrPathNotFound : posix::ErrorFromErrno(errno, posix::HostAction::Other);
  return fd;
}

// The entries of a directory come in blocks of this many bytes (about two
// thousand names): most area folders in one call.
constexpr size_t kEntryBlockBytes = 64 * 1024;

/// Calls `take(name)` for every entry of the open directory but "." and
/// "..", in the order the file system gives them; the name's bytes are
/// followed by a zero, so name.data() can be handed to the system. A
/// directory that breaks off while being read gives what was read.
template <typename Take>
void ForEachName(int fd, Take&& take) {
  alignas(struct dirent64) static thread_local char block[kEntryBlockBytes];
  for (;;) {
    const ssize_t got = getdents64(fd, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    for (ssize_t at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const struct dirent64*>(block + at);
      at += entry->d_reclen;
      const std::string_view name = entry->d_name;
      if (name == "." || name == "..") continue;
      take(name);
    }
  }
}

}  // namespace

int ReadDirectoryEntries(std::string_view directory, std::vector<FoundEntry>& entries, DirectoryStamp& stamp) {
  CheckDayOffsetZone();
  entries.clear();
  stamp = DirectoryStamp{};
  int error = 0;
  const int fd = OpenDirectoryToList(directory, error);
  if (fd < 0) return error;
  struct stat st;
  if (fstat(fd, &st) == 0) stamp = DirectoryStamp{uint64_t(st.st_dev), uint64_t(st.st_ino)};
  ForEachName(fd, [&](std::string_view name) {
    // A link whose target is gone is no file a user can download.
    if (fstatat(fd, name.data(), &st, 0) != 0) return;
    // The name is appended to the new entry's empty string, which for a
    // short name is one copy into the string itself: cheaper than an
    // assignment or a string built and moved in.
    FoundEntry& found = entries.emplace_back();
    found.Name.append(name);
    posix::FillFoundDetails(name, st, found);
  });
  close(fd);
  return 0;
}

int ReadDirectoryNames(std::string_view directory, std::vector<std::string>& names) {
  names.clear();
  int error = 0;
  const int fd = OpenDirectoryToList(directory, error);
  if (fd < 0) return error;
  ForEachName(fd, [&](std::string_view name) { names.emplace_back(name); });
  close(fd);
  return 0;
}

}  // namespace tarvel
