// replacing_file.cpp -- Working files created exclusively, synced, and renamed over the final name.
#include "fs/replacing_file.h"

#include "fs/file_helpers.h"
#include "util/text.h"

namespace tarvel {

namespace {

// Names tried before the create gives up: far more than any folder holds
// of leftovers or planted names.
constexpr int kNameAttempts = 100;

// One text for the whole program: each noted failure replaces the one before, and a later success
// does not clear it.
std::string g_failure_text;

// Folds only the ASCII letters, independent of the locale; bytes above 0x7F must match exactly.
bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = char(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = char(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

/// Splits a path into its folder (with separator), base name and extension
/// (with its dot, empty when none).
void SplitName(std::string_view path, std::string_view& folder, std::string_view& base, std::string_view& extension) {
  size_t name_start = path.find_last_of("\\/:");
  name_start = name_start == std::string_view::npos ? 0 : name_start + 1;
  folder = path.substr(0, name_start);
  std::string_view name = path.substr(name_start);
  size_t dot = name.rfind('.');
  // A dot that opens the name starts no extension, so ".A$$" is all base and its first variant is
  // ".A$$~1".
  if (dot == std::string_view::npos || dot == 0) dot = name.size();
  base = name.substr(0, dot);
  extension = name.substr(dot);
}

}  // namespace

// The base takes only its own part of `other`, so the members read after it are still whole.
// Clearing `other.pending_` leaves one owner; otherwise the destructor of `other` would remove the
// working file that now belongs here.
ReplacingFile::ReplacingFile(ReplacingFile&& other) noexcept
    : OutputFile(std::move(other)),
      final_name_(std::move(other.final_name_)),
      host_path_(std::move(other.host_path_)),
      pending_(other.pending_),
      finished_(other.finished_) {
  other.pending_ = false;
}

ReplacingFile& ReplacingFile::operator=(ReplacingFile&& other) noexcept {
  if (this != &other) {
    // A working file still pending here goes first; once `host_path_` is overwritten nothing could
    // find it to remove it.
    Abort();
    OutputFile::operator=(std::move(other));
    final_name_ = std::move(other.final_name_);
    host_path_ = std::move(other.host_path_);
    pending_ = other.pending_;
    finished_ = other.finished_;
    other.pending_ = false;
  }
  return *this;
}

ReplacingFile::~ReplacingFile() { Abort(); }

int ReplacingFile::Open(std::string_view final_name, std::string_view working_name) {
  Abort();
  final_name_.assign(final_name);
  // An empty final name passes the check below, since SetFinalName() may supply it later; a name
  // set that way is not checked before the rename.
  finished_ = false;
  // A directory, a device or a FIFO under the final name would take no
  // rename at the end of the run; that is known now, before any work.
  if (!final_name_.empty() && !IsReplaceableName(final_name_)) {
    NoteOutputFailureText("Could not replace " + ShownHostPath(final_name_) + ": it is not a regular file");
    return kErrAccessDenied;
  }
  int error = 0;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    // Only a taken name leads to another try; any other error ends the loop. After attempt 99 the
    // error is still kErrFileExists and is returned as such.
    error = OutputFile::Open(WorkingNameVariant(working_name, attempt), OpenMode::CreateNew);
    if (error != kErrFileExists) break;
  }
  if (error != 0) {
    // The message shows the first name tried, even when a later variant was the one that failed.
    NoteOutputFailure("create", working_name);
    return error;
  }
  host_path_ = WorkingFileHostPath(Name());
  pending_ = true;
  return 0;
}

int ReplacingFile::CopyAccessFrom(HostFile& original) {
  if (!file_.IsOpen()) return kErrInvalidHandle;
  return CopyHostFileAccess(original, file_);
}

int ReplacingFile::Finish() {
  if (finished_ || !pending_) return Error();
  // Set before the close, so a failed finish is not tried again: a later call just returns
  // Error().
  finished_ = true;
  int error = Close(true);
  if (error != 0) NoteOutputFailure("write", Name());
  return error;
}

int ReplacingFile::Publish() {
  if (!pending_) return Error();
  // The bytes must be on the disk before the rename, or a crash could leave the final name on an
  // incomplete file.
  if (int error = Finish()) {
    Abort();
    return error;
  }
  if (int error = RenameHostFile(Name(), final_name_)) {
    NoteOutputFailureText("Could not rename " + ShownHostPath(Name()) + " to " + ShownHostPath(final_name_));
    Abort();
    return error;
  }
  // The file now belongs to the final name; from here Abort(), and so the destructor, does
  // nothing.
  pending_ = false;
  return 0;
}

void ReplacingFile::Abort() {
  if (!pending_) return;
  // Cleared first, so a repeated Abort() returns at once. The result of the close is dropped
  // because the file is removed next.
  pending_ = false;
  Close();
  DiscardWorkingFile(host_path_);
}

std::string WorkingNameFor(std::string_view final_name, char tag) {
  size_t name_start = final_name.find_last_of("\\/:");
  name_start = name_start == std::string_view::npos ? 0 : name_start + 1;
  size_t dot = final_name.rfind('.');
  // A dot in the folder part is no extension: "/a.b/LIST" gives "/a.b/LIST.A$$", not "/a.A$$".
  std::string_view base = dot != std::string_view::npos && dot >= name_start ? final_name.substr(0, dot) : final_name;
  std::string working = std::string(base) + "." + tag + "$$";
  // Compared without regard to case: "list.a$$" with tag 'A' would name the same file on a
  // case-blind system, so it becomes "list.$$$".
  if (UpperCase(working) == UpperCase(final_name)) working = std::string(base) + ".$$$";
  return working;
}

std::string WorkingNameVariant(std::string_view working_name, int attempt) {
  if (attempt == 0) return std::string(working_name);
  std::string_view folder, base, extension;
  SplitName(working_name, folder, base, extension);
  return std::string(folder) + std::string(base) + "~" + std::to_string(attempt) + std::string(extension);
}

bool IsWorkingNameVariant(std::string_view name, std::string_view working_name) {
  std::string_view folder, base, extension;
  SplitName(working_name, folder, base, extension);
  std::string_view own = working_name.substr(folder.size());
  if (EqualNoCase(name, own)) return true;
  // The 2 stands for "~" and one digit. It also keeps base and extension from overlapping in
  // `name`: for "LIST.A$$" the shortest variant, "LIST~1.A$$", has 4 + 4 + 2 = 10 characters.
  if (name.size() < base.size() + extension.size() + 2) return false;
  if (!EqualNoCase(name.substr(0, base.size()), base)) return false;
  if (!EqualNoCase(name.substr(name.size() - extension.size()), extension)) return false;
  std::string_view middle = name.substr(base.size(), name.size() - base.size() - extension.size());
  if (middle.size() < 2 || middle[0] != '~') return false;
  for (char c : middle.substr(1)) {
    if (c < '0' || c > '9') return false;
  }
  // WorkingNameVariant() writes numbers from 1 without leading zeros, so "~0" and "~01" are not
  // its names.
  return middle[1] != '0';
}

std::vector<std::string> RemoveLeftoverWorkingFiles(std::string_view working_name) {
  std::vector<std::string> removed;
  std::string_view folder, base, extension;
  SplitName(working_name, folder, base, extension);
  // Names only: the few that are named like a leftover are looked at.
  std::vector<std::string> names;
  if (ReadDirectoryNames(folder.empty() ? std::string_view(".") : folder, names) != 0) return removed;
  for (const std::string& entry : names) {
    if (!IsWorkingNameVariant(entry, working_name)) continue;
    const std::string path = std::string(folder) + entry;
    // Working files this run still holds are skipped along with links and directories.
    if (!IsPlainFile(path) || IsWorkingFile(path)) continue;
    if (DeleteHostFile(path) == 0) removed.push_back(path);
  }
  return removed;
}

std::vector<std::string> RemoveLeftoverNumberedFiles(std::string_view folder, std::string_view extension) {
  std::vector<std::string> removed;
  std::string prefix(folder);
  // The separator follows the style of the folder: "C:\OUT" gets a backslash, "/srv/out" a slash,
  // and "C:" none.
  if (!prefix.empty() && prefix.back() != '\\' && prefix.back() != '/' && prefix.back() != ':')
    prefix += prefix.find('\\') != std::string::npos ? '\\' : '/';
  std::vector<std::string> names;
  if (ReadDirectoryNames(prefix.empty() ? std::string_view(".") : std::string_view(prefix), names) != 0)
    return removed;
  for (const std::string& entry : names) {
    std::string_view name = entry;
    if (name.size() < 8 + extension.size()) continue;
    bool hex = true;
    for (char c : name.substr(0, 8)) hex = hex && ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'));
    if (!hex) continue;
    // The model is built from the entry's own eight digits, so the variant check really tests what
    // follows them: "0000ABCD~2.P$$" is held against "0000ABCD.P$$", leaving "~2".
    std::string model = std::string(name.substr(0, 8)) + std::string(extension);
    if (!IsWorkingNameVariant(name, model)) continue;
    const std::string path = prefix + entry;
    if (!IsPlainFile(path) || IsWorkingFile(path)) continue;
    if (DeleteHostFile(path) == 0) removed.push_back(path);
  }
  return removed;
}

const std::string& OutputFailureText() { return g_failure_text; }

void NoteOutputFailure(std::string_view action, std::string_view path) {
  g_failure_text = "Could not " + std::string(action) + " " + ShownHostPath(path);
}

void NoteOutputFailureText(std::string text) { g_failure_text = std::move(text); }

void AddOutputFailureDetail(std::string_view detail) {
  // With nothing recorded yet, the detail stands alone without a leading colon.
  if (!g_failure_text.empty()) g_failure_text += ": ";
  g_failure_text += detail;
}

void ClearOutputFailure() { g_failure_text.clear(); }

std::string ShownHostPath(std::string_view path) {
  std::string host;
  // A path that cannot be resolved is shown as it was given, so a message still names something.
  if (ResolveHostPath(path, host) != 0) return std::string(path);
  if (!host.starts_with("/")) {
    std::string cwd = CurrentDirectory('\0');
    if (host == ".") return cwd;
    if (host.starts_with("./")) host.erase(0, 2);
    // With "/srv/bbs" as current directory, "./LIST.LST" becomes "/srv/bbs/LIST.LST"; at the root
    // no second slash is added.
    host = cwd + (cwd.ends_with("/") ? "" : "/") + host;
  }
  return host;
}

}  // namespace tarvel
