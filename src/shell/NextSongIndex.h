#pragma once
// Ctrl+Tab: which open song to show next.  -1 means the start page.

// startPageShown: the start page fills the window; shownIsCurrent: a song
// is shown and it is the open-song list's current song (-1 current index:
// none remembered).
int NextSongIndex(bool startPageShown, bool songShown, bool shownIsCurrent, int currentIndex, int openCount);
