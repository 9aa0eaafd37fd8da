// directory_index.cpp -- One area's download directory, read once and looked up by name.
#include "listing/directory_index.h"

#include <algorithm>

namespace tarvel {

namespace {

void UpperInto(std::string& out, std::string_view name) {
  out.assign(name);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  }
}

}  // namespace

int DirectoryIndex::Read(std::string_view directory) {
  order_.clear();
  int error = ReadDirectoryEntries(directory, entries_, stamp_);
  if (error != 0) {
    entries_.clear();
    return error;
  }
  if (upper_.size() < entries_.size()) upper_.resize(entries_.size());
  for (size_t i = 0; i < entries_.size(); ++i) {
    UpperInto(upper_[i], entries_[i].Name);
    order_.push_back(uint32_t(i));
  }
  std::sort(order_.begin(), order_.end(), [this](uint32_t a, uint32_t b) {
    int cmp = upper_[a].compare(upper_[b]);
    return cmp != 0 ? cmp < 0 : a < b;
  });
  return 0;
}

const FoundEntry* DirectoryIndex::Find(std::string_view name) {
  if (name.empty()) return nullptr;
  if (name.find_first_of("*?") != std::string_view::npos) {
    for (const FoundEntry& entry : entries_) {
      if (MatchesDosPattern(name, entry.Name)) return &entry;
    }
    return nullptr;
  }
  UpperInto(key_, name);
  auto first = std::lower_bound(order_.begin(), order_.end(), key_,
                                [this](uint32_t i, const std::string& key) { return upper_[i] < key; });
  if (first == order_.end() || upper_[*first] != key_) return nullptr;
  for (auto it = first; it != order_.end() && upper_[*it] == key_; ++it) {
    if (entries_[*it].Name == name) return &entries_[*it];
  }
  return &entries_[*first];
}

}  // namespace tarvel
