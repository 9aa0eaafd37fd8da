// text_reader.cpp -- Buffered line reading with DOS line ends and the Ctrl-Z end mark.
#include "fs/text_reader.h"

#include <cstring>

namespace tarvel {

namespace {

constexpr size_t kReadBufferSize = 64 * 1024;
constexpr char kCtrlZ = 26;

/// The first line end (CR or LF) or Ctrl-Z in data[from, to), or `to`.
/// Each of the three is searched with memchr, which reads many bytes at a
/// time, within what the earlier searches left: a DOS line costs three short
/// scans instead of a test of every character.
size_t FindLineStop(const char* data, size_t from, size_t to) {
  size_t stop = to;
  for (char mark : {'\r', '\n', kCtrlZ}) {
    if (stop == from) break;
    const void* hit = std::memchr(data + from, mark, stop - from);
    if (hit) stop = size_t(static_cast<const char*>(hit) - data);
  }
  return stop;
}

}  // namespace

int TextReader::Open(std::string_view path) {
  Close();
  if (int error = OpenHostFile(path, OpenMode::Read, file_)) return error;
  buffer_.resize(kReadBufferSize);
  if (SizeOfHostFile(file_, size_) != 0) size_ = 0;
  return 0;
}

void TextReader::SkipByteOrderMark() {
  constexpr std::string_view kMark = "\xEF\xBB\xBF";
  if (file_offset_ != 0 || pos_ != end_) return;  // only before the first read
  // A file read in small pieces still shows the whole mark in its first
  // buffer: the buffer is far larger than three bytes.
  if (!Fill()) return;
  if (end_ - pos_ >= kMark.size() && std::string_view(buffer_.data() + pos_, kMark.size()) == kMark)
    pos_ += kMark.size();
}

void TextReader::Close() {
  file_.Close();
  pos_ = end_ = 0;
  file_offset_ = 0;
  size_ = 0;
  eof_ = false;
  ctrl_z_ = false;
  read_error_ = 0;
}

bool TextReader::Fill() {
  pos_ = end_ = 0;
  if (eof_ || !file_.IsOpen()) return false;
  size_t got = 0;
  if (int error = ReadHostFile(file_, buffer_, got)) {
    read_error_ = error;
    eof_ = true;
    return false;
  }
  if (got == 0) {
    eof_ = true;
    return false;
  }
  end_ = got;
  file_offset_ += int64_t(got);
  return true;
}

bool TextReader::ReadLine(std::string& line, size_t max_line) {
  line.clear();
  if (ctrl_z_) return false;
  bool any = false;
  for (;;) {
    if (pos_ == end_ && !Fill()) return any && read_error_ == 0;
    const char* data = buffer_.data();
    size_t stop = FindLineStop(data, pos_, end_);
    if (stop > pos_) {
      any = true;
      if (line.size() < max_line) line.append(data + pos_, std::min(stop - pos_, max_line - line.size()));
    }
    pos_ = stop;
    if (stop == end_) continue;
    char c = data[stop];
    if (c == kCtrlZ) {
      ctrl_z_ = true;
      return any;
    }
    ++pos_;
    if (c == '\r') {
      if (pos_ == end_) Fill();
      if (pos_ < end_ && buffer_[pos_] == '\n') ++pos_;
    }
    return true;
  }
}

bool TextReader::AtEnd() {
  if (ctrl_z_ || !file_.IsOpen()) return true;
  if (pos_ < end_) return buffer_[pos_] == kCtrlZ;
  return !Fill() || buffer_[pos_] == kCtrlZ;
}

int TextReader::SeekTo(int64_t offset) {
  if (!file_.IsOpen()) return kErrInvalidHandle;
  if (int error = SeekHostFile(file_, offset)) return error;
  pos_ = end_ = 0;
  file_offset_ = offset;
  eof_ = false;
  ctrl_z_ = false;
  return 0;
}

}  // namespace tarvel
