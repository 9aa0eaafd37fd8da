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
  std::vector<FoundEntry> entries_;
  std::vector<std::string> upper_;  // upper-cased names, same order as entries_
  // Open addressing by the hash of the upper-cased name: entry number + 1,
  // 0 for a free slot. Entries of one name lie along the probe sequence in
  // directory order, as they were put in in that order.
  std::vector<uint32_t> slots_;
  std::string key_;
  DirectoryStamp stamp_;
};

}  // namespace tarvel
