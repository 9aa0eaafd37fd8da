// docs_test.cpp -- The manual pages and the sample configuration keep up with the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "config/config_reader.h"
#include "render/templates.h"
#include "test_support.h"

namespace tarvel {
namespace {

namespace fs = std::filesystem;
using testing::ReadFileBytes;
using testing::RunProgram;
using testing::RunResult;
using testing::SystemTool;

const fs::path kSource = TARVEL_SOURCE_DIR;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

/// The words that head the entries (.TP/.TQ) of a man(7) page: the first
/// word of the line after the macro, in bold or not.
std::vector<std::string> EntryHeads(const fs::path& page) {
  std::vector<std::string> heads;
  const std::vector<std::string> lines = Lines(ReadFileBytes(page));
  static const std::regex head(R"(^\.(BI|BR|IR|IB|B|I)\s+"?([^\s"]+))");
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i].rfind(".TP", 0) != 0 && lines[i].rfind(".TQ", 0) != 0) continue;
    std::smatch m;
    if (std::regex_search(lines[i + 1], m, head)) heads.push_back(m[2]);
  }
  return heads;
}

bool Contains(const std::vector<std::string>& words, std::string_view word) {
  for (const std::string& w : words)
    if (w == word) return true;
  return false;
}

TEST(Documentation, EveryKeywordHasItsEntryInThePageAndTheSample) {
  const std::vector<std::string> heads = EntryHeads(kSource / "man/tarvel.ctl.5");
  // In the sample a keyword starts its line, commented out (";KEYWORD")
  // where it is optional; explanations are "; text".
  std::vector<std::string> sample;
  for (const std::string& line : Lines(ReadFileBytes(kSource / "examples/TARVEL.CTL"))) {
    std::string s = line.starts_with(";") ? line.substr(1) : line;
    sample.push_back(s.substr(0, s.find(' ')));
  }
  for (std::string_view keyword : ConfigKeywords()) {
    EXPECT_TRUE(Contains(heads, keyword)) << keyword << " has no entry in man/tarvel.ctl.5";
    EXPECT_TRUE(Contains(sample, keyword)) << keyword << " is missing from examples/TARVEL.CTL";
  }
}

TEST(Documentation, EveryMacroIsExplainedAndUsedBySampleTemplates) {
  const std::vector<std::string> heads = EntryHeads(kSource / "man/tarvel.ctl.5");
  std::string templates;
  for (const auto& entry : fs::directory_iterator(kSource / "examples/templates"))
    templates += ReadFileBytes(entry.path()) + "\n";
  bool formatted = false;
  for (std::string_view macro : TemplateMacroNames()) {
    EXPECT_TRUE(Contains(heads, macro)) << macro << " has no entry in man/tarvel.ctl.5";
    const std::string name(macro.substr(1));
    // "@NAME" or "@(L8,.)NAME", not followed by more of a longer name.
    const std::regex use("@(\\([LRC][^)]*\\))?" + name + "(?![A-Z])", std::regex::icase);
    std::smatch m;
    EXPECT_TRUE(std::regex_search(templates, m, use)) << macro << " is used by no sample template";
    if (std::regex_search(templates, m, std::regex("@\\([LRC][^)]*\\)" + name))) formatted = true;
  }
  EXPECT_TRUE(formatted) << "no sample template shows a formatted macro";
}

// Every page renders through man(1) without a warning, and the rendered
// reference lists every keyword at the head of an entry.
TEST(Documentation, PagesRenderWithoutWarnings) {
  const std::string groff = SystemTool("groff");
  if (groff.empty()) GTEST_SKIP() << "groff is not installed";
  for (const char* page : {"man/tarvel.1", "man/tarvel.ctl.5"}) {
    RunResult r = RunProgram(groff, kSource, {"-t", "-man", "-ww", "-z", page}, {{"LANG", "C"}, {"LC_ALL", "C"}});
    EXPECT_EQ(0, r.Status) << page;
    EXPECT_EQ("", r.Output) << page;
  }
  const std::string man = SystemTool("man");
  if (man.empty()) GTEST_SKIP() << "man-db is not installed";
  // As Debian's package checker renders them, at 80 and 120 columns: only
  // the warnings (standard error) count.
  for (const char* page : {"man/tarvel.1", "man/tarvel.ctl.5"}) {
    for (const char* width : {"80", "120"}) {
      RunResult r = RunProgram(SystemTool("sh"), kSource,
                               {"-c", man + " --warnings -E UTF-8 -l -Tutf8 -Z " + page + " >/dev/null"},
                               {{"MANWIDTH", width}, {"LC_ALL", "C.UTF-8"}});
      EXPECT_EQ(0, r.Status) << page;
      EXPECT_EQ("", r.Output) << page << " at " << width << " columns";
    }
  }
  RunResult r = RunProgram(man, kSource, {"-l", "-P", "cat", "man/tarvel.ctl.5"},
                           {{"MANWIDTH", "80"}, {"LANG", "C"}, {"LC_ALL", "C"}, {"MAN_KEEP_FORMATTING", ""}});
  ASSERT_EQ(0, r.Status) << r.Output;
  for (std::string_view keyword : ConfigKeywords()) {
    const std::regex entry("\n {7}" + std::string(keyword) + "( |\n)");
    EXPECT_TRUE(std::regex_search(r.Output, entry)) << keyword << " is not listed by man -l";
  }
}

}  // namespace
}  // namespace tarvel
