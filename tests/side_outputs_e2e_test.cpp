// side_outputs_e2e_test.cpp -- End-to-end runs of the binary that write FILES.IDX, the missing-file and FREQ lists.
#include <gtest/gtest.h>

#include <string>

#include "areas/area_test_writers.h"
#include "test_support.h"
#include "util/bytes.h"

namespace tarvel {
namespace {

using namespace tarvel::testing;

/// One FILES.IDX record: the name, zero-filled to 13 bytes, and the area number.
std::string IdxRecord(const std::string& name, uint16_t area) {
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
  dir.MakeDir("c/out");
  dir.Write("c/pb/files/a/FILES.BBS",
            CrLf({"ABCDEFGH.ZIP Twelve characters", "Low.Zip      Mixed case", "MISS.ZIP     Not there"}));
  dir.Write("c/pb/files/a/abcdefgh.zip", "a");
  dir.Write("c/pb/files/a/LOW.ZIP", "l");
  dir.Write("c/pb/files/b/FILES.BBS", CrLf({"B.ZIP        Bee"}));
  dir.Write("c/pb/files/b/B.ZIP", "b");
  dir.Write("c/pb/cd/FILES.BBS", CrLf({"CD.ZIP       1,234 03-05-95 Tools"}));
  std::string pro;
  pro += ProBoardRecord({"Uploads", "C:\\PB\\FILES\\A\\FILES.BBS", "C:\\PB\\FILES\\A", 5, {1, 0, 0, 0}, 0});
  pro += ProBoardRecord({"No index", "C:\\PB\\FILES\\B\\FILES.BBS", "C:\\PB\\FILES\\B", 5, {1, 0, 0, 0}, 0});
  pro += ProBoardRecord({"CD-ROM", "C:\\PB\\CD\\FILES.BBS", "D:\\CD\\", 5, {1, 0, 0, 0}, 0});
  dir.Write("c/pb/FILECFG.PRO", pro);
  dir.Write("c/T.CTL", CrLf({"BBS PROBOARD200", "BBSPATH C:\\PB\\", "FILENAMECASE 1", "EXCLFILESIDXPB 2",
                             "INCLCDROM 3", "FILESIDX C:\\OUT\\FILES.IDX", "MISSINGFILE C:\\OUT\\MISSING.TXT",
                             "FREQFILE C:\\OUT\\FREQ.TXT"}));
  const std::string missing = CrLf({"C:\\PB\\FILES\\A\\miss.zip     (Area #1 : Uploads)"});
  for (int run_number = 1; run_number <= 2; ++run_number) {
    SCOPED_TRACE(run_number);
    RunResult run = RunTarvelBinary(dir.Path(), {"C:\\T.CTL"},
                                    {{"TARVEL_DRIVE_C", dir / "c"}, {"TARVEL_NOW", "2024-03-05 14:07:09"}});
    ASSERT_EQ(0, run.Status) << run.Output;
    EXPECT_EQ(IdxRecord("abcdefgh.zip", 1) + IdxRecord("low.zip", 1) + IdxRecord("cd.zip", 3),
              ReadFileBytes(dir.Path() / "c/out/FILES.IDX"));
    EXPECT_EQ(run_number == 1 ? missing : missing + missing, ReadFileBytes(dir.Path() / "c/out/MISSING.TXT"));
    EXPECT_EQ(CrLf({"C:\\PB\\FILES\\A\\", "C:\\PB\\FILES\\B\\", "D:\\CD\\"}),
              ReadFileBytes(dir.Path() / "c/out/FREQ.TXT"));
  }
}

}  // namespace
}  // namespace tarvel
