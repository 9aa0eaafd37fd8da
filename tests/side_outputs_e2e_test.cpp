// side_outputs_e2e_test.cpp -- End-to-end runs of the binary that write FILES.IDX, the missing-file and FREQ lists.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "areas/area_test_writers.h"
#include "bbs_tree.h"
#include "test_support.h"
#include "util/bytes.h"

namespace tarvel {
namespace {

using namespace tarvel::testing;

/// One FILES.IDX record: the name, zero-filled to 13 bytes, and the area number.
std::string IdxRecord(const std::string& name, uint16_t area) {
  // The 13-byte name field and the two-byte area word make a 15-byte record, the same stride that
  // DecodeFilesIdx steps by further down.
  std::string r;
  AppendFixed(r, name, 13);
  AppendWord(r, area);
  return r;
}

// A ProBoard BBS of three areas: one with found and missing files, one
// left out of FILES.IDX, and a CD-ROM area whose directory is not there.
// Run twice: FILES.IDX and the FREQ list are written anew, the missing-file
// list grows.
TEST(SideOutputsRun, ProBoardIndexMissingAndFreqLists) {
  ScratchDir dir;
  // No setup file is written below c/out, so the folder has to be made by hand before the run puts
  // its three outputs there.
  dir.MakeDir("c/out");
  // ABCDEFGH.ZIP fills all 12 name columns, so a single space parts it from its description.
  // MISS.ZIP gets no file on disk and is the one entry for the missing-file list.
  dir.Write("c/pb/files/a/FILES.BBS",
            CrLf({"ABCDEFGH.ZIP Twelve characters", "Low.Zip      Mixed case", "MISS.ZIP     Not there"}));
  // The disk names differ in case from the listing (abcdefgh.zip for ABCDEFGH.ZIP, LOW.ZIP for
  // Low.Zip), yet both must reach the index, so the lookup has to ignore case.
  dir.Write("c/pb/files/a/abcdefgh.zip", "a");
  dir.Write("c/pb/files/a/LOW.ZIP", "l");
  dir.Write("c/pb/files/b/FILES.BBS", CrLf({"B.ZIP        Bee"}));
  // B.ZIP does exist, so its absence from the index comes from EXCLFILESIDXPB 2 and not from a
  // missing file.
  dir.Write("c/pb/files/b/B.ZIP", "b");
  // This listing carries its own size and date. The file itself is nowhere on the tree, yet cd.zip
  // is expected in FILES.IDX and not in the missing-file list.
  dir.Write("c/pb/cd/FILES.BBS", CrLf({"CD.ZIP       1,234 03-05-95 Tools"}));
  std::string pro;
  // Area numbers follow the order of the records: the first is area 1 and the CD-ROM record, added
  // last, is area 3.
  pro += ProBoardRecord({"Uploads", "C:\\PB\\FILES\\A\\FILES.BBS", "C:\\PB\\FILES\\A", 5, {1, 0, 0, 0}, 0});
  pro += ProBoardRecord({"No index", "C:\\PB\\FILES\\B\\FILES.BBS", "C:\\PB\\FILES\\B", 5, {1, 0, 0, 0}, 0});
  pro += ProBoardRecord({"CD-ROM", "C:\\PB\\CD\\FILES.BBS", "D:\\CD\\", 5, {1, 0, 0, 0}, 0});
  dir.Write("c/pb/FILECFG.PRO", pro);
  // The numbers after EXCLFILESIDXPB and INCLCDROM are area numbers. FILENAMECASE 1 gives the
  // lower-case names in the expected index and missing-file list.
  dir.Write("c/T.CTL", CrLf({"BBS PROBOARD200", "BBSPATH C:\\PB\\", "FILENAMECASE 1", "EXCLFILESIDXPB 2",
                             "INCLCDROM 3", "FILESIDX C:\\OUT\\FILES.IDX", "MISSINGFILE C:\\OUT\\MISSING.TXT",
                             "FREQFILE C:\\OUT\\FREQ.TXT"}));
  // The folder keeps its upper case while the file name is lowered. The name is padded to 12
  // columns and followed by one space, so the eight characters of miss.zip are followed by five
  // spaces.
  const std::string missing = CrLf({"C:\\PB\\FILES\\A\\miss.zip     (Area #1 : Uploads)"});
  // Both passes use the same tree with no clean-up between them, so the second run meets the files
  // that the first one left.
  for (int run_number = 1; run_number <= 2; ++run_number) {
    SCOPED_TRACE(run_number);
    // Drive C: is mapped to a folder of the scratch tree and D: is left unmapped, which keeps the
    // CD-ROM directory out of reach. The clock is fixed as well.
    RunResult run = RunTarvelBinary(dir.Path(), {"C:\\T.CTL"},
                                    {{"TARVEL_DRIVE_C", dir / "c"}, {"TARVEL_NOW", "2024-03-05 14:07:09"}});
    ASSERT_EQ(0, run.Status) << run.Output;
    // The expected value is the same in both passes: three records, 45 bytes. Appending would give
    // 90 bytes on the second pass.
    EXPECT_EQ(IdxRecord("abcdefgh.zip", 1) + IdxRecord("low.zip", 1) + IdxRecord("cd.zip", 3),
              ReadFileBytes(dir.Path() / "c/out/FILES.IDX"));
    EXPECT_EQ(run_number == 1 ? missing : missing + missing, ReadFileBytes(dir.Path() / "c/out/MISSING.TXT"));
    // Area 2 is listed although it is out of FILES.IDX, and so is the absent CD-ROM folder. A
    // closing backslash is added to the first two folders and not doubled on D:\CD\.
    EXPECT_EQ(CrLf({"C:\\PB\\FILES\\A\\", "C:\\PB\\FILES\\B\\", "D:\\CD\\"}),
              ReadFileBytes(dir.Path() / "c/out/FREQ.TXT"));
  }
}

// ---------------------------------------------------------------------------
// File-request list, missing-file list, FILES.IDX and top downloads on a tree
// run from C:\TARVEL.
namespace field_by_field {

// Inside field_by_field this type hides the IdxRecord function above, so the tests below compare
// decoded fields instead of raw bytes.
struct IdxRecord {
  std::string name;
  uint16_t area;
  bool operator==(const IdxRecord& o) const { return name == o.name && area == o.area; }
};

// GoogleTest uses this operator to print a record when a comparison fails, for example
// UTILS.ZIP/1.
std::ostream& operator<<(std::ostream& out, const IdxRecord& r) { return out << r.name << "/" << r.area; }

/// FILES.IDX decoded: 15-byte records, a NUL-ended name in the first 13.
std::vector<IdxRecord> DecodeFilesIdx(const std::string& bytes) {
  std::vector<IdxRecord> out;
  // A fatal ASSERT cannot be used in a function that returns a value, so a wrong length is
  // reported here and decoding goes on. The loop bound then leaves out an incomplete last record.
  EXPECT_EQ(0u, bytes.size() % 15);
  for (size_t at = 0; at + 15 <= bytes.size(); at += 15) {
    std::string name = bytes.substr(at, 13);
    size_t nul = name.find('\0');
    // If no NUL is found the check fails, but substr with npos still takes the whole 13 bytes, so
    // the bad name shows up in the comparison too.
    EXPECT_NE(std::string::npos, nul) << "record " << at / 15;
    out.push_back({name.substr(0, nul), ReadLittleWord(bytes, at + 13)});
  }
  return out;
}

/// ProBoard areas: 1 listed, 2 out of FILES.IDX, 3 skipped (out of the
/// lists, FILES.IDX and the packet) but still in the FREQ list, 4 out of the
/// FREQ list only.
void WriteSideTree(const TarvelDirTree& tree) {
  // UTILS.ZIP is listed in lower case but stored in upper case, LONGNAME.ZIP has the full 12
  // characters, and Gone.zip has no file on disk.
  tree.Write("c/files/a/FILES.BBS", "utils.zip    Great\r\nLONGNAME.ZIP Twelve\r\nGone.zip     missing one\r\n");
  tree.AddFile("c/files/a/UTILS.ZIP", 10, 2024, 3, 1);
  tree.AddFile("c/files/a/LONGNAME.ZIP", 20, 2024, 3, 1);
  tree.Write("c/files/c/FILES.BBS", "GAME.ZIP     Fun\r\nLOST.ZIP     gone too\r\n");
  tree.AddFile("c/files/c/GAME.ZIP", 30, 2024, 3, 1);
  std::string pro;
  const char* names[] = {"Utils", "NoIdx", "Skipped", "NoFreq"};
  // Areas 1 and 4 share folder A, areas 2 and 3 share folder C. Where two areas of a pair differ
  // in the outputs, the exclusion keywords are the cause and not the files.
  const char* dirs[] = {"C:\\FILES\\A", "C:\\FILES\\C", "C:\\FILES\\C", "C:\\FILES\\A"};
  // The name goes at offset 0, the listing path at 80 and the file folder at 160 of a 266-byte
  // record. Record i becomes area i + 1.
  for (int i = 0; i < 4; ++i)
    pro += FieldRecord(266).Text(0, names[i]).Text(80, std::string(dirs[i]) + "\\FILES.BBS").Text(160, dirs[i]).bytes;
  tree.Write("c/bbs/FILECFG.PRO", pro);
}

// The text ends in CR LF, so a test can append further keyword lines directly.
const char kSideConfig[] =
    "BBS PROBOARD200\r\nBBSPATH C:\\BBS\r\nALLFILE C:\\OUT\\ALL\r\nFREQFILE C:\\OUT\\FREQ.TXT\r\n"
    "MISSINGFILE C:\\OUT\\MISSING.TXT\r\nFILESIDX C:\\OUT\\FILES.IDX\r\n"
    "EXCLFILESIDXPB 2 3\r\nEXCLAREA 3\r\nEXCLPKT 3\r\nEXCLFREQ 4\r\n";

TEST(AcceptanceSideOutputs, FreqMissingAndIndexLines) {
  // `extra` is appended to kSideConfig. The two missing names carry padding to 12 characters
  // because the missing-file list pads them, while the index names are compared without their fill
  // bytes.
  struct Case {
    const char* extra;
    std::string utils, longname, gone, lost;  // names after FILENAMECASE
  };
  const Case cases[] = {
      {"", "UTILS.ZIP", "LONGNAME.ZIP", "GONE.ZIP    ", "LOST.ZIP    "},
      {"FILENAMECASE 1\r\n", "utils.zip", "longname.zip", "gone.zip    ", "lost.zip    "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extra);
    // A fresh tree for each case matters: MISSING.TXT is appended to, so a shared tree would carry
    // the first case's lines into the second.
    TarvelDirTree tree;
    WriteSideTree(tree);
    RunResult run = tree.Run(std::string(kSideConfig) + c.extra);
    ASSERT_EQ(0, run.Status) << run.Output;
    std::vector<std::string> log = LinesStartingWith(run.Output, "Processing : ");
    // One line per area is expected. The check is fatal because log[2] is read next.
    ASSERT_EQ(4u, log.size()) << run.Output;
    EXPECT_EQ("Processing :     3 - " + PadR("Skipped", 40) + "-- Skip --", log[2]);
    // Folder C appears twice, once for area 2 and once for the skipped area 3: equal folders are
    // not merged. Area 4 adds no second line for folder A.
    EXPECT_EQ(CrLf({"C:\\FILES\\A\\", "C:\\FILES\\C\\", "C:\\FILES\\C\\"}), tree.Read("c/out/FREQ.TXT"));
    // GONE is reported once for each of areas 1 and 4, which share a listing. Area 2 still reports
    // LOST although it is out of FILES.IDX, and the skipped area 3 reports nothing.
    EXPECT_EQ(CrLf({"C:\\FILES\\A\\" + c.gone + " (Area #1 : Utils)", "C:\\FILES\\C\\" + c.lost + " (Area #2 : NoIdx)",
                    "C:\\FILES\\A\\" + c.gone + " (Area #4 : NoFreq)"}),
              tree.Read("c/out/MISSING.TXT"));
    std::string idx = tree.Read("c/out/FILES.IDX");
    // Areas 2 and 3 are excluded and the missing files get no record, which leaves four. The extra
    // parentheses keep the commas in the braces from splitting the macro's arguments.
    EXPECT_EQ((std::vector<IdxRecord>{{c.utils, 1}, {c.longname, 1}, {c.utils, 4}, {c.longname, 4}}), DecodeFilesIdx(idx));
    // Byte 27 is the last name byte of the second record, LONGNAME.ZIP, and must hold the closing
    // NUL.
    EXPECT_EQ('\0', idx.at(15 + 12));  // a 12-character name fills bytes 0-11
  }
}

// The missing-file list grows from run to run unless KILLMISSINGFILE; side
// lists that stay empty are removed; FILES.IDX is a ProBoard file only.
TEST(AcceptanceSideOutputs, AppendingEmptyListsAndOtherPackages) {
  {
    TarvelDirTree tree;
    WriteSideTree(tree);
    tree.Write("c/out/MISSING.TXT", "C:\\EARLIER\\RUN.ZIP (Area #9 : Old)\r\n");
    ASSERT_EQ(0, tree.Run(kSideConfig).Status);
    // A find result of 0 means the file begins with this text: the earlier line first, with this
    // run's first line directly behind it.
    EXPECT_EQ(0u, tree.Read("c/out/MISSING.TXT").find("C:\\EARLIER\\RUN.ZIP (Area #9 : Old)\r\nC:\\FILES\\A\\GONE.ZIP"));
    // This run uses the same tree, so the file starts with this run's own line only if the earlier
    // contents were dropped first.
    ASSERT_EQ(0, tree.Run(std::string(kSideConfig) + "KILLMISSINGFILE\r\n").Status);
    EXPECT_EQ(0u, tree.Read("c/out/MISSING.TXT").find("C:\\FILES\\A\\GONE.ZIP     (Area #1 : Utils)\r\n"));
  }
  {
    TarvelDirTree tree;
    WriteSideTree(tree);
    tree.Write("c/files/a/FILES.BBS", "utils.zip    Great\r\n");
    tree.Write("c/files/c/FILES.BBS", "");
    // The added EXCLFREQ 1-3 works together with the EXCLFREQ 4 in kSideConfig, so all four areas
    // leave the FREQ list. The shortened listings name no missing file, and the index loses all
    // four areas.
    ASSERT_EQ(0, tree.Run(std::string(kSideConfig) + "EXCLFREQ 1-3\r\nEXCLFILESIDXPB 1-4\r\n").Status);
    EXPECT_EQ((std::vector<std::string>{"ALL.LST"}), tree.Names("c/out"));
  }
  {
    TarvelDirTree tree;
    WriteAreaTree(tree);
    tree.Write("c/files/a/FILES.BBS", "gone.zip /b Missing file\r\nutils.zip Great\r\n");
    tree.Write("c/bbs/AREA.DAT", FieldRecord(900).Word(4, 900).Text(8, "max").Text(398, "C:\\files\\a").Text(718, "Max").bytes);
    RunResult run = tree.Run("BBS MAXIMUS200\r\nBBSPATH C:\\BBS\r\nALLFILE C:\\OUT\\ALL\r\n"
                             "MISSINGFILE C:\\OUT\\MISSING.TXT\r\nFILESIDX C:\\OUT\\FILES.IDX\r\n");
    ASSERT_EQ(0, run.Status) << run.Output;
    // Here the name is followed by one space with no padding, unlike the ProBoard lines above, and
    // the folder given as C:\files\a is written in upper case.
    EXPECT_EQ(CrLf({"C:\\FILES\\A\\GONE.ZIP (Area #1 : Max)"}), tree.Read("c/out/MISSING.TXT"));
    EXPECT_FALSE(tree.Exists("c/out/FILES.IDX"));
  }
}

// TOPFILES 3 with counts 5, 9, 5, 7 keeps 9, 7 and the first 5; without
// TOPFILES the counters are still stripped and nothing fails.
TEST(AcceptanceSideOutputs, TopDownloadsKeepTheHighestCounts) {
  for (const char* top : {"TOPFILES 3\r\n", ""}) {
    SCOPED_TRACE(top);
    TarvelDirTree tree;
    tree.Write("c/bbs/FLSEARCH.CTL", "C:\\FILES\\A 10 Area One\r\n");
    // Counters come padded as [ 5] and unpadded as [9], and ZERO.ZIP has none. The two files with
    // count 5 set up a tie for the third place.
    tree.Write("c/files/a/FILES.BBS", "FIVEA.ZIP    [ 5] first five\r\nNINE.ZIP     [9] nine\r\n"
                                      "FIVEB.ZIP    [ 5] second five\r\nSEVEN.ZIP    [ 7] seven\r\nZERO.ZIP     none\r\n");
    for (const char* f : {"FIVEA", "NINE", "FIVEB", "SEVEN", "ZERO"}) tree.AddFile(std::string("c/files/a/") + f + ".ZIP", 1, 2024, 3, 1);
    RunResult run = tree.Run(std::string("BBS FLSEARCH.CTL\r\nBBSPATH C:\\BBS\r\n") + top +
                             "BEGDWNLDCOUNTER [\r\nENDDWNLDCOUNTER ]\r\nSTRIPDWNLDCOUNTER\r\n"
                             "TOPDOWNLOAD C:\\OUT\\TOP\r\nALLFILE C:\\OUT\\ALL\r\n");
    ASSERT_EQ(0, run.Status) << run.Output;
    // The counter is gone from the description: "[9] nine" is printed as "nine".
    EXPECT_NE(std::string::npos, tree.Read("c/out/ALL.LST").find("NINE.ZIP           1 01-Mar-2024  nine\r\n"));
    // Without TOPFILES only the exit status and the stripped list are checked.
    if (*top == '\0') continue;
    std::string report = tree.Read("c/out/TOP.ASC");
    size_t nine = report.find("NINE.ZIP"), seven = report.find("SEVEN.ZIP"), five = report.find("FIVEA.ZIP");
    // Only this position needs a fatal check. npos is the largest size_t, so a missing NINE or
    // SEVEN makes one of the next two comparisons fail, while a missing FIVEA would let the last
    // one pass.
    ASSERT_NE(std::string::npos, five) << report;
    EXPECT_LT(nine, seven);
    EXPECT_LT(seven, five);
    EXPECT_EQ(std::string::npos, report.find("FIVEB.ZIP"));
    EXPECT_EQ(std::string::npos, report.find("ZERO.ZIP"));
  }
}

}  // namespace field_by_field

}  // namespace
}  // namespace tarvel
