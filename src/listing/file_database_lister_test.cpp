// file_database_lister_test.cpp -- Decoding file-database records and reading their texts, damaged ones included.
#include "listing/file_database_lister.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "areas/area_record.h"
#include "console/screen.h"
#include "fs/replacing_file.h"
#include "listing/file_database_test_writers.h"
#include "driver/exit_procedure.h"
#include "listing/list_files.h"
#include "test_support.h"
#include "util/config_record.h"
#include "util/run_end.h"

namespace tarvel {
namespace {

TEST(DecodeFileRecord, ReadsTheFieldsAndTrustsNothingBeyondTheRecord) {
  struct Case {
    const char* what;
    testing::DatabaseRecord in;
    size_t cut;  // bytes dropped from the end of the record
    bool decoded;
    std::string name;
    int32_t position;
  };
  testing::DatabaseRecord plain{"UTILS.ZIP", 123456, 0x1E6F6000, 7, 0x20, 4321};
  testing::DatabaseRecord long_length = plain;
  long_length.NameLength = 200;  // more than the 12 characters the field holds
  testing::DatabaseRecord comment{"", 0, 0, 0, 0, 99};
  testing::DatabaseRecord negative = plain;
  negative.TextPosition = -5;
  const Case cases[] = {
      {"whole record", plain, 0, true, "UTILS.ZIP", 4321},
      {"name length above 12", long_length, 0, true, std::string("UTILS.ZIP\0\0\0", 12), 4321},
      {"comment record", comment, 0, true, "", 99},
      {"negative text position", negative, 0, true, "UTILS.ZIP", -5},
      {"one byte short", plain, 1, false, "", 0},
      {"only the name", plain, kFileRecordSize - 13, false, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = testing::DatabaseHeaderRecord(c.in);
    ASSERT_EQ(kFileRecordSize, bytes.size());
    bytes.resize(bytes.size() - c.cut);
    FileDatabaseRecord record;
    EXPECT_EQ(c.decoded, DecodeFileRecord(bytes, record));
    EXPECT_EQ(c.name, record.Name);
    EXPECT_EQ(c.position, record.TextPosition);
    if (c.decoded && !c.name.empty()) {
      EXPECT_EQ(123456, record.Size);
      EXPECT_EQ(0x1E6F6000u, record.FileDate);
      EXPECT_EQ(7, record.DownloadCount);
      EXPECT_EQ(0x20, record.Attributes);
    }
  }
}

std::string ReadText(DatabaseTextReader& reader, int32_t position) {
  std::string text;
  reader.StartText(position);
  char c;
  while (reader.NextChar(c)) text.push_back(c);
  return text;
}

TEST(DatabaseTextReader, GivesEachTextUpToItsZeroByteAndNothingOutsideTheFile) {
  testing::ScratchDir dir;
  // "first" at 0, a text of 40 bytes at 6 (longer than the block), "last"
  // at 47 without its zero byte: the file ends inside it.
  const std::string middle = "0123456789abcdefghijklmnopqrstuvwxyzABCD";
  dir.Write("FDB1.TXT", std::string("first\0", 6) + middle + std::string(1, '\0') + "last");
  std::vector<char> block(16);
  DatabaseTextReader reader;
  ASSERT_EQ(0, reader.Open(dir / "FDB1.TXT", block));
  struct Case {
    int32_t position;
    std::string text;
  };
  const Case cases[] = {
      {6, middle},    // streamed across three blocks
      {0, "first"},   // before the block read last
      {2, "rst"},
      {47, "last"},   // cut by the end of the file
      {50, "t"},
      {51, ""},       // the file's size
      {5, ""},        // a zero byte at once
      {1000000, ""},  // beyond the file
      {-1, ""},       // a damaged, negative position
      {INT32_MIN, ""},
      {8, middle.substr(2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    std::string text;
    EXPECT_NO_THROW(text = ReadText(reader, c.position));  // no read error ends the run
    EXPECT_EQ(c.text, text);
  }
  reader.Close();
  EXPECT_EQ("", ReadText(reader, 0));  // a closed reader has no text
}

TEST(DatabaseTextReader, StreamsATextLongerThanTheWorkBuffer) {
  testing::ScratchDir dir;
  std::string text;
  for (int i = 0; i < 70000; ++i) text.push_back(char('a' + i % 26));
  dir.Write("FDB1.TXT", std::string("x\0", 2) + text + std::string(1, '\0'));
  std::vector<char> block(32000);
  DatabaseTextReader reader;
  ASSERT_EQ(0, reader.Open(dir / "FDB1.TXT", block));
  EXPECT_EQ(text, ReadText(reader, 2));
  EXPECT_EQ("x", ReadText(reader, 0));
}

TEST(DatabaseTextReader, OpenReportsAMissingFile) {
  testing::ScratchDir dir;
  std::vector<char> block(16);
  DatabaseTextReader reader;
  EXPECT_EQ(kErrFileNotFound, reader.Open(dir / "NONE.TXT", block));
  EXPECT_FALSE(reader.IsOpen());
}


// A header or text file that fails while an area is listed from it ends the
// run with 100 and its own error number, the log naming the file: an area
// cut short by a failing disk must not pass for a complete one.
TEST(FileDatabaseLister, ReadErrorEndsTheRunNamingTheFile) {
  static std::string console;  // outlives the test, as the console may write late
  SetupConsoleMode(ConsoleMode{}, &console);
  testing::ConsoleCaptureReset console_reset;
  testing::ScratchDir dir;
  testing::DatabaseFiles files;
  files.Add({"ONE.ZIP", 1000}, "The first file");
  files.Add({}, "A comment");
  dir.Write("fdb/HDR/FDB1.HDR", files.Header);
  dir.Write("fdb/TXT/FDB1.TXT", files.Text);
  dir.MakeDir("area");
  for (const char* failing : {"HDR/FDB1.HDR", "TXT/FDB1.TXT"}) {
    SCOPED_TRACE(failing);
    testing::ResetRunGlobals();
    ClearOutputFailure();
    Config.BbsType = kRemoteAccess200;
    Config.FileDatabaseMode = true;
    Config.FILESBBSPATH = dir / "fdb/";
    Config.ALLFILE = dir / "ALLFILES.LST";
    Config.TEMPPATH = dir / "";
    Derived.AllListWanted = true;
    Derived.WorkBuffer.assign(kWorkBufferSize, 0);
    AreaState area;
    area.Record.AreaNumber = 1;
    area.Record.Name = "Uploads";
    area.Record.Path = dir / "area/";
    RunOutputs outputs;
    OpenListFiles(outputs.Lists);
    testing::ScopedReadFault fault(std::string(failing).substr(4), kErrReadFault);
    testing::EndedWith ended = testing::EndOf([&outputs, &area] { ListFileDatabaseArea(outputs, area); });
    EXPECT_EQ(CodeNumber(ExitCode::DiskRead), ended.Code);
    EXPECT_EQ(kErrReadFault, ended.OsError);
    EXPECT_EQ("Could not read " + dir / ("fdb/" + std::string(failing)), OutputFailureText());
    AbortCleanup(outputs);
  }
  ClearOutputFailure();
  testing::ResetRunGlobals();
}

}  // namespace
}  // namespace tarvel
