// byte_reader.h -- The one buffered reader of input files, with the one rule for a failed read.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"

namespace tarvel {

/// Reads a file through one buffer: every input file of a run is read
/// through it, the texts line by line (TextReader), the BBS's area files at
/// the positions their records stand at, the file database record by record
/// and text by text.
///
/// A read falls short only at the end of the file. A read the host refuses
/// (a disk error, a file that cannot be read after all) ends the run with
/// exit code 100, "Disk read error", the log naming the file: a list that
/// breaks off in the middle must never pass for a complete one.
///
/// The buffer holds a window of the file; seeking inside it costs nothing,
/// so records that follow each other cost about one host read per buffer.
class ByteReader {
 public:
  static constexpr size_t kDefaultBufferSize = 64 * 1024;

  ByteReader() = default;
  ByteReader(const ByteReader&) = delete;
  ByteReader& operator=(const ByteReader&) = delete;

  /// 0 or the OS error number. The reader's own buffer is kept from file to
  /// file; `buffer` (when not empty) is used instead and must outlive the
  /// file's reading.
  int Open(std::string_view path, std::span<char> buffer = {});
  bool IsOpen() const { return file_.IsOpen(); }
  void Close();
  /// Size of the file when it was opened.
  int64_t Size() const { return size_; }
  /// Byte offset of the next byte the reader delivers.
  int64_t Position() const { return window_start_ + int64_t(pos_); }
  /// Moves the position (a negative offset counts as 0).
  void Seek(int64_t position);
  void Skip(int64_t count) { Seek(Position() + count); }

  /// Reads up to target.size() bytes at the position; returns how many
  /// (fewer only at the end of the file).
  size_t Read(std::span<char> target);
  /// Reads up to `count` bytes into `bytes` (replacing its content).
  void Read(size_t count, std::string& bytes);
  /// The next `size` bytes, as a view into the buffer that holds until the
  /// next call. False, reading nothing, when fewer than `size` bytes are
  /// left: a record cut short by the end of the file is left unread.
  bool ReadRecord(size_t size, std::string_view& record);

  /// The bytes buffered from the position on, read from the file when none
  /// are left; empty at the end of the file. Consume passes over some of them.
  std::string_view Buffered() {
    if (pos_ == length_ && !Refill()) return {};
    return std::string_view(data_ + pos_, length_ - pos_);
  }
  void Consume(size_t count) { pos_ += count; }
  /// The next byte; false at the end of the file.
  bool NextByte(char& c) {
    if (pos_ == length_ && !Refill()) return false;
    c = data_[pos_++];
    return true;
  }

 private:
  /// Reads more of the file behind what is buffered, keeping the `keep`
  /// bytes from the position on at the front; false when nothing more came.
  bool Refill(size_t keep = 0);
  /// A read error: ends the run.
  [[noreturn]] void FailRead(int error) const;

  HostFile file_;
  std::string path_;
  std::vector<char> own_buffer_;
  char* data_ = nullptr;      // the buffer in use
  size_t capacity_ = 0;       // its size
  int64_t window_start_ = 0;  // file offset of data_[0]
  size_t length_ = 0;         // valid bytes in the buffer
  size_t pos_ = 0;            // the position, as an index into the buffer
  int64_t host_offset_ = 0;   // where the host file stands
  int64_t size_ = 0;
};

/// Reads a whole file into `bytes`: 0, or the OS error that kept it from
/// opening (the caller decides what a missing file means). A read error
/// ends the run, as every read of an input file does.
int ReadWholeFile(std::string_view path, std::string& bytes);

/// For tests: from now on, every read of a file whose path ends in
/// `path_end` fails with the OS error `error` (as a failing disk would);
/// an empty `path_end` or an error of 0 ends the fault.
void InjectReadFault(std::string path_end, int error);

}  // namespace tarvel
