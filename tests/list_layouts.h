// list_layouts.h -- Expected list lines for the end-to-end tests: heading, area header boxes, totals.
//
// Built from the list formats by hand (CP437 bytes), so that a test states
// its expected list in a few calls. Every run of these tests happens on
// Monday, 20 March 1995, at noon.
#pragma once

#include <string>
#include <vector>

#include "test_support.h"

namespace tarvel::testing {

using Lines = std::vector<std::string>;

/// Every run of the list tests happens at this moment (TARVEL_NOW).
inline constexpr const char* kNow = "1995-03-20 12:00:00";

/// n copies of the character c (blanks by default).
inline std::string Chars(size_t n, char c = ' ') { return std::string(n, c); }

/// The lines of a followed by those of b.
template <typename T>
std::vector<T> operator+(std::vector<T> a, const std::vector<T>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

inline std::string PadR(std::string s, size_t n) {
  if (s.size() < n) s += Chars(n - s.size());
  return s;
}
inline std::string PadL(const std::string& s, size_t n) { return s.size() < n ? Chars(n - s.size()) + s : s; }
/// Centred in n as the program centres (a longer text keeps its middle).
inline std::string Mid(const std::string& s, size_t n) {
  if (s.size() > n) return s.substr((s.size() - n) / 2, n);
  const size_t before = (n - s.size()) / 2;
  return Chars(before) + s + Chars(n - s.size() - before);
}

/// The five heading lines of a list made on `day` (at noon).
inline Lines Heading(bool all, const std::string& bbs_name = "Quillmark Development!",
                     const std::string& day = "Mon 20 Mar 95") {
  return {"\xD5" + Chars(77, '\xCD') + "\xB8",
          "\xB3" + Mid(std::string(all ? "Allfiles" : "Newfiles") + " listing for " + bbs_name, 77) + "\xB3",
          "\xB3" + Chars(11) + "Created by Tarvel/2 2.00b8 on " + day + " at 12:00:00" + Chars(11) + "\xB3",
          "\xD4" + Chars(77, '\xCD') + "\xBE", ""};
}

/// Light to dark (up) or dark to light shading, n of each.
inline std::string Shade(size_t n, bool up) {
  return up ? Chars(n, '\xB0') + Chars(n, '\xB1') + Chars(n, '\xB2') + Chars(n, '\xDB')
            : Chars(n, '\xDB') + Chars(n, '\xB2') + Chars(n, '\xB1') + Chars(n, '\xB0');
}

// The built-in area headers (TYPEOFAREAHEADER 0/1, 2, 3 and the tail box).
inline Lines LayoutA(const std::string& name) {
  return {"\xDA" + Chars(77, '\xC4') + "\xBF",
          "\xB3 " + Shade(4, true) + "  " + Mid(name.substr(0, 39), 39) + "  " + Shade(4, false) + " \xB3",
          "\xC0" + Chars(77, '\xC4') + "\xD9", ""};
}
/// Layout A with the name's centring blanks given by hand.
inline Lines LayoutA(const std::string& name, size_t before, size_t after) {
  return {"\xDA" + Chars(77, '\xC4') + "\xBF",
          "\xB3 " + Shade(4, true) + "  " + Chars(before) + name + Chars(after) + "  " + Shade(4, false) + " \xB3",
          "\xC0" + Chars(77, '\xC4') + "\xD9", ""};
}
inline Lines LayoutB(const std::string& name) {
  return {"\xD5" + Chars(18, '\xCD') + "\xD1" + Chars(38, '\xCD') + "\xD1" + Chars(19, '\xCD') + "\xB8",
          "\xB3" + Chars(4) + Shade(3, true) + "  \xB3" + Mid(name.substr(0, 38), 38) + "\xB3  " + Shade(3, false) + Chars(5) +
              "\xB3",
          "\xC6" + Chars(11, '\xCD') + "\xD1" + Chars(6, '\xCD') + "\xCF\xD1" + Chars(10, '\xCD') + "\xD1" + Chars(26, '\xCD') + "\xCF" +
              Chars(19, '\xCD') + "\xB5",
          "\xB3 File Name \xB3  Size \xB3  Date    \xB3  Description" + Chars(33) + "\xB3",
          "\xD4" + Chars(11, '\xCD') + "\xCF" + Chars(7, '\xCD') + "\xCF" + Chars(10, '\xCD') + "\xCF" + Chars(46, '\xCD') + "\xBE", ""};
}
inline Lines LayoutC(int number, const std::string& name, int level, const std::string& counts) {
  return {"\xD5" + Chars(7, '\xCD') + "\xD1" + Chars(69, '\xCD') + "\xB8",
          "\xB3 #" + PadR(std::to_string(number), 5) + "\xB3" + Mid(name, 48) + "Access Level : " +
              PadR(std::to_string(level), 6) + "\xB3",
          "\xC3" + Chars(7, '\xC4') + "\xC1" + Chars(14, '\xC4') + "\xC2" + Chars(31, '\xC4') + "\xC2" + Chars(22, '\xC4') + "\xB4",
          "\xB3 " + Shade(5, true) + " \xB3" + Mid(counts, 31) + "\xB3 " + Shade(5, false) + " \xB3",
          "\xD4" + Chars(22, '\xCD') + "\xCF" + Chars(31, '\xCD') + "\xCF" + Chars(22, '\xCD') + "\xBE", ""};
}
inline Lines LayoutD(const std::string& text) {
  return {"", "\xD5" + Chars(77, '\xCD') + "\xB8", "\xB3" + Mid(text, 77) + "\xB3", "\xD4" + Chars(77, '\xCD') + "\xBE"};
}

/// The two totals lines of an area tail or a list end.
inline Lines Totals(const std::string& line) { return {"", line}; }

/// The list's own area header and tail for the configured TYPEOFAREAHEADER.
inline Lines AreaFrame(int type, int number, const std::string& name, int level, const Lines& entries, long bytes,
                       int files) {
  const std::string kb = std::to_string(bytes / 1024);
  if (type == 2)
    return LayoutB(name) + entries +
           LayoutD(name + " contains " + kb + "kB in " + std::to_string(files) + " files") + Lines{""};
  if (type == 3)
    return LayoutC(number, name, level, kb + " KBytes in " + std::to_string(files) + " Files") + entries + Lines{""};
  return LayoutA(name) + entries + Totals(std::to_string(files) + " Files, 0.0 MegaBytes") + Lines{""};
}

/// The first line of a found entry: name, size, date, the new mark and the description.
inline std::string Entry(const std::string& name, const std::string& size, const std::string& date, bool fresh,
                         const std::string& desc) {
  return PadR(name, 12) + PadL(size, 8) + " " + date + (fresh ? "* " : "  ") + desc;
}
inline std::string Entry(const std::string& name, long size, const std::string& date, bool fresh,
                         const std::string& desc) {
  return Entry(name, std::to_string(size), date, fresh, desc);
}
/// The line of an entry whose file is not there.
inline std::string Missing(const std::string& name, const std::string& desc, const std::string& text = "<MISSING>") {
  return PadR(name, 12) + Mid(text, 22) + desc;
}
/// A continuation line of a description that starts in `column`.
inline std::string Cont(const std::string& text, size_t column = 34) { return Chars(column) + text; }

/// A whole list: heading, the areas, the end with the built-in totals line.
inline std::string List(bool all, const Lines& body, const std::string& totals) {
  return CrLf(Heading(all) + body + Totals(totals));
}

}  // namespace tarvel::testing
