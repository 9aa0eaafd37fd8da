// area_listing_common.h -- Steps the FILES.BBS and the file-database listers share.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "areas/area_record.h"
#include "listing/run_outputs.h"

namespace tarvel {

/// Before an area: a list drive with 500000 bytes or less free ends the run
/// (405 for the allfiles drive, 406 for the newfiles drive).
void CheckListDriveSpace(ListFiles& lists);

/// Shows "(nnn%)" for a position in a file of `size` bytes when the rounded
/// percentage differs from `shown_percent` (which it then becomes).
void ShowAreaProgress(int64_t position, int64_t size, int& shown_percent);

/// The rounded percentage (0 to 100) of a position in a file of `size`
/// bytes, and the positions [From, To) that show the same percentage.
struct PercentWindow {
  int Percent = 0;
  int64_t From = 0;
  int64_t To = 0;
};
PercentWindow PercentWindowAt(int64_t position, int64_t size);
/// The end of an area on screen: "(100%)" (or the status given), the end of
/// the log line, and the run totals on the totals row.
void ShowAreaDone(std::string_view status = "(100%)");
/// The warning for an area whose list exists but cannot be read; the area
/// is listed as an empty one, so the run goes on.
std::string UnreadableListWarning(const AreaRecord& area, int os_error);

/// Adds a byte count to a signed 32-bit total, wrapping as the total would
/// rather than overflowing.
void AddToByteCount(int32_t& total, int64_t bytes);

/// What the accounting of a listed entry decided.
struct EntryVerdict {
  bool New = false;        // goes into the newfiles list (counted in the new totals)
  bool Announced = false;  // goes into the announcement
};
/// The accounting of an entry found on disk, the same for both listers:
/// counts it into the area's and the run's totals; it is new when the
/// newfiles list is written and the file is at most NEWDAYS old (then it is
/// counted into the new totals and marks the area as having new files), and
/// announced when its date is in the announcement window and the area is
/// announced. The announced totals are counted by StartAnnouncedEntry.
EntryVerdict CountListedEntry(AreaState& area, int64_t size, int64_t stamp);
/// True when a file of this date is at most NEWDAYS old.
bool WithinNewDays(int64_t stamp);

/// True when the area's entries go into the packet (PKTPATH set, area not
/// excluded from announcements).
bool AreaAnnounced(const AreaFlags& flags);
/// Opens one announced entry: the message split when the current message
/// has reached MAXMESSAGESIZE x 1000 bytes (with the lister's tear line),
/// the area heading before the area's first entry, and the entry counted in
/// the area's and the run's announced totals.
void StartAnnouncedEntry(AnnounceState& announce, AreaState& area, std::string_view tear_line, int64_t size);
/// Ends the text with CR and writes it into the packet (counted there).
void WriteAnnounceLine(AnnounceState& announce, std::string& text);

/// The area tails: the allfiles list's when it is enabled, the newfiles
/// list's when it is enabled and the area has new files.
void WriteAreaTails(RunOutputs& out, const AreaState& area);

}  // namespace tarvel
