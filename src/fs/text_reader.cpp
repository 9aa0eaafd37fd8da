// text_reader.cpp -- Line reading with DOS line ends and the Ctrl-Z end mark.
#include "fs/text_reader.h"

#include <algorithm>
#include <cstring>

namespace tarvel {

namespace {

constexpr char kCtrlZ = 26;

/// The first line end (CR or LF) or Ctrl-Z in `data`, or its size.
/// Each of the three is searched with memchr, which reads many bytes at a
/// time, within what the earlier searches left: a DOS line costs three short
/// scans instead of a test of every character.
size_t FindLineStop(std::string_view data) {
  size_t stop = data.size();
  for (char mark : {'\r', '\n', kCtrlZ}) {
    if (stop == 0) break;
    const void* hit = std::memchr(data.data(), mark, stop);
    if (hit) stop = size_t(static_cast<const char*>(hit) - data.data());
  }
  return stop;
}

}  // namespace

int TextReader::Open(std::string_view path) {
  Close();
  return bytes_.Open(path);
}

void TextReader::SkipByteOrderMark() {
  constexpr std::string_view kMark = "\xEF\xBB\xBF";
  if (bytes_.Position() != 0) return;
  // A file read in small pieces still shows the whole mark in its first
  // buffer: the buffer is far larger than three bytes.
  if (bytes_.Buffered().starts_with(kMark)) bytes_.Consume(kMark.size());
}

void TextReader::Close() {
  bytes_.Close();
  ctrl_z_ = false;
}

bool TextReader::ReadLine(std::string& line, size_t max_line) {
  line.clear();
  if (ctrl_z_) return false;
  bool any = false;
  for (;;) {
    std::string_view data = bytes_.Buffered();
    if (data.empty()) return any;
    size_t stop = FindLineStop(data);
    if (stop > 0) {
      any = true;
      if (line.size() < max_line) line.append(data.data(), std::min(stop, max_line - line.size()));
    }
    if (stop == data.size()) {
      bytes_.Consume(stop);
      continue;
    }
    char c = data[stop];
    if (c == kCtrlZ) {
      bytes_.Consume(stop);
      ctrl_z_ = true;
      return any;
    }
    bytes_.Consume(stop + 1);
    if (c == '\r' && bytes_.Buffered().starts_with('\n')) bytes_.Consume(1);
    return true;
  }
}

bool TextReader::AtEnd() {
  if (ctrl_z_ || !bytes_.IsOpen()) return true;
  std::string_view data = bytes_.Buffered();
  return data.empty() || data.front() == kCtrlZ;
}

int TextReader::SeekTo(int64_t offset) {
  if (!bytes_.IsOpen()) return kErrInvalidHandle;
  bytes_.Seek(offset);
  ctrl_z_ = false;
  return 0;
}

}  // namespace tarvel
