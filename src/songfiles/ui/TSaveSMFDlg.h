#pragma once
// TSaveSMFDlg: exports the current song as a Standard MIDI File.  The user
// chooses format 0 or 1, which kinds of events go out, lyric and chord
// options and, per track, whether a program change and a volume are put at
// its start; Save writes the file with TSaveSMFObject while the size, the
// track count and the rows of the written tracks follow the export.

#include "songfiles/TSaveSMFObject.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QString>
#include <array>
#include <functional>
#include <string>

class QLabel;
class QLineEdit;
class QSpinBox;
class TC2_CheckBox;
class TC2_ComboBox;
class TC2_ListBoxHeader;
class TC2_QORGroupBox;
class TC2_RadioBttn;
class TC2_TextBttn;
class TConfigFile;
class TOwnerDrawList;
class TTapeSong;

// The free bytes of the file system that would hold the file, -1 when that
// cannot be told; tests put their own answer here.
extern std::function<qint64(const QString &fileName)> SaveSMFFreeSpace;

class TSaveSMFDlg : public QDialog {
    Q_OBJECT
public:
    // The settings come from and go to the store (ProgramSettings when none
    // is given; defaults without either).
    explicit TSaveSMFDlg(QWidget *owner = nullptr, TConfigFile *settings = nullptr);
    ~TSaveSMFDlg() override;

    void SetDLG(TTapeSong *song, const std::string &fileName, int reserved1 = 0, int reserved2 = 0);

    void StartSaveBtnClick();
    void WorkListBoxClick();
    void SavePrgChnCheckBoxChange();
    void SaveVelocityCheckBoxChange();
    void Format0Click();
    void Format1Click();
    void SaveLyricsClick();
    void SaveLyricTabsClick();
    void CheckTabRadio();
    void ChordAuswahlChange() {}
    void HelpBtnClick();
    // Once the file is written, closing the dialog any way (Escape, the
    // title bar) ends it as Close does: the caller must not report the
    // written file as not saved.
    void reject() override;

    // The track of a list row, nullptr when none.
    TTrackHeader *RowTrack(int row) const;
    TSaveSMFObject &Writer() { return FWriter; }
    bool RowWritten(int trackNr) const { return trackNr >= 1 && trackNr <= 64 && FWritten[std::size_t(trackNr)]; }

    TC2_QORGroupBox *InfoBox = nullptr;
    QLabel *Label1 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr;
    QLabel *NameOut = nullptr, *NTrackOut = nullptr, *SizeOut = nullptr, *ppQOut = nullptr;
    TC2_QORGroupBox *FilterBox = nullptr;
    TC2_CheckBox *SaveNotes = nullptr, *SaveLyrics = nullptr, *SaveChords = nullptr, *SavePrgChange = nullptr,
                 *SavePitchWheel = nullptr, *SaveCtrl = nullptr, *SaveSysex = nullptr, *SaveBankSelect = nullptr,
                 *SaveMetaEvents = nullptr, *SaveTrackEvents = nullptr, *SaveResetAllCtrl = nullptr;
    TC2_ComboBox *ChordAuswahl = nullptr;
    TC2_ComboBox *LyricsAuswahl = nullptr;
    TC2_QORGroupBox *DateiBox = nullptr;
    TC2_RadioBttn *Format0 = nullptr, *Format1 = nullptr;
    TC2_QORGroupBox *OptionsBox = nullptr;
    TC2_CheckBox *SaveLyricTabs = nullptr, *SaveHyphenLine = nullptr;
    QLabel *AnzahlCharLabel = nullptr, *Label2 = nullptr;
    QLineEdit *nCharEdit = nullptr, *SteuerzeichenEdit = nullptr;
    QSpinBox *nCharSpin = nullptr;
    TC2_QORGroupBox *SaveOptionsBox = nullptr;
    TC2_CheckBox *SavePrgChnCheckBox = nullptr, *SaveVelocityCheckBox = nullptr;
    TC2_ListBoxHeader *ListBoxHeader = nullptr;
    TOwnerDrawList *WorkListBox = nullptr;
    TC2_CheckBox *CloseDlgCheck = nullptr;
    TC2_TextBttn *StartSaveBtn = nullptr, *CancelBtn = nullptr, *HelpBtn = nullptr, *CloseBtn = nullptr;

private:
    void FormCreate();
    void CreateInfoBox();
    void CreateFilterBox();
    void CreateFileAndOptionBoxes();
    void CreateTrackList();
    void LoadOptions();
    void StoreOptions();
    void SetWriterOptions();
    // The export proper; false (with the message shown) when it failed.
    bool Export();
    void ShowFailure(const QString &reason);
    void ShowWrittenBytes(std::size_t total);

    TConfigFile *FSettings;
    TSaveSMFObject FWriter;
    TTapeSong *FSong = nullptr;
    std::string FFileName;
    std::array<bool, 65> FWritten{};
    bool FExported = false;
    QElapsedTimer FBytesShown;
};
