// list_archiving.h -- Packs the finished lists with the configured archivers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "util/config_record.h"

namespace tarvel {

/// What one archiver run works with, each name already in the form it takes
/// in a command text.
struct PackJob {
  Archiver Kind = Archiver::None;
  bool SelfExtracting = false;
  std::string Base;            // the archive's directory and name, no extension
  std::string Archive;         // the archive made by the pack command (Base + its extension)
  std::string ResponseName;    // the response file, without directory
  std::vector<std::string> Items;  // the response file's lines (one UC2 command each)
};

/// One step of packing: a command line to run, or deleting the archive once
/// its self-extracting form is made.
struct PackStep {
  bool DeleteArchive = false;
  std::string Command;
};

/// The archive extension of an archiver (".ZIP"; empty for none).
std::string ArchiveExtension(Archiver archiver);

/// The steps that pack one list, in order.
std::vector<PackStep> PlanPackSteps(const PackJob& job);

/// Packs each wanted list (allfiles first) that has an archiver, in the
/// list's directory, through a response file; the lists were moved to their
/// final names before.
void PackLists();
/// Number of archives made by PackLists in this run.
int ArchivesMade();

}  // namespace tarvel
