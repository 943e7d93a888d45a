#include "sequencer/SongKeyDialog.h"

#include "sequencer/TEventDlg.h"
#include "shell/TSongForm.h"
#include "song/TTapeSong.h"

bool ChooseSongKey(QWidget* owner, TTapeSong& song, uint8_t& key, const std::function<bool(QDialog&)>& run)
{
    TEventDlg dlg(owner);
    const TEventDlgScope scope(dlg);
    // The key stands at the song start: the position is fixed there.
    dlg.SetupKey(song.TaktArtList.get(), 0, 0, 0, key);
    if (!run(dlg))
        return false;
    key = uint8_t(dlg.GetKey());
    return true;
}

void InstallSongKeyDialog() { TSongForm::SongKeyChooser() = ChooseSongKey; }
