// The main window's band songs: chord-sheet files opened into a song and
// the sheet saved apart from the song, which never holds it.
#include "shell/TMV.h"

#include "base/FileFailure.h"
#include "base/LanguageTexts.h"
#include "base/ProgramFolders.h"
#include "base/ProgramSettings.h"
#include "base/QorErrors.h"
#include "base/SettingIds.h"
#include "base/FileIO.h"
#include "controls/TQORMessageDlg.h"
#include "devices/TInstrLib.h"
#include "devices/ui/MidiLibrarySwitch.h"
#include "shell/BandSheetHooks.h"
#include "shell/FileDispatch.h"
#include "shell/TSongForm.h"
#include "song/TTapeSong.h"
#include "songfiles/SongFile.h"
#include "songfiles/SongTrackSettings.h"
#include "songfiles/SongViewState.h"
#include "songfiles/TTapeSongList.h"

#include <QDir>

#include <filesystem>

namespace {

constexpr int MVBandSongsCaptionInfo = 12150;
constexpr int MVBandSongsCaptionQuestion = 12152;
constexpr int CaptionSaveSheet = 12164;
constexpr int CaptionSaveSong = 12165;
constexpr int SaveSheetOnlyText = 12176;
constexpr int SaveSongText = 12177;
constexpr int LoadIntoCurrentText = 12238;
constexpr int SheetNotWrittenText = 15500;
constexpr int SheetNotInSongText = 16203;
constexpr const char* BandSongsSubfolder = "Songs_Band/";
constexpr int YesNoKind = 4;
constexpr int YesNoBandKind = 127;
constexpr int YesNoTapeKind = 255;
constexpr int TapeViewKind = 2;

// The message of a load that failed by the file's content.
int LoadFailureText(TBandSongLoadStatus status)
{
    switch (status) {
    case bslMeterDoesNotFit: return 12239;
    case bslUnknownVersion: return 12220;
    default: return 12240;
    }
}

QString MVBandSongsLang(int id) { return QString::fromStdString(GetLangText(id, ".e.")); }

// Songs open the view of setting 1110; a band song opens in the tape view
// whatever it says, and leaves the setting as it was.
class TTapeViewForTheLoad {
public:
    TTapeViewForTheLoad() : FKept(GetSetting(*ProgramSettings, Setting::SongOpenView))
    {
        ProgramSettings->SetInteger(Setting::SongOpenView.Id, TapeViewKind);
    }
    ~TTapeViewForTheLoad() { ProgramSettings->SetInteger(Setting::SongOpenView.Id, FKept); }
    TTapeViewForTheLoad(const TTapeViewForTheLoad&) = delete;
    TTapeViewForTheLoad& operator=(const TTapeViewForTheLoad&) = delete;

private:
    int FKept;
};

} // namespace

bool TMV::OpenBandSong(const std::string& name, const std::string& folder, bool favourite)
{
    if (!LoadBandSongFile)
        return false;
    TTapeSong* into = nullptr;
    if (FSongList->Count() > 0 &&
        ShowMessageBoxIds(this, MVBandSongsCaptionQuestion, LoadIntoCurrentText, YesNoKind) == mrMsgOk) {
        if (FSongWindow && FSongWindow->Song())
            FSongList->SetCurrentSong(FSongWindow->Song());
        const int current = FSongList->CurrentIndex;
        into = FSongList->Items(current >= 0 && current < FSongList->Count() ? current : 0);
        // The sheet about to be replaced may hold edits of its own.
        if (into->ChordSheetModified && !AskSaveSong(into))
            return false;
    } else if (!CheckOpenSongLimit()) {
        return false;
    }
    TTapeViewForTheLoad tapeView;
    const std::string path = folder + name;
    std::unique_ptr<TTapeSong> made;
    TBandSongLoadStatus status = bslLoaded;
    try {
        status = LoadBandSongFile(path, into, made);
    } catch (const EQorError& e) {
        ReportNotOpened(path, e);
        return false;
    }
    if (status != bslLoaded) {
        ShowFileFailure(ffOpenFile, path, MVBandSongsLang(LoadFailureText(status)).toStdString());
        return false;
    }
    // Only a file that was read joins the recent files.
    if (!favourite)
        AddRecentFile(path);
    TTapeSong* song = into;
    if (!song) {
        SongViewStateDefaults(made->ViewState, ProgramSettings.get());
        // A temporary name as every song has: its auto-save copy and the
        // sheet copy beside it keep a band song through a crash.
        song = FSongList->AddSong(std::move(made));
    }
    // The band window lives in the tape view.
    song->ViewState.OpenView = vkTape;
    if (TInstrLib* library = DeviceLibrary())
        RebindTrackInstruments(*song, *library);
    song->BarCount = song->GetBarCount();
    ShowSong(song, FSongList->IndexOf(song), true);
    return true;
}

TMV::TSaveChoice TMV::AskWhatToSave()
{
    if (!FSongWindow || !FSongWindow->Song())
        return TSaveChoice::Nothing;
    if (!FSongWindow->IsBandSongView())
        return TSaveChoice::Song;
    // Each question's No picks the other file; Escape saves nothing.
    if (FSongWindow->IsBandFormActive()) {
        switch (ShowMessageBoxIds(this, CaptionSaveSheet, SaveSheetOnlyText, YesNoBandKind)) {
        case mrMsgOk: return TSaveChoice::ChordSheet;
        case mrMsgNo: return TSaveChoice::Song;
        default: return TSaveChoice::Nothing;
        }
    }
    switch (ShowMessageBoxIds(this, CaptionSaveSong, SaveSongText, YesNoTapeKind)) {
    case mrMsgOk: return TSaveChoice::Song;
    case mrMsgNo: return TSaveChoice::ChordSheet;
    default: return TSaveChoice::Nothing;
    }
}

