// host.h -- The host layer: files, directories, processes, clock and terminal.
//
// Every other folder speaks in OS/2 terms (drive letters, backslashes, DOS
// packed dates, DOS error numbers); only the implementation behind this
// header turns them into host calls. Paths given here may be in OS/2 form
// ("C:\PB\FILES\UTILS.ZIP", drive letters mapped by TARVEL_DRIVE_<letter>),
// relative ("FILES.BBS", against the host working directory) or native
// ("/srv/bbs/files/"). "\" and "/" both separate components, and every
// component resolves to the entry on disk without regard to letter case
// (an exact match wins).
//
// Functions that can fail return an OS/2 style error number (0 = success):
// the callers show it after " (#" and choose the exit code.
#pragma once

// One header per concern; this one gives them all.
#include "platform/host_directories.h"
#include "platform/host_files.h"
#include "platform/host_processes.h"
#include "platform/host_terminal.h"
#include "platform/host_time.h"
