#pragma once
// The song key is chosen on the event dialog's key page: the song window
// asks for it through the chooser this installs.

#include <cstdint>
#include <functional>

class QDialog;
class QWidget;
class TTapeSong;

// Sets up the event dialog for the song's key at the song start and shows
// it through run; on OK the dialog's key is left in key.
bool ChooseSongKey(QWidget* owner, TTapeSong& song, uint8_t& key, const std::function<bool(QDialog&)>& run);
void InstallSongKeyDialog();
