// host_paths.cpp -- OS/2 form paths mapped to host paths: drives, case-insensitive lookup, current directories.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <ctime>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/host.h"
#include "platform/posix/host_internal.h"

namespace tarvel {

namespace {

enum class PathKind { Drive, Native, Relative };

/// A path split into folded components. The views point into the given
/// path or into the drive's current directory text.
struct ParsedPath {
  PathKind Kind = PathKind::Relative;
  char Drive = 0;  // upper case
  std::vector<std::string_view> Parts;
  bool Trailing = false;  // the path ended in a separator
};

// The current directory of each drive, relative to the drive's root in
// OS/2 form without leading or trailing backslash ("" = the root).
std::string g_drive_directory[26];
std::string g_unmapped_hint;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

char UpperDrive(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

/// Adds one component, folding "." and "..". `clamp` keeps ".." from
/// climbing above the root; otherwise a leading ".." stays. Inlined into
/// the splitting loops: it runs for every component of every path.
[[gnu::always_inline]] inline void AddPart(std::vector<std::string_view>& parts, std::string_view part,
                                           bool clamp) {
  if (part.empty() || part == ".") return;
  if (part == "..") {
    if (!parts.empty() && parts.back() != "..") {
      parts.pop_back();
    } else if (!clamp) {
      parts.push_back(part);
    }
    return;
  }
  parts.push_back(part);
}

/// The separators among eight bytes read as a little-endian word: the top
/// bit of each byte that is one. Exact for every byte (no carry crosses a
/// byte), so every mark is a separator.
uint64_t SeparatorMarks(uint64_t word) {
  constexpr uint64_t kOnes = 0x0101010101010101u, kLow7 = 0x7F * kOnes, kHighBits = 0x80 * kOnes;
  auto zero_bytes = [](uint64_t x) { return ~(((x & kLow7) + kLow7) | x) & kHighBits; };
  return zero_bytes(word ^ ('/' * kOnes)) | zero_bytes(word ^ ('\\' * kOnes));
}

/// Adds the components of a text. Paths are split for nearly every file
/// call: the separators are found eight bytes at a time.
void AddParts(std::vector<std::string_view>& parts, std::string_view text, bool clamp) {
  const char* bytes = text.data();
  const size_t size = text.size();
  size_t start = 0, at = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; at + 8 <= size; at += 8) {
      uint64_t word;
      std::memcpy(&word, bytes + at, 8);
      for (uint64_t marks = SeparatorMarks(word); marks != 0; marks &= marks - 1) {
        const size_t end = at + size_t(std::countr_zero(marks) / 8);
        AddPart(parts, text.substr(start, end - start), clamp);
        start = end + 1;
      }
    }
  }
  for (; at < size; ++at) {
    if (!IsSeparator(bytes[at])) continue;
    AddPart(parts, text.substr(start, at - start), clamp);
    start = at + 1;
  }
  AddPart(parts, text.substr(start), clamp);
}

void ParsePathInto(std::string_view path, ParsedPath& parsed) {
  parsed.Kind = PathKind::Relative;
  parsed.Drive = 0;
  parsed.Parts.clear();
  parsed.Trailing = !path.empty() && IsSeparator(path.back());
  if (path.size() >= 2 && path[1] == ':' && IsDriveLetter(path[0])) {
    parsed.Kind = PathKind::Drive;
    parsed.Drive = UpperDrive(path[0]);
    std::string_view rest = path.substr(2);
    if (rest.empty() || !IsSeparator(rest.front()))
      AddParts(parsed.Parts, g_drive_directory[parsed.Drive - 'A'], true);
    AddParts(parsed.Parts, rest, true);
  } else if (!path.empty() && IsSeparator(path.front())) {
    parsed.Kind = PathKind::Native;
    AddParts(parsed.Parts, path, true);
  } else {
    AddParts(parsed.Parts, path, false);
  }
}

ParsedPath ParsePath(std::string_view path) {
  ParsedPath parsed;
  ParsePathInto(path, parsed);
  return parsed;
}

/// The host directory a drive letter is mapped to ("" for "/"), false when
/// the drive has no mapping.
bool DriveRoot(char drive, std::string& root) {
  std::string value = EnvironmentValue(DriveVariableName(drive));
  if (value.empty()) {
    char lower[] = "TARVEL_DRIVE_x";
    lower[13] = char(drive - 'A' + 'a');
    value = EnvironmentValue(lower);
  }
  if (value.empty()) {
    if (g_unmapped_hint.empty()) {
      g_unmapped_hint = std::string("Drive ") + drive + ": is not mapped: set " +
                        DriveVariableName(drive) + " to its directory";
    }
    return false;
  }
  while (value.size() > 1 && value.back() == '/') value.pop_back();
  if (value == "/") value.clear();
  root = std::move(value);
  return true;
}

std::string WorkingDirectory() {
  std::string buffer(4096, '\0');
  for (;;) {
    if (getcwd(buffer.data(), buffer.size())) {
      buffer.resize(std::char_traits<char>::length(buffer.c_str()));
      return buffer;
    }
    if (errno != ERANGE || buffer.size() > (1u << 20)) return ".";
    buffer.resize(buffer.size() * 2);
  }
}

void Join(std::string& out, const std::vector<std::string_view>& parts, char separator) {
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += separator;
    out.append(parts[i]);
  }
}

