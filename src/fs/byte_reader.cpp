// byte_reader.cpp -- The one buffered reader of input files, with the one rule for a failed read.
#include "fs/byte_reader.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "fs/replacing_file.h"
#include "util/run_end.h"

namespace tarvel {

namespace {

/// The fault a test asked for (see InjectReadFault).
struct ReadFault {
  std::string PathEnd;
  int Error = 0;
};
ReadFault g_read_fault;

// An empty ending is ruled out first because ends_with is true for it on every path. The match is
// case-sensitive and uses the path as it was given to Open.
int InjectedFaultFor(std::string_view path) {
  if (g_read_fault.Error == 0 || g_read_fault.PathEnd.empty()) return 0;
  return path.ends_with(g_read_fault.PathEnd) ? g_read_fault.Error : 0;
}

}  // namespace

void InjectReadFault(std::string path_end, int error) {
  g_read_fault = ReadFault{std::move(path_end), error};
}

int ByteReader::Open(std::string_view path, std::span<char> buffer) {
  Close();
  if (int error = OpenHostFile(path, OpenMode::Read, file_)) return error;
  size_ = file_.SizeWhenOpened();
  // A negative size means that opening did not yield one, so the host is asked; if that fails as
  // well, the file is closed again before the error is returned.
  if (size_ < 0) {
    if (int error = SizeOfHostFile(file_, size_)) {
      file_.Close();
      return error;
    }
  }
  path_.assign(path);
  if (buffer.empty()) {
    // ReadRecord may have grown this buffer for an earlier file, so it is enlarged only when it is
    // too small and then used at its full size.
    if (own_buffer_.size() < kDefaultBufferSize) own_buffer_.resize(kDefaultBufferSize);
    data_ = own_buffer_.data();
    capacity_ = own_buffer_.size();
  } else {
    data_ = buffer.data();
    capacity_ = buffer.size();
  }
  return 0;
}

void ByteReader::Close() {
  file_.Close();
  data_ = nullptr;
  capacity_ = 0;
  window_start_ = host_offset_ = size_ = 0;
  length_ = pos_ = 0;
}

void ByteReader::Seek(int64_t position) {
  if (position < 0) position = 0;
  // The end of the window counts as inside it: with 16 bytes buffered from offset 0, Seek(16) only
  // sets pos_ to 16. Any target outside empties the window, and the host file itself is not moved
  // until Refill needs bytes.
  if (position >= window_start_ && position - window_start_ <= int64_t(length_)) {
    pos_ = size_t(position - window_start_);
    return;
  }
  window_start_ = position;
  length_ = pos_ = 0;
}

void ByteReader::FailRead(int error) const {
  NoteOutputFailure("read", path_);
  EndRun(ExitCode::DiskRead, error);
}

// With a 16-byte buffer, two 7-byte records leave pos_ at 14 and 2 bytes over. Those move to the
// front, the window now starts at 14, and up to 14 bytes are read from offset 16. Position() is
// the same before and after.
bool ByteReader::Refill(size_t keep) {
  if (!file_.IsOpen() || capacity_ == 0) return false;
  keep = std::min(keep, length_ - pos_);
  if (keep != 0 && pos_ != 0) std::memmove(data_, data_ + pos_, keep);
  window_start_ += int64_t(pos_);
  pos_ = 0;
  length_ = keep;
  const int64_t read_at = window_start_ + int64_t(length_);
  // Reads that follow each other find the host file already in place and skip the seek.
  if (host_offset_ != read_at) {
    if (int error = SeekHostFile(file_, read_at)) FailRead(error);
    host_offset_ = read_at;
  }
  if (int error = InjectedFaultFor(path_)) FailRead(error);
  size_t got = 0;
  if (int error = ReadHostFile(file_, std::span<char>(data_ + length_, capacity_ - length_), got)) FailRead(error);
  length_ += got;
  host_offset_ += int64_t(got);
  return got != 0;
}

size_t ByteReader::Read(std::span<char> target) {
  size_t done = 0;
  while (done < target.size()) {
    if (pos_ == length_ && !Refill()) break;
    size_t n = std::min(target.size() - done, length_ - pos_);
    std::memcpy(target.data() + done, data_ + pos_, n);
    done += n;
    pos_ += n;
  }
  return done;
}

void ByteReader::Read(size_t count, std::string& bytes) {
  bytes.resize(count);
  bytes.resize(Read(std::span<char>(bytes.data(), count)));
}

bool ByteReader::ReadRecord(size_t size, std::string_view& record) {
  if (size > capacity_ && IsOpen()) {
    // A record larger than the buffer given: the reader's own buffer takes
    // over, with what is buffered from the position on.
    std::vector<char> larger(std::max(size, kDefaultBufferSize));
    // data_ may point into own_buffer_ itself, so the unread bytes are copied before the move
    // below releases that storage.
    std::copy(data_ + pos_, data_ + length_, larger.data());
    window_start_ += int64_t(pos_);
    length_ -= pos_;
    pos_ = 0;
    own_buffer_ = std::move(larger);
    data_ = own_buffer_.data();
    capacity_ = own_buffer_.size();
  }
  while (length_ - pos_ < size) {
    // All unread bytes are kept, so a failure leaves the position alone: at offset 35 of a 38-byte
    // file a 7-byte record is refused and the last 3 bytes can still be read.
    if (!Refill(length_ - pos_)) return false;
  }
  record = std::string_view(data_ + pos_, size);
  pos_ += size;
  return true;
}

int ReadWholeFile(std::string_view path, std::string& bytes) {
  bytes.clear();
  ByteReader reader;
  if (int error = reader.Open(path)) return error;
  if (reader.Size() > 0) bytes.reserve(size_t(reader.Size()));
  // The loop runs until nothing more comes; the size only serves to reserve memory and does not
  // limit what is read.
  for (std::string_view buffered; !(buffered = reader.Buffered()).empty(); reader.Consume(buffered.size()))
    bytes.append(buffered);
  return 0;
}

}  // namespace tarvel
