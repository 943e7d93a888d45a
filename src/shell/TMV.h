#pragma once
// The program's main window: menu bar, toolbar with transport, tempo and
// position display, and a client area for the start page or the song
// window.  It starts and ends the MIDI side (TMidiSession), takes the
// engine's posted reports, drives the transport from its timers and keeps
// the interface state.

#include "shell/SavedSongStates.h"
#include "shell/ShellEvents.h"
#include "shell/TTempoDlg.h"
#include "shell/TTransport.h"
#include "shell/ToolbarLayout.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class QLabel;
class QMenu;
class QAction;
class TC2_SpeedBttn;
class TMidiEngine;
class TMidiSession;
class TAuswahlForm;
class TLayout;
class TStyleLinkList;
class TPrintJob;
class TOpenRequestQueue;
class TSongForm;
class TTapeSong;
struct TRecoverableSong;
class TTapeSongList;

class TMV : public QMainWindow, public TTransportHost {
    Q_OBJECT
public:
    explicit TMV(std::unique_ptr<TMidiSession> session, QWidget* parent = nullptr);
    ~TMV() override;

    // Components, for the song window and for tests.
    QAction* MenuItem(const QString& name) const { return FItems.value(name); }
    QMenu* Menu(const QString& name) const { return FMenus.value(name); }
    QMenu* WindowMenu() const { return FWindowMenu; }
    QWidget* ToolbarItem(TToolbarItem item) const { return FToolbar[item]; }
    TC2_SpeedBttn* Button(TToolbarItem item) const;
    QWidget* MainPanel() const { return FMainPanel; }
    QLabel* TempoPanel() const { return FTempoPanel; }
    TTempoDlg* TempoPopup() const { return FTempoPopup; }
    TTransport& Transport() { return FTransport; }
    TMidiSession& Session() { return *FSession; }
    TEngineEventPoster& Poster() { return FPoster; }
    QTimer& MainTimer() { return FTimer; }
    bool LargeToolbar() const { return FLargeToolbar; }

    int ShownTempo = -1;
    int LastTempo = 120;
    int TempoDragX = -1;
    int TempoDragY = -1;
    int TempoDragValue = 120;
    bool FirstActivation = true;
    // Where modified songs are auto-saved: setting 1361, else "AutoSave/"
    // in the configuration folder (the program folder is not writable).
    std::string AutoSaveFolder;
    // The program was started with a file: no start page at the first size.
    bool StartWithFile = false;

    void ApplyLanguageTexts();
    void LayoutToolbar(bool large);
    // The pictures the window shows when it first appears: its toolbar's
    // and the start page's (as ShellPicture names them).
    static QStringList FirstPictureNames();
    void SetUIState(int state) override;
    int UIState() const { return FUIState; }
    void SetTempoDisplay(int tempo, bool apply);
    // Without a song: "00:00:000" and a time of 0.
    void ShowPosition(int32_t tick);
    // With no song shown the tempo and position read as at a fresh start,
    // not as the song last shown left them.
    void ShowNoSongDisplays();
    void TempoBttnMouseDown();
    // The tempo popup's metronome box: the setting, and the clicks of a
    // playback that runs.
    void SwitchMetronome(bool on);
    // Opens a file of any kind: songs, MIDI files (through the import
    // dialog), libraries.  favourite: from the favourites menu (the song is
    // closed when the next one opens); autoSaveCopy: an auto-save file of
    // the crash recovery (the song takes the name stored in it).
    void OpenFile(const QString& path, int favourite, int autoSaveCopy);
    // A file handed over by a second start: opened now when no dialog is
    // open, else queued behind it.
    void OpenFromOtherInstance(const QString& path);
    int PendingHandovers() const;
    void ShowStartPage();
    void ChangeToSong(int index);
    // Ctrl+Tab.
    void ShowNextSong();

    // ---- open songs
    TTapeSongList& SongList() { return *FSongList; }
    // What the open songs' files hold (an undo back there leaves a song
    // unchanged).
    const TSavedSongStates& SavedStates() const { return FSavedStates; }
    TSongForm* SongWindow() const { return FSongWindow; }
    // False when one more song may not be opened (the message was shown).
    bool CheckOpenSongLimit();
    void ShowSong(TTapeSong* song, int index, bool withBand);
    // The play position an open song was left at; 0 for one never left.
    int32_t PlayPositionOf(const TTapeSong* song) const;
    void KeepPlayPosition(const TTapeSong* song, int32_t tick);
    // songTemplate: the song is made from it (meter, tracks, page).
    void NewSong(bool withBand, const TLayout* songTemplate = nullptr);
    // Closes the shown song (the close button and menu item).
    void CloseBttnClick();
    void StartBttnClick();
    void BuildWindowMenu();

