#pragma once
// The steps of saving and loading a song that build or read its score
// layouts: made before a save when the song has none, the sequencer
// notation layout rebuilt after a load, and the sequencer layout's staff
// settings copied back into the tracks before a save.

class TTapeSong;

// The default score layout ("Arrange") when the song has no register.
void BuildMissingDefaultLayout(TTapeSong &song);
// The sequencer notation layout from the song's tracks and its "$TS:" and
// "$VS:" texts.
void BuildSequencerLayout(TTapeSong &song);
void CopySequencerSettingsToTracks(TTapeSong &song);
