// bytes.h -- Little-endian (Intel order) field readers and writers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tarvel {

inline void AppendByte(std::string& out, uint8_t v) { out.push_back(char(v)); }
inline void AppendWord(std::string& out, uint16_t v) {
  out.push_back(char(v & 0xFF));
  out.push_back(char(v >> 8));
}
inline void AppendLong(std::string& out, uint32_t v) {
  AppendWord(out, uint16_t(v & 0xFFFF));
  AppendWord(out, uint16_t(v >> 16));
}
/// A fixed field of n bytes: the text cut to n, padded with NULs.
inline void AppendFixed(std::string& out, std::string_view text, size_t n) {
  if (text.size() > n) text = text.substr(0, n);
  out.append(text);
  out.append(n - text.size(), '\0');
}
/// A Pascal string field of capacity n (length byte then n bytes).
inline void AppendPascal(std::string& out, std::string_view text, size_t n) {
  if (text.size() > n) text = text.substr(0, n);
  out.push_back(char(uint8_t(text.size())));
  AppendFixed(out, text, n);
}

/// Readers at an offset; bytes beyond the data read as 0.
inline uint8_t ReadLittleByte(std::string_view data, size_t at) {
  return at < data.size() ? uint8_t(data[at]) : 0;
}
inline uint16_t ReadLittleWord(std::string_view data, size_t at) {
  return uint16_t(ReadLittleByte(data, at) | (ReadLittleByte(data, at + 1) << 8));
}
inline uint32_t ReadLittleLong(std::string_view data, size_t at) {
  return uint32_t(ReadLittleWord(data, at)) | (uint32_t(ReadLittleWord(data, at + 2)) << 16);
}
/// A Pascal string field at an offset with capacity n: the length byte is
/// trusted only up to the field's capacity and the data's end.
inline std::string ReadPascal(std::string_view data, size_t at, size_t n) {
  size_t len = ReadLittleByte(data, at);
  if (len > n) len = n;
  if (at + 1 >= data.size()) return {};
  size_t avail = data.size() - (at + 1);
  if (len > avail) len = avail;
  return std::string(data.substr(at + 1, len));
}
/// A NUL-terminated field at an offset with capacity n.
inline std::string ReadZeroTerminated(std::string_view data, size_t at, size_t n) {
  if (at >= data.size()) return {};
  std::string_view field = data.substr(at, n);
  size_t nul = field.find('\0');
  if (nul != std::string_view::npos) field = field.substr(0, nul);
  if (field.size() > 255) field = field.substr(0, 255);
  return std::string(field);
}

}  // namespace tarvel