    // ---- files
    bool OpenSongFile(const std::string& name, const std::string& folder, bool favourite, bool autoSaveCopy);
    bool ImportMidiFile(const std::string& name, const std::string& folder);
    void LadenMenuClick();
    // The program's file browser (the toolbar's Load and the start page's
    // Load): opens what the user chose there by its kind.
    void SongLadenClick();
    // The disk search (the start page's search button): the files chosen
    // there join the recent files; true on OK.
    bool ScanForFilesClick();
    // False when the user cancelled or the save failed.
    bool AskSaveSong(TTapeSong* song);
    bool SaveSong(TTapeSong* song);
    bool SaveAsDialog(TTapeSong* song, int kind);
    bool SaveSongAs(TTapeSong* song, const std::string& name, int kind);
    // The save dialog with the kind preselected: the name to write (empty
    // on Cancel), the kind the typed extension or the chosen type gives.
    std::string AskSaveName(TTapeSong* song, int& kind);
    // The MIDI export dialog for the file; its name joins the recent files.
    bool WriteMidiFile(TTapeSong& song, const std::string& path);
    void SaveMenuClick();
    void SaveAsMenuClick();
    // ---- band songs (chord-sheet files)
    // Into the current song after a Yes to 12238, else into a new song
    // shown with the band window; false when nothing was loaded.
    bool OpenBandSong(const std::string& name, const std::string& folder, bool favourite);
    // Which file Save means for the shown song: a band song asks.
    enum class TSaveChoice { Nothing, Song, ChordSheet };
    TSaveChoice AskWhatToSave();
    // The song's chord sheet to its own ".bsn", else through the dialog.
    bool SaveBandSong(TTapeSong* song);
    // Writes the sheet to the path; the song remembers the file.  False,
    // with a message, when it could not be written.
    bool WriteBandSong(TTapeSong& song, const std::string& path);
    // Save As kind 7: the dialog for the sheet's file name.
    bool SaveBandSongDialog(TTapeSong* song);
    // The chord sheets with work of their own beside the songs' auto-save
    // files, so that a crash or a termination keeps a band song's form.
    // writing: the file being written, for the message when it fails.
    void SaveBandSheetCopies(std::string& writing);
    // A recovered song takes the sheet copy its auto-save file left beside
    // it and shows in the band window; the copy goes.
    void RecoverBandSheet(const std::string& tempFile);
    // After the song was saved: a chord sheet with edits no band-song file
    // holds is not in the song file either, and the user is told so.
    void TellSheetOnlyInBandSong(const TTapeSong& song);
    void ExportMIDIClick();
    void AddRecentFile(const std::string& path);
    void FillRecentFilesMenu();
    // The recent-file item of an index 0..4.
    QAction* RecentFileItem(int index) const;

    // ---- crash recovery
    // False when songs were reopened.
    bool OfferCrashRecovery();

    // ---- services for the song window
    void SetViewButtons(int view, bool printable);
    void ShowUndoState(bool undoOn, const QString& undoCaption, bool redoOn, const QString& redoCaption);
    void ZoomInClick();
    void ZoomOutClick();

    // ---- the score-layout popup and the score commands
    QMenu* ScoreMenu() const { return FScoreMenu; }
    // Rebuilds the popup for the shown song: its layouts on top (each
    // item's data() is its register index), the fixed items below.
    void RebuildLayoutMenu();
    // Clicks the layout item of a register index (as the user would).
    void ShowLayout(int registerIndex);
    void ShowLastLayout();
    // Shows the layout listed before the one of the register index.
    void ShowLayoutBefore(int registerIndex);
    void UpdateLayoutItems(int voiceCount, bool deletable);
    void PopupScoreMenu(QPoint globalPos);
    // The Notation menu's new-layout item from the layout sets.
    void FillNewLayoutMenu();
    QMenu* NewLayoutSetMenu(QWidget* parent, const std::vector<std::string>& sets);
    void ScoreMenuClick(QAction* item);
    void CopyLayoutClick();
    void SplitLayoutClick();
    void DeleteLayoutClick();
    void SortLayoutsClick();
    void PrintClick();
    void PrinterSetupClick();
    void ExportPdfClick();
    void PdfPatchClick();
    // The song's name with ".pdf" in its folder (else the documents folder).
    QString PdfProposal() const;
    // The layout item that carries the check mark; null without one.
    QAction* CheckedLayoutItem() const;
    QList<QAction*> LayoutItems() const;

