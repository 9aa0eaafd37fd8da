// fuzz_support.h -- Scratch directories and quiet globals shared by the fuzz entry points.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "console/screen.h"

namespace tarvel::fuzzing {

/// One directory for the whole fuzzing process (the process forks no
/// workers of its own, so the pid keeps parallel jobs apart). Removed when
/// the process ends normally; a crash leaves it for a look.
class FuzzDir {
 public:
  explicit FuzzDir(std::string_view name) {
    path_ = std::filesystem::temp_directory_path() /
            ("tarvel-fuzz-" + std::string(name) + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~FuzzDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  FuzzDir(const FuzzDir&) = delete;
  FuzzDir& operator=(const FuzzDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  /// Host path of a name inside the directory.
  std::string operator/(std::string_view relative) const { return (path_ / relative).string(); }
  /// Writes the bytes to a file (directories created as needed).
  void Write(std::string_view relative, std::string_view bytes) const {
    std::filesystem::path file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
  }
  void Remove(std::string_view relative) const {
    std::error_code ignored;
    std::filesystem::remove(path_ / relative, ignored);
  }

 private:
  std::filesystem::path path_;
};

/// Sends the console into a buffer that is emptied now and then, so a long
/// run neither prints nor grows without end.
inline void SilenceConsole() {
  static std::string console;
  static bool set_up = false;
  if (!set_up) {
    SetupConsoleMode(ConsoleMode{}, &console);
    set_up = true;
  }
  if (console.size() > (1u << 20)) console.clear();
}

/// Takes input bytes from the front, in order, as the targets need them.
struct InputBytes {
  std::string_view Rest;
  uint8_t Byte() {
    if (Rest.empty()) return 0;
    uint8_t b = uint8_t(Rest.front());
    Rest.remove_prefix(1);
    return b;
  }
  uint16_t Word() { return uint16_t(Byte() | (Byte() << 8)); }
  uint32_t Long() { return uint32_t(Word()) | (uint32_t(Word()) << 16); }
  /// Up to n bytes.
  std::string_view Take(size_t n) {
    std::string_view part = Rest.substr(0, n);
    Rest.remove_prefix(part.size());
    return part;
  }
  /// The bytes before the next NUL (which is passed), or all that is left.
  std::string_view Piece() {
    size_t nul = Rest.find('\0');
    std::string_view part = Rest.substr(0, nul);
    Rest.remove_prefix(nul == std::string_view::npos ? Rest.size() : nul + 1);
    return part;
  }
};

}  // namespace tarvel::fuzzing