bool IsDirectoryPath(const std::string& host) {
  struct stat st;
  return stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// What one scan of a directory learnt: every name keyed by its folded form.
// A later lookup trusts the names while the directory is unchanged (same
// inode and modification time). A name missing from the table only counts
// as absent when the directory was last changed well before the scan, since
// a change within the file system's timestamp granularity would otherwise
// go unnoticed.
struct DirectoryNames {
  dev_t Device = 0;
  ino_t Inode = 0;
  struct timespec Modified = {};
  bool TrustAbsence = false;
  std::unordered_map<std::string, std::string> ByFoldedName;
};

std::unordered_map<std::string, DirectoryNames> g_directory_cache;
constexpr size_t kDirectoryCacheLimit = 64;

// Host directories found for directory parts of paths: the kind of path and
// drive root, then each component as given, mapped to the host directory.
struct KeyHash {
  using is_transparent = void;
  size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};
std::unordered_map<std::string, std::string, KeyHash, std::equal_to<>> g_resolved_directories;
constexpr size_t kResolvedDirectoryLimit = 8192;

// Read-ahead threads resolve paths too: the tables above and the drives'
// current directories are used under this lock.
std::recursive_mutex& PathLock() { return posix::LastingObject<std::recursive_mutex>(); }

std::string Folded(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) c = posix::FoldCase(c);
  return folded;
}

bool SameStamp(const DirectoryNames& names, const struct stat& st) {
  return names.Device == st.st_dev && names.Inode == st.st_ino &&
         names.Modified.tv_sec == st.st_mtim.tv_sec && names.Modified.tv_nsec == st.st_mtim.tv_nsec;
}

bool ScanDirectory(const std::string& directory, const struct stat& st, DirectoryNames& names) {
  DIR* dir = opendir(directory.c_str());
  if (!dir) return false;
  names.ByFoldedName.clear();
  names.Device = st.st_dev;
  names.Inode = st.st_ino;
  names.Modified = st.st_mtim;
  names.TrustAbsence = std::time(nullptr) - st.st_mtim.tv_sec > 2;
  while (struct dirent* entry = readdir(dir)) {
    std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    names.ByFoldedName.try_emplace(Folded(name), name);
  }
  closedir(dir);
  return true;
}

using posix::HostPath;

/// The scratch of one resolution, kept per thread: once its buffers have
/// grown, a look-up allocates nothing but its answer.
struct Resolution {
  ParsedPath Parsed;
  std::string Root;  // the drive's host directory; "" for "/" and the working directory
  bool Relative = false;
  // The path's kind and root, then every component as given (the exact
  // spelling, so "games" and "Games" stay apart), each after a '\0'.
  std::string Key;
  std::vector<size_t> PrefixEnds;  // Key's length after each component
  std::string Next, Stored;
  std::string Host;  // the host path as the walk has it so far (swapped with Next)
  std::string Directory;  // a directory on the way, as WalkAsSpelt remembers it
};
thread_local Resolution t_resolution;

/// Parses the path and makes its key; false for a drive without its mapping.
bool StartResolution(std::string_view path, Resolution& r) {
  ParsePathInto(path, r.Parsed);
  r.Root.clear();
  r.Relative = r.Parsed.Kind == PathKind::Relative;
  if (r.Parsed.Kind == PathKind::Drive && !DriveRoot(r.Parsed.Drive, r.Root)) return false;
  r.Key.clear();
  r.Key += char(r.Parsed.Kind == PathKind::Drive ? r.Parsed.Drive : r.Parsed.Kind == PathKind::Native ? '/' : '.');
  r.Key += r.Root;
  r.PrefixEnds.clear();
  for (std::string_view part : r.Parsed.Parts) {
    r.Key += '\0';
    r.Key.append(part);
    r.PrefixEnds.push_back(r.Key.size());
  }
  return true;
}