bool TMV::SaveBandSong(TTapeSong* song)
{
    if (!song)
        return false;
    // The sheet has a file of its own once it was read from or written to
    // one; a sheet made in the program is named through the dialog first.
    if (!IsBandSongFileName(song->ChordSheetName))
        return SaveBandSongDialog(song);
    if (FSongWindow && FSongWindow->Song() == song)
        return FSongWindow->SaveAsBandSong(song->ChordSheetName);
    return WriteBandSong(*song, song->ChordSheetName);
}

bool TMV::SaveBandSongDialog(TTapeSong* song)
{
    if (!song)
        return false;
    // At the program's end a song may be asked about with no window shown.
    const bool shown = FSongWindow && FSongWindow->Song() == song;
    // A sheet read from a file keeps that name; a new one takes the window's.
    const bool ownName = IsBandSongFileName(song->ChordSheetName) || !shown || FSongWindow->GetFileName().empty();
    const std::string& sheetName = ownName ? song->ChordSheetName : FSongWindow->GetFileName();
    int kind = skBandSong;
    if (FSongWindow)
        FSongWindow->ShowArrangementTools(false);
    // A sheet with no file of its own starts in the band songs' folder.
    const std::string folder =
        IsBandSongFileName(sheetName) ? GetLastFolder(*ProgramSettings) : DocumentsFolder + BandSongsSubfolder;
    const QString path =
        ChooseSaveFile(QString::fromStdString(folder), QString::fromStdString(SaveDialogName(sheetName)), kind);
    if (FSongWindow)
        FSongWindow->ShowArrangementTools(true);
    if (path.isEmpty())
        return false;
    const std::string name = WithSaveKindExt(path.toStdString(), skBandSong);
    return shown ? FSongWindow->SaveAsBandSong(name) : WriteBandSong(*song, name);
}

void TMV::SaveBandSheetCopies(std::string& writing)
{
    if (!BandSheetFileBytes)
        return;
    for (const auto& song : *FSongList) {
        if (song->TempFileName.empty() || song->ChordSheet.Empty() || !FSongList->ClaimTempFile(*song))
            continue;
        // A sheet with unsaved edits, or the sheet of a band song whose other
        // work waits in its auto-save copy; a sheet made from the song's
        // chords is made again from the copy.
        const bool songCopy = FileExists(song->TempFileName);
        if (!song->ChordSheetModified && !(song->ChordSheetFromFile && songCopy))
            continue;
        const TBytes sheet = BandSheetFileBytes(*song);
        const std::string copy = SheetCopyOfTempFile(song->TempFileName);
        if (sheet.empty() || (songCopy && FileExists(copy) && ReadWholeFile(copy) == sheet))
            continue;
        QDir().mkpath(QString::fromStdString(FSongList->AutoSaveFolder));
        if (!songCopy) {
            // The offer at the next start lists the songs' copies.
            const int32_t sourceFormat = song->SourceFormat;
            writing = song->TempFileName;
            SaveSongFile(song->TempFileName, *song);
            song->SourceFormat = sourceFormat;
        }
        writing = copy;
        WriteFileAtomically(copy, sheet);
    }
}

void TMV::RecoverBandSheet(const std::string& tempFile)
{
    const std::string copy = SheetCopyOfTempFile(tempFile);
    if (!FileExists(copy))
        return;
    TTapeSong* song = FSongList->Empty() ? nullptr : FSongList->Last();
    TBandSongLoadStatus status = bslNotBandSong;
    if (song && LoadBandSongFile) {
        std::unique_ptr<TTapeSong> made;
        try {
            status = LoadBandSongFile(copy, song, made);
        } catch (const EQorError&) {
            status = bslNotBandSong;
        }
    }
    std::error_code ec;
    std::filesystem::remove(copy, ec);
    if (status != bslLoaded)
        return;
    // Not on disk under its own name yet; a band song keeps the file it
    // came from, any other sheet is given a name when saved.
    song->ChordSheetModified = true;
    song->ChordSheetName = IsBandSongFileName(song->SongName) ? song->SongName : std::string();
    song->ViewState.OpenView = vkTape;
    ShowSong(song, FSongList->IndexOf(song), true);
}

void TMV::TellSheetOnlyInBandSong(const TTapeSong& song)
{
    if (song.ChordSheet.Empty() || !song.ChordSheetModified)
        return;
    ShowMessageBoxIds(this, MVBandSongsCaptionInfo, SheetNotInSongText, 0);
}

bool TMV::WriteBandSong(TTapeSong& song, const std::string& path)
{
    try {
        if (!SaveBandSongFile || !SaveBandSongFile(path, song)) {
            ShowFileFailure(ffSaveFile, path, MVBandSongsLang(SheetNotWrittenText).toStdString());
            return false;
        }
    } catch (const EFileError& e) {
        ReportNotSaved(path, e);
        return false;
    }
    song.ChordSheetName = path;
    AddRecentFile(path);
    return true;
}