    // How the main window asks the user; tests put their own answers here.
    // Each returns an empty name on Cancel.
    std::function<QString(const QString& folder)> ChooseOpenFile;
    // kind: the save kind preselected, and the one chosen.
    std::function<QString(const QString& folder, const QString& name, int& kind)> ChooseSaveFile;
    // The MIDI import dialog on a new song; true on OK.
    std::function<bool(TTapeSong& song, const std::string& folder, const std::string& name)> RunMidiImport;
    // The MIDI export dialog; true when the file was written.
    std::function<bool(TTapeSong& song, const std::string& path)> RunMidiExport;
    // The name of a copied layout, asked with a proposal; empty on Cancel.
    std::function<QString(const QString& proposal)> ChooseLayoutName;
    // The PDF file to write, asked with a proposal; empty on Cancel.
    std::function<QString(const QString& proposal)> ChoosePdfFile;
    // The print job on the program's printer.
    std::function<std::unique_ptr<TPrintJob>()> PrintJobSource;
    // Whether the system has a printer at all.
    std::function<bool()> HasPrinter;

    // The session's log lines go to the program's error output.
    void WriteSessionLog();

    // Close: the questions (false refuses), then the end of the MIDI side
    // and the placement.  EndWithoutQuestions is the end on a termination
    // signal: no questions, the same order.
    bool FormCloseQuery();
    void FormClose();
    void EndWithoutQuestions();
    // An error no handler caught, at the edge of the event loop: the
    // changed songs go to their auto-save files as on a termination signal,
    // then the message dialog says what happened; the program goes on.
    void ReportUncaughtError(const std::string& message);

    // TTransportHost.
    TSongTransport* SongTransport() override { return FSongTransport; }
    bool StartPageShown() const override { return FStartPageShown; }
    void ResetDevices() override;
    int32_t EnginePosition() override;
    void ShowSongPosition(int32_t tick) override { ShowPosition(tick); }
    void AutoSaveSongs() override;
    void RefreshOpenDialogs() override;

    // MIDI setup commands.
    void MIDIThruClick();
    void MIDIThruInstrumentClick();
    void StepRecordingClick();
    void ChaseItemClick(int settingId, const QString& item);
    void MTCClick(const QString& item);
    // The meta-event editor on a copy of the library; OK takes and saves it.
    void MetaEventsClick();

    // ---- program options
    // The options dialog at a start page; true on OK (the refresh of that
    // opener has run then).
    bool OptionenClick(int startPage);
    // What the new settings affect: toolbar, auto-save, the help-line menu
    // and the song window.
    void AfterOptions();
    // The captions of every window in the language the options switched to.
    void ApplyChangedLanguage();
    // The program's note maps into "MidiMap.ini".
    void SaveNoteMaps();
    void HelpLineSubEditHelpLineClick();
    void DateiVerknpfungClick();
    void SaveLibMenuClick();

    // ---- start page, new-song wizard, favourites and help lines
    TAuswahlForm* StartPage() const { return FStartPage; }
    // The start page's commands: 0 new song, 1 load, 2 the last file, 3 new
    // song from a template, 5 the open song of index.
    void StartPageCommand(int command, int index);
    // New song through the wizard (toolbar, File menu, start page).
    void NewSongClick();
    // Load as the toolbar's Load does.
    void StartPageLoad();
    // New song from a template file chosen in the template folder.
    void NewSongFromTemplate();
    void BuildFavouritesMenu();
    void FavoritenMenuClick(QAction* item);
    // The style manager on the installed styles, on the favourites, and on
    // the favourites with the shown song added.
    void StyleVerwaltungClick();
    void FavoritenverwaltenClick();
    void zudenFavoritenhinzufgenClick();
    // Takes over the edited favourites: the menu follows, the file is
    // written (a failure is reported, the list in memory kept).
    void TakeFavourites(std::unique_ptr<TStyleLinkList> edited);
    void BuildHelpLineMenu();
    void MarkHelpLineChoice();
    void HelpLineSubNoneClick();
    void HelpLineSubUserLayoutClick(QAction* item);
    // The wizard on a template; true on OK, band tells a band song.
    std::function<bool(TLayout& songTemplate, bool& band)> RunSongWizard;
    // The template file for a new song; empty on Cancel.
    std::function<QString(const QString& folder)> ChooseTemplateFile;

