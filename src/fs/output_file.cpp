// output_file.cpp -- Buffered output files that keep their first write error.
#include "fs/output_file.h"

#include "util/run_end.h"

namespace tarvel {

namespace {

constexpr size_t kOutputBufferSize = 256 * 1024;
// A piece this large (an area's part of a list) is not copied into the
// buffer: it goes to the file together with what is buffered, in one call.
constexpr size_t kUnbufferedPiece = 16 * 1024;
// A list of many megabytes is sent on to the disk in pieces of this size
// while the run goes on writing, so the sync at its end waits for the last
// piece only, not for the whole file.
constexpr int64_t kWriteBackPiece = 4 * 1024 * 1024;

}  // namespace

// The destructor only runs unflushed on the abort path, where the partial
// file is of no use: it is closed without writing the buffer.
// A run that ends with an error leaves what it wrote so far on the disk
// (the temporary list, the working packet), as an unbuffered writer would;
// errors are of no use any more at this point.
OutputFile::~OutputFile() {
  if (file_.IsOpen()) Flush();
}

// An appended file counts its existing bytes too, so Size() tells whether
// the file on disk holds anything.
int OutputFile::Open(std::string_view path, OpenMode mode) {
  file_.Close();
  name_.assign(path);
  buffer_.clear();
  buffer_.reserve(kOutputBufferSize);
  written_ = 0;
  error_ = 0;
  if (int error = OpenHostFile(path, mode, file_)) return error;
  if (mode == OpenMode::Append && SizeOfHostFile(file_, written_) != 0) written_ = 0;
  handed_ = on_the_way_ = written_;
  return 0;
}

void OutputFile::Write(std::string_view bytes) {
  written_ += int64_t(bytes.size());
  if (error_ != 0) return;
  if (!file_.IsOpen()) {
    error_ = kErrInvalidHandle;
    return;
  }
  if (bytes.size() >= kUnbufferedPiece) {
    error_ = WriteHostFile(file_, buffer_, bytes);
    if (error_ == 0) HandOver(buffer_.size() + bytes.size());
    buffer_.clear();
    return;
  }
  if (buffer_.size() + bytes.size() > kOutputBufferSize && Flush() != 0) return;
  buffer_.append(bytes);
}

int OutputFile::Flush() {
  if (error_ != 0 || buffer_.empty()) {
    buffer_.clear();
    return error_;
  }
  if (!file_.IsOpen()) {
    error_ = kErrInvalidHandle;
  } else {
    error_ = WriteHostFile(file_, buffer_);
    if (error_ == 0) HandOver(buffer_.size());
  }
  buffer_.clear();
  return error_;
}

void OutputFile::HandOver(size_t bytes) {
  handed_ += int64_t(bytes);
  if (handed_ - on_the_way_ < kWriteBackPiece) return;
  StartHostFileWriteBack(file_, on_the_way_, handed_ - on_the_way_);
  on_the_way_ = handed_;
}

int OutputFile::Close(bool sync) {
  if (!file_.IsOpen()) return error_;
  Flush();
  if (sync && error_ == 0) error_ = SyncHostFile(file_);
  int close_error = file_.Close();
  if (error_ == 0) error_ = close_error;
  return error_;
}

void CloseOutputOrEnd(OutputFile& file, bool sync) {
  if (int error = file.Close(sync)) EndRun(ExitCode::DiskWrite, error);
}

}  // namespace tarvel
