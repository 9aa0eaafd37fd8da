// read_ahead.h -- Area directories read by worker threads before the lister reaches them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "listing/directory_index.h"

namespace tarvel {

/// The threads of the list pass: TARVEL_THREADS (1 to 64) when set, else
/// the machine's cores, at most 8. One thread lists every area by itself;
/// with more, all but the lister's own read directories ahead.
unsigned ListPassThreads();

/// Starts the read-ahead workers for a run (none for one thread) and stops
/// and joins them again when it goes out of scope, however the run ends.
class DirectoryReadAhead {
 public:
  DirectoryReadAhead();
  ~DirectoryReadAhead();
  DirectoryReadAhead(const DirectoryReadAhead&) = delete;
  DirectoryReadAhead& operator=(const DirectoryReadAhead&) = delete;
};

/// How many areas may be read ahead of the one being listed (0 when the
/// run has no workers).
size_t ReadAheadDepth();

/// Asks for the directory of an upcoming area to be read ahead. Tickets
/// grow from area to area; a later Take for a higher ticket drops the
/// reads of the areas in between (areas that turned out not to be listed).
void QueueDirectoryRead(uint32_t ticket, std::string directory);

/// Gives `index` the directory of the area with this ticket: what a worker
/// read, unless this program has changed the directory since the read was
/// asked for (a list written there, FILES.BBS rewritten), in which case, or
/// when nothing was read ahead, it is read now. Every area thus sees its
/// directory exactly as a run in one thread would.
void TakeDirectoryIndex(uint32_t ticket, std::string_view directory, DirectoryIndex& index);

}  // namespace tarvel
