// file_helpers.h -- Existence, size and path questions; none of them fails.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tarvel {

bool FileExists(std::string_view path);
bool DirExists(std::string_view path);
/// True when `path` is a bare name behind `folder`, which ends in a
/// separator ("C:\\FILES\\" and "C:\\FILES\\FILES.BBS").
bool IsBareNameIn(std::string_view folder, std::string_view path);
/// DirExists(folder) and FileExists(path) for a path IsBareNameIn the
/// folder, answered from one look-up.
void FolderAndFileExist(std::string_view folder, std::string_view path, bool& folder_exists, bool& file_exists);
int32_t FileSizeOf(std::string_view path);
/// 0 when the file can be opened for reading; otherwise the OS error that
/// stops it (a directory of that name gives "access denied", 5).
int ReadableFileError(std::string_view path);
/// The drive letter of a path on a DOS drive that has no TARVEL_DRIVE_<L>
/// mapping; '\0' for every other path.
char UnmappedDriveOf(std::string_view path);
/// 1: directory with trailing "\" (or "/"), 2: name, 3: extension with dot.
std::string PathPart(std::string_view path, int part);
/// PathPart(path, 1) as a view into the path.
std::string_view FolderPart(std::string_view path);
std::string FileExtension(std::string_view name);
/// The path as the host names it, for programs on this machine (a Linux
/// mailer, a web page): absolute, every existing component in the letter
/// case it has on disk, "/" separators ("/srv/bbs/files/utils/"). A path
/// ending in a separator keeps a trailing "/". A path that cannot be mapped
/// (a drive letter without its variable) is given with "/" separators.
std::string HostPathOf(std::string_view path);

}  // namespace tarvel
