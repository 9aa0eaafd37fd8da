// announce_globals.cpp -- The announcement state of the run.
#include "announce/packet.h"

namespace tarvel {

AnnounceState Announce;

}  // namespace tarvel
