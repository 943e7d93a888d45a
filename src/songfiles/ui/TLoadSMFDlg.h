#pragma once
// TLoadSMFDlg: the import of a Standard MIDI File (also karaoke and RIFF
// wrapped) into a new, empty song.  It shows what the file header says, lets
// the user choose what to read, reads the file when Start is pressed and
// closes with OK.  The caller keeps the song on OK and frees it otherwise;
// a file that cannot be read is reported and closes the dialog without a
// song.

#include "songfiles/SongLayoutDefaults.h"
#include "songfiles/TImportLog.h"
#include "songfiles/TSMFReader.h"

#include <QDialog>
#include <QElapsedTimer>
#include <functional>
#include <memory>
#include <string>

class QLabel;
class TC2_BitBttn;
class TC2_CheckBox;
class TC2_QORGroupBox;
class TConfigFile;
class TInstrLib;
class TPercentGauge;
class TQORListBox;
class TTapeSong;

class TLoadSMFDlg : public QDialog {
    Q_OBJECT
public:
    // store: the settings store the options are read from and written to
    // (the program's when none is given).
    explicit TLoadSMFDlg(QWidget* owner = nullptr, TConfigFile* store = nullptr, const TInstrLib* library = nullptr,
                         TLayoutDefaults layoutDefaults = ProgramLayoutDefaults());
    ~TLoadSMFDlg() override;

    void SetFileAndSong(const std::string& folder, const std::string& fileName, TTapeSong* song);
    // Reads the file into the song; nothing happens when it does not exist.
    // False when reading failed (the message was shown) or was cancelled.
    bool LoadFile();
    void StartReadBtnClick();
    void HelpBtnClick();

    std::size_t ProgressUnit() const { return FProgressUnit; }
    bool Karaoke() const { return FKaraoke; }
    // How messages reach the user; tests replace it.
    std::function<void(const QString& text)> ShowMessage;
    // The notice for track chunks no song track was left for.
    static QString LeftOutNotice(int chunks, std::size_t events);
    static constexpr int LeftOutChunksText = 14360;
    // The log's first row once its oldest lines are no longer shown.
    static QString OmittedLinesRow(std::size_t lines);
    static constexpr int OmittedLinesText = 14362;
    // How often a read shows its log and gauge and hears its Cancel button.
    static constexpr int ShowIntervalMs = 40;
    // Tests let events in at every chance (0).
    void SetShowInterval(int ms) { FShowInterval = ms; }
    bool Reading() const { return FReading; }

    // While the file is read, Cancel, Escape, the close button and a
    // program end stop the read; the dialog closes once it has stopped.
    void done(int result) override;

    TC2_QORGroupBox* GroupBox1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* NameOut = nullptr;
    QLabel* FormatOut = nullptr;
    QLabel* NTrackOut = nullptr;
    QLabel* SizeOut = nullptr;
    QLabel* ppQOut = nullptr;
    TC2_QORGroupBox* GroupBox2 = nullptr;
    TC2_CheckBox* LoadNotes = nullptr;
    TC2_CheckBox* LoadLyrics = nullptr;
    TC2_CheckBox* LoadChords = nullptr;
    TC2_CheckBox* LoadPrgChange = nullptr;
    TC2_CheckBox* LoadPitchWheel = nullptr;
    TC2_CheckBox* LoadCtrl = nullptr;
    TC2_CheckBox* LoadSysex = nullptr;
    TC2_CheckBox* LoadMetaEvents = nullptr;
    TC2_QORGroupBox* GroupBox4 = nullptr;
    TC2_CheckBox* LyricTabs = nullptr;
    TC2_CheckBox* DeleteInfoLyrics = nullptr;
    TC2_QORGroupBox* GroupBox3 = nullptr;
    TPercentGauge* PercentBar = nullptr;
    TQORListBox* WorkListBox = nullptr;
    TC2_BitBttn* StartReadBtn = nullptr;
    TC2_BitBttn* CancelBtn = nullptr;
    TC2_BitBttn* HelpBtn = nullptr;

private:
    void CreateControls();
    void FormCreate();
    void SetCaptions();
    TSMFReadOptions OptionsFromBoxes() const;
    void StoreOptions();
    void AddLogLine(const std::string& line);
    void ShowLog();
    void ShowPercent(int percent);
    // Shows what the read brought and lets the dialog's events in, now and
    // then; whether the read is to stop.
    bool ShowProgressAndAskCancel();
    void EnableOptions(bool enable);

    TConfigFile* FStore;
    const TInstrLib* FLibrary;
    TLayoutDefaults FLayoutDefaults;
    std::string FPath;
    TTapeSong* FSong = nullptr;
    bool FKaraoke = false;
    bool FReading = false;
    bool FCancelRequested = false;
    int FPercent = 0;
    int FShowInterval = ShowIntervalMs;
    QElapsedTimer FSinceShown;
    TImportLog FLog;
    std::size_t FProgressUnit = 1;
};
