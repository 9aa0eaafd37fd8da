// replacing_file.h -- The one way an output replaces an older file: written aside, published in one rename.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "fs/output_file.h"
#include "platform/host.h"

namespace tarvel {

/// An output that replaces the file under its final name. It is written
/// under a working name beside it, created exclusively and never through a
/// symbolic link: a working name that is taken (a leftover, a link someone
/// planted, a directory) is passed over for the next free one
/// (`ALLFILES.A$$`, then `ALLFILES~1.A$$`, `ALLFILES~2.A$$`, ...). Finish()
/// puts the bytes on the disk; Publish() renames the working file over the
/// final name in one step, so a reader sees the old file or the new one,
/// never a part. A final name that is a symbolic link is replaced by the
/// new regular file; the link's target is never written. Until Publish()
/// the final name is untouched; an abandoned file removes its working name.
class ReplacingFile : public OutputFile {
 public:
  ReplacingFile() = default;
  ReplacingFile(ReplacingFile&& other) noexcept;
  ReplacingFile& operator=(ReplacingFile&& other) noexcept;
  ~ReplacingFile();

  /// Creates the working file for `final_name`; `working_name` is the first
  /// name tried. 0 or the OS error (noted with NoteOutputFailure).
  int Open(std::string_view final_name, std::string_view working_name);
  const std::string& FinalName() const { return final_name_; }
  /// Chooses the final name later (the packet's is chosen only when it is published).
  void SetFinalName(std::string_view final_name) { final_name_.assign(final_name); }
  const std::string& WorkingName() const { return Name(); }
  /// Free bytes on the file system of the open working file (the one its
  /// final name is on too); -1 when not open or not known.
  int64_t FreeSpace() const { return FreeSpaceOfFile(file_); }
  /// True between Open() and Publish()/Abort().
  bool Pending() const { return pending_; }

  /// Gives the working file the access bits (and owner, where allowed) of
  /// an open file, the one it replaces. 0 or the OS error.
  int CopyAccessFrom(HostFile& original);
  /// Writes out, syncs and closes the working file, which keeps its working
  /// name. 0 or the first error of any write (noted).
  int Finish();
  /// Finish() when not done yet, then the rename over the final name.
  /// 0 or the OS error (noted); the working file is then removed and the
  /// final name keeps the older file.
  int Publish();
  /// Closes and removes the working file; the final name is untouched.
  void Abort();

 private:
  std::string final_name_;
  std::string host_path_;  // the working file's absolute host path
  bool pending_ = false;
  bool finished_ = false;
};

/// The working name of an output: the final name with its extension
/// replaced by the tag and "$$" (ALLFILES.LST -> ALLFILES.A$$, FILES.IDX ->
/// FILES.I$$), or ".$$$" when that would be the final name itself.
std::string WorkingNameFor(std::string_view final_name, char tag);
/// The working name of try `attempt` (0: the name itself): "~<attempt>"
/// goes between the base name and the extension.
std::string WorkingNameVariant(std::string_view working_name, int attempt);
/// True when `name` (a bare file name) is `working_name`'s own name or one
/// of its variants, without regard to case.
bool IsWorkingNameVariant(std::string_view name, std::string_view working_name);

/// Removes the leftovers of earlier runs in the folder of `working_name`:
/// regular files named like it or like one of its variants (never a link,
/// a directory, or any other name). Returns the names removed.
std::vector<std::string> RemoveLeftoverWorkingFiles(std::string_view working_name);

/// Removes the leftovers of earlier runs named by a number: regular files in
/// `folder` whose name is eight hexadecimal digits, optionally "~" and a
/// number, and then `extension` ("1A2B3C4D.P$$"). Returns the names removed.
std::vector<std::string> RemoveLeftoverNumberedFiles(std::string_view folder, std::string_view extension);

/// What the last failed output step was and which file or folder it
/// concerned, as a sentence for the log ("Could not create
/// /srv/bbs/ALLFILES.A$$"); empty when none failed.
const std::string& OutputFailureText();
/// Records a failed step on a file: `action` ("create", "write", ...) and the
/// path in any form (shown as the host path it stands for).
void NoteOutputFailure(std::string_view action, std::string_view path);
/// Records a failure in the words given.
void NoteOutputFailureText(std::string text);
/// Adds a sentence to the recorded failure.
void AddOutputFailureDetail(std::string_view detail);
/// Forgets the recorded failure.
void ClearOutputFailure();

/// The host path a path stands for, absolute, for messages.
std::string ShownHostPath(std::string_view path);

}  // namespace tarvel
