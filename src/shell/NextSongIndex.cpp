/*
 * Takes the start page first, then a shown song, then neither.
 */
#include "shell/NextSongIndex.h"

int NextSongIndex(bool startPageShown, bool songShown, bool shownIsCurrent, int currentIndex, int openCount)
{
    if (startPageShown) return currentIndex < 0 ? 0 : currentIndex;
    if (songShown) {
        if (!shownIsCurrent) return currentIndex;
        if (openCount == 1) return -1;
        // Wraps around: with three songs open, index 2 leads to 0.
        return openCount > 0 ? (currentIndex + 1) % openCount : -1;
    }
    return openCount > 0 ? currentIndex : -1;
}
