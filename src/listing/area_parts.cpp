// area_parts.cpp -- The current area's parts of the allfiles and newfiles lists.
#include "listing/area_parts.h"

#include <algorithm>
#include <span>

#include "fs/file_helpers.h"
#include "render/templates.h"
#include "util/config_record.h"
#include "util/run_end.h"
#include "util/text.h"

namespace tarvel {

namespace {

constexpr size_t kCopyBlock = 256 * 1024;

OutputFile& ListFileOf(ListFiles& lists, ListKind list) { return list == ListKind::All ? lists.AllList : lists.NewList; }
AreaPart& PartOf(AreaPartFiles& parts, ListKind list) { return list == ListKind::All ? parts.All : parts.New; }

}  // namespace

void AreaPart::Start(std::string_view spill_directory) {
  Discard();
  directory_.assign(spill_directory);
  open_ = true;
}

bool AreaPart::MakeRoom(size_t bytes) {
  if (error_ != 0) return false;
  if (buffer_.size() - used_ >= bytes) return true;
  // Doubling, but never far past the bound: the part spills once it holds
  // the bound, so more room than one line beyond it is never used.
  const size_t wanted = std::max(used_ + bytes, std::min(2 * buffer_.size(), bound_ + kTextCapacity + 2));
  buffer_.resize(std::max(wanted, size_t(4096)));
  return true;
}

void AreaPart::Write(std::string_view bytes) {
  size_ += int64_t(bytes.size());
  if (!MakeRoom(bytes.size())) return;
  std::copy(bytes.begin(), bytes.end(), buffer_.begin() + ptrdiff_t(used_));
  used_ += bytes.size();
  if (used_ >= bound_) Spill();
}

void AreaPart::WriteLine(std::string_view head, size_t blanks, std::string_view text) {
  const size_t length = head.size() + blanks + text.size() + 2;
  size_ += int64_t(length);
  if (!MakeRoom(length)) return;
  char* at = buffer_.data() + used_;
  // Most lines leave one piece empty (a further line has no head, an entry
  // line seldom blanks): an empty piece costs no call.
  if (!head.empty()) at = std::copy(head.begin(), head.end(), at);
  if (blanks != 0) at = std::fill_n(at, blanks, ' ');
  if (!text.empty()) at = std::copy(text.begin(), text.end(), at);
  *at++ = '\r';
  *at = '\n';
  used_ += length;
  if (used_ >= bound_) Spill();
}

/// The folder an outgrown part goes to, as the log names it (TEMPPATH, or
/// the working directory).
std::string AreaPart::SpillFolderShown() const { return ShownHostPath(directory_.empty() ? "." : directory_); }

// The bytes gathered so far go to the temporary file (made on the first
// spill) and the buffer starts over, so memory stays at one bound per part.
void AreaPart::Spill() {
  if (!spill_.IsOpen()) {
    if (int error = OpenUnnamedTempFile(directory_, spill_)) {
      error_ = error;
      used_ = 0;
      NoteOutputFailureText("Could not create a temporary file in " + SpillFolderShown());
      return;
    }
  }
  error_ = WriteHostFile(spill_, std::string_view(buffer_.data(), used_));
  if (error_ != 0) NoteOutputFailureText("Could not write a temporary file in " + SpillFolderShown());
  used_ = 0;
}

int AreaPart::ReadSpilled(const std::function<void(std::string_view)>& take) {
  if (!spill_.IsOpen()) return 0;
  if (int error = SeekHostFile(spill_, 0)) return error;
  std::string block(kCopyBlock, '\0');
  for (;;) {
    size_t got = 0;
    if (int error = ReadHostFile(spill_, std::span<char>(block), got)) return error;
    if (got == 0) return 0;
    take(std::string_view(block.data(), got));
  }
}

int AreaPart::CopyInto(OutputFile& list_file) {
  if (int error = ReadSpilled([&](std::string_view bytes) { list_file.Write(bytes); })) return error;
  list_file.Write(std::string_view(buffer_.data(), used_));
  return 0;
}

std::string AreaPart::Contents() {
  // A part that cannot be read back gives what was read of it.
  std::string bytes;
  ReadSpilled([&](std::string_view block) { bytes.append(block); });
  return bytes.append(buffer_, 0, used_);
}

void AreaPart::Discard() {
  // The memory of a large area is given back rather than kept for the next.
  if (buffer_.size() > bound_) std::string().swap(buffer_);
  used_ = 0;
  spill_.Close();
  size_ = 0;
  error_ = 0;
  open_ = false;
}

void WriteAreaLine(AreaPartFiles& parts, const AreaState& area, ListKind list, std::string_view text) {
  if (!ListEnabled(list) || area.Flags.ExcludedFromLists) return;
  AreaPart& part = PartOf(parts, list);
  if (!part.IsOpen()) return;
  part.WriteLine(text.substr(0, std::min(text.size(), kTextCapacity)), 0, {});
}

void WriteAreaLine(AreaPartFiles& parts, const AreaState& area, ListKind list, std::string_view head, size_t blanks,
                   std::string_view text) {
  if (!ListEnabled(list) || area.Flags.ExcludedFromLists) return;
  AreaPart& part = PartOf(parts, list);
  if (!part.IsOpen()) return;
  // The line as a whole is cut to the capacity, whichever piece that falls in.
  head = head.substr(0, std::min(head.size(), kTextCapacity));
  blanks = std::min(blanks, kTextCapacity - head.size());
  text = text.substr(0, std::min(text.size(), kTextCapacity - head.size() - blanks));
  part.WriteLine(head, blanks, text);
}

int CreateAreaPartFiles(AreaPartFiles& parts, const AreaState& area) {
  if (area.Flags.ExcludedFromLists) return 0;
  for (ListKind list : {ListKind::All, ListKind::New}) {
    if (ListEnabled(list)) PartOf(parts, list).Start(Config.TEMPPATH);
  }
  return 0;
}

void DiscardAreaPartFiles(AreaPartFiles& parts) {
  for (ListKind list : {ListKind::All, ListKind::New}) PartOf(parts, list).Discard();
}

// A part that could not be spilled or read back would leave a hole in the
// list: a failed spill ends the run as a write error, a failed read-back as
// a read error, never as a list that passes for complete.
void FinishAreaInList(ListFiles& lists, AreaPartFiles& parts, const AreaState& area, ListKind list) {
  if (!ListEnabled(list) || area.Flags.ExcludedFromLists) return;
  AreaPart& part = PartOf(parts, list);
  if (part.IsOpen()) WriteAreaLine(parts, area, list, "");
  if (int error = part.Error()) {
    part.Discard();
    EndRun(ExitCode::DiskWrite, error);
  }
  if (list == ListKind::All || area.Sums.HasNewFiles) {
    if (list == ListKind::All)
      WriteAreaHeader(lists, area, list, Config.ALLAREA, Config.ALLAREAHDRPATH, 610);
    else
      WriteAreaHeader(lists, area, list, Config.NEWAREA, Config.NEWAREAHDRPATH, 611);
    if (int error = part.CopyInto(ListFileOf(lists, list))) {
      part.Discard();
      EndRun(ExitCode::DiskRead, error);
    }
  }
  part.Discard();
}

}  // namespace tarvel
