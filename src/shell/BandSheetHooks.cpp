/*
 * Defines the function objects empty; calling one that is still unset throws
 * std::bad_function_call, so a caller has to test it first.
 */
#include "shell/BandSheetHooks.h"

#include "song/TTapeSong.h"
#include "song/TUndoContainer.h"

std::function<std::unique_ptr<TUndoBasisObject>(TTapeSong&, int)> TransposeBandChordSheet;
std::function<TBandSongLoadStatus(const std::string&, TTapeSong*, std::unique_ptr<TTapeSong>&)> LoadBandSongFile;
std::function<bool(const std::string&, TTapeSong&)> SaveBandSongFile;
std::function<std::vector<uint8_t>(TTapeSong&)> BandSheetFileBytes;
std::function<bool()> BandClipboardHoldsBars;
