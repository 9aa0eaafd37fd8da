// host_paths.cpp -- OS/2 form paths mapped to host paths: drives, case-insensitive lookup, current directories.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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
/// climbing above the root; otherwise a leading ".." stays.
void AddPart(std::vector<std::string_view>& parts, std::string_view part, bool clamp) {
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

void AddParts(std::vector<std::string_view>& parts, std::string_view text, bool clamp) {
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || IsSeparator(text[i])) {
      AddPart(parts, text.substr(start, i - start), clamp);
      start = i + 1;
    }
  }
}

ParsedPath ParsePath(std::string_view path) {
  ParsedPath parsed;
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
    parsed.Kind = PathKind::Relative;
    AddParts(parsed.Parts, path, false);
  }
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

int ResolvePath(std::string_view path, HostPath& out) {
  std::lock_guard<std::recursive_mutex> lock(PathLock());
  ParsedPath parsed = ParsePath(path);
  std::string host;
  bool relative = false;
  if (parsed.Kind == PathKind::Drive) {
    if (!DriveRoot(parsed.Drive, host)) {
      out = HostPath{};
      return kErrNotReady;
    }
  } else if (parsed.Kind == PathKind::Relative) {
    relative = true;
  }
  out.ParentExists = true;
  out.Found = true;
  out.HasInfo = false;
  const size_t count = parsed.Parts.size();
  if (count == 0) {
    out.Path = host.empty() ? (relative ? "." : "/") : host;
    out.HasInfo = stat(out.Path.c_str(), &out.Info) == 0;
    out.Found = out.HasInfo && S_ISDIR(out.Info.st_mode);
    return 0;
  }
  // Every directory resolved before is remembered under the path's kind,
  // drive root and components as given (the exact spelling, so "games" and
  // "Games" stay apart): the longest remembered prefix of the directory part
  // is taken, and only the components after it are looked up on the disk.
  // The program's own renames, deletions and new directories clear the table.
  std::string key;
  key += char(parsed.Kind == PathKind::Drive ? parsed.Drive : parsed.Kind == PathKind::Native ? '/' : '.');
  key += host;
  std::vector<size_t> prefix_ends;  // key length after each directory component
  prefix_ends.reserve(count);
  for (size_t i = 0; i + 1 < count; ++i) {
    key += '\0';
    key.append(parsed.Parts[i]);
    prefix_ends.push_back(key.size());
  }
  const std::string root = host;
  size_t limit = prefix_ends.size();  // longest prefix the table may give
  bool missing = false;
  std::string next;
  std::string stored;
  struct stat st;
  for (;;) {
    size_t first = 0;
    host = root;
    for (size_t i = limit; i > 0; --i) {
      auto it = g_resolved_directories.find(std::string_view(key).substr(0, prefix_ends[i - 1]));
      if (it != g_resolved_directories.end()) {
        host = it->second;
        first = i;
        break;
      }
    }
    // A remembered directory is trusted without a look; only when the name
    // after it is not there is it checked, and when it is gone (renamed or
    // removed by someone else) the path is walked again from further up.
    missing = false;
    out.ParentExists = true;
    out.HasInfo = false;
    bool retry = false;
    for (size_t i = first; i < count; ++i) {
      std::string_view part = parsed.Parts[i];
      bool last = i + 1 == count;
      auto join = [&](std::string_view name) {
        next = host;
        if (!(relative && host.empty())) next += '/';
        next.append(name);
      };
      join(part);
      if (!missing) {
        bool followed = stat(next.c_str(), &st) == 0;
        if (!followed && lstat(next.c_str(), &st) != 0) {
          std::string directory = host.empty() ? (relative ? "." : "/") : host;
          if (first > 0 && i == first && !IsDirectoryPath(directory)) {
            g_resolved_directories.erase(key.substr(0, prefix_ends[first - 1]));
            limit = first - 1;
            retry = true;
            break;
          }
          if (part != ".." && posix::FindNameInDirectory(directory, part, stored)) {
            join(stored);
            followed = stat(next.c_str(), &st) == 0;
            if (!followed && lstat(next.c_str(), &st) != 0) st.st_mode = 0;
          } else {
            missing = true;
            if (last) out.ParentExists = IsDirectoryPath(directory);
          }
        }
        if (!missing && !last && !S_ISDIR(st.st_mode)) missing = true;
        if (missing && !last) out.ParentExists = false;
        if (last && !missing && followed) {
          out.HasInfo = true;
          out.Info = st;
        }
        if (!missing && !last) {
          if (g_resolved_directories.size() >= kResolvedDirectoryLimit) g_resolved_directories.clear();
          g_resolved_directories.emplace(key.substr(0, prefix_ends[i]), next);
        }
      }
      host = next;
    }
    if (!retry) break;
  }
  out.Found = !missing;
  out.Path = std::move(host);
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
  posix::HostPath resolved;
  if (posix::ResolvePath(path, resolved) != 0) return false;
  return resolved.Found && resolved.HasInfo && S_ISDIR(resolved.Info.st_mode);
}

// A drive path keeps its drive letter and backslashes; a host path (native
// or relative) becomes an absolute host path with "/" separators. A
// trailing separator is kept, so directory names stay directory names.
std::string ExpandFullPath(std::string_view path) {
  std::lock_guard<std::recursive_mutex> lock(PathLock());
  ParsedPath parsed = ParsePath(path);
  std::string out;
  if (parsed.Kind == PathKind::Drive) {
    out += path[0];
    out += ":\\";
    Join(out, parsed.Parts, '\\');
    if (parsed.Trailing && !parsed.Parts.empty()) out += '\\';
    return out;
  }
  std::vector<std::string_view> parts;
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
