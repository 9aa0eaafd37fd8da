// area_file_reader.cpp -- Buffered, bounds-checked reading of a BBS's binary area files.
#include "areas/area_file_reader.h"

#include <algorithm>
#include <cstring>

namespace tarvel {

namespace {
// Serves reads from one 64 KiB window of the file. Read copies what the window holds and calls
// Fill once the position lies outside it. Seeking only changes position_; Fill moves the host file
// later, and only if it stands elsewhere.
constexpr size_t kReaderBufferSize = 64 * 1024;
}  // namespace

int AreaFileReader::Open(std::string_view path) {
  Close();
  if (int e = OpenHostFile(path, OpenMode::Read, file_)) return e;
  if (int e = SizeOfHostFile(file_, size_)) {
    // Without this, IsOpen would report true after a failed Open.
    file_.Close();
    return e;
  }
  buffer_.resize(kReaderBufferSize);
  return 0;
}

void AreaFileReader::Close() {
  file_.Close();
  buffer_start_ = file_offset_ = position_ = size_ = 0;
  buffer_length_ = 0;
}

bool AreaFileReader::Fill() {
  if (!file_.IsOpen()) return false;
  if (file_offset_ != position_) {
    if (SeekHostFile(file_, position_) != 0) return false;
    file_offset_ = position_;
  }
  size_t got = 0;
  // A read error counts as zero bytes, which makes Read stop and return what it has copied so far.
  if (ReadHostFile(file_, std::span<char>(buffer_.data(), buffer_.size()), got) != 0) got = 0;
  buffer_start_ = position_;
  buffer_length_ = got;
  file_offset_ += int64_t(got);
  return got != 0;
}

size_t AreaFileReader::Read(std::span<char> target) {
  size_t done = 0;
  while (done < target.size()) {
    bool inside = position_ >= buffer_start_ && position_ < buffer_start_ + int64_t(buffer_length_);
    if (!inside && !Fill()) break;
    size_t at = size_t(position_ - buffer_start_);
    size_t n = std::min(target.size() - done, buffer_length_ - at);
    std::memcpy(target.data() + done, buffer_.data() + at, n);
    done += n;
    position_ += int64_t(n);
  }
  return done;
}

void AreaFileReader::Read(size_t count, std::string& bytes) {
  bytes.resize(count);
  // Cuts the string to the bytes delivered: 10 asked for with 4 left gives 4.
  bytes.resize(Read(std::span<char>(bytes.data(), count)));
}

}  // namespace tarvel