    // The size the window keeps at least: its design least size, on a
    // screen smaller than that the screen's free area less the frame.
    QSize LeastSize() const;

signals:
    void StartPageRequested();

protected:
    bool event(QEvent* e) override;
    void changeEvent(QEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    // The recovery dialog over copies this program claimed: OK reopens
    // them, Cancel deletes them.  True when songs were reopened.
    bool OfferRecoverableSongs(const std::vector<TRecoverableSong>& songs);
    void InstallLibrarySwitchHooks();
    void FormCreate();
    void BuildMenus();
    void BuildToolbar();
    void ConnectCommands();
    void ConnectSongCommands();
    void ConnectOptionCommands();
    void ApplyPlacement();
    void StorePlacement();
    void EngineNotify(int code, int32_t value);
    void StepInputNote(uint32_t packed);
    void HelpContents();
    void OpenWebSite();
    void FreeTempoPopup();
    void BuildRecentFileItems();
    void BuildScoreMenu();
    void ApplyScoreMenuTexts();
    void ConnectScoreCommands();
    void InstallDialogDefaults();
    void ApplyAutoSaveSettings();
    // Frees the song window after it stored its state and stopped.
    void FreeSongWindow();
    // Closing one song for the limit check: its question, then it goes.
    bool CloseOneSong(TTapeSong* song);
    // The song leaves the open songs, with what the window kept of it.
    void RemoveSong(TTapeSong* song);
    // A file that failed: its name and the cause in the interface
    // language, under the error caption.  textId: ffOpenFile or ffSaveFile.
    void ShowFileFailure(int textId, const std::string& path, const std::string& cause);
    void ReportNotOpened(const std::string& path, const std::exception& error);
    void ReportNotSaved(const std::string& path, const std::exception& error);
    void OpenHandedOverFile(const QString& path);
    void SetSongCaption(const std::string& name);

    std::unique_ptr<TMidiSession> FSession;
    std::unique_ptr<TTapeSongList> FSongList;
    TSavedSongStates FSavedStates;
    std::unique_ptr<TOpenRequestQueue> FHandovers;
    TSongForm* FSongWindow = nullptr;
    QAction* FRecentSeparator = nullptr;
    std::array<QAction*, 5> FRecentItems{};
    std::string FLastAutoSaveFailure;
    // The modified songs and the sheets into their copies; false with the
    // file and the cause of the first failure.
    bool WriteAutoSaveCopies(std::string& file, std::string& cause);
    void ReportAutoSaveFailure(const std::string& file, const std::string& cause);
    // At a termination: the copies the auto-save folder did not take go to
    // the emergency folder.  False when they could not be written there
    // either.
    bool WriteEmergencyCopies();
    // Songs opened from the favourites: closed when the next song opens.
    std::set<const TTapeSong*> FCloseOnNextOpen;
    // Where each open song was left, so that it is shown there again.
    std::map<const TTapeSong*, int32_t> FPlayPositions;
    bool FClosingSong = false;
    bool FRecoveryOffered = false;
    bool FRecovering = false;
    TEngineEventPoster FPoster;
    QElapsedTimer FClock;
    TTransport FTransport;
    QTimer FTimer;
    QTimer FPlayWaitTimer;
    QHash<QString, QAction*> FItems;
    QHash<QString, QMenu*> FMenus;
    QMenu* FWindowMenu = nullptr;
    QMenu* FScoreMenu = nullptr;
    // The fixed items of the score-layout popup, below the layouts.
    int FScoreMenuFixed = 0;
    QWidget* FMainPanel = nullptr;
    QWidget* FClientArea = nullptr;
    std::array<QWidget*, tbItemCount> FToolbar{};
    QLabel* FTempoPanel = nullptr;
    QPointer<TTempoDlg> FTempoPopup;
    TSongTransport* FSongTransport = nullptr;
    bool FStartPageShown = false;
    TAuswahlForm* FStartPage = nullptr;
    void FreeStartPage();
    void InstallStartPageDefaults();
    bool FLargeToolbar = true;
    bool FClosed = false;
    bool FFirstPaintReported = false;
    int FUIState = -1;
};

// Set by the benchmark: called once after the main window's first paint.
extern void (*MainWindowFirstPaint)();

// The dialogs of the program options, which sit above the shell: the
// options library installs them at start.  Without them the commands do
// nothing and no first-start window shows.
struct TOptionsDialogHooks {
    // The options dialog at a start page; true on OK.  languageChanged: the
    // dialog switched the program's language.
    std::function<bool(QWidget* owner, TMidiEngine& engine, int startPage, bool& languageChanged)> Options;
    std::function<void(QWidget* owner)> FileAssociations;
    std::function<void(QWidget* owner)> DataFiles;
    // The first-start window; the output port chosen there, -1 for none.
    std::function<int(QWidget* owner, TMidiEngine& engine)> FirstStart;
};
TOptionsDialogHooks& OptionsDialogHooks();

// The crash-recovery dialog: shows the rows ("date%name") and answers true
// for OK.  The program installs it at start; without it no offer is made.
extern std::function<bool(QWidget* owner, const std::vector<std::string>& rows)> CrashRecoveryDialog;
