// directory_index_test.cpp -- Looking listed names up in a directory read once.
#include "listing/directory_index.h"

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "test_support.h"

namespace tarvel {
namespace {

using testing::ScratchDir;

/// A name looked up in an index, and the entry's name it must find (nullptr: none).
struct LookUp {
  const char* name;
  const char* found;
};

void ExpectLookUps(DirectoryIndex& index, std::span<const LookUp> cases) {
  for (const LookUp& c : cases) {
    const FoundEntry* entry = index.Find(c.name);
    if (c.found == nullptr) {
      EXPECT_EQ(nullptr, entry) << c.name;
    } else {
      ASSERT_NE(nullptr, entry) << c.name;
      EXPECT_EQ(c.found, entry->Name) << c.name;
    }
  }
}

TEST(DirectoryIndex, FindsNamesAsADirectorySearchWould) {
  ScratchDir dir;
  dir.Write("area/Utils.ZIP", "12345");
  dir.Write("area/utils.zip", "1");
  dir.Write("area/README.TXT", "abc");
  dir.Write("area/notes.txt", "abcd");
  dir.MakeDir("area/SUB");
  dir.Write("other.zip", "x");
  DirectoryIndex index;
  ASSERT_EQ(0, index.Read(dir / "area"));
  EXPECT_EQ(5u, index.Size());

  const LookUp cases[] = {
      {"utils.zip", "utils.zip"},    // the exact spelling wins
      {"Utils.ZIP", "Utils.ZIP"},
      {"readme.txt", "README.TXT"},  // letter case does not matter
      {"README.TXT", "README.TXT"},
      {"sub", "SUB"},                // directories count
      {"NOPE.ZIP", nullptr},
      {"README", nullptr},
      {"", nullptr},
      {"..\\OTHER.ZIP", nullptr},    // a listed name never leaves the directory
      {"../other.zip", nullptr},
      {"READ*.*", "README.TXT"},
      {"*.XYZ", nullptr},
      {"NOTES.T?T", "notes.txt"},
  };
  ExpectLookUps(index, cases);
  // Neither spelling is exact: one of the two, with its own size.
  const FoundEntry* either = index.Find("UTILS.ZIP");
  ASSERT_NE(nullptr, either);
  EXPECT_EQ(either->Name == "Utils.ZIP" ? 5u : 1u, either->Size);
  // A wildcard takes the first match in directory order.
  const FoundEntry* first = index.Find("*.TXT");
  ASSERT_NE(nullptr, first);
  EXPECT_TRUE(first->Name == "README.TXT" || first->Name == "notes.txt");
}

// Only the ASCII letters fold; the bytes just outside them, CP437 letters
// and the bytes past the sixteenth of a long name count as they are.
TEST(DirectoryIndex, FoldsOnlyAsciiLettersInNamesOfAnyLength) {
  ScratchDir dir;
  for (const char* name : {"at@.zip", "br[.zip", "gr`.zip", "cu{.zip", "\x81" "ber.zip", "\x9a.txt",
                           "A_Long_File_Name_One.zip", "A_Long_File_Name_Two.zip", "Sixteen_Bytes.ab", "x", "Eight.ab"})
    dir.Write(std::string("area/") + name, name);
  DirectoryIndex index;
  ASSERT_EQ(0, index.Read(dir / "area"));
  const LookUp cases[] = {
      {"AT@.ZIP", "at@.zip"},
      {"AT`.ZIP", nullptr},  // '`' is no lower-case '@'
      {"BR[.ZIP", "br[.zip"},
      {"BR{.ZIP", nullptr},  // '{' is no lower-case '['
      {"GR`.ZIP", "gr`.zip"},
      {"GR@.ZIP", nullptr},
      {"CU{.ZIP", "cu{.zip"},
      {"CU[.ZIP", nullptr},
      {"\x81" "BER.ZIP", "\x81" "ber.zip"},
      {"\x9a.TXT", "\x9a.txt"},
      {"\x81.TXT", nullptr},  // no folding between CP437 letters
      {"A_LONG_FILE_NAME_TWO.ZIP", "A_Long_File_Name_Two.zip"},
      {"a_long_file_name_one.zip", "A_Long_File_Name_One.zip"},
      {"A_LONG_FILE_NAME_THREE.ZIP", nullptr},
      {"A_LONG_FILE_NAME_", nullptr},
      {"SIXTEEN_BYTES.AB", "Sixteen_Bytes.ab"},
      {"SIXTEEN_BYTES.A", nullptr},
      {"X", "x"},
      {"EIGHT.AB", "Eight.ab"},
      {"EIGHT.A", nullptr},
      {"A_LONG_FILE_NAME_T*.ZIP", "A_Long_File_Name_Two.zip"},  // a wildcard past the key
      {"SIXTEEN_B?TES.AB", "Sixteen_Bytes.ab"},
      {"?", "x"},
  };
  ExpectLookUps(index, cases);
}

// Names alike but for their case, among many other names: the exact
// spelling wins wherever it stands, a name without twins is found in any
// case, and long names that start alike each keep their own entry.
TEST(DirectoryIndex, WeighsSpellingsOnlyAmongTwins) {
  ScratchDir dir;
  for (const char* name : {"Twin.zip", "TWIN.ZIP", "twin.zip", "Single.arj", "Long_Name_Alike_1.zip",
                           "LONG_NAME_ALIKE_2.ZIP", "long_name_alike_1.ZIP"})
    dir.Write(std::string("area/") + name, name);
  for (int i = 0; i < 300; ++i) dir.Write("area/F" + std::to_string(i) + ".DAT", "x");
  DirectoryIndex index;
  ASSERT_EQ(0, index.Read(dir / "area"));
  const LookUp cases[] = {
      {"twin.zip", "twin.zip"},
      {"TWIN.ZIP", "TWIN.ZIP"},
      {"Twin.zip", "Twin.zip"},
      {"single.ARJ", "Single.arj"},
      {"SINGLE.ARJ", "Single.arj"},
      {"long_name_alike_2.zip", "LONG_NAME_ALIKE_2.ZIP"},
      {"Long_Name_Alike_1.zip", "Long_Name_Alike_1.zip"},
      {"long_name_alike_1.ZIP", "long_name_alike_1.ZIP"},
      {"LONG_NAME_ALIKE_3.ZIP", nullptr},
      {"f299.dat", "F299.DAT"},
      {"F300.DAT", nullptr},
  };
  ExpectLookUps(index, cases);
  const FoundEntry* either = index.Find("TWIN.zip");
  ASSERT_NE(nullptr, either);
  EXPECT_TRUE(either->Name == "Twin.zip" || either->Name == "TWIN.ZIP" || either->Name == "twin.zip") << either->Name;
}

TEST(DirectoryIndex, NextDirectoryReplacesThePrevious) {
  ScratchDir dir;
  dir.Write("a/ONE.ZIP", "1");
  dir.Write("a/TWO.ZIP", "22");
  dir.Write("b/THREE.ZIP", "333");
  DirectoryIndex index;
  ASSERT_EQ(0, index.Read(dir / "a"));
  ASSERT_NE(nullptr, index.Find("two.zip"));
  ASSERT_EQ(0, index.Read(dir / "b"));
  EXPECT_EQ(nullptr, index.Find("ONE.ZIP"));
  EXPECT_EQ(nullptr, index.Find("TWO.ZIP"));
  ASSERT_NE(nullptr, index.Find("three.zip"));
  EXPECT_EQ(3u, index.Find("three.zip")->Size);
  // A directory that cannot be read leaves nothing behind.
  EXPECT_NE(0, index.Read(dir / "missing"));
  EXPECT_EQ(0u, index.Size());
  EXPECT_EQ(nullptr, index.Find("THREE.ZIP"));
}

}  // namespace
}  // namespace tarvel
