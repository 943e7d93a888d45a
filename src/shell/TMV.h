#pragma once
// The program's main window: menu bar, toolbar with transport, tempo and
// position display, and a client area for the start page or the song
// window.  It starts and ends the MIDI side (TMidiSession), takes the
// engine's posted reports, drives the transport from its timers and keeps
// the interface state.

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
#include <memory>
#include <string>

class QLabel;
class QMenu;
class QAction;
class TC2_SpeedBttn;
class TMidiSession;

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
    void SetUIState(int state) override;
    int UIState() const { return FUIState; }
    void SetTempoDisplay(int tempo, bool apply);
    // Without a song: "00:00:000" and a time of 0.
    void ShowPosition(int32_t tick);
    void TempoBttnMouseDown();
    // Opens a file by its kind; the song files are not read yet, so this
    // only announces the request.
    void OpenFile(const QString& path, int flag1, int flag2);
    void OpenFromOtherInstance(const QString& path);
    void ShowStartPage();
    void ChangeToSong(int index);
    // Ctrl+Tab.
    void ShowNextSong();

    // Close: the questions (false refuses), then the end of the MIDI side
    // and the placement.  EndWithoutQuestions is the end on a termination
    // signal: no questions, the same order.
    bool FormCloseQuery();
    void FormClose();
    void EndWithoutQuestions();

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

signals:
    void FileOpenRequested(const QString& path);
    void StartPageRequested();

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void InstallLibrarySwitchHooks();
    void FormCreate();
    void BuildMenus();
    void BuildToolbar();
    void ConnectCommands();
    void ApplyPlacement();
    void StorePlacement();
    void EngineNotify(int code, int32_t value);
    void StepInputNote(uint32_t packed);
    void HelpContents();
    void OpenWebSite();
    void FreeTempoPopup();

    std::unique_ptr<TMidiSession> FSession;
    TEngineEventPoster FPoster;
    QElapsedTimer FClock;
    TTransport FTransport;
    QTimer FTimer;
    QTimer FPlayWaitTimer;
    QHash<QString, QAction*> FItems;
    QHash<QString, QMenu*> FMenus;
    QMenu* FWindowMenu = nullptr;
    QWidget* FMainPanel = nullptr;
    QWidget* FClientArea = nullptr;
    std::array<QWidget*, tbItemCount> FToolbar{};
    QLabel* FTempoPanel = nullptr;
    QPointer<TTempoDlg> FTempoPopup;
    TSongTransport* FSongTransport = nullptr;
    bool FStartPageShown = false;
    bool FLargeToolbar = true;
    bool FClosed = false;
    bool FFirstPaintReported = false;
    int FUIState = -1;
};

// Set by the benchmark: called once after the main window's first paint.
extern void (*MainWindowFirstPaint)();
