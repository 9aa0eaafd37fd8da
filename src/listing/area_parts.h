// area_parts.h -- The current area's parts of the allfiles and newfiles lists, put into the lists when the area ends.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "areas/area_record.h"
#include "fs/output_file.h"
#include "platform/host.h"
#include "render/line_writers.h"

namespace tarvel {

/// What one list receives from the current area until the area ends: the
/// lines are kept in memory, and only an area whose part outgrows the bound
/// moves the bytes gathered so far into an unnamed temporary file (in
/// TEMPPATH) and goes on there. No other process ever sees a part.
class AreaPart {
 public:
  static constexpr size_t kDefaultSpillBound = 4u << 20;

  /// Empties the part and opens it for the current area; `spill_directory`
  /// is where an outgrown part goes (empty = the working directory).
  void Start(std::string_view spill_directory);
  bool IsOpen() const { return open_; }
  void Write(std::string_view bytes);
  void WriteLine(std::string_view text) { WriteLine(text, 0, {}); }
  /// One line made of `head`, `blanks` blanks and `text`, and CR LF: the
  /// pieces go straight into the part.
  void WriteLine(std::string_view head, size_t blanks, std::string_view text);
  /// Bytes written since Start.
  int64_t Size() const { return size_; }
  /// True once the part has moved into its temporary file.
  bool Spilled() const { return spill_.IsOpen(); }
  /// The first failed write into the temporary file (0 when none).
  int Error() const { return error_; }
  /// Appends everything written since Start to the list file. 0, or the
  /// error of reading the temporary file back.
  int CopyInto(OutputFile& list_file);
  /// Everything written since Start (for tests; reads a spilled part back).
  std::string Contents();
  /// Closes the part and frees its memory and temporary file.
  void Discard();

  /// Test hooks: a smaller bound, and a given file to spill into.
  void SetSpillBound(size_t bound) { bound_ = bound; }
  void SpillInto(HostFile file) { spill_ = std::move(file); }

 private:
  /// Room for `bytes` more at buffer_[used_]; false after a failed spill.
  bool MakeRoom(size_t bytes);
  void Spill();
  /// Hands what went into the temporary file to `take`, block by block;
  /// 0, or the error of the read that failed.
  int ReadSpilled(const std::function<void(std::string_view)>& take);
  std::string SpillFolderShown() const;
  // buffer_ is the storage (its size is the room); used_ bytes of it are
  // the part so far. Lines are put in with one copy each, no growth checks
  // per piece.
  std::string buffer_;
  size_t used_ = 0;
  std::string directory_;
  HostFile spill_;
  size_t bound_ = kDefaultSpillBound;
  int64_t size_ = 0;
  int error_ = 0;
  bool open_ = false;
};

/// The current area's parts of the two lists.
struct AreaPartFiles {
  AreaPart All, New;
};

/// Writes text and CR LF to the list's area part when the list is enabled
/// and the area is not excluded from the lists.
void WriteAreaLine(AreaPartFiles& parts, const AreaState& area, ListKind list, std::string_view text);
/// The same for a line made of `head`, `blanks` blanks and `text`.
void WriteAreaLine(AreaPartFiles& parts, const AreaState& area, ListKind list, std::string_view head, size_t blanks,
                   std::string_view text);

/// Starts the area's parts for each enabled list, unless the area is
/// excluded from the lists. Returns 0 (kept for the callers' error path:
/// nothing is created on the disk until a part outgrows its bound).
int CreateAreaPartFiles(AreaPartFiles& parts, const AreaState& area);
/// Drops the area parts and their temporary files: the abort path.
void DiscardAreaPartFiles(AreaPartFiles& parts);

/// The end of the area in one list: an empty line ends the area part, the
/// area header goes straight into the list (ALLAREA, ALLAREAHDRPATH, 610 /
/// NEWAREA, NEWAREAHDRPATH, 611), the part is copied behind it, and the
/// part is dropped. The newfiles list takes header and part only when the
/// area has new files (Sums.HasNewFiles); otherwise its part is just
/// dropped. Nothing happens for a list that is not enabled or an area
/// excluded from the lists. A failed write to the part's temporary file
/// ends the run with 101.
void FinishAreaInList(ListFiles& lists, AreaPartFiles& parts, const AreaState& area, ListKind list);

}  // namespace tarvel
