// output_file_test.cpp -- Buffered writes, kept errors and the end of the run on a failed close.
#include "fs/output_file.h"

#include <gtest/gtest.h>

#include <string>

#include "driver/exit_procedure.h"
#include "test_support.h"

namespace tarvel {
namespace {

using testing::ReadFileBytes;
using testing::ScratchDir;

TEST(OutputFile, WritesThroughTheBufferAndCounts) {
  ScratchDir dir;
  OutputFile out;
  ASSERT_EQ(0, out.Open(dir / "ALL.A$$", OpenMode::Create));
  std::string big(300 * 1024, 'z');
  out.WriteLine("first");
  out.Write(big);
  out.WriteLine("last");
  EXPECT_EQ(int64_t(7 + big.size() + 6), out.Size());
  EXPECT_EQ(0, out.Close(true));
  EXPECT_EQ("first\r\n" + big + "last\r\n", ReadFileBytes(dir / "ALL.A$$"));
  EXPECT_EQ(dir / "ALL.A$$", out.Name());

  ASSERT_EQ(0, out.Open(dir / "all.a$$", OpenMode::Append));
  EXPECT_EQ(int64_t(7 + big.size() + 6), out.Size());  // an appended file counts what it holds
  out.Write("more");
  EXPECT_EQ(0, out.Close());
  EXPECT_EQ("first\r\n" + big + "last\r\nmore", ReadFileBytes(dir / "ALL.A$$"));
  EXPECT_EQ(kErrFileExists, out.Open(dir / "ALL.A$$", OpenMode::CreateNew));
}

// A file of many megabytes is sent on to the disk piece by piece while it
// is written; what it holds is what was written, an appended one too.
TEST(OutputFile, ManyMegabytesArriveWholeWhileSentOnInPieces) {
  ScratchDir dir;
  std::string expected;
  OutputFile out;
  ASSERT_EQ(0, out.Open(dir / "BIG.A$$", OpenMode::Create));
  for (int i = 0; expected.size() < (11u << 20); ++i) {
    const std::string line = "line " + std::to_string(i) + std::string(size_t(i % 97), '.');
    out.WriteLine(line);
    expected += line + "\r\n";
    if (i % 5000 == 0) {  // now and then a block larger than the buffer
      const std::string block(600 * 1024, char('a' + i % 26));
      out.Write(block);
      expected += block;
    }
  }
  EXPECT_EQ(0, out.Close(true));
  EXPECT_EQ(expected, ReadFileBytes(dir / "BIG.A$$"));
  ASSERT_EQ(0, out.Open(dir / "BIG.A$$", OpenMode::Append));
  const std::string tail(5u << 20, 't');
  out.Write(tail);
  EXPECT_EQ(0, out.Close(true));
  EXPECT_EQ(expected + tail, ReadFileBytes(dir / "BIG.A$$"));
}

// Small pieces are gathered in the buffer, large ones go out beside it:
// pieces on both sides of each bound arrive whole and in order.
TEST(OutputFile, PiecesAroundTheBoundsArriveInOrder) {
  ScratchDir dir;
  OutputFile out;
  ASSERT_EQ(0, out.Open(dir / "MIX.A$$", OpenMode::Create));
  std::string expected;
  int i = 0;
  for (size_t size : {size_t(1), size_t(16383), size_t(16384), size_t(16385), size_t(7), size_t(262143),
                      size_t(262144), size_t(262145), size_t(100), size_t(300000), size_t(16384), size_t(0),
                      size_t(5)}) {
    const std::string piece(size, char('a' + i++ % 26));
    out.Write(piece);
    expected += piece;
  }
  EXPECT_EQ(int64_t(expected.size()), out.Size());
  EXPECT_EQ(0, out.Close(true));
  EXPECT_EQ(expected, ReadFileBytes(dir / "MIX.A$$"));
}

TEST(OutputFile, FullDeviceErrorIsKeptAndEndsTheRun) {
  OutputFile out;
  if (out.Open("/dev/full", OpenMode::Create) != 0) GTEST_SKIP() << "no /dev/full";
  out.WriteLine("a line that never reaches the disk");
  EXPECT_EQ(kErrDiskFull, out.Flush());
  out.WriteLine("later lines are dropped");
  EXPECT_EQ(kErrDiskFull, out.Error());
  ASSERT_EQ(0, out.Open("/dev/full", OpenMode::Create));
  out.Write("x");
  int code = 0, os_error = 0;
  try {
    CloseOutputOrEnd(out, true);
  } catch (const RunEnded& ended) {
    code = ended.Code;
    os_error = ended.OsError;
  }
  EXPECT_EQ(101, code);
  EXPECT_EQ(kErrDiskFull, os_error);
}

TEST(OutputFile, WritingAFileThatIsNotOpenIsAnError) {
  OutputFile out;
  out.Write("lost");
  EXPECT_EQ(kErrInvalidHandle, out.Error());
  EXPECT_EQ(kErrInvalidHandle, out.Close());
  ScratchDir dir;
  EXPECT_EQ(kErrPathNotFound, out.Open(dir / "NODIR/X.LST", OpenMode::Create));
  EXPECT_EQ(0, out.Error());
}

}  // namespace
}  // namespace tarvel
