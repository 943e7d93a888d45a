// The main window's open songs and files: opening by kind, the song
// window, new songs, closing, saving, recent files and the crash recovery.
#include "shell/TMV.h"

#include "base/FileFailure.h"
#include "base/FileIO.h"
#include "base/LanguageTexts.h"
#include "base/ProgramSettings.h"
#include "base/QorErrors.h"
#include "base/RecentFiles.h"
#include "base/SettingIds.h"
#include "base/TextHelpers.h"
#include "base/TextMarks.h"
#include "controls/C2_PushButtons.h"
#include "controls/FileFailureBox.h"
#include "controls/TQORMessageDlg.h"
#include "devices/TInstrLib.h"
#include "devices/ui/MidiLibrarySwitch.h"
#include "scorelayout/ChordNames.h"
#include "shell/CrashRecovery.h"
#include "shell/FileDispatch.h"
#include "shell/NextSongIndex.h"
#include "shell/TAuswahlForm.h"
#include "shell/TMidiSession.h"
#include "shell/TSongForm.h"
#include "song/TTapeSong.h"
#include "songfiles/SMFTexts.h"
#include "songfiles/SongFile.h"
#include "songfiles/TLayout.h"
#include "songfiles/SongTrackSettings.h"
#include "songfiles/SongViewState.h"
#include "songfiles/TSaveSMFObject.h"
#include "songfiles/TTapeSongList.h"
#include "songfiles/ui/TLoadSMFDlg.h"
#include "songfiles/ui/TSaveSMFDlg.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>

#include <filesystem>

std::function<bool(QWidget* owner, const std::vector<std::string>& rows)> CrashRecoveryDialog;

