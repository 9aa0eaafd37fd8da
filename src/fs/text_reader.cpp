// text_reader.cpp -- Line reading with DOS line ends and the Ctrl-Z end mark.
#include "fs/text_reader.h"

#include <algorithm>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tarvel {

namespace {

constexpr char kCtrlZ = 26;

bool StopsLine(char c) { return c == '\r' || c == '\n' || c == kCtrlZ; }

/// The first line end (CR or LF) or Ctrl-Z in `data`, or its size.
/// Text bytes (CP437 ones above 0x7F too) and other control bytes, a TAB
/// among them, are passed over sixteen at a time where the vector unit is
/// there (every x86-64), one at a time elsewhere.
size_t FindLineStop(std::string_view data) {
  const char* bytes = data.data();
  const size_t size = data.size();
  size_t at = 0;
#if defined(__SSE2__)
  // Sixteen bytes compared with the three stops at once.
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n'), eof = _mm_set1_epi8(kCtrlZ);
  for (; at + 16 <= size; at += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
    const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, cr), _mm_cmpeq_epi8(block, lf)),
                                      _mm_cmpeq_epi8(block, eof));
    if (const unsigned mask = unsigned(_mm_movemask_epi8(hits)); mask != 0) return at + size_t(std::countr_zero(mask));
  }
#endif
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