/// A path of no components: the root, the drive's directory or ".".
void ResolveRoot(const Resolution& r, HostPath& out) {
  out.Path = r.Root.empty() ? (r.Relative ? "." : "/") : r.Root;
  out.HasInfo = stat(out.Path.c_str(), &out.Info) == 0;
  out.Found = out.HasInfo && S_ISDIR(out.Info.st_mode);
}

/// `host` becomes the directory of the longest remembered prefix of at most
/// `limit` components, or the root; the number of components it covers.
size_t TakeRememberedPrefix(const Resolution& r, size_t limit, std::string& host) {
  for (size_t i = limit; i > 0; --i) {
    auto it = g_resolved_directories.find(std::string_view(r.Key).substr(0, r.PrefixEnds[i - 1]));
    if (it != g_resolved_directories.end()) {
      host.assign(it->second);
      return i;
    }
  }
  host.assign(r.Root);
  return 0;
}

/// Remembers that the first `components` components lead to `host`.
void RememberDirectory(const Resolution& r, size_t components, const std::string& host) {
  const std::string_view key = std::string_view(r.Key).substr(0, r.PrefixEnds[components - 1]);
  auto it = g_resolved_directories.find(key);
  if (it != g_resolved_directories.end()) {
    it->second.assign(host);
    return;
  }
  if (g_resolved_directories.size() >= kResolvedDirectoryLimit) g_resolved_directories.clear();
  g_resolved_directories.emplace(std::string(key), host);
}

void ForgetRemembered(const Resolution& r, size_t components) {
  auto it = g_resolved_directories.find(std::string_view(r.Key).substr(0, r.PrefixEnds[components - 1]));
  if (it != g_resolved_directories.end()) g_resolved_directories.erase(it);
}

void JoinInto(std::string& out, const std::string& host, std::string_view name, bool relative) {
  out.assign(host);
  if (!(relative && host.empty())) out += '/';
  out.append(name);
}

/// The directory `host` names, for the calls that need a non-empty path.
std::string DirectoryOrRoot(const std::string& host, bool relative) {
  return host.empty() ? (relative ? "." : "/") : host;
}

/// Looks for one component in the existing directory `host`: as spelt, then
/// in any letter case. `r.Next` becomes its host path and `st` its stat
/// data (`followed`: through a link); false when no entry has that name.
bool FindComponent(Resolution& r, const std::string& host, std::string_view part, struct stat& st, bool& followed) {
  JoinInto(r.Next, host, part, r.Relative);
  followed = stat(r.Next.c_str(), &st) == 0;
  if (followed || lstat(r.Next.c_str(), &st) == 0) return true;
  if (part == ".." || !posix::FindNameInDirectory(DirectoryOrRoot(host, r.Relative), part, r.Stored)) return false;
  JoinInto(r.Next, host, r.Stored, r.Relative);
  followed = stat(r.Next.c_str(), &st) == 0;
  if (!followed && lstat(r.Next.c_str(), &st) != 0) st.st_mode = 0;
  return true;
}

/// Walks the components from `first` on below `host`, which ends as the
/// host path. Every directory found is remembered (the last component too,
/// when it is one), so the next path under it starts there. A component that
/// is not there makes the path `missing`; the rest is joined as given. With
/// `look_at_last` false the last component is joined as given unlooked:
/// the caller's open is the look. False when the remembered directory the
/// walk started from is gone (renamed or removed by someone else).
/// Most paths are spelt as their entries are on the disk: the components
/// from `first` on are looked at in one stat of the whole path. When that
/// finds the entry, every component before it is a directory as spelt, and
/// the walk ends as a component-by-component walk would: each directory
/// remembered, the entry's stat data kept. False (nothing changed but the
/// scratch) when the look finds nothing, so the walk goes component by
/// component, looking for other spellings.
bool WalkAsSpelt(Resolution& r, size_t first, std::string& host, HostPath& out) {
  const size_t count = r.Parsed.Parts.size();
  for (size_t i = first; i < count; ++i) {
    if (r.Parsed.Parts[i] == "..") return false;
  }
  r.Next.assign(host);
  for (size_t i = first; i < count; ++i) {
    if (!(r.Relative && r.Next.empty())) r.Next += '/';
    r.Next.append(r.Parsed.Parts[i]);
  }
  struct stat st;
  if (stat(r.Next.c_str(), &st) != 0) return false;
  r.Directory.assign(host);
  for (size_t i = first; i + 1 < count; ++i) {
    JoinInto(r.Stored, r.Directory, r.Parsed.Parts[i], r.Relative);
    RememberDirectory(r, i + 1, r.Stored);
    r.Directory.swap(r.Stored);
  }
  out.HasInfo = true;
  out.Info = st;
  if (S_ISDIR(st.st_mode)) RememberDirectory(r, count, r.Next);
  host.swap(r.Next);
  return true;
}

