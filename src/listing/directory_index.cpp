// directory_index.cpp -- One area's download directory, read once and looked up by name.
#include "listing/directory_index.h"


namespace tarvel {

namespace {

/// Upper-cases `name` into `out` and gives the hash of the result (FNV-1a).
uint32_t UpperInto(std::string& out, std::string_view name) {
  out.resize(name.size());
  uint32_t hash = 2166136261u;
  for (size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    out[i] = c;
    hash = (hash ^ uint8_t(c)) * 16777619u;
  }
  return hash;
}

}  // namespace

int DirectoryIndex::Read(std::string_view directory) {
  slots_.clear();
  int error = ReadDirectoryEntries(directory, entries_, stamp_);
  if (error != 0) {
    entries_.clear();
    return error;
  }
  if (upper_.size() < entries_.size()) upper_.resize(entries_.size());
  size_t capacity = 16;
  while (capacity < entries_.size() * 2) capacity *= 2;
  slots_.assign(capacity, 0);
  const size_t mask = capacity - 1;
  for (size_t i = 0; i < entries_.size(); ++i) {
    size_t at = UpperInto(upper_[i], entries_[i].Name) & mask;
    while (slots_[at] != 0) at = (at + 1) & mask;
    slots_[at] = uint32_t(i + 1);
  }
  return 0;
}

const FoundEntry* DirectoryIndex::Find(std::string_view name) {
  if (name.empty()) return nullptr;
  bool pattern = false;
  for (char c : name) pattern = pattern || c == '*' || c == '?';
  if (pattern) {
    for (const FoundEntry& entry : entries_) {
      if (MatchesDosPattern(name, entry.Name)) return &entry;
    }
    return nullptr;
  }
  if (slots_.empty()) return nullptr;
  const size_t mask = slots_.size() - 1;
  const FoundEntry* first = nullptr;
  for (size_t at = UpperInto(key_, name) & mask; slots_[at] != 0; at = (at + 1) & mask) {
    const uint32_t i = slots_[at] - 1;
    if (upper_[i] != key_) continue;
    if (entries_[i].Name == name) return &entries_[i];
    if (first == nullptr) first = &entries_[i];
  }
  return first;
}

}  // namespace tarvel
