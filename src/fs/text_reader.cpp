// text_reader.cpp -- Line reading with DOS line ends and the Ctrl-Z end mark.
#include "fs/text_reader.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace tarvel {

namespace {

constexpr char kCtrlZ = 26;

bool StopsLine(char c) { return c == '\r' || c == '\n' || c == kCtrlZ; }

/// Marks (the high bit of the byte) the bytes below 0x20 of eight bytes read
/// as a little-endian word. The lowest mark is always a byte below 0x20; a
/// borrow out of such a byte may mark the byte above it as well, so every
/// mark is checked against the byte itself.
uint64_t ControlByteMarks(uint64_t word) {
  constexpr uint64_t kOnes = 0x0101010101010101u;
  constexpr uint64_t kHighBits = 0x8080808080808080u;
  return (word - kOnes * 0x20) & ~word & kHighBits;
}

/// The first stop among the marks of the word at `at`, or npos.
size_t FirstStopIn(const char* bytes, size_t at, uint64_t marks) {
  for (; marks != 0; marks &= marks - 1) {
    size_t hit = at + size_t(std::countr_zero(marks) / 8);
    if (StopsLine(bytes[hit])) return hit;
  }
  return std::string_view::npos;
}

/// The first line end (CR or LF) or Ctrl-Z in `data`, or its size.
/// One pass, sixteen bytes at a time: text bytes (CP437 ones above 0x7F too)
/// pass in whole words, and only a word holding a byte below 0x20 is looked
/// into; a TAB or another control byte in it is text as well.
size_t FindLineStop(std::string_view data) {
  const char* bytes = data.data();
  const size_t size = data.size();
  size_t at = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; at + 16 <= size; at += 16) {
      uint64_t low, high;
      std::memcpy(&low, bytes + at, 8);
      std::memcpy(&high, bytes + at + 8, 8);
      const uint64_t low_marks = ControlByteMarks(low), high_marks = ControlByteMarks(high);
      if ((low_marks | high_marks) == 0) continue;
      if (size_t hit = FirstStopIn(bytes, at, low_marks); hit != std::string_view::npos) return hit;
      if (size_t hit = FirstStopIn(bytes, at + 8, high_marks); hit != std::string_view::npos) return hit;
    }
    if (at + 8 <= size) {
      uint64_t word;
      std::memcpy(&word, bytes + at, 8);
      if (size_t hit = FirstStopIn(bytes, at, ControlByteMarks(word)); hit != std::string_view::npos) return hit;
      at += 8;
    }
  }
  for (; at < size; ++at)
    if (StopsLine(bytes[at])) return at;
  return size;
}

}  // namespace

int TextReader::Open(std::string_view path, std::span<char> buffer) {
  Close();
  return bytes_.Open(path, buffer);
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

bool TextReader::ReadLine(std::string_view& line, size_t max_line) {
  line = {};
  if (ctrl_z_) return false;
  const std::string_view data = bytes_.Buffered();
  if (data.empty()) return false;
  const size_t stop = FindLineStop(data);
  // The line ends in the buffer, and so does what follows a CR: looking at
  // that byte cannot refill the buffer under the view.
  if (stop < data.size() && (data[stop] != '\r' || stop + 1 < data.size())) {
    const char c = data[stop];
    line = data.substr(0, std::min(stop, max_line));
    if (c == kCtrlZ) {
      bytes_.Consume(stop);
      ctrl_z_ = true;
      return stop > 0;
    }
    bytes_.Consume(c == '\r' && data[stop + 1] == '\n' ? stop + 2 : stop + 1);
    return true;
  }
  const bool got = ReadLine(pending_, max_line);
  line = pending_;
  return got;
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
