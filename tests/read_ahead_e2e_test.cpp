// read_ahead_e2e_test.cpp -- The real binary gives the same bytes with one thread and with several.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bbs_tree.h"
#include "test_support.h"

namespace tarvel {
namespace {

using Lines = std::vector<std::string>;

// Areas that read and change the same folders while the workers read
// ahead: two areas share SHARED (the first one's header block rewrites
// the FILES.BBS the second reads), the lists are written into LISTS, whose
// FILES.BBS names them (their sizes grow while the run goes on, as the big
// area's entries are written), and the new files go into the packet.
void BuildTree(testing::BbsTree& tree) {
  tree.MakeDir("BBS");
  tree.MakeDir("OUT");
  auto entries = [&tree](const std::string& dir, int count, const std::string& stem) {
    Lines lines = {"Files of " + dir};
    for (int i = 0; i < count; ++i) {
      const std::string name = stem + std::to_string(i) + ".ZIP";
      if (i % 4 != 3) tree.File(dir + "/" + name, 100 + size_t(i) * 37, 1995, 3, i % 2 ? 19 : 1, 10, i % 60);
      lines.push_back(name + std::string(13 - name.size(), ' ') + "Description of " + name);
      if (i % 3 == 0) lines.push_back(" |a long description goes on here for " + name);
    }
    return lines;
  };
  const Lines shared = entries("FILES/SHARED", 30, "SH");
  tree.File("FILES/LISTS/ALLFILES.LST", 1234, 1995, 3, 1);
  const Lines lists = {"ALLFILES.A$$ The list being written", "NEWFILES.N$$ The new files being written",
                       "ALLFILES.LST The last run's list", "FILES.BBS    This very list"};
  tree.FlSearchArea("FILES/SHARED", 10, "Shared first", shared);
  tree.FlSearchArea("FILES/BIG", 10, "Big area", entries("FILES/BIG", 4000, "B"));
  tree.FlSearchArea("FILES/LISTS", 10, "Lists folder", lists);
  tree.FlSearchArea("FILES/SHARED", 10, "Shared again", shared);
  for (int a = 0; a < 12; ++a) {
    const std::string dir = "FILES/A" + std::to_string(a);
    tree.FlSearchArea(dir, 10, "Area " + std::to_string(a), entries(dir, 20 + a * 7, "F" + std::to_string(a) + "_"));
    if (a == 5) tree.FlSearchArea("FILES/LISTS", 10, "Lists folder again", lists);
  }
  tree.Config({"BBS FLSEARCH.CTL", "BBSPATH C:\\BBS\\", "ALLFILE C:\\FILES\\LISTS\\ALLFILES",
               "NEWFILE C:\\FILES\\LISTS\\NEWFILES", "NEWDAYS 10", "LONGDESC |", "ADDHEADER",
               "TYPEOFAREAHEADER 3", "PKTPATH C:\\OUT\\", "FROMADDR 2:280/100", "TOADDR 2:280/1",
               "AREATAG FILES", "AREAOVERVIEW C:\\OUT\\OVERVIEW", "MISSINGFILE C:\\OUT\\MISSING.TXT"});
}

/// Every file of the tree by its relative name, with its bytes (but the state).
std::map<std::string, std::string> Contents(const testing::BbsTree& tree) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(tree.Path())) {
    // The announcement state is keyed by the configuration's full name,
    // which names the scratch folder; the run lock holds the process id.
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file() || name == "ANNOUNCE.TVL" || name == "TARVEL.LCK") continue;
    files[std::filesystem::relative(entry.path(), tree.Path()).string()] = testing::ReadFileBytes(entry.path());
  }
  return files;
}

/// The log without what differs from run to run: the free memory of the
/// moment, the scratch folder's name and the run's duration.
std::string StableLog(const std::string& output, const testing::BbsTree& tree) {
  std::string out;
  const std::string root = tree.Path().string();
  size_t start = 0;
  while (start < output.size()) {
    size_t end = output.find('\n', start);
    end = end == std::string::npos ? output.size() : end + 1;
    std::string line = output.substr(start, end - start);
    start = end;
    if (line.find("Bytes memory available") != std::string::npos) continue;
    for (size_t at = line.find(root); at != std::string::npos; at = line.find(root, at)) line.replace(at, root.size(), "ROOT");
    if (line.starts_with("Summary") && line.rfind(" seconds") != std::string::npos) line.resize(line.rfind(", "));
    out += line;
  }
  return out;
}

TEST(ReadAheadRun, SeveralThreadsWriteWhatOneThreadWrites) {
  testing::BbsTree one;
  BuildTree(one);
  const testing::RunResult first = one.Run({}, {{"TARVEL_THREADS", "1"}});
  ASSERT_EQ(0, first.Status) << first.Output;
  const std::map<std::string, std::string> expected = Contents(one);
  // The run saw the lists grow in their folder, and the header block the
  // first of the shared areas put into its FILES.BBS.
  const std::string& all = expected.at("FILES/LISTS/ALLFILES.LST");
  EXPECT_NE(std::string::npos, all.find("ALLFILES.A$$")) << all.substr(0, 2000);
  ASSERT_TRUE(expected.count("OUT/MISSING.TXT"));

  for (const char* threads : {"8", "3", "8"}) {
    testing::BbsTree many;
    BuildTree(many);
    const testing::RunResult run = many.Run({}, {{"TARVEL_THREADS", threads}});
    ASSERT_EQ(0, run.Status) << run.Output;
    EXPECT_EQ(StableLog(first.Output, one), StableLog(run.Output, many)) << threads;
    const std::map<std::string, std::string> got = Contents(many);
    ASSERT_EQ(expected.size(), got.size()) << threads;
    for (const auto& [name, bytes] : expected) {
      auto it = got.find(name);
      ASSERT_NE(got.end(), it) << name;
      EXPECT_TRUE(bytes == it->second) << "threads " << threads << ": " << name << " differs";
    }
  }
}

}  // namespace
}  // namespace tarvel
