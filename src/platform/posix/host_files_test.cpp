// host_files_test.cpp -- Opening, writing, renaming and deleting host files, with their error numbers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <vector>
#include <string>

#include "fs/byte_reader.h"
#include "platform/host.h"
#include "test_support.h"

namespace tarvel {
namespace {

using testing::ReadFileBytes;
using testing::ScratchDir;

// The unnamed file leaves no name behind, reads back what was written, and
// a directory that does not exist is an error, not a file elsewhere.
TEST(OpenUnnamedTempFile, LeavesNoNameAndReadsBack) {
  ScratchDir dir;
  dir.MakeDir("Tmp");
  HostFile file;
  // The directory is Tmp on disk and asked for as TMP/, so the name also has to be found in
  // another letter case.
  ASSERT_EQ(0, OpenUnnamedTempFile(dir / "TMP/", file));
  ASSERT_EQ(0, WriteHostFile(file, "spilled bytes"));
  // Checked while the descriptor is still open: the file either never had a name (O_TMPFILE) or
  // lost it to unlink right after it was made.
  EXPECT_TRUE(std::filesystem::is_empty(dir / "Tmp"));
  // The write left the offset at 13, the end of the file; without the seek the read would get 0
  // bytes.
  ASSERT_EQ(0, SeekHostFile(file, 0));
  char buffer[64];
  size_t got = 0;
  ASSERT_EQ(0, ReadHostFile(file, buffer, got));
  EXPECT_EQ("spilled bytes", std::string(buffer, got));
  EXPECT_EQ(0, file.Close());
  EXPECT_TRUE(std::filesystem::is_empty(dir / "Tmp"));

  HostFile none;
  EXPECT_EQ(kErrPathNotFound, OpenUnnamedTempFile(dir / "NODIR/", none));
  EXPECT_FALSE(none.IsOpen());
}

// Each of the program's own changes marks the directory it touched, and no
// other; a listing taken before the change is then known to be stale.
TEST(DirectoryChangedSince, NotesEachOwnChangeInItsDirectory) {
  ScratchDir dir;
  dir.Write("A/old.txt", "old");
  dir.Write("B/other.txt", "other");
  // Takes the stamp the way a listing does; the entries themselves are dropped.
  auto stamp_of = [&](const std::string& name) {
    std::vector<FoundEntry> entries;
    DirectoryStamp stamp;
    EXPECT_EQ(0, ReadDirectoryEntries(dir / name, entries, stamp));
    return stamp;
  };
  const DirectoryStamp a = stamp_of("A"), b = stamp_of("B");
  // An all-zero stamp counts as changed whatever the count, which would make every EXPECT_FALSE on
  // it below fail.
  EXPECT_NE(0u, a.Inode);
  HostFile writing;
  // Opened before the loop, so its own creation is counted before the first row takes its count.
  // It stays open because the write and truncate rows note their change through the directory
  // stamp kept in the file.
  ASSERT_EQ(0, OpenHostFile(dir / "A/grow.txt", OpenMode::Create, writing));
  struct Case {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"write", [&] { ASSERT_EQ(0, WriteHostFile(writing, "more")); }},
      {"truncate", [&] { ASSERT_EQ(0, TruncateHostFile(writing, 1)); }},
      {"create", [&] { HostFile f; ASSERT_EQ(0, OpenHostFile(dir / "A/new.txt", OpenMode::CreateNew, f)); }},
      {"rename", [&] { ASSERT_EQ(0, RenameHostFile(dir / "A/new.txt", dir / "A/renamed.txt")); }},
      {"delete", [&] { ASSERT_EQ(0, DeleteHostFile(dir / "A/renamed.txt")); }},
      {"directory", [&] { ASSERT_EQ(0, MakeHostDirectory(dir / "A/Sub")); }},
  };
  // The rows depend on their order: create makes new.txt, rename turns it into renamed.txt, and
  // delete removes that.
  for (const Case& c : cases) {
    // Taken afresh for each row, so earlier changes do not count. The comparison is strictly
    // greater: if the count is 7 here, A is unchanged until the row's change records 8 for it.
    const uint64_t since = HostChangeCount();
    EXPECT_FALSE(DirectoryChangedSince(a, since)) << c.what;
    c.change();
    EXPECT_TRUE(DirectoryChangedSince(a, since)) << c.what;
    EXPECT_FALSE(DirectoryChangedSince(b, since)) << c.what;
  }
  // Reading changes nothing; a renamed directory moves every path.
  uint64_t since = HostChangeCount();
  std::string bytes;
  // An open for reading notes no change, so B still passes for current against the count taken
  // above.
  ASSERT_EQ(0, ReadWholeFile(dir / "B/other.txt", bytes));
  EXPECT_FALSE(DirectoryChangedSince(b, since));
  // A/Sub lies outside B, yet renaming a directory goes through NoteChangeEverywhere, which makes
  // every stamp count as changed.
  ASSERT_EQ(0, RenameHostFile(dir / "A/Sub", dir / "A/Moved"));
  EXPECT_TRUE(DirectoryChangedSince(b, since));
}

TEST(OpenHostFile, ModesAndErrors) {
  ScratchDir dir;
  dir.Write("Data/existing.txt", "old text");
  dir.MakeDir("Data/Sub");
  std::string data = dir / "DATA/";
  struct Case {
    std::string path;
    OpenMode mode;
    int error;
  } cases[] = {
      {data + "EXISTING.TXT", OpenMode::Read, 0},
      {data + "EXISTING.TXT", OpenMode::ReadWrite, 0},
      {data + "MISSING.TXT", OpenMode::Read, kErrFileNotFound},
      {dir / "NODIR/MISSING.TXT", OpenMode::Read, kErrPathNotFound},
      {dir / "NODIR/NEW.TXT", OpenMode::Create, kErrPathNotFound},
      {data + "EXISTING.TXT/X", OpenMode::Read, kErrPathNotFound},
      {data + "SUB", OpenMode::Read, kErrAccessDenied},  // a directory is no file
      {data + "EXISTING.TXT", OpenMode::CreateNew, kErrFileExists},
  };
  for (const Case& c : cases) {
    HostFile file;
    EXPECT_EQ(c.error, OpenHostFile(c.path, c.mode, file)) << c.path;
    // The descriptor is stored only after the checks have passed, so a failed open leaves the file
    // closed. The SUB row does get a descriptor at first; fstat shows a directory and it is closed
    // again.
    EXPECT_EQ(c.error == 0, file.IsOpen()) << c.path;
  }
}

TEST(OpenHostFile, CreateNewNeverFollowsALink) {
  ScratchDir dir;
  dir.Write("victim.txt", "keep");
  ASSERT_EQ(0, symlink((dir / "victim.txt").c_str(), (dir / "tmp.$$$").c_str()));
  // The dangling link is the harder case: an O_CREAT open that followed it would make
  // nothing-here. O_EXCL fails with EEXIST on any name already present, a link included, wherever
  // it points.
  ASSERT_EQ(0, symlink((dir / "nothing-here").c_str(), (dir / "dangling.$$$").c_str()));
  HostFile file;
  EXPECT_EQ(kErrFileExists, OpenHostFile(dir / "tmp.$$$", OpenMode::CreateNew, file));
  EXPECT_EQ(kErrFileExists, OpenHostFile(dir / "dangling.$$$", OpenMode::CreateNew, file));
  EXPECT_FALSE(testing::PathExists(dir / "nothing-here"));
  EXPECT_EQ("keep", ReadFileBytes(dir / "victim.txt"));
  // A free name of the same form succeeds, so the refusals above come from the links and not from
  // the spelling.
  EXPECT_EQ(0, OpenHostFile(dir / "fresh.$$$", OpenMode::CreateNew, file));
}

TEST(HostFile, WriteReadSeekTruncate) {
  ScratchDir dir;
  HostFile file;
  ASSERT_EQ(0, OpenHostFile(dir / "f.dat", OpenMode::Create, file));
  ASSERT_EQ(0, WriteHostFile(file, "0123456789"));
  ASSERT_EQ(0, SyncHostFile(file));
  ASSERT_EQ(0, file.Close());
  ASSERT_EQ(0, OpenHostFile(dir / "F.DAT", OpenMode::ReadWrite, file));
  int64_t size = 0, at = 0;
  ASSERT_EQ(0, SizeOfHostFile(file, size));
  EXPECT_EQ(10, size);
  ASSERT_EQ(0, SeekHostFile(file, 4));
  char buffer[4];
  size_t got = 0;
  ASSERT_EQ(0, ReadHostFile(file, buffer, got));
  EXPECT_EQ("4567", std::string(buffer, got));
  ASSERT_EQ(0, TellHostFile(file, at));
  // Seek to 4 plus 4 bytes read gives 8.
  EXPECT_EQ(8, at);
  ASSERT_EQ(0, TruncateHostFile(file, 6));
  // Truncating does not move the offset, which is still 8. Reading at exactly the new end must
  // give no error and 0 bytes, which is how end of file is reported.
  ASSERT_EQ(0, SeekHostFile(file, 6));
  ASSERT_EQ(0, ReadHostFile(file, buffer, got));
  EXPECT_EQ(0u, got);
  file.Close();
  // A new descriptor starts at offset 0, but O_APPEND puts each write at the end, so "ab" follows
  // "012345" instead of replacing "01".
  ASSERT_EQ(0, OpenHostFile(dir / "f.dat", OpenMode::Append, file));
  ASSERT_EQ(0, WriteHostFile(file, "ab"));
  file.Close();
  std::string bytes;
  EXPECT_EQ(0, ReadWholeFile(dir / "F.DAT", bytes));
  EXPECT_EQ("012345ab", bytes);
  EXPECT_EQ(kErrFileNotFound, ReadWholeFile(dir / "none", bytes));
  HostFile closed;
  // A file never opened is refused before write is reached.
  EXPECT_EQ(kErrInvalidHandle, WriteHostFile(closed, "x"));
}

// The size the open saw goes with the descriptor: moved with it, gone with
// its close, and what a reader of the file counts on.
TEST(HostFile, KeepsTheSizeItWasOpenedWith) {
  ScratchDir dir;
  dir.Write("list.txt", "one\r\ntwo\r\n");
  HostFile file;
  // -1 stands for no known size, which keeps it apart from an empty file's 0.
  EXPECT_EQ(-1, file.SizeWhenOpened());
  ASSERT_EQ(0, OpenHostFile(dir / "LIST.TXT", OpenMode::Read, file));
  EXPECT_EQ(10, file.SizeWhenOpened());
  HostFile moved(std::move(file));
  EXPECT_EQ(10, moved.SizeWhenOpened());
  // Reading the moved-from file is intended: the move resets its size to -1 along with its
  // descriptor, so its destructor does not close what moved now owns.
  EXPECT_EQ(-1, file.SizeWhenOpened());
  HostFile assigned;
  assigned = std::move(moved);
  EXPECT_EQ(10, assigned.SizeWhenOpened());
  ASSERT_EQ(0, assigned.Close());
  EXPECT_EQ(-1, assigned.SizeWhenOpened());
  ByteReader reader;
  ASSERT_EQ(0, reader.Open(dir / "list.txt"));
  EXPECT_EQ(10, reader.Size());
  reader.Close();
  // An empty file must give size 0 and an empty buffer, not an unknown size or an error.
  dir.Write("empty.txt", "");
  ASSERT_EQ(0, reader.Open(dir / "empty.txt"));
  EXPECT_EQ(0, reader.Size());
  std::string_view rest = reader.Buffered();
  EXPECT_TRUE(rest.empty());
}

TEST(WriteHostFile, FullDeviceIsDiskFull) {
  HostFile file;
  // On Linux /dev/full opens normally but fails each write with ENOSPC, which gives a full disk
  // without filling one.
  if (OpenHostFile("/dev/full", OpenMode::Create, file) != 0) GTEST_SKIP() << "no /dev/full";
  EXPECT_EQ(kErrDiskFull, WriteHostFile(file, "data"));
}

TEST(RenameHostFile, ReplacesTheTargetWhateverItsCase) {
  ScratchDir dir;
  dir.Write("Lists/allfiles.lst", "old list");
  dir.Write("Lists/ALLFILES.A$$", "new list");
  // The target exists as allfiles.lst. The look-up has to return that spelling, or rename would
  // add a second file beside it and leave the old list in place.
  ASSERT_EQ(0, RenameHostFile(dir / "LISTS/ALLFILES.A$$", dir / "LISTS/ALLFILES.LST"));
  EXPECT_EQ("new list", ReadFileBytes(dir / "Lists/allfiles.lst"));
  EXPECT_FALSE(testing::PathExists(dir / "Lists/ALLFILES.A$$"));
  EXPECT_EQ(kErrFileNotFound, RenameHostFile(dir / "LISTS/GONE.A$$", dir / "LISTS/X.LST"));
  EXPECT_EQ(kErrPathNotFound, RenameHostFile(dir / "LISTS/ALLFILES.LST", dir / "NODIR/X.LST"));
  // No entry has this name in any letter case, so the new file takes the spelling given, while
  // lists/ still resolves to Lists.
  EXPECT_EQ(0, RenameHostFile(dir / "LISTS/ALLFILES.LST", dir / "lists/Renamed.Lst"));
  EXPECT_EQ("new list", ReadFileBytes(dir / "Lists/Renamed.Lst"));
}

TEST(DeleteHostFile, DeletesAndReports) {
  ScratchDir dir;
  dir.Write("Out/Missing.Txt", "x");
  dir.MakeDir("Out/Dir");
  EXPECT_EQ(0, DeleteHostFile(dir / "OUT/MISSING.TXT"));
  EXPECT_FALSE(testing::PathExists(dir / "Out/Missing.Txt"));
  // The directory is still there, so the same call now reports a missing file; the next one, below
  // a missing directory, reports a missing path.
  EXPECT_EQ(kErrFileNotFound, DeleteHostFile(dir / "OUT/MISSING.TXT"));
  EXPECT_EQ(kErrPathNotFound, DeleteHostFile(dir / "NONE/MISSING.TXT"));
  // unlink refuses a directory with EISDIR on Linux, which becomes access denied.
  EXPECT_EQ(kErrAccessDenied, DeleteHostFile(dir / "OUT/DIR"));
}

TEST(MakeHostDirectory, MakesOneLevel) {
  ScratchDir dir;
  dir.MakeDir("Base");
  EXPECT_EQ(0, MakeHostDirectory(dir / "BASE/NEW"));
  EXPECT_TRUE(IsDirectory(dir / "Base/NEW"));
  // The entry is NEW on disk; asking for new must find it, so that mkdir fails with EEXIST instead
  // of making a second directory.
  EXPECT_EQ(kErrFileExists, MakeHostDirectory(dir / "base/new"));
  EXPECT_EQ(kErrPathNotFound, MakeHostDirectory(dir / "NONE/NEW"));
}

TEST(FreeSpaceOf, KnownForExistingAndFutureNames) {
  ScratchDir dir;
  EXPECT_GT(FreeSpaceOf(dir.Path().string()), 0);
  // Nothing below the scratch directory exists, so statvfs fails and the path is cut back one
  // component at a time (made.lst, yet, not) until an existing directory answers.
  EXPECT_GT(FreeSpaceOf(dir / "not/yet/made.lst"), 0);
  // Cleared so that a value in the caller's environment cannot decide the result for P:. The
  // failure is -1, since 0 would read as a full disk.
  unsetenv("TARVEL_DRIVE_P");
  EXPECT_EQ(-1, FreeSpaceOf("P:\\"));
}

TEST(FreeSpaceOfFile, AnOpenFileIsAskedThroughItsDescriptor) {
  ScratchDir dir;
  HostFile file;
  EXPECT_EQ(-1, FreeSpaceOfFile(file));
  ASSERT_EQ(0, OpenHostFile(dir / "LIST.TXT", OpenMode::Create, file));
  const int64_t through_file = FreeSpaceOfFile(file);
  const int64_t through_path = FreeSpaceOf(dir / "LIST.TXT");
  EXPECT_GT(through_file, 0);
  // The same file system: the two answers differ only by what others wrote meanwhile.
  EXPECT_LT(std::abs(through_file - through_path), int64_t(1) << 30);
  file.Close();
  // Close() resets the descriptor to -1, so the closed file is refused before fstatvfs is called.
  EXPECT_EQ(-1, FreeSpaceOfFile(file));
}

}  // namespace
}  // namespace tarvel
