#pragma once
// The view state a song starts with, from the program settings, and the
// part of it that the last closed song leaves there for the next one.

#include "song/TSongViewState.h"

class TConfigFile;

// Fills the record from the settings; without a store, from the settings'
// own defaults.
void SongViewStateDefaults(TSongViewState &state, TConfigFile *store);
// Writes the opening view, event list and lower panel state and the
// controller data kind back to the settings.
void SaveSongViewState(const TSongViewState &state, TConfigFile &store);