bool WalkComponents(Resolution& r, size_t first, bool look_at_last, std::string& host, HostPath& out,
                    bool& missing) {
  const size_t count = r.Parsed.Parts.size();
  missing = false;
  out.ParentExists = true;
  out.HasInfo = false;
  // With one component left the walk's own look is the same single stat.
  if (look_at_last && count - first >= 2 && WalkAsSpelt(r, first, host, out)) return true;
  struct stat st;
  for (size_t i = first; i < count; ++i) {
    const std::string_view part = r.Parsed.Parts[i];
    const bool last = i + 1 == count;
    bool followed = false;
    if (missing || (last && !look_at_last)) {
      JoinInto(r.Next, host, part, r.Relative);
    } else if (!FindComponent(r, host, part, st, followed)) {
      const std::string directory = DirectoryOrRoot(host, r.Relative);
      if (first > 0 && i == first && !IsDirectoryPath(directory)) {
        ForgetRemembered(r, first);
        return false;
      }
      missing = true;
      out.ParentExists = last && IsDirectoryPath(directory);
    } else if (!last && !S_ISDIR(st.st_mode)) {
      missing = true;
      out.ParentExists = false;
    } else {
      if (last && followed) {
        out.HasInfo = true;
        out.Info = st;
      }
      if (!last || (followed && S_ISDIR(st.st_mode))) RememberDirectory(r, i + 1, r.Next);
    }
    host.swap(r.Next);
  }
  return true;
}

}  // namespace

