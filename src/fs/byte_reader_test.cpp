// byte_reader_test.cpp -- Records, positions and windows of the byte reader, and the one rule for a failed read.
#include "fs/byte_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fs/replacing_file.h"
#include "test_support.h"
#include "util/run_end.h"

namespace tarvel {
namespace {

using testing::ScratchDir;

/// "0123456789" over and over: every byte tells its offset modulo 10.
std::string Digits(size_t count) {
  std::string bytes;
  for (size_t i = 0; i < count; ++i) bytes.push_back(char('0' + i % 10));
  return bytes;
}

// Fixed-size records through a buffer that holds no whole number of them:
// each record comes whole, one cut short by the end of the file is left
// unread, and a record larger than the buffer still comes whole.
TEST(ByteReader, RecordsAcrossTheBufferAndTheEndOfTheFile) {
  ScratchDir dir;
  dir.Write("r.dat", Digits(7 * 5 + 3));
  struct Case {
    size_t buffer, record;
  } cases[] = {{16, 7}, {7, 7}, {64, 7}, {5, 7}, {1, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.buffer);
    std::vector<char> buffer(c.buffer);
    ByteReader reader;
    ASSERT_EQ(0, reader.Open(dir / "r.dat", buffer));
    std::string_view record;
    for (int n = 0; n < 5; ++n) {
      ASSERT_TRUE(reader.ReadRecord(c.record, record)) << n;
      EXPECT_EQ(Digits(40).substr(size_t(n) * 7 % 10, 7), record) << n;
      EXPECT_EQ(int64_t(n + 1) * 7, reader.Position());
    }
    EXPECT_FALSE(reader.ReadRecord(c.record, record));
    EXPECT_EQ(35, reader.Position());  // the 3 bytes at the end stay unread
    std::string rest;
    reader.Read(10, rest);
    EXPECT_EQ("567", rest);
  }
}

// Reads at positions: inside the buffered window, before it, beyond the end
// of the file, at a negative offset; bytes and records mixed.
TEST(ByteReader, ReadsAtAnyPosition) {
  ScratchDir dir;
  dir.Write("p.dat", Digits(100));
  std::vector<char> buffer(16);
  ByteReader reader;
  ASSERT_EQ(0, reader.Open(dir / "p.dat", buffer));
  EXPECT_EQ(100, reader.Size());
  struct Step {
    int64_t seek;
    size_t count;
    std::string bytes;
  } steps[] = {
      {0, 4, "0123"},    {2, 3, "234"},          {90, 20, "0123456789"}, {40, 0, ""},
      {-5, 2, "01"},     {1000, 5, ""},          {14, 4, "4567"},        {99, 1, "9"},
      {10, 30, Digits(40).substr(10)},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.seek);
    reader.Seek(step.seek);
    std::string bytes;
    reader.Read(step.count, bytes);
    EXPECT_EQ(step.bytes, bytes);
    EXPECT_EQ((step.seek < 0 ? 0 : step.seek) + int64_t(bytes.size()), reader.Position());
  }
  reader.Seek(95);
  reader.Skip(2);
  char c = 0;
  ASSERT_TRUE(reader.NextByte(c));
  EXPECT_EQ('7', c);
  std::string_view record;
  EXPECT_TRUE(reader.ReadRecord(2, record));
  EXPECT_EQ("89", record);
  EXPECT_FALSE(reader.NextByte(c));
  EXPECT_TRUE(reader.Buffered().empty());
  reader.Close();
  EXPECT_FALSE(reader.IsOpen());
  EXPECT_FALSE(reader.NextByte(c));
  EXPECT_EQ(kErrFileNotFound, reader.Open(dir / "none.dat"));
}

// A read the host refuses ends the run with 100 and its own error number,
// the log naming the file; every way of reading meets the same rule.
TEST(ByteReader, ReadErrorEndsTheRunNamingTheFile) {
  ScratchDir dir;
  dir.Write("bad.dat", Digits(50));
  struct Case {
    const char* what;
    void (*read)(ByteReader&);
  } cases[] = {
      {"bytes", [](ByteReader& r) { std::string bytes; r.Read(10, bytes); }},
      {"record", [](ByteReader& r) { std::string_view record; r.ReadRecord(7, record); }},
      {"next byte", [](ByteReader& r) { char c; r.NextByte(c); }},
      {"buffered", [](ByteReader& r) { r.Buffered(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearOutputFailure();
    ByteReader reader;
    ASSERT_EQ(0, reader.Open(dir / "bad.dat"));
    testing::ScopedReadFault fault("bad.dat", kErrReadFault);
    testing::EndedWith ended = testing::EndOf([&] { c.read(reader); });
    EXPECT_EQ(CodeNumber(ExitCode::DiskRead), ended.Code);
    EXPECT_EQ(kErrReadFault, ended.OsError);
    EXPECT_EQ("Could not read " + dir / "bad.dat", OutputFailureText());
  }
  // A whole file read at once meets the same rule; a file that does not
  // open is for the caller to judge.
  ClearOutputFailure();
  std::string bytes;
  EXPECT_EQ(0, ReadWholeFile(dir / "BAD.DAT", bytes));
  EXPECT_EQ(Digits(50), bytes);
  EXPECT_EQ(kErrFileNotFound, ReadWholeFile(dir / "none.dat", bytes));
  {
    testing::ScopedReadFault fault("bad.dat", kErrReadFault);
    EXPECT_EQ(CodeNumber(ExitCode::DiskRead), testing::CodeOf([&] { ReadWholeFile(dir / "bad.dat", bytes); }));
    EXPECT_EQ("Could not read " + dir / "bad.dat", OutputFailureText());
  }
  ClearOutputFailure();
}

}  // namespace
}  // namespace tarvel
