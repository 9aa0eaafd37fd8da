// reports_test.cpp -- The rows, totals and edge values of the overview and top-downloads reports.
#include "render/reports.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/exit_procedure.h"
#include "listing/side_outputs.h"
#include "list_layouts.h"
#include "test_support.h"
#include "util/config_record.h"
#include "util/datetime.h"
#include "util/run_state.h"

namespace tarvel {
namespace {

using Lines = std::vector<std::string>;

using testing::Chars;
const std::string kBar = "\xB3";

// Joins expected blocks of lines; the first operand is taken by value and serves as the result.
Lines operator+(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The expected lines are those of the ASCII form, which drops colour codes, so title lines that
// hold nothing but a colour are empty here.
Lines Head(const Lines& table_head) {
  return Lines{"\x0C", " --- Filearea Overview Report", "", " Created : " + ShortDateText(), ""} + table_head;
}

const Lines kFooter = {"", "This list was created by Tarvel/2 (C) The Tarvel developers"};

const std::string kOverviewMidRule = " " + Chars(45, '\xC4') + "\xC5" + Chars(14, '\xC4') + "\xC5" + Chars(15, '\xC4');
// Globals of one source file are initialised in order, so kBar and kOverviewMidRule have to stay
// above this. The name heading is 14 + 32 = 46 columns, as wide as the rule's leading blank and
// its 45 dashes.
const Lines kOverviewHead = Head({" " + Chars(45, '\xC4') + "\xC2" + Chars(14, '\xC4') + "\xC2" + Chars(15, '\xC4'),
                                  " FileArea Name" + Chars(32) + kBar + "  Size (kB)   " + kBar + "  # of Files   ",
                                  kOverviewMidRule});

// Column widths are written out again instead of being shared with the report code, so a change of
// layout there shows up as a failure here.
std::string TopRule(char junction) {
  return " " + Chars(4, '\xC4') + junction + Chars(14, '\xC4') + junction + Chars(6, '\xC4') + junction + Chars(48, '\xC4');
}
const Lines kTopHead = Head({TopRule('\xC2'),
                             "   # " + kBar + " File Name    " + kBar + " #DL  " + kBar + " Description" + Chars(36),
                             TopRule('\xC5')});

/// The top-downloads report of the table the side outputs gathered, as the run writes it.
void WriteTopDownloads(ReportOutputs& reports) {
  // Nothing is offered to this local table, so the report has no rows. The function exists to give
  // the top-downloads report the same signature as OpenOverviewReport for the case table further
  // down.
  SideOutputFiles side;
  WriteTopDownloadReport(reports, TopDownloadTable(side));
}

class ReportsTest : public ::testing::Test {
 protected:
  // Config, Run and Exit are globals that outlive a test; without the reset, a report name or
  // total set by one test would reach the next.
  void SetUp() override {
    Config = ConfigRecord{};
    // Qualified because testing::Test has a member named Run, which would hide the global inside
    // the fixture.
    tarvel::Run = RunState{};
    Exit = ExitState{};
    side_.TopTable.clear();
  }
  std::string Ascii(const std::string& base) { return testing::ReadFileBytes(dir / (base + ".ASC")); }
  testing::ScratchDir dir;
  SideOutputFiles side_;  // gathers the top-downloads table
  ReportOutputs reports_;  // the reports the tests write
};

TEST_F(ReportsTest, OverviewRowsShowKilobytesAndTheTotalMegabytes) {
  Config.AREAOVERVIEW = dir / "OVERVIEW.TXT";
  OpenOverviewReport(reports_);
  EXPECT_EQ(dir / "OVERVIEW", reports_.Overview.BaseName);  // the extension is dropped
  // Exactly 45 characters, the full width of the name column; the closing E shows that the last
  // one is not cut.
  const std::string name45 = Chars(44, 'N') + "E";
  // Kilobytes are cut, not rounded: 1023 bytes show 0 and 1536 show 1.
  AddOverviewRow(reports_, "Small", 1023, 1);
  AddOverviewRow(reports_, "Half", 1536, 2);
  AddOverviewRow(reports_, name45, 0, 0);
  // The length 18 is passed because the text holds a NUL, the colour marker. The row shows it as a
  // blank, so "14 0" stays ordinary text instead of becoming a colour.
  AddOverviewRow(reports_, std::string("Colour\0" "14 0 marker", 18), 10 * 1024, 3);
  tarvel::Run.Totals.Bytes = 1572864;  // 1.5 MB is rounded up
  // Rows do not add to the run totals; the total row reads Run.Totals, so the test sets them
  // itself.
  tarvel::Run.Totals.Files = 6;
  FinishOverviewReport(reports_);
  PublishReports(reports_);
  // Numbers of the size column are right-justified in 11 columns: ten blanks and one digit, or
  // nine blanks for "10".
  const std::string mid = kBar + Chars(10);
  EXPECT_EQ(testing::CrLf(kOverviewHead +
                          Lines{" Small" + Chars(40) + mid + "0   " + kBar + Chars(9) + "1   ",
                                " Half" + Chars(41) + mid + "1   " + kBar + Chars(9) + "2   ",
                                " " + name45 + mid + "0   " + kBar + Chars(9) + "0   ",
                                " Colour 14 0 marker" + Chars(27) + kBar + Chars(9) + "10   " + kBar + Chars(9) + "3   ",
                                kOverviewMidRule, "  Total:" + Chars(38) + kBar + Chars(9) + "2 MB " + kBar + Chars(9) + "6   "} +
                          kFooter),
            Ascii("OVERVIEW"));
  EXPECT_FALSE(testing::PathExists(dir / "OVERVIEW.TXT"));
  for (const char* extension : {".ANS", ".AVT", ".RIP"}) {
    EXPECT_TRUE(testing::PathExists(dir / (std::string("OVERVIEW") + extension))) << extension;
  }
}

// The total is rounded to the nearest megabyte: 1048575 bytes are just under 1 and show 1, while
// 1572863 are just under 1.5 and also show 1. The last case, 5 GB, is beyond 32 bits.
TEST_F(ReportsTest, OverviewWithoutAreasAndTotalsBelowHalfAMegabyteMore) {
  struct Case {
    double bytes;
    const char* megabytes;
  } cases[] = {{0, "0"}, {1048575, "1"}, {1572863, "1"}, {5.0 * 1048576 * 1024, "5120"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    Config.AREAOVERVIEW = dir / "OV";
    tarvel::Run.Totals.Bytes = c.bytes;
    // The same file set is opened again in each round, so this also shows that a published set can
    // be reused and its report replaced.
    OpenOverviewReport(reports_);
    FinishOverviewReport(reports_);
    PublishReports(reports_);
    EXPECT_EQ(testing::CrLf(kOverviewHead +
                            Lines{kOverviewMidRule, "  Total:" + Chars(38) + kBar +
                                                        Chars(10 - std::string(c.megabytes).size()) + c.megabytes +
                                                        " MB " + kBar + Chars(9) + "0   "} +
                            kFooter),
              Ascii("OV"));
  }
}

// With both names empty, opening returns early, the row and finish calls see a set that is not
// open, and publishing must cope with sets that were never opened.
TEST_F(ReportsTest, NothingWithoutAnOverviewName) {
  OpenOverviewReport(reports_);
  AddOverviewRow(reports_, "Area", 1, 1);
  FinishOverviewReport(reports_);
  WriteTopDownloadReport(reports_, TopDownloadTable(side_));
  PublishReports(reports_);
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

// The files are offered out of order and must come out by falling count. 65535 fills the
// five-column count, and the 48-character description fills its column.
TEST_F(ReportsTest, TopDownloadsRankTheFilledPositionsOnly) {
  Config.TOPDOWNLOAD = dir / "TOP.LST";
  // Room for more entries than are offered, so unfilled positions must not add rows or ranks.
  Config.TOPFILES = 10;
  OfferTopDownload(side_, "BIG.ZIP", 65535, "The most wanted file");
  OfferTopDownload(side_, "SMALL.ZIP", 3, "");
  OfferTopDownload(side_, "MIDDLE.ZIP", 300, Chars(48, 'd'));
  WriteTopDownloadReport(reports_, TopDownloadTable(side_));
  EXPECT_FALSE(testing::PathExists(dir / "TOP.ASC"));  // not before the run publishes its outputs
  PublishReports(reports_);
  EXPECT_EQ(dir / "TOP", reports_.TopDownloads.BaseName);
  EXPECT_EQ(testing::CrLf(kTopHead +
                          Lines{"   1 " + kBar + " BIG.ZIP      " + kBar + "65535 " + kBar + " The most wanted file",
                                "   2 " + kBar + " MIDDLE.ZIP   " + kBar + "  300 " + kBar + " " + Chars(48, 'd'),
                                "   3 " + kBar + " SMALL.ZIP    " + kBar + "    3 " + kBar + " ",
                                TopRule('\xC1')} +
                          kFooter),
            Ascii("TOP"));
}

// An empty table still makes a complete report, with the bottom rule directly under the heading's
// rule.
TEST_F(ReportsTest, TopDownloadsWithoutATable) {
  Config.TOPDOWNLOAD = dir / "TOP";
  WriteTopDownloadReport(reports_, TopDownloadTable(side_));
  PublishReports(reports_);
  EXPECT_EQ(testing::CrLf(kTopHead + Lines{TopRule('\xC1')} + kFooter), Ascii("TOP"));
}

TEST_F(ReportsTest, ReportThatCannotBeCreatedEndsTheRun) {
  struct Case {
    std::string* name;
    void (*write)(ReportOutputs&);
    int code;
  } cases[] = {{&Config.AREAOVERVIEW, OpenOverviewReport, 620}, {&Config.TOPDOWNLOAD, WriteTopDownloads, 621}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // Clears the name set by the previous case. The case table's pointers stay valid, because the
    // assignment changes the global's contents and not its address.
    Config = ConfigRecord{};
    *c.name = dir / "MISSING/REPORT.TXT";
    RunEnded ended;
    try {
      c.write(reports_);
    } catch (const RunEnded& e) {
      ended = e;
    }
    EXPECT_EQ(c.code, ended.Code);
    // The error of the failed open must travel with the exit code, and the message name must be
    // the base name without ".TXT".
    EXPECT_EQ(kErrPathNotFound, ended.OsError);
    EXPECT_EQ(dir / "MISSING/REPORT", Exit.MessageName);
  }
}

}  // namespace
}  // namespace tarvel
