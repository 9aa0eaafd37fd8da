// area_file_reader.h -- Buffered, bounds-checked reading of a BBS's binary area files.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"

namespace tarvel {

/// Reads a binary file through one buffer, so that a record costs no more
/// than a copy; seeking inside the buffered window costs nothing. Reads never
/// fail: at the end of the file, or after a read error, they deliver fewer
/// bytes (a damaged area file is used as far as it can be read).
class AreaFileReader {
 public:
  /// 0 or the OS error number.
  int Open(std::string_view path);
  bool IsOpen() const { return file_.IsOpen(); }
  void Close();
  /// Size of the file when it was opened.
  int64_t Size() const { return size_; }
  int64_t Position() const { return position_; }
  void Seek(int64_t position) { position_ = position < 0 ? 0 : position; }
  void Skip(int64_t count) { Seek(position_ + count); }
  /// Reads up to target.size() bytes at the position; returns how many.
  size_t Read(std::span<char> target);
  /// Reads up to `count` bytes into `bytes` (replacing its content).
  void Read(size_t count, std::string& bytes);

 private:
  bool Fill();
  HostFile file_;
  std::vector<char> buffer_;
  int64_t buffer_start_ = 0;  // file offset of buffer_[0]
  size_t buffer_length_ = 0;  // valid bytes in buffer_
  int64_t file_offset_ = 0;   // where the host file stands
  int64_t position_ = 0;      // where the next read starts
  int64_t size_ = 0;
};

}  // namespace tarvel
