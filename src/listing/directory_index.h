// directory_index.h -- One area's download directory, read once and looked up by name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"

namespace tarvel {

/// The entries of one directory with an index by upper-cased name. The
/// buffers are kept from area to area, so reading the next directory only
/// reuses memory that one area needed.
class DirectoryIndex {
 public:
  /// Reads the directory (every entry, of any attribute). A directory that
  /// cannot be read gives an empty index and its error number.
  int Read(std::string_view directory);
  /// Which directory the last Read listed (0/0 when it failed).
  const DirectoryStamp& Stamp() const { return stamp_; }
  /// The entry a directory search for `name` would find: letter case does
  /// not matter (an entry spelt exactly like the name wins over other
  /// spellings, otherwise the first in directory order); a name holding * or
  /// ? matches as a pattern, first match in directory order. Null when none.
  const FoundEntry* Find(std::string_view name);
  size_t Size() const { return entries_.size(); }

 private:
  /// A name upper-cased into two words (its first 16 bytes, zero-padded)
  /// and its length (the two make equal keys for equal names); longer names keep the rest of their upper-cased form
  /// in `long_upper_`.
  struct NameKey {
    uint64_t Word[2] = {0, 0};
    uint32_t Length = 0;
    // Another entry of the directory has the same key (a case-twin, or a
    // long name that starts alike): a look-up must then weigh the spellings.
    bool Twin = false;
    bool operator==(const NameKey& other) const {
      return Word[0] == other.Word[0] && Word[1] == other.Word[1] && Length == other.Length;
    }
  };
  static NameKey KeyOf(std::string_view name);
  /// True when the name (with its key) holds * or ?.
  static bool HoldsWildcards(const NameKey& key, std::string_view name);
  static size_t HashOf(const NameKey& key);
  bool SameName(uint32_t i, const NameKey& key, std::string_view name);
  void MakeIndex();

  std::vector<FoundEntry> entries_;
  std::vector<NameKey> keys_;  // same order as entries_
  // Open addressing by the hash of the key: entry number + 1, 0 for a free
  // slot. Entries of one name lie along the probe sequence in directory
  // order, as they were put in in that order.
  std::vector<uint32_t> slots_;
  std::string long_upper_, long_key_;
  bool indexed_ = false;  // slots_ and keys_ are made by the first look-up
  DirectoryStamp stamp_;
};

}  // namespace tarvel
