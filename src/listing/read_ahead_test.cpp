// read_ahead_test.cpp -- The thread count and the read-ahead of area directories.
#include "listing/read_ahead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "platform/host.h"
#include "test_support.h"

namespace tarvel {
namespace {

using testing::ScopedEnv;
using testing::ScratchDir;

TEST(ListPassThreads, TakesTheSettingOrTheCoresUpToEight) {
  const unsigned fallback = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  struct Case {
    const char* value;
    unsigned threads;
  } cases[] = {
      {"1", 1}, {"3", 3}, {"64", 64}, {"012", 12},
      // Nothing usable: the default, never a stopped run.
      {"0", fallback}, {"65", fallback}, {"-2", fallback}, {"four", fallback}, {"4 ", fallback}, {"", fallback},
  };
  for (const Case& c : cases) {
    ScopedEnv threads("TARVEL_THREADS", c.value);
    EXPECT_EQ(c.threads, ListPassThreads()) << "'" << c.value << "'";
  }
}

// What a worker read ahead is used unless the program changed the folder
// since; then the folder is read again at its turn. Reads asked for areas
// that were passed over are dropped.
TEST(TakeDirectoryIndex, ReadsAgainAFolderTheProgramChangedSince) {
  ScratchDir dir;
  dir.Write("A/one.zip", "1");
  dir.Write("B/two.zip", "2");
  ScopedEnv threads("TARVEL_THREADS", "3");
  DirectoryReadAhead workers;
  ASSERT_GT(ReadAheadDepth(), 0u);
  QueueDirectoryRead(1, dir / "A/");
  QueueDirectoryRead(2, dir / "B/");
  QueueDirectoryRead(3, dir / "A/");
  DirectoryIndex index;
  TakeDirectoryIndex(1, dir / "A/", index);
  ASSERT_NE(nullptr, index.Find("ONE.ZIP"));
  EXPECT_EQ(nullptr, index.Find("NEW.ZIP"));
  // Area 2 is not listed; area 3 lists A again after the program wrote
  // there (once the workers have had time to read it ahead).
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  HostFile file;
  ASSERT_EQ(0, OpenHostFile(dir / "A/new.zip", OpenMode::Create, file));
  ASSERT_EQ(0, WriteHostFile(file, "grown"));
  TakeDirectoryIndex(3, dir / "A/", index);
  const FoundEntry* added = index.Find("NEW.ZIP");
  ASSERT_NE(nullptr, added);
  EXPECT_EQ(5u, added->Size);
  // A ticket nobody asked for, or another folder under a ticket, reads now.
  TakeDirectoryIndex(9, dir / "B/", index);
  EXPECT_NE(nullptr, index.Find("TWO.ZIP"));
}

}  // namespace
}  // namespace tarvel
