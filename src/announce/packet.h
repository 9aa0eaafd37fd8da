// packet.h -- The FidoNet echomail packet that announces new files.
#pragma once

#include <cstdint>
#include <string_view>

namespace tarvel {

/// Announcement state of the run: the open packet, the message counter and size.
struct AnnounceState {
  bool Open = false;
  uint32_t MessageCount = 0;
  uint32_t MessageSize = 0;  // bytes of message text counted towards MAXMESSAGESIZE
};
extern AnnounceState Announce;

void CreatePacket();
void WriteMessageHeader();
/// Closes the current message with a tear line and opens the next part.
void SplitMessage();
void WriteAnnounceHeading(std::string_view area_name);
void WriteAnnounceFooter(double area_bytes, int32_t area_files);
/// Writes raw announcement text (CR line ends) into the packet and counts it.
void WriteAnnounceText(std::string_view text);
void FinishPacket();
/// For AbortCleanup: closes and deletes the packet.
void AbortPacket();

}  // namespace tarvel
