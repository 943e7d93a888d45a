/*
 * Tells chord-sheet names apart by the extension of the band song kind.
 */
#include "styles/ChordSheetFileName.h"

#include "base/FileKinds.h"

bool IsChordSheetFileName(std::string_view path) { return NameHasKindExt(path, fkBandSong); }