namespace posix {

bool FindNameInDirectory(const std::string& directory, std::string_view name, std::string& stored) {
  std::lock_guard<std::recursive_mutex> lock(PathLock());
  const std::string dir = directory.empty() ? std::string("/") : directory;
  struct stat st;
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  std::string key = Folded(name);
  auto it = g_directory_cache.find(dir);
  if (it != g_directory_cache.end() && SameStamp(it->second, st)) {
    auto hit = it->second.ByFoldedName.find(key);
    if (hit != it->second.ByFoldedName.end()) {
      stored = hit->second;
      return true;
    }
    if (it->second.TrustAbsence) return false;
  }
  // Before reading the whole directory, try the spellings most names have
  // on disk, one stat each: as given, all lower case, all upper case.
  std::string candidate;
  std::string full;
  struct stat entry;
  for (int variant = 0; variant < 3; ++variant) {
    candidate.assign(name);
    for (char& c : candidate) {
      if (variant == 1) c = FoldCase(c);
      if (variant == 2 && c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    }
    if (variant > 0 && candidate == name) continue;
    full = dir;
    if (full.back() != '/') full += '/';
    full += candidate;
    if (lstat(full.c_str(), &entry) == 0) {
      stored = candidate;
      return true;
    }
  }
  if (it == g_directory_cache.end()) {
    if (g_directory_cache.size() >= kDirectoryCacheLimit) g_directory_cache.clear();
    it = g_directory_cache.try_emplace(dir).first;
  }
  if (!ScanDirectory(dir, st, it->second)) {
    g_directory_cache.erase(it);
    return false;
  }
  auto hit = it->second.ByFoldedName.find(key);
  if (hit == it->second.ByFoldedName.end()) return false;
  stored = hit->second;
  return true;
}

void ForgetDirectoryListing(const std::string& host_path) {
  std::lock_guard<std::recursive_mutex> lock(PathLock());
  size_t slash = host_path.rfind('/');
  std::string directory = slash == std::string::npos ? std::string(".")
                          : slash == 0              ? std::string("/")
                                                    : host_path.substr(0, slash);
  g_directory_cache.erase(directory);
}

void ForgetDirectoryCache() {
  std::lock_guard<std::recursive_mutex> lock(PathLock());
  g_directory_cache.clear();
  g_resolved_directories.clear();
}

int ResolvePath(std::string_view path, HostPath& out) { return ResolvePath(path, out, true); }

int ResolvePath(std::string_view path, HostPath& out, bool look_at_last) {
  std::lock_guard<std::recursive_mutex> lock(PathLock());
  Resolution& r = t_resolution;
  if (!StartResolution(path, r)) {
    out = HostPath{};
    return kErrNotReady;
  }
  out.ParentExists = true;
  out.Found = true;
  out.HasInfo = false;
  if (r.Parsed.Parts.empty()) {
    ResolveRoot(r, out);
    return 0;
  }
  // Built in the per-thread scratch, whose buffers stay: only the answer is
  // copied out.
  std::string& host = r.Host;
  size_t limit = r.Parsed.Parts.size() - 1;  // the last component is always looked at
  bool missing = false;
  for (;;) {
    const size_t first = TakeRememberedPrefix(r, limit, host);
    if (WalkComponents(r, first, look_at_last, host, out, missing)) break;
    limit = first - 1;  // the remembered directory is gone: walk from further up
  }
  out.Found = !missing;
  out.Path.assign(host);
  return 0;
}

}  // namespace posix

std::string DriveVariableName(char drive_letter) {
  return std::string("TARVEL_DRIVE_") + UpperDrive(drive_letter);
}

std::string UnmappedDriveHint() {
  std::lock_guard<std::recursive_mutex> lock(PathLock());
  return g_unmapped_hint;
}

int ResolveHostPath(std::string_view path, std::string& host_path) {
  posix::HostPath resolved;
  int error = posix::ResolvePath(path, resolved);
  host_path = std::move(resolved.Path);
  return error;
}

bool IsDirectory(std::string_view path) {
  // Asked for every area: the answer's buffer is kept per thread.
  thread_local posix::HostPath resolved;
  if (posix::ResolvePath(path, resolved) != 0) return false;
  return resolved.Found && resolved.HasInfo && S_ISDIR(resolved.Info.st_mode);
}

// A drive path keeps its drive letter and backslashes; a host path (native
// or relative) becomes an absolute host path with "/" separators. A
// trailing separator is kept, so directory names stay directory names.
std::string ExpandFullPath(std::string_view path) {
  std::lock_guard<std::recursive_mutex> lock(PathLock());
  // Asked for every area: the scratch is kept per thread, so that once its
  // buffers have grown a call allocates nothing but its answer.
  thread_local ParsedPath parsed;
  thread_local std::vector<std::string_view> parts;
  ParsePathInto(path, parsed);
  std::string out;
  out.reserve(path.size() + 1);
  if (parsed.Kind == PathKind::Drive) {
    out += path[0];
    out += ":\\";
    Join(out, parsed.Parts, '\\');
    if (parsed.Trailing && !parsed.Parts.empty()) out += '\\';
    return out;
  }
  if (parsed.Kind == PathKind::Native) {
    // The parse has folded "." and ".." already and kept none above the root.
    out += '/';
    Join(out, parsed.Parts, '/');
    if (parsed.Trailing && !parsed.Parts.empty()) out += '/';
    return out;
  }
  parts.clear();
  std::string cwd;
  if (parsed.Kind == PathKind::Relative) {
    cwd = WorkingDirectory();
    AddParts(parts, cwd, true);
  }
  for (std::string_view part : parsed.Parts) AddPart(parts, part, true);
  out += '/';
  Join(out, parts, '/');
  if (parsed.Trailing && !parts.empty()) out += '/';
  return out;
}

int ChangeDirectory(std::string_view directory) {
  std::lock_guard<std::recursive_mutex> lock(PathLock());
  posix::HostPath resolved;
  if (int error = posix::ResolvePath(directory, resolved)) return error;
  if (!resolved.Found || !resolved.HasInfo || !S_ISDIR(resolved.Info.st_mode)) return kErrPathNotFound;
  ParsedPath parsed = ParsePath(directory);
  if (parsed.Kind == PathKind::Drive) {
    std::string text;
    Join(text, parsed.Parts, '\\');
    g_drive_directory[parsed.Drive - 'A'] = std::move(text);
    return 0;
  }
  if (chdir(resolved.Path.c_str()) != 0) return posix::ErrorFromErrno(errno, posix::HostAction::Other, false);
  posix::NoteChangeEverywhere();  // relative paths now name other entries
  posix::ForgetDirectoryCache();  // relative names now mean other directories
  return 0;
}

std::string CurrentDirectory(char drive_letter) {
  std::lock_guard<std::recursive_mutex> lock(PathLock());
  if (!IsDriveLetter(drive_letter)) return WorkingDirectory();
  const std::string& dir = g_drive_directory[UpperDrive(drive_letter) - 'A'];
  std::string out;
  out += UpperDrive(drive_letter);
  out += ":\\";
  out += dir;
  if (!dir.empty()) out += '\\';
  return out;
}

}  // namespace tarvel
