// announce_state_fuzz.cpp -- Fuzz entry point: damaged ANNOUNCE.TVL and MSGID.TVL state files.
//
// The input gives a configuration name, a moment, a current serial and the
// old state file. Reading it must not fail; rewriting it with the moment
// must read back that very moment, and a damaged serial file must still
// give serials that never run backwards.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "announce/announce_state.h"
#include "announce/message_serial.h"
#include "announce/packet.h"
#include "fuzz_support.h"

namespace {

using namespace tarvel;

void Require(bool condition) {
  if (!condition) std::abort();
}

// A name the program can have for its configuration: a full path, so no
// line ends in it and it does not start with a blank.
bool UsableName(std::string_view name) {
  return !name.empty() && name.front() != ' ' && name.find_first_of("\r\n\x1A") == std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzzing::FuzzDir dir("state");
  static const bool env_set = setenv("TARVEL_STATE_DIR", dir.Path().c_str(), 1) == 0;
  Require(env_set);
  fuzzing::InputBytes input{std::string_view(reinterpret_cast<const char*>(data), size)};
  const int32_t moment = int32_t(input.Long() & 0x7FFFFFFFu);
  const int32_t fallback = int32_t(input.Long());
  const uint32_t now_serial = input.Long();
  const std::string_view serial_file = input.Take(input.Byte() % 16);
  std::string name(input.Piece());
  if (!UsableName(name)) name = "C:\\TARVEL\\TARVEL.CTL";
  const std::string_view old_state = input.Rest;

  dir.Write("ANNOUNCE.TVL", old_state);
  AnnounceState announce;
  (void)ReadAnnounceSince(name, fallback);
  WriteAnnounceState(announce, name, moment);
  Require(ReadAnnounceSince(name, fallback) == moment);
  // Written once more, the file reads the same.
  WriteAnnounceState(announce, name, moment);
  Require(ReadAnnounceSince(name, fallback) == moment);

  dir.Write("MSGID.TVL", serial_file);
  const uint32_t first = NextMessageSerial(announce, now_serial);
  Require(first >= now_serial);
  if (first != UINT32_MAX) Require(NextMessageSerial(announce, now_serial) > first);
  RecordLastMessageSerial(announce);
  return 0;
}
