// packet_test_reader.h -- Test helper: reads a type 2+ packet back into its header and messages.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "util/bytes.h"

namespace tarvel::testing {

struct PacketMessage {
  uint16_t Type = 0, OrigNode = 0, DestNode = 0, OrigNet = 0, DestNet = 0, Attribute = 0, Cost = 0;
  std::string Date, To, From, Subject, Text;
};

struct ReadPacket {
  std::string Error;   // empty when the packet is well formed
  std::string Header;  // the 58 header bytes
  std::vector<PacketMessage> Messages;
};

/// Reads a packet the way a mail processor does: the 58-byte header, packed
/// messages (type 2, seven words, four zero-terminated texts within their
/// field limits, text up to its zero byte), and the two zero bytes at the end.
inline ReadPacket ReadPacketBytes(std::string_view bytes) {
  ReadPacket packet;
  if (bytes.size() < 58) {
    packet.Error = "short header";
    return packet;
  }
  packet.Header = std::string(bytes.substr(0, 58));
  size_t at = 58;
  auto text = [&](size_t limit, std::string& out) {
    size_t nul = bytes.find('\0', at);
    if (nul == std::string_view::npos || nul - at >= limit) return false;
    out = std::string(bytes.substr(at, nul - at));
    at = nul + 1;
    return true;
  };
  for (;;) {
    if (at + 2 > bytes.size()) {
      packet.Error = "no end of packet";
      return packet;
    }
    uint16_t type = ReadLittleWord(bytes, at);
    if (type == 0) {
      if (at + 2 != bytes.size()) packet.Error = "bytes after the end of the packet";
      return packet;
    }
    if (type != 2 || at + 14 > bytes.size()) {
      packet.Error = "bad message type at " + std::to_string(at);
      return packet;
    }
    PacketMessage m;
    m.Type = type;
    m.OrigNode = ReadLittleWord(bytes, at + 2);
    m.DestNode = ReadLittleWord(bytes, at + 4);
    m.OrigNet = ReadLittleWord(bytes, at + 6);
    m.DestNet = ReadLittleWord(bytes, at + 8);
    m.Attribute = ReadLittleWord(bytes, at + 10);
    m.Cost = ReadLittleWord(bytes, at + 12);
    at += 14;
    if (!text(20, m.Date) || !text(36, m.To) || !text(36, m.From) || !text(72, m.Subject) ||
        !text(bytes.size(), m.Text)) {
      packet.Error = "bad message texts in message " + std::to_string(packet.Messages.size() + 1);
      return packet;
    }
    packet.Messages.push_back(std::move(m));
  }
}

}  // namespace tarvel::testing
