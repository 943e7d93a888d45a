#pragma once
// bench_smf --import-dialog: the import as "Start reading" runs it in the
// MIDI import dialog (offscreen), its log and gauge included.

#include <string>

// Prints dialog_import_ms (and its processor time and log lines) for the
// file; 0 when it was read, 1 otherwise.  With cancelAfterMs >= 0 Cancel
// is pressed that long after the start: cancel_ms is the time from then to
// the read's end, import_faults the pages the read touched first until
// then, free_ms the time the cancelled song takes to go, rss_mb_before and
// rss_mb_after the resident memory before the read and once the cancelled
// song is gone (exit status 0 when it was cancelled).
int RunImportDialog(int argc, char** argv, const std::string& path, int cancelAfterMs = -1);