namespace {

constexpr int MaxOpenSongs = 6;
// The open dialog's first filter: every kind it opens.
constexpr int OpenableFilesText = 16520;
constexpr int WindowMenuSongs = 5;
constexpr int RecentItemCount = 5;
constexpr int CaptionInfo = 12150;
constexpr int CaptionQuestion = 12152;
constexpr int TooManySongsText = 12170;
constexpr int CloseOpenSongsText = 12171;
constexpr int SaveChangesText = 12183;
constexpr int MidiNotSavedText = 12185;
constexpr int KindNotSavableText = 12186;
constexpr int FileText = 12178;
constexpr int ExistsOverwriteText = 12179;
constexpr int AskYesNo = 4;
constexpr int ProgramCaptionText = 1000;
constexpr int NoHint = 0;

QString MVSongsLang(int id, const char* def)
{
    return QString::fromStdString(GetLangText(id, def ? std::string_view(def) : MissingTextMarker));
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

std::string FolderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsExistingFile(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// Why a name the user chose opens nothing: no file there, a folder, or a
// kind the program does not open (a style file that holds no MIDI file).
std::string NotOpenedCause(const std::string& path)
{
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        return FileFailureCause(ffIsFolder);
    if (!std::filesystem::exists(path, ec))
        return FileFailureCause(ffMissing);
    if (IsStyleFileName(path))
        return SMFText(TSMFText::NoHeader);
    return FileFailureCause(ffKindNotOpened);
}

QString SaveFilter()
{
    return QStringLiteral("MV-Song Version 6 (*.tsn *.TSN);;MIDI-Song (*.mid *.MID);;Yamaha-Style (*.sty *.STY)");
}

int SaveKindOfFilter(const QString& filter)
{
    if (filter.startsWith(QLatin1String("MIDI")))
        return skMidi;
    if (filter.startsWith(QLatin1String("Yamaha")))
        return skStyle;
    return skSong;
}

} // namespace

void TMV::InstallDialogDefaults()
{
    ChooseOpenFile = [this](const QString& folder) {
        // The first filter lists every kind this dialog opens, so that a new
        // user's MIDI files show at once.  ".midi" is a MIDI file too
        // (LilyPond names its files so), and the browser already lists it;
        // a style file is imported when it holds a MIDI file.
        return QFileDialog::getOpenFileName(
            this, MVSongsLang(1005, "laden"), folder,
            MVSongsLang(OpenableFilesText, "Songs, MIDI files and libraries") +
                QStringLiteral(" (*.tsn *.TSN *.bsn *.BSN *.mid *.MID *.midi *.MIDI *.kar *.KAR *.lbr *.LBR *.sty *.STY);;"
                               "MV-Song (*.tsn *.TSN);;MID-Song (*.mid *.MID *.midi *.MIDI *.kar *.KAR);;"
                               "MV-Library (*.lbr *.LBR);;"
                               "MV-Style (*.stl *.STL *.sty *.STY)"));
    };
    ChooseSaveFile = [this](const QString& folder, const QString& name, int& kind) {
        if (kind == skBandSong)
            return QFileDialog::getSaveFileName(
                this, MVSongsLang(1007, "speichern als") + QStringLiteral(" - BandSong"), QDir(folder).filePath(name),
                QStringLiteral("MV-BandSong Version 4 (*.bsn *.BSN)"));
        const QStringList filters = SaveFilter().split(QStringLiteral(";;"));
        QFileDialog dlg(this, MVSongsLang(1007, "speichern als") + QStringLiteral(" - Song"),
                        QDir(folder).filePath(name), SaveFilter());
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        // A name typed without an extension gets the chosen type's, and the
        // dialog asks before it replaces a file of that name.
        const auto follow = [&dlg](const QString& filter) {
            dlg.setDefaultSuffix(QString::fromStdString(SaveKindExtension(SaveKindOfFilter(filter))));
        };
        QObject::connect(&dlg, &QFileDialog::filterSelected, &dlg, follow);
        const QString selected = filters.value(kind == skMidi ? 1 : kind == skStyle ? 2 : 0);
        dlg.selectNameFilter(selected);
        follow(selected);
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
            return QString();
        kind = SaveKindOfFilter(dlg.selectedNameFilter());
        return dlg.selectedFiles().first();
    };
    RunMidiImport = [this](TTapeSong& song, const std::string& folder, const std::string& name) {
        TLoadSMFDlg dlg(this, nullptr, DeviceLibrary());
        dlg.SetFileAndSong(folder, name, &song);
        return dlg.exec() == QDialog::Accepted;
    };
    RunMidiExport = [this](TTapeSong& song, const std::string& path) {
        TSaveSMFDlg dlg(this);
        dlg.SetDLG(&song, path);
        return dlg.exec() == QDialog::Accepted;
    };
}

// ---- opening by kind

void TMV::OpenFile(const QString& path, int favourite, int autoSaveCopy)
{
    const std::string file = path.toStdString();
    const TOpenAction action = IsExistingFile(file) ? OpenActionOfFile(file) : TOpenAction::Nothing;
    const std::string folder = FolderOf(file);
    const std::string name = NameOf(file);
    // What killed saves of this file left beside it in earlier runs goes,
    // also when the file is never saved again.
    if (action != TOpenAction::Nothing)
        RemoveStaleSaveFilesOf(file);
    switch (action) {
    case TOpenAction::SongFile: OpenSongFile(name, folder, favourite != 0, autoSaveCopy != 0); break;
    case TOpenAction::MidiImport: ImportMidiFile(name, folder); break;
    case TOpenAction::Library: OpenMidiLibrary(this, &FSession->Engine(), path); break;
    case TOpenAction::BandSong: OpenBandSong(name, folder, favourite != 0); break;
    case TOpenAction::Nothing:
        // A recent file moved away since, a file named on the command line
        // that the program does not open: said rather than left unanswered.
        ShowFileFailure(ffOpenFile, file, NotOpenedCause(file));
        break;
    }
    BuildWindowMenu();
    // A file that did not become a song (an import cancelled, a damaged
    // file) leaves the window as it was; a start with that file had shown
    // nothing yet, and the start page fills the window.
    if (!FSongWindow && !FStartPage && isVisible())
        ShowStartPage();
}

void TMV::ShowFileFailure(int textId, const std::string& path, const std::string& cause)
{
    ::ShowFileFailure(this, textId, path, cause);
}

void TMV::ReportNotOpened(const std::string& path, const std::exception& error)
{
    ShowFileFailure(ffOpenFile, path, FileFailureCause(error));
}

void TMV::ReportNotSaved(const std::string& path, const std::exception& error)
{
    ShowFileFailure(ffSaveFile, path, FileFailureCause(error));
}

bool TMV::OpenSongFile(const std::string& name, const std::string& folder, bool favourite, bool autoSaveCopy)
{
    if (!CheckOpenSongLimit())
        return false;
    const int open = FSongList->IndexOfName(folder + name);
    if (open >= 0) {
        ShowSong(FSongList->Items(open), open, false);
        return true;
    }
    TTapeSong* song = nullptr;
    try {
        if (FSongList->OpenSong(folder, name, autoSaveCopy, &song) != osLoaded || !song) {
            ShowFileFailure(ffOpenFile, folder + name, FileFailureCause(ffDamaged));
            return false;
        }
    } catch (const EQorError& e) {
        ReportNotOpened(folder + name, e);
        return false;
    }
    if (autoSaveCopy) {
        // Recovered work is not on disk under its own name yet: closing must
        // ask, and a song never saved must be given a name.
        song->Modified = true;
        song->IsNew = !IsExistingFile(song->SongName);
    }
    if (favourite)
        FCloseOnNextOpen.insert(song);
    ShowSong(song, FSongList->IndexOf(song), false);
    // As shown: showing may complete the song's layouts.
    if (!autoSaveCopy)
        FSavedStates.Remember(*song);
    return true;
}

bool TMV::ImportMidiFile(const std::string& name, const std::string& folder)
{
    if (!CheckOpenSongLimit() || name.empty())
        return false;
    if (FSongWindow && FSongWindow->Song())
        FSongList->SetCurrentSong(FSongWindow->Song());
    auto song = std::make_unique<TTapeSong>(folder + name);
    song->SongFolder = folder;
    if (!RunMidiImport(*song, folder, name)) {
        // What a cancelled or failed read of a large file had filled goes
        // back to the system, not only to the program's pools.
        song.reset();
        TMidiCounterColl::ReleaseFreeNodes();
        return false;
    }
    song->DetectKuveloSong();
    if (TInstrLib* library = DeviceLibrary())
        RebindTrackInstruments(*song, *library);
    song->BarCount = song->GetBarCount();
    SongViewStateDefaults(song->ViewState, ProgramSettings.get());
    song->IsNew = false;
    song->Modified = false;
    TTapeSong* added = FSongList->AddSong(std::move(song));
    ShowSong(added, FSongList->IndexOf(added), false);
    FSavedStates.Remember(*added);
    SetTempoDisplay(added->TempoAtTick(0), false);
    return true;
}

void TMV::LadenMenuClick()
{
    const QString path = ChooseOpenFile(Q(GetLastFolder(*ProgramSettings)));
    if (path.isEmpty())
        return;
    const std::string file = path.toStdString();
    if (!IsExistingFile(file))
        return;
    // The dialogs' folder is the one last chosen in the file browser; a file
    // opened here leaves it, so the save and export dialogs start there.  A
    // style file opens as it does anywhere: imported when it holds a MIDI
    // file, else the user is told why not.
    OpenFile(path, 0, 0);
}

// ---- open songs

bool TMV::CloseOneSong(TTapeSong* song)
{
    if (!AskSaveSong(song))
        return false;
    FTransport.StopTransport();
    if (FSongWindow && FSongWindow->Song() == song) {
        FSongWindow->StoreViewState();
        FreeSongWindow();
    }
    RemoveSong(song);
    return true;
}

bool TMV::CheckOpenSongLimit()
{
    int counted = 0;
    for (int i = FSongList->Count() - 1; i >= 0; --i) {
        TTapeSong* song = FSongList->Items(i);
        if (FCloseOnNextOpen.count(song))
            CloseOneSong(song);
        else
            ++counted;
    }
    // Songs reopened by the recovery join the open ones without the question.
    if (counted > 0 && !FRecovering && ShowMessageBoxIds(this, CaptionQuestion, CloseOpenSongsText, 4) == mrMsgOk) {
        for (int i = FSongList->Count() - 1; i >= 0; --i)
            if (!FCloseOnNextOpen.count(FSongList->Items(i)))
                CloseOneSong(FSongList->Items(i));
        if (FSongList->Count() == 0 && !FSongWindow)
            SetUIState(usNoSong);
    }
    if (FSongList->Count() < MaxOpenSongs)
        return true;
    ShowMessageBoxIds(this, CaptionInfo, TooManySongsText, 0);
    return false;
}

void TMV::RemoveSong(TTapeSong* song)
{
    FCloseOnNextOpen.erase(song);
    FPlayPositions.erase(song);
    if (song)
        FSavedStates.Forget(*song);
    FSongList->CloseSong(song);
}

int32_t TMV::PlayPositionOf(const TTapeSong* song) const
{
    const auto found = FPlayPositions.find(song);
    return found == FPlayPositions.end() ? 0 : found->second;
}

void TMV::KeepPlayPosition(const TTapeSong* song, int32_t tick) { FPlayPositions[song] = tick; }

void TMV::FreeSongWindow()
{
    if (!FSongWindow)
        return;
    if (FSongWindow->Song()) {
        FSongList->SetCurrentSong(FSongWindow->Song());
        FSongWindow->StoreViewState();
        FSongWindow->LeaveSong(true);
    }
    FSongTransport = nullptr;
    delete FSongWindow;
    FSongWindow = nullptr;
}

void TMV::SetSongCaption(const std::string& name)
{
    setWindowTitle(MVSongsLang(ProgramCaptionText, "Melvado") + QStringLiteral(" - ") + Q(name));
}

void TMV::ShowSong(TTapeSong* song, int index, bool withBand)
{
    FTransport.StopTransport();
    FStartPageShown = false;
    FirstActivation = false; // the start page is no longer due
    FreeSongWindow();
    FreeStartPage();
    FSongWindow = new TSongForm(*this, FClientArea);
    FSongWindow->setGeometry(FClientArea->rect());
    FSongTransport = FSongWindow;
    FSongWindow->SetSong(song->SongName, std::string(), withBand, song);
    FSongList->CurrentIndex = FSongList->CurrentIndex < 0 ? index : FSongList->CurrentIndex;
    SetSongCaption(song->SongName);
    FSongWindow->show();
    // A song that has never been saved has no file to reopen.
    if (IsExistingFile(song->SongName))
        AddRecentFile(song->SongName);
    // The song's own place: where it was left, or its start.
    FSongWindow->ShowTempoAndPosition();
    SetUIState(usStopped);
    // The popup lists this song's layouts: deleting, the check mark and
    // printing all go by it.
    RebuildLayoutMenu();
    FSongWindow->UpdateUndoMenus();
    BuildWindowMenu();
    if (QWidget* close = FToolbar[tbClose])
        close->setToolTip(MenuItem(QStringLiteral("Songschliessen"))->text());
}

void TMV::NewSong(bool withBand, const TLayout* songTemplate)
{
    if (!CheckOpenSongLimit())
        return;
    if (FSongWindow && FSongWindow->Song())
        FSongList->SetCurrentSong(FSongWindow->Song());
    const std::string folder = GetSongFolder(*ProgramSettings);
    auto song = std::make_unique<TTapeSong>(folder + FSongList->NewSongName());
    song->SongFolder = folder;
    if (songTemplate)
        songTemplate->ApplyToSong(*song);
    if (TInstrLib* library = DeviceLibrary())
        SendTrackInstruments(*song, *library);
    SongViewStateDefaults(song->ViewState, ProgramSettings.get());
    // The band window lives in the tape view.
    if (withBand)
        song->ViewState.OpenView = vkTape;
    TTapeSong* added = FSongList->AddSong(std::move(song));
    ShowSong(added, FSongList->IndexOf(added), withBand);
    SetTempoDisplay(added->TempoAtTick(0), false);
    SetUIState(usStopped);
}

void TMV::CloseBttnClick()
{
    if (FStartPageShown || !FSongWindow) {
        close();
        return;
    }
    if (FSongWindow->IsPlaying()) {
        FTransport.Stop();
        return;
    }
    TTapeSong* song = FSongWindow->Song();
    FSongWindow->StoreViewState();
    FSongWindow->StopAll();
    if (!song || !AskSaveSong(song))
        return;
    FClosingSong = FTransport.Closing = true;
    FMainPanel->setFocus();
    FSongWindow->ReleaseSong();
    RemoveSong(song);
    if (FSongList->Count() == 0) {
        FreeSongWindow();
        ShowStartPage();
    } else {
        const int current = FSongList->CurrentIndex;
        ChangeToSong(current >= 0 && current < FSongList->Count() ? current : 0);
    }
    FClosingSong = FTransport.Closing = false;
    BuildWindowMenu();
    if (!FSongWindow)
        ShowStartPage();
}

void TMV::ShowStartPage()
{
    FTransport.StopTransport();
    FreeSongWindow();
    RebuildLayoutMenu();
    FStartPageShown = true;
    FirstActivation = false;
    for (QAction* a : FWindowMenu->actions())
        a->setChecked(a->objectName() == QLatin1String("StartFensterMenu"));
    SetUIState(usNoSong);
    setWindowTitle(MVSongsLang(ProgramCaptionText, "Melvado"));
    ShowNoSongDisplays();
    if (QWidget* close = FToolbar[tbClose])
        close->setToolTip(MenuItem(QStringLiteral("Programmverlassen"))->text().remove(QLatin1Char('&')));
    QStringList open;
    for (int i = 0; i < FSongList->Count(); ++i)
        open.append(Q(NameOf(FSongList->Items(i)->SongName)));
    FreeStartPage();
    FStartPage = new TAuswahlForm(this, open, FClientArea);
    FStartPage->setGeometry(FClientArea->rect());
    const std::string last = RecentFiles ? RecentFiles->GetNewestFileName() : std::string();
    FStartPage->SetLastFile(!last.empty(), Q(last));
    FStartPage->show();
    FStartPage->setFocus();
    emit StartPageRequested();
}

void TMV::ChangeToSong(int index)
{
    if (index < 0 || index >= FSongList->Count())
        ShowStartPage();
    else
        ShowSong(FSongList->Items(index), index, false);
}

void TMV::ShowNextSong()
{
    const bool songShown = FSongWindow && FSongWindow->Song();
    const bool shownIsCurrent = songShown && FSongList->IndexOf(FSongWindow->Song()) == FSongList->CurrentIndex;
    ChangeToSong(
        NextSongIndex(FStartPageShown, songShown, shownIsCurrent, FSongList->CurrentIndex, FSongList->Count()));
}

void TMV::StartBttnClick()
{
    if (FSongList->Count() > 1) {
        QWidget* b = FToolbar[tbStart];
        FWindowMenu->popup(b->mapToGlobal(QPoint(b->width(), b->height())));
    } else if (FStartPageShown) {
        ChangeToSong(0);
    } else {
        ShowStartPage();
    }
}

void TMV::BuildWindowMenu()
{
    const QList<QAction*> items = FWindowMenu->actions();
    for (int i = 1; i < items.size(); ++i) {
        FItems.remove(items[i]->objectName());
        FWindowMenu->removeAction(items[i]);
        delete items[i];
    }
    const TTapeSong* shown = FSongWindow ? FSongWindow->Song() : nullptr;
    bool anyChecked = false;
    for (int i = 0; i < std::min(FSongList->Count(), WindowMenuSongs); ++i) {
        TTapeSong* song = FSongList->Items(i);
        QAction* item = FWindowMenu->addAction(Q(song->SongName));
        item->setObjectName(QStringLiteral("SongFenster%1").arg(i));
        item->setCheckable(true);
        item->setChecked(song == shown);
        anyChecked = anyChecked || song == shown;
        connect(item, &QAction::triggered, this, [this, i] { ChangeToSong(i); });
        FItems.insert(item->objectName(), item);
    }
    items.first()->setChecked(!anyChecked);
}

// ---- saving

bool TMV::AskSaveSong(TTapeSong* song)
{
    if (!song)
        return true;
    // The song file never holds the chord sheet: its edits count apart.
    const bool songChanged = song->Modified || song->AutoSaved;
    if (!songChanged && !song->ChordSheetModified)
        return true;
    // The name takes the marker's place: the text brings its own blanks.
    const std::string text = FillXxxMarkers(GetLangText(SaveChangesText, ".E."), {"<" + song->SongName + ">"});
    switch (ShowMessageBox(this, MVSongsLang(CaptionQuestion, nullptr), Q(text), 3)) {
    case mrMsgOk:
        if (songChanged && !SaveSong(song))
            return false;
        return !song->ChordSheetModified || SaveBandSong(song);
    case mrMsgNo: return true;
    default: return false; // Cancel, Escape and the close box
    }
}

bool TMV::SaveSong(TTapeSong* song)
{
    if (!song)
        return false;
    switch (SaveActionOfSong(song->SongName, song->IsNew, song->SourceFormat)) {
    case TSaveAction::OwnName: return SaveSongAs(song, song->SongName, skSong);
    case TSaveAction::DialogSong: return SaveAsDialog(song, skSong);
    case TSaveAction::DialogStyle: return SaveAsDialog(song, skStyle);
    case TSaveAction::Nothing: break;
    }
    return false;
}

std::string TMV::AskSaveName(TTapeSong* song, int& kind)
{
    const std::string proposal = SaveDialogName(song->SongName);
    const QString chosen = ChooseSaveFile(Q(GetLastFolder(*ProgramSettings)), Q(proposal), kind);
    if (chosen.isEmpty())
        return {};
    // The extension typed decides what is written, whatever type the
    // dialog showed: "Lied.tsn" is a song even with "MIDI-Song" chosen.
    kind = SaveKindOfTypedName(chosen.toStdString(), kind);
    const std::string path = TypedSaveName(chosen.toStdString(), kind);
    // The dialog asked about the name as typed; an extension added since
    // may name another file.
    if (path != chosen.toStdString() && IsExistingFile(path)) {
        const QString text = MVSongsLang(FileText, "Die Datei") + QLatin1Char(' ') + Q(path) + QLatin1Char(' ') +
                             MVSongsLang(ExistsOverwriteText, "gibt es schon. Überschreiben?");
        if (ShowMessageBox(this, MVSongsLang(CaptionQuestion, nullptr), text, AskYesNo) != mrMsgOk)
            return {};
    }
    ProgramSettings->SetInteger(Setting::SaveAsKind.Id, kind);
    return path;
}

bool TMV::SaveAsDialog(TTapeSong* song, int kind)
{
    if (!song)
        return false;
    if (kind == skBandSong)
        return SaveBandSongDialog(song);
    const std::string path = AskSaveName(song, kind);
    return !path.empty() && SaveSongAs(song, path, kind);
}

bool TMV::WriteMidiFile(TTapeSong& song, const std::string& path)
{
    if (!RunMidiExport(song, path)) {
        ShowMessageBoxIds(this, CaptionInfo, MidiNotSavedText, 0);
        return false;
    }
    return true;
}

bool TMV::SaveSongAs(TTapeSong* song, const std::string& givenName, int kind)
{
    std::string name = givenName;
    if (!name.empty())
        ProgramSettings->SetString(Setting::SongFolder, FolderOf(name));
    else if (kind == skSong || kind == skMidi)
        name = WithSaveKindExt(song->SongName, skSong);
    const bool shown = FSongWindow && FSongWindow->Song() == song;
    std::string written;
    auto fail = [this, &written](const EQorError& e) {
        ReportNotSaved(written, e);
        return false;
    };
    switch (kind) {
    case skSong: {
        written = WithSaveKindExt(name, skSong);
        try {
            SaveSongFile(written, *song);
        } catch (const EQorError& e) {
            return fail(e);
        }
        if (song->SongName != written)
            FSongList->DeleteTempFile(*song);
        song->SongName = written;
        song->SongFolder = FolderOf(written);
        song->AutoSaved = false;
        song->IsNew = false;
        break;
    }
    case skMidi: {
        written = WithSaveKindExt(name, skMidi);
        if (!WriteMidiFile(*song, written))
            return false;
        // Only a song that came from a MIDI file is saved by writing one;
        // for any other song the MIDI file is an export: the song's own
        // changes stay unsaved, and the recent files keep naming the song.
        if (!IsMidiFileName(song->SongName))
            return true;
        song->SongName = written;
        song->SongFolder = FolderOf(written);
        song->Modified = song->AutoSaved = false;
        break;
    }
    case skStyle: {
        written = WithSaveKindExt(name, skStyle);
        if (!song->StyleSection) {
            ShowMessageBoxIds(this, CaptionInfo, KindNotSavableText, 0);
            return false;
        }
        try {
            SaveSongAsSMFWithDefaults(*song, written, ProgramUsesGermanChordNames(), true);
        } catch (const EQorError& e) {
            return fail(e);
        }
        AddRecentFile(written);
        return true;
    }
    default: ShowMessageBoxIds(this, CaptionInfo, KindNotSavableText, 0); return false;
    }
    FSavedStates.Remember(*song);
    if (shown) {
        SetSongCaption(written);
        FSongWindow->SongName = written;
        FSongWindow->setWindowTitle(Q(written));
    }
    AddRecentFile(written);
    BuildWindowMenu();
    return true;
}

void TMV::SaveMenuClick()
{
    switch (AskWhatToSave()) {
    case TSaveChoice::Song:
        if (SaveSong(FSongWindow->Song()))
            TellSheetOnlyInBandSong(*FSongWindow->Song());
        break;
    case TSaveChoice::ChordSheet: SaveBandSong(FSongWindow->Song()); break;
    case TSaveChoice::Nothing: break;
    }
}

void TMV::SaveAsMenuClick()
{
    switch (AskWhatToSave()) {
    case TSaveChoice::Song:
        if (SaveAsDialog(FSongWindow->Song(), skSong))
            TellSheetOnlyInBandSong(*FSongWindow->Song());
        break;
    case TSaveChoice::ChordSheet: SaveAsDialog(FSongWindow->Song(), skBandSong); break;
    case TSaveChoice::Nothing: break;
    }
}

void TMV::ExportMIDIClick()
{
    TTapeSong* song = FSongWindow ? FSongWindow->Song() : nullptr;
    if (!song)
        return;
    int kind = skMidi;
    const std::string path = AskSaveName(song, kind);
    if (path.empty())
        return;
    // An export writes a copy: the song keeps its own name, its file and
    // its unsaved changes, which a MIDI file cannot hold all of.  Another
    // type chosen in the dialog saves the song as that.
    if (kind == skMidi)
        WriteMidiFile(*song, path);
    else
        SaveSongAs(song, path, kind);
}

// ---- recent files

void TMV::BuildRecentFileItems()
{
    QMenu* file = FMenus.value(QStringLiteral("DateiMenu"));
    QAction* exit = MenuItem(QStringLiteral("Programmverlassen"));
    const QList<QAction*> actions = file->actions();
    const int exitIndex = int(actions.indexOf(exit));
    // Before the separator that precedes the exit item.
    QAction* before = exitIndex > 0 ? actions[exitIndex - 1] : exit;
    FRecentSeparator = new QAction(file);
    FRecentSeparator->setSeparator(true);
    FRecentSeparator->setObjectName(QStringLiteral("RecentFilesSeparator"));
    file->insertAction(before, FRecentSeparator);
    for (int i = 0; i < RecentItemCount; ++i) {
        QAction* item = new QAction(file);
        item->setObjectName(QStringLiteral("File%1").arg(i + 1));
        file->insertAction(before, item);
        FItems.insert(item->objectName(), item);
        FRecentItems[std::size_t(i)] = item;
        connect(item, &QAction::triggered, this, [this, i] {
            if (RecentFiles)
                OpenFile(Q(RecentFiles->GetFileName(i)), 0, 0);
        });
    }
}

QAction* TMV::RecentFileItem(int index) const
{
    return index >= 0 && index < RecentItemCount ? FRecentItems[std::size_t(index)] : nullptr;
}

void TMV::AddRecentFile(const std::string& path)
{
    if (!RecentFiles || path.empty())
        return;
    RecentFiles->AddRecentFile(path);
    RecentFiles->TrySaveHistory();
    FillRecentFilesMenu();
}

void TMV::FillRecentFilesMenu()
{
    int shown = 0;
    for (int i = 0; i < RecentItemCount; ++i) {
        const std::string name = RecentFiles ? RecentFiles->GetFileName(i) : std::string();
        QAction* item = FRecentItems[std::size_t(i)];
        item->setText(Q(name));
        item->setVisible(!name.empty());
        shown += name.empty() ? 0 : 1;
    }
    FRecentSeparator->setVisible(shown > 0);
}

// ---- crash recovery

bool TMV::OfferCrashRecovery()
{
    std::vector<TRecoverableSong> songs = ListRecoverableSongs(AutoSaveFolder);
    // What a termination could not write into the auto-save folder.
    const std::string emergency = EmergencyAutoSaveFolder(false);
    std::error_code ec;
    if (!emergency.empty() && !std::filesystem::equivalent(emergency, AutoSaveFolder, ec)) {
        std::vector<TRecoverableSong> more = ListRecoverableSongs(emergency);
        songs.insert(songs.end(), more.begin(), more.end());
    }
    // A song open in this program keeps its copy up to date, and a copy
    // another running program holds is that program's unsaved work:
    // offering either, or deleting it on a refusal, would touch live work.
    // The others are claimed while they are offered, so that a program
    // started meanwhile does not offer them too.
    std::erase_if(songs, [this](const TRecoverableSong& s) {
        for (int i = 0; i < FSongList->Count(); ++i)
            if (std::filesystem::path(FSongList->Items(i)->TempFileName).lexically_normal() ==
                std::filesystem::path(s.TempFile).lexically_normal())
                return true;
        return !FSongList->ClaimTempFile(s.TempFile);
    });
    const bool opened = !songs.empty() && CrashRecoveryDialog && OfferRecoverableSongs(songs);
    for (const TRecoverableSong& s : songs)
        FSongList->ReleaseTempFile(s.TempFile);
    return !opened;
}

bool TMV::OfferRecoverableSongs(const std::vector<TRecoverableSong>& songs)
{
    std::vector<std::string> rows;
    for (const TRecoverableSong& s : songs)
        rows.push_back(s.Row);
    if (!CrashRecoveryDialog(this, rows)) {
        // Declined: the copies are of no further use.
        for (const TRecoverableSong& s : songs) {
            std::error_code ec;
            std::filesystem::remove(s.TempFile, ec);
            std::filesystem::remove(SheetCopyOfTempFile(s.TempFile), ec);
        }
        return false;
    }
    bool opened = false;
    FRecovering = true;
    for (const TRecoverableSong& s : songs) {
        const int before = FSongList->Count();
        OpenFile(Q(s.TempFile), 0, 1);
        // Only a copy that became an open song may go; one that could not be
        // opened stays for another try.
        if (FSongList->Count() > before) {
            std::error_code ec;
            std::filesystem::remove(s.TempFile, ec);
            RecoverBandSheet(s.TempFile);
            opened = true;
        }
    }
    FRecovering = false;
    return opened;
}
