// text_reader.h -- Line reading of text files over the byte reader.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "fs/byte_reader.h"

namespace tarvel {

/// Reads a text file line by line. A line ends at CR LF, LF or a lone CR;
/// a Ctrl-Z ends the file. Only the first `max_line` characters of a line
/// are delivered, the rest of the line is skipped. A read error ends the
/// run (see ByteReader).
class TextReader {
 public:
  /// 0 or the OS error number. `buffer`, when not empty, is read through
  /// instead of the reader's own (see ByteReader::Open).
  int Open(std::string_view path, std::span<char> buffer = {});
  bool IsOpen() const { return bytes_.IsOpen(); }
  /// Passes over a UTF-8 byte-order mark at the very start of the file, as
  /// some editors write one before the first line. Call right after Open.
  void SkipByteOrderMark();
  /// False at the end of the file.
  bool ReadLine(std::string& line, size_t max_line = 255);
  /// The same line as a view that holds until the next read: into the
  /// buffer when the line lies in it whole (no copy), else into a string
  /// the reader keeps.
  bool ReadLine(std::string_view& line, size_t max_line = 255);
  bool AtEnd();
  /// Byte offset of the next character the reader will deliver.
  int64_t Position() const { return bytes_.Position(); }
  int64_t Size() const { return bytes_.Size(); }
  /// Continues reading at a byte offset (one that Position() gave earlier).
  int SeekTo(int64_t offset);
  void Close();

 private:
  ByteReader bytes_;
  std::string pending_;  // a line that crossed the buffer's end, put together
  bool ctrl_z_ = false;  // a Ctrl-Z was met: nothing more is delivered
};

}  // namespace tarvel
