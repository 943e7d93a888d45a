// The main window's style list commands: the style manager on the
// installed styles ("Styles.ini") and on the favourites ("Favoriten.ini"),
// and adding the shown song to the favourites.
#include "shell/TMV.h"

#include "base/ProgramFolders.h"
#include "base/QorErrors.h"
#include "base/StyleLinkFiles.h"
#include "base/TStyleDir.h"
#include "controls/TQORMessageDlg.h"
#include "shell/StyleHooks.h"
#include "shell/TSongForm.h"
#include "song/TTapeSong.h"

namespace {

constexpr int InfoCaption = 12150;
constexpr int NoSongText = 12182;

// The song's file: its folder (with or without the closing '/') and the
// file name its name ends in.
std::string SongPath(const TTapeSong& song)
{
    std::string folder = song.SongFolder;
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\')
        folder += '/';
    const std::size_t slash = song.SongName.find_last_of("/\\");
    return folder + (slash == std::string::npos ? song.SongName : song.SongName.substr(slash + 1));
}

} // namespace

void TMV::StyleVerwaltungClick()
{
    if (!StyleHooks().StyleManager)
        return;
    auto edited = StyleHooks().StyleManager(this, 0, StyleLinkList(), {});
    if (!edited)
        return;
    SetStyleLinkList(std::move(edited));
    const std::string path = DocumentsFolder + StylesIniFileName;
    try {
        SaveStylesIni(path, StyleLinkList());
    } catch (const EQorError& e) {
        // The edited list stays in use; only its file is behind.
        ReportNotSaved(path, e);
    }
}

void TMV::FavoritenverwaltenClick()
{
    if (!StyleHooks().StyleManager)
        return;
    if (auto edited = StyleHooks().StyleManager(this, 1, FavouriteList(), {}))
        TakeFavourites(std::move(edited));
}

void TMV::zudenFavoritenhinzufgenClick()
{
    const TTapeSong* song = FSongWindow ? FSongWindow->Song() : nullptr;
    if (!song) {
        ShowMessageBoxIds(this, InfoCaption, NoSongText, 0);
        return;
    }
    if (!StyleHooks().StyleManager)
        return;
    if (auto edited = StyleHooks().StyleManager(this, 2, FavouriteList(), SongPath(*song)))
        TakeFavourites(std::move(edited));
}

void TMV::TakeFavourites(std::unique_ptr<TStyleLinkList> edited)
{
    SetFavouriteList(std::move(edited));
    BuildFavouritesMenu();
    try {
        SaveFavourites(DocumentsFolder, FavouriteList());
    } catch (const EQorError& e) {
        ReportNotSaved(DocumentsFolder + FavouritesFileName, e);
    }
}
