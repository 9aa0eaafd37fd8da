// directory_index.cpp -- One area's download directory, read once and looked up by name.
#include "listing/directory_index.h"

#include <cstring>

#include "util/text.h"

namespace tarvel {

namespace {

constexpr size_t kKeyBytes = 16;
constexpr uint64_t kOnes = 0x0101010101010101ull;

uint64_t Load8(const char* p) {
  uint64_t word;
  std::memcpy(&word, p, 8);
  return word;
}

/// Fewer than eight bytes as one little-endian word, zero-padded (the
/// loads of 4..7 bytes overlap, which ORs equal bytes).
uint64_t LoadShort(const char* p, size_t n) {
  uint64_t word = 0;
  if (n >= 4) {
    uint32_t head, tail;
    std::memcpy(&head, p, 4);
    std::memcpy(&tail, p + n - 4, 4);
    word = head | uint64_t(tail) << (8 * (n - 4));
  } else {
    for (size_t i = 0; i < n; ++i) word |= uint64_t(uint8_t(p[i])) << (8 * i);
  }
  return word;
}

/// The high bit of each zero byte of x (the lowest one exact, a borrow may
/// mark bytes above it).
uint64_t ZeroBytes(uint64_t x) { return (x - kOnes) & ~x; }

/// True when one of the sixteen key bytes is a * or a ? (which upper-casing
/// leaves as they are).
bool WordsHoldWildcards(const uint64_t (&word)[2]) {
  constexpr uint64_t kStars = '*' * kOnes, kMarks = '?' * kOnes;
  return ((ZeroBytes(word[0] ^ kStars) | ZeroBytes(word[0] ^ kMarks) | ZeroBytes(word[1] ^ kStars) |
           ZeroBytes(word[1] ^ kMarks)) &
          (0x80 * kOnes)) != 0;
}

void UpperInto(std::string& out, std::string_view name) {
  out.assign(name);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
}

}  // namespace

DirectoryIndex::NameKey DirectoryIndex::KeyOf(std::string_view name) {
  const char* p = name.data();
  const size_t n = name.size();
  NameKey key;
  if (n >= 8) {
    key.Word[0] = UpperCaseWord(Load8(p));
    // Bytes 8 to 15, loaded as the last eight bytes and shifted down.
    if (n >= kKeyBytes) key.Word[1] = UpperCaseWord(Load8(p + 8));
    else if (n > 8) key.Word[1] = UpperCaseWord(Load8(p + n - 8) >> (8 * (kKeyBytes - n)));
  } else {
    key.Word[0] = UpperCaseWord(LoadShort(p, n));
  }
  key.Length = uint32_t(n);
  return key;
}

bool DirectoryIndex::HoldsWildcards(const NameKey& key, std::string_view name) {
  if (WordsHoldWildcards(key.Word)) return true;
  return name.size() > kKeyBytes && name.find_first_of("*?", kKeyBytes) != std::string_view::npos;
}

size_t DirectoryIndex::HashOf(const NameKey& key) {
  uint64_t h = key.Word[0] * 0x9E3779B97F4A7C15ull ^ (key.Word[1] + key.Length) * 0xC2B2AE3D27D4EB4Full;
  return size_t(h ^ (h >> 29));
}

// Names longer than the key compare their upper-cased rest as well (rare
// on a BBS, whose names are DOS names).
bool DirectoryIndex::SameName(uint32_t i, const NameKey& key, std::string_view name) {
  if (!(keys_[i] == key)) return false;
  if (key.Length <= kKeyBytes) return true;
  UpperInto(long_upper_, entries_[i].Name);
  UpperInto(long_key_, name);
  return long_upper_ == long_key_;
}

int DirectoryIndex::Read(std::string_view directory) {
  slots_.clear();
  keys_.clear();
  indexed_ = false;
  int error = ReadDirectoryEntries(directory, entries_, stamp_);
  if (error != 0) entries_.clear();
  return error;
}

// The index is made by the first look-up, on the lister's thread: a worker
// reads the entries, and the lister walks them once in order (which its
// processor's cache takes in quickly) instead of chasing a table made in
// another processor's cache at every look-up.
void DirectoryIndex::MakeIndex() {
  indexed_ = true;
  size_t capacity = 16;
  while (capacity < entries_.size() * 2) capacity *= 2;
  slots_.assign(capacity, 0);
  const size_t mask = capacity - 1;
  keys_.reserve(entries_.size());
  for (size_t i = 0; i < entries_.size(); ++i) {
    NameKey& key = keys_.emplace_back(KeyOf(entries_[i].Name));
    size_t at = HashOf(key) & mask;
    for (; slots_[at] != 0; at = (at + 1) & mask) {
      NameKey& other = keys_[slots_[at] - 1];
      if (other == key) other.Twin = key.Twin = true;
    }
    slots_[at] = uint32_t(i + 1);
  }
}

const FoundEntry* DirectoryIndex::Find(std::string_view name) {
  if (name.empty()) return nullptr;
  const NameKey key = KeyOf(name);
  if (HoldsWildcards(key, name)) {
    for (const FoundEntry& entry : entries_) {
      if (MatchesDosPattern(name, entry.Name)) return &entry;
    }
    return nullptr;
  }
  if (!indexed_) MakeIndex();
  const size_t mask = slots_.size() - 1;
  const FoundEntry* first = nullptr;
  for (size_t at = HashOf(key) & mask; slots_[at] != 0; at = (at + 1) & mask) {
    const uint32_t i = slots_[at] - 1;
    if (!SameName(i, key, name)) continue;
    // The only entry of its key: no other spelling can be more exact.
    if (!keys_[i].Twin || entries_[i].Name == name) return &entries_[i];
    if (first == nullptr) first = &entries_[i];
  }
  return first;
}

}  // namespace tarvel
