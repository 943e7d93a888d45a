#pragma once
// bench_smf --import-dialog: the import as "Start reading" runs it in the
// MIDI import dialog (offscreen), its log and gauge included.

#include <string>

// Prints dialog_import_ms (and its processor time and log lines) for the
// file; 0 when it was read, 1 otherwise.
int RunImportDialog(int argc, char** argv, const std::string& path);
