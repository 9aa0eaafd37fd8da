// file_helpers.cpp -- Existence, size and path questions answered through the host layer.
#include "fs/file_helpers.h"

#include <cstdint>

#include "platform/host.h"

namespace tarvel {

namespace {

size_t DirectoryEnd(std::string_view path) {
  // Asked of the lists' names for every area: a plain loop from the end
  // rather than find_last_of's search of the set for every character.
  for (size_t i = path.size(); i > 0; --i) {
    const char c = path[i - 1];
    if (c == '\\' || c == '/' || c == ':') return i;
  }
  return 0;
}

}  // namespace

std::string HostPathOf(std::string_view path) {
  if (path.empty()) return {};
  const std::string full = ExpandFullPath(path);
  std::string host;
  if (ResolveHostPath(full, host) != 0) {
    host = full;
    for (char& c : host)
      if (c == '\\') c = '/';
  }
  const bool directory = path.back() == '\\' || path.back() == '/';
  if (directory && (host.empty() || host.back() != '/')) host += '/';
  return host;
}

bool FileExists(std::string_view path) { return FindEntry(path, kAttrAnyFile) == 0; }

bool IsBareNameIn(std::string_view folder, std::string_view path) {
  if (folder.empty() || (folder.back() != '\\' && folder.back() != '/')) return false;
  if (path.size() <= folder.size() || path.substr(0, folder.size()) != folder) return false;
  return path.find_first_of("\\/:", folder.size()) == std::string_view::npos;
}

void FolderAndFileExist(std::string_view folder, std::string_view path, bool& folder_exists, bool& file_exists) {
  if (!IsBareNameIn(folder, path)) {
    folder_exists = DirExists(folder);
    file_exists = FileExists(path);
    return;
  }
  file_exists = FindEntryInFolder(path, kAttrAnyFile, folder_exists) == 0;
}

// The host layer answers without changing any current directory, so the
// question is safe at any moment of the run.
bool DirExists(std::string_view path) {
  if (path.empty()) return false;
  return IsDirectory(path);
}

int ReadableFileError(std::string_view path) {
  if (IsDirectory(path)) return kErrAccessDenied;
  HostFile file;
  return OpenHostFile(path, OpenMode::Read, file);
}

char UnmappedDriveOf(std::string_view path) {
  if (path.size() < 2 || path[1] != ':') return '\0';
  char letter = path[0] >= 'a' && path[0] <= 'z' ? char(path[0] - 'a' + 'A') : path[0];
  if (letter < 'A' || letter > 'Z') return '\0';
  std::string host;
  return ResolveHostPath(path.substr(0, 2), host) == kErrNotReady ? letter : '\0';
}

// Sizes of 2 GiB and more do not fit the answer; they are given as the
// largest size it holds instead of a negative number.
int32_t FileSizeOf(std::string_view path) {
  FoundEntry found;
  if (FindFirstEntry(path, kAttrAnyFile, found) != 0) return -1;
  return found.Size > uint32_t(INT32_MAX) ? INT32_MAX : int32_t(found.Size);
}

std::string_view FolderPart(std::string_view path) { return path.substr(0, DirectoryEnd(path)); }

std::string PathPart(std::string_view path, int part) {
  size_t name_start = DirectoryEnd(path);
  size_t dot = path.find_last_of('.');
  size_t ext_start = (dot == std::string_view::npos || dot < name_start) ? path.size() : dot;
  switch (part) {
    case 1:
      return std::string(path.substr(0, name_start));
    case 2:
      return std::string(path.substr(name_start, ext_start - name_start));
    case 3:
      return std::string(path.substr(ext_start));
    default:
      return {};
  }
}

std::string FileExtension(std::string_view name) {
  std::string extension = PathPart(name, 3);
  if (extension.empty()) return {};
  if (extension == ".") return extension;
  return extension.substr(1, 3);
}

}  // namespace tarvel
