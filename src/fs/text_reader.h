// text_reader.h -- Buffered line reading of text files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"

namespace tarvel {

/// Reads a text file line by line. A line ends at CR LF, LF or a lone CR;
/// a Ctrl-Z ends the file. Only the first `max_line` characters of a line
/// are delivered, the rest of the line is skipped.
class TextReader {
 public:
  /// 0 or the OS error number.
  int Open(std::string_view path);
  bool IsOpen() const { return file_.IsOpen(); }
  /// Passes over a UTF-8 byte-order mark at the very start of the file, as
  /// some editors write one before the first line. Call right after Open.
  void SkipByteOrderMark();
  /// False at the end of the file (or after a read error, see ReadError).
  bool ReadLine(std::string& line, size_t max_line = 255);
  bool AtEnd();
  /// Byte offset of the next character the reader will deliver.
  int64_t Position() const { return file_offset_ - int64_t(end_ - pos_); }
  int64_t Size() const { return size_; }
  int ReadError() const { return read_error_; }
  /// Continues reading at a byte offset (one that Position() gave earlier).
  int SeekTo(int64_t offset);
  void Close();

 private:
  bool Fill();
  HostFile file_;
  std::vector<char> buffer_;
  size_t pos_ = 0, end_ = 0;
  int64_t file_offset_ = 0;  // bytes read from the file so far
  int64_t size_ = 0;
  bool eof_ = false;
  bool ctrl_z_ = false;  // a Ctrl-Z was met: nothing more is delivered
  int read_error_ = 0;
};

}  // namespace tarvel
