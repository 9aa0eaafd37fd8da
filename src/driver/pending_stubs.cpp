// pending_stubs.cpp -- Weak stand-ins for functions whose subsystems are still being built.
// A real definition anywhere in the program replaces its stand-in here.
#include <string>
#include <vector>

#include "announce/packet.h"
#include "areas/area_record.h"
#include "areas/area_source.h"
#include "config/config_reader.h"
#include "config/config_record.h"
#include "config/selection.h"
#include "console/screen.h"
#include "driver/announce_state.h"
#include "driver/exit_procedure.h"
#include "driver/list_files.h"
#include "driver/run.h"
#include "driver/run_state.h"
#include "fs/file_helpers.h"
#include "fs/output_file.h"
#include "fs/text_reader.h"
#include "listing/files_bbs_lister.h"
#include "listing/side_outputs.h"
#include "platform/host.h"
#include "render/line_writers.h"
#include "render/templates.h"
#include "util/datetime.h"
#include "util/text.h"

#define WEAK __attribute__((weak))

namespace tarvel {

// config
WEAK void ReadConfiguration(std::string&) {}
WEAK void ApplyBbsTypeLimits() {}
WEAK void ApplyAreaList(std::string_view, bool, unsigned, int) {}
WEAK void ApplyGroupList(std::string_view, bool, unsigned, int) {}
// Every name gives the same hash, so areas cannot be told apart by it while this is in use.
WEAK uint32_t AreaNameHash(std::string_view) { return 0; }
WEAK void ClassifyArea(uint32_t, const AreaGroups&, uint8_t) {}

// areas
WEAK void OpenAreaSource() {}
WEAK bool AreaSourceOpen() { return false; }
WEAK void ReadNextArea() {}
// Must stay false while ReadNextArea does nothing, because a loop that reads until no area is left
// would otherwise never end.
WEAK bool MoreAreas() { return false; }
WEAK int AreaProgress() { return 100; }
// ProcessArea returns early on NoPath, before an area is counted or listed.
WEAK AreaUsability CheckAreaUsable() { return AreaUsability::NoPath; }
WEAK void ReleaseAreaNameTable() {}
WEAK void ResetAreaSource() {}

// render and lists
WEAK bool ListEnabled(ListKind) { return false; }
WEAK void WriteListLine(ListKind, std::string_view) {}
WEAK void WriteAreaLine(ListKind, std::string_view) {}
WEAK void ReplaceMacro(std::string&, std::string_view, std::string_view) {}
WEAK void ExpandMacros(std::string&, ListKind) {}
WEAK void WriteAreaHeader(ListKind, std::string_view, std::string_view, int) {}
WEAK void WriteAreaTail(ListKind, std::string_view, std::string_view, int) {}
WEAK void WriteListHeader(ListKind) {}
WEAK void WriteListEnd(ListKind) {}
WEAK void OpenListFiles() {}
WEAK void CloseListFile(ListKind) {}
// RemoveLeftovers asks ListEnabled first, so the empty name is not used to search for files.
WEAK std::string TemporaryListName(ListKind) { return {}; }
WEAK void MoveListsToFinalNames() {}

// listing
WEAK void ListFilesBbsArea() {}
WEAK void AbortCleanup() {}
WEAK void OpenSideOutputs() {}
WEAK void WriteFreqLine(std::string_view) {}
WEAK void AppendMissingLine(std::string_view, std::string_view, uint16_t, std::string_view) {}
WEAK void AppendFilesIdxRecord(std::string_view, uint16_t) {}
WEAK void OfferTopDownload(std::string_view, uint32_t, std::string_view) {}
WEAK void CloseSideOutputs() {}
WEAK void AbortSideOutputs() {}

// announce
WEAK void CreatePacket() {}
WEAK void WriteMessageHeader() {}
WEAK void SplitMessage() {}
WEAK void WriteAnnounceHeading(std::string_view) {}
WEAK void WriteAnnounceFooter(double, int32_t) {}
WEAK void WriteAnnounceText(std::string_view) {}
WEAK void FinishPacket() {}
WEAK void AbortPacket() {}
// Handing back the fallback keeps the start time the caller worked out from DEFAULTNEWDAYS.
WEAK int32_t ReadAnnounceSince(const std::string&, int32_t fallback) { return fallback; }
WEAK void WriteAnnounceState(const std::string&, int32_t) {}

}  // namespace tarvel

namespace tarvel {
WEAK void RunTarvel(std::span<const std::string>) {}
WEAK int RunExitProcedure(int code) { return ProcessStatusOf(code); }
// 256 has low 8 bits of 0 and gives 255, while 430 gives 174.
WEAK int ProcessStatusOf(int code) { return code == 0 ? 0 : ((code & 0xFF) ? (code & 0xFF) : 255); }
// Empty is also the text of code 0, so only the status tells an error from success here.
WEAK std::string ExitMessageText(int) { return {}; }
}  // namespace tarvel
