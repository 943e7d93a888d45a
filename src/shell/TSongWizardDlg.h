#pragma once
// The new-song wizard: edits a whole-song template over three pages - how
// many instruments, the tracks, the song and page settings - and leaves
// making the song to its caller.  A band song can be chosen on the first
// page.  Templates load from and save to ".lot" files in the template
// folder.

#include <QDialog>

#include <array>
#include <functional>
#include <memory>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QSlider;
class QSpinBox;
class QStackedWidget;
class QTabWidget;
class TC2_SpeedBttn;
class TC2_TextBttn;
class TInstrLib;
class TLayout;
class TLayoutTrackObject;
class TMIDIChannel;
class TPrintPaper;
class TTuneGroup;

class TSongWizardDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int MaxInstruments = 48;
    static constexpr int ClefCount = 13;
    // The clef buttons whose choice opens the map picker.
    static constexpr int DrumMapClefButton = 9;
    static constexpr int HarmonicaClefButton = 13;
    static constexpr int PaperKindCount = 6;
    static constexpr int BandSongCount = 6;

    explicit TSongWizardDlg(QWidget* parent = nullptr, TInstrLib* library = nullptr);
    ~TSongWizardDlg() override;

    // songTemplate: the caller's, kept by the caller; null: one is made for
    // the template folder and name (loaded when the file exists).
    void SetTemplate(TLayout* songTemplate, const std::string& name);
    TLayout* Template() const { return FTemplate; }
    // The wizard's own template, handed over after OK.
    std::unique_ptr<TLayout> TakeOwnTemplate();
    bool BandSong() const { return FBandSong; }

    // 1 start, 2 tracks, 3 song settings.
    int Page() const { return FPage; }
    int InstrumentCount() const { return FInstrumentCount; }
    void SetInstrumentCount(int count);
    void NextBttnClick();
    void BackBttnClick();
    void AddInstrumentBtnClick();
    void DelInstrBtnClick();
    void SingelInstrumentBtnClick();
    // A template file chosen in the load dialog; false (and a message) when
    // it cannot be read: the template stays as it was.
    bool LoadTemplateFile(const QString& path);
    // Stores the pages and writes the template; false after a message.
    bool SaveTemplateFile(const QString& path);
    // The band-song menu's entry 0..5 (5/4, 4/4, 3/4, 2/4, 6/8, 3/8).
    void BandSongChoice(int entry);

    // Page 2.
    void SelectTrack(int index);
    TLayoutTrackObject* CurrentTrack() const { return FTrack; }
    void Page2InsBtnClick();
    void Page2DelBtnClick();
    void Page2MoveClick(int direction);
    void KeyToolBttnClick(int button);

    // Page 3.
    void MeterChange(int index);
    void PaperKindChange(int kind);
    void FillFromTemplate();
    void StoreToTemplate();

    // The notation size for an instrument count; 1 and 2 keep current.
    static int NotationSizeForCount(int count, int current);
    // Millimetres shown for print units, and back; an empty or unreadable
    // text gives fallback.
    static QString UnitsToMillimetres(int units);
    static int MillimetresToUnits(const QString& text, int fallback);

    // How the wizard asks; tests put their own answers here.
    std::function<QString(const QString& folder)> ChooseLoadFile;
    std::function<QString(const QString& folder)> ChooseSaveFile;
    // The note-map chooser (drum maps for clef 9, harmonica layouts for clef
    // 13); null until it exists, and the clef is then taken alone.
    static std::function<bool(QWidget* owner, int clefButton, int32_t& map, int32_t& value)>& ChooseNoteMap();

    // Parts, for tests.
    QStackedWidget* PageControl = nullptr;
    TC2_TextBttn* NextBtn = nullptr;
    TC2_TextBttn* BackBtn = nullptr;
    TC2_TextBttn* CancelBtn = nullptr;
    TC2_TextBttn* HelpBtn = nullptr;
    TC2_TextBttn* AddInstrumentBtn = nullptr;
    TC2_TextBttn* DelInstrBtn = nullptr;
    TC2_TextBttn* SingelInstrumentBtn = nullptr;
    TC2_TextBttn* LoadLayoutBtn = nullptr;
    TC2_TextBttn* BandSongBtn = nullptr;
    QLabel* InstrumentCountLabel = nullptr;
    TPrintPaper* Preview = nullptr;
    QListWidget* TrackListBox = nullptr;
    TC2_TextBttn* Page2InsBtn = nullptr;
    TC2_TextBttn* Page2DelBtn = nullptr;
    TC2_TextBttn* Page2UpBtn = nullptr;
    TC2_TextBttn* Page2DownBtn = nullptr;
    QTabWidget* TrackTabs = nullptr;
    QWidget* AllgemeinTabSheet = nullptr;
    QLineEdit* TrackEdit = nullptr;
    std::array<TC2_SpeedBttn*, ClefCount> KeyToolBttn{};
    QCheckBox* CheckChords = nullptr;
    QCheckBox* CheckStrophen = nullptr;
    QCheckBox* CheckGruppierung = nullptr;
    QRadioButton* NormalSizeCheck = nullptr;
    QRadioButton* KleinerSizeCheck = nullptr;
    TMIDIChannel* MIDIKanal = nullptr;
    TC2_TextBttn* BitBtn4 = nullptr;
    QLabel* InstrumentPanel = nullptr;
    QLabel* FamilyPanel = nullptr;
    QLabel* DevicePanel = nullptr;
    QSlider* VolScroller = nullptr;
    QSlider* PanpotScroller = nullptr;
    QSlider* ReverbScroller = nullptr;
    QListWidget* li5_instrument = nullptr;
    QTabWidget* SettingsTabs = nullptr;
    QLineEdit* SongTitelEdit = nullptr;
    QComboBox* TaktartComboBox = nullptr;
    QComboBox* TaktaufteilungsBox = nullptr;
    QCheckBox* AllaBreveCheck = nullptr;
    QComboBox* TonartComboBox = nullptr;
    TTuneGroup* TuneGroup = nullptr;
    QSpinBox* TempoScroll = nullptr;
    QSpinBox* nBarsSpin = nullptr;
    QSpinBox* NotationSizeScroll = nullptr;
    QRadioButton* engCheck = nullptr;
    QRadioButton* normalCheck = nullptr;
    QRadioButton* weitCheck = nullptr;
    QRadioButton* userCheck = nullptr;
    QCheckBox* SwingCheckBox = nullptr;
    QRadioButton* PortraitRadioButton = nullptr;
    QRadioButton* LandscapeRadioButton = nullptr;
    QComboBox* PageComboBox = nullptr;
    QLineEdit* PageWidthEdit = nullptr;
    QLineEdit* PageHeightEdit = nullptr;
    // Top, bottom, left, right, headline, footline, headline of the
    // following pages.
    std::array<QLineEdit*, 7> MarginEdits{};
    QLabel* FontLabel = nullptr;
    TC2_TextBttn* FontBttn = nullptr;
    TC2_TextBttn* SaveLayoutBtn = nullptr;
    QComboBox* TickerResComboBox = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void FormCreate();
    QWidget* MakePage1();
    QWidget* MakePage2();
    QWidget* MakePage3();
    void ApplyLanguageTexts();
    void PlaceChannelPicker();
    void ShowPage(int page);
    void UpdateInstrumentButtons();
    void FitTrackList();
    void FillTrackList(int select);
    void ShowTrack();
    void StoreTrack();
    void UpdatePreview();
    void UpdateTrackButtons();
    void ShowMeter();
    void ShowPageSize();
    void BitBtn4Click();
    void FontBttnClick();
    void LoadLayoutBtnClick();
    void SaveLayoutBtnClick();
    void EnsureTemplate();

    TInstrLib* FLibrary;
    std::unique_ptr<TLayout> FOwnTemplate;
    TLayout* FTemplate = nullptr;
    TLayoutTrackObject* FTrack = nullptr;
    int FPage = 1;
    int FInstrumentCount = 1;
    bool FBandSong = false;
    bool FShowing = false;
    int FFreeWidth = 4960;
    int FFreeHeight = 7016;
};
