#pragma once
// What a start after a crash can offer: the auto-save files the last run
// left behind, each with the name of the song it holds.  Songs never saved
// are offered too, by the name they were given.

#include <string>
#include <vector>

struct TRecoverableSong {
    std::string TempFile;   // the auto-save file
    std::string StoredName; // the song's file name, or the name of a song never saved
    std::string Row;        // the copy's date + "%" + name, for the recovery dialog
};

// Every readable "Temp*.tsn" of the folder, in name order; unreadable ones
// are left out (and left on disk).
std::vector<TRecoverableSong> ListRecoverableSongs(const std::string& folder);

// Where a termination writes the copies the auto-save folder does not take
// (a home that cannot be written): "melvado-<uid>/AutoSave/" in the
// temporary folder, which outlives the session that the termination ends.
// The user's own folder only, closed to others and no link; empty when it
// is not that (or, with make, cannot be made).
std::string EmergencyAutoSaveFolder(bool make);
