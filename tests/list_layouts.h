// list_layouts.h -- Expected list lines for the end-to-end tests: heading, area header boxes, totals.
//
// Built from the list formats by hand (CP437 bytes), so that a test states
// its expected list in a few calls. Every run of these tests happens on
// Monday, 20 March 1995, at noon.
#pragma once

#include <string>
#include <vector>

namespace tarvel::testing {

using Lines = std::vector<std::string>;

inline std::string S(size_t n, char c = ' ') { return std::string(n, c); }

inline Lines operator+(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

inline std::string PadR(std::string s, size_t n) {
  if (s.size() < n) s += S(n - s.size());
  return s;
}
inline std::string PadL(const std::string& s, size_t n) { return s.size() < n ? S(n - s.size()) + s : s; }
/// Centred in n as the program centres (a longer text keeps its middle).
inline std::string Mid(const std::string& s, size_t n) {
  if (s.size() > n) return s.substr((s.size() - n) / 2, n);
  const size_t before = (n - s.size()) / 2;
  return S(before) + s + S(n - s.size() - before);
}

/// The five heading lines of a list.
inline Lines Heading(bool all, const std::string& bbs_name = "Quillmark Development!") {
  return {"\xD5" + S(77, '\xCD') + "\xB8",
          "\xB3" + Mid(std::string(all ? "Allfiles" : "Newfiles") + " listing for " + bbs_name, 77) + "\xB3",
          "\xB3" + S(11) + "Created by Tarvel/2 2.00b8 on Mon 20 Mar 95 at 12:00:00" + S(11) + "\xB3",
          "\xD4" + S(77, '\xCD') + "\xBE", ""};
}

/// Light to dark (up) or dark to light shading, n of each.
inline std::string Shade(size_t n, bool up) {
  return up ? S(n, '\xB0') + S(n, '\xB1') + S(n, '\xB2') + S(n, '\xDB')
            : S(n, '\xDB') + S(n, '\xB2') + S(n, '\xB1') + S(n, '\xB0');
}

// The built-in area headers (TYPEOFAREAHEADER 0/1, 2, 3 and the tail box).
inline Lines LayoutA(const std::string& name) {
  return {"\xDA" + S(77, '\xC4') + "\xBF",
          "\xB3 " + Shade(4, true) + "  " + Mid(name.substr(0, 39), 39) + "  " + Shade(4, false) + " \xB3",
          "\xC0" + S(77, '\xC4') + "\xD9", ""};
}
/// Layout A with the name's centring blanks given by hand.
inline Lines LayoutA(const std::string& name, size_t before, size_t after) {
  return {"\xDA" + S(77, '\xC4') + "\xBF",
          "\xB3 " + Shade(4, true) + "  " + S(before) + name + S(after) + "  " + Shade(4, false) + " \xB3",
          "\xC0" + S(77, '\xC4') + "\xD9", ""};
}
inline Lines LayoutB(const std::string& name) {
  return {"\xD5" + S(18, '\xCD') + "\xD1" + S(38, '\xCD') + "\xD1" + S(19, '\xCD') + "\xB8",
          "\xB3" + S(4) + Shade(3, true) + "  \xB3" + Mid(name.substr(0, 38), 38) + "\xB3  " + Shade(3, false) + S(5) +
              "\xB3",
          "\xC6" + S(11, '\xCD') + "\xD1" + S(6, '\xCD') + "\xCF\xD1" + S(10, '\xCD') + "\xD1" + S(26, '\xCD') + "\xCF" +
              S(19, '\xCD') + "\xB5",
          "\xB3 File Name \xB3  Size \xB3  Date    \xB3  Description" + S(33) + "\xB3",
          "\xD4" + S(11, '\xCD') + "\xCF" + S(7, '\xCD') + "\xCF" + S(10, '\xCD') + "\xCF" + S(46, '\xCD') + "\xBE", ""};
}
inline Lines LayoutC(int number, const std::string& name, int level, const std::string& counts) {
  return {"\xD5" + S(7, '\xCD') + "\xD1" + S(69, '\xCD') + "\xB8",
          "\xB3 #" + PadR(std::to_string(number), 5) + "\xB3" + Mid(name, 48) + "Access Level : " +
              PadR(std::to_string(level), 6) + "\xB3",
          "\xC3" + S(7, '\xC4') + "\xC1" + S(14, '\xC4') + "\xC2" + S(31, '\xC4') + "\xC2" + S(22, '\xC4') + "\xB4",
          "\xB3 " + Shade(5, true) + " \xB3" + Mid(counts, 31) + "\xB3 " + Shade(5, false) + " \xB3",
          "\xD4" + S(22, '\xCD') + "\xCF" + S(31, '\xCD') + "\xCF" + S(22, '\xCD') + "\xBE", ""};
}
inline Lines LayoutD(const std::string& text) {
  return {"", "\xD5" + S(77, '\xCD') + "\xB8", "\xB3" + Mid(text, 77) + "\xB3", "\xD4" + S(77, '\xCD') + "\xBE"};
}

/// The two totals lines of an area tail or a list end.
inline Lines Totals(const std::string& line) { return {"", line}; }

}  // namespace tarvel::testing
