// output_file.h -- Buffered output files with checked writes.
#pragma once

#include <string>
#include <string_view>

#include "platform/host.h"

namespace tarvel {

/// A file written through a large buffer. The first failed write is kept;
/// Close() reports it (or a failed flush/close), and the caller ends the
/// run with 101.
class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(OutputFile&&) noexcept = default;
  OutputFile& operator=(OutputFile&&) noexcept = default;
  ~OutputFile();  // writes what is buffered and closes, silently (abort path)

  /// Opens with the mode (Create, CreateNew, Append); 0 or the OS error.
  int Open(std::string_view path, OpenMode mode);
  bool IsOpen() const { return file_.IsOpen(); }
  const std::string& Name() const { return name_; }

  void Write(std::string_view bytes);
  void WriteLine(std::string_view text) { Write(text); Write("\r\n"); }
  /// Bytes written so far, buffered ones included.
  int64_t Size() const { return written_; }
  /// Flushes the buffer; 0 or the first error.
  int Flush();
  /// Flushes, syncs when asked, closes; 0 or the first error.
  int Close(bool sync = false);
  int Error() const { return error_; }

 protected:
  HostFile file_;

 private:
  std::string name_;
  void HandOver(size_t bytes);

  std::string buffer_;
  int64_t written_ = 0;
  int64_t handed_ = 0;      // where the bytes handed to the file end
  int64_t on_the_way_ = 0;  // where the bytes already sent on to the disk end
  int error_ = 0;
};

/// Closes an output file and ends the run with 101 when any write failed.
void CloseOutputOrEnd(OutputFile& file, bool sync = false);

}  // namespace tarvel
