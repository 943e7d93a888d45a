#pragma once
// The track settings dialog: a track's name, instrument, start volume,
// MIDI channel and clef.  The caller loads a track, shows the dialog and,
// on OK, records the track for undo and stores the dialog into it.  The
// instrument chosen here stays in the dialog until then, so Cancel leaves
// the track exactly as it was.

#include <QDialog>

#include <array>
#include <functional>
#include <string>

class QLabel;
class QLineEdit;
class TC2_QORGroupBox;
class TC2_SpeedBttn;
class TC2_TextBttn;
class TInstrLib;
class TMIDIChannel;
class TMidiEngine;
class TPrgChgWahlDlg;
class TScrollComponent;
class TTrackHeader;

class TTrackDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int ClefCount = 13;
    static constexpr int PickerWidth = 152;
    static constexpr int PickerHeight = 42;

    TTrackDialog(TInstrLib* library, TMidiEngine* engine, QWidget* owner = nullptr);
    ~TTrackDialog() override;

    void LoadTrack(TTrackHeader& track);
    void StoreTrack(TTrackHeader& track) const;
    void BitBtn1Click();
    void HelpBtnClick();
    void TrackNameEditChange();

    // The clef grid's pressed button, 1..13 (0: none).
    int ClefButton() const;
    void SetClefButton(int n);

    // Given the chooser BitBtn1Click sets up: a result of 0 or more answers
    // it in place of showing it (tests), -1 shows it.
    std::function<int(TPrgChgWahlDlg&)> OnChooserShown;

    std::string DeviceName, FamilyName, InstrumentName;
    int ChannelValue = 0;
    int InstrumentKind = 0;
    TTrackHeader* Track = nullptr;
    bool NameUntouched = true;

    TC2_QORGroupBox* SpurGroupBox;
    TC2_QORGroupBox* InstrGroupBox;
    TC2_QORGroupBox* OptionGroupBox;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QLineEdit* TrackNameEdit;
    QLabel* TrackNumPanel;
    TC2_TextBttn* BitBtn1;
    QLabel* OutDevicePanel;
    QLabel* FamilyPanel;
    QLabel* InstrumentPanel;
    TScrollComponent* VolScroller;
    QWidget* KeyToolBttn;
    std::array<TC2_SpeedBttn*, ClefCount> ClefButtons{};
    TMIDIChannel* Picker;
    TC2_TextBttn* OKBtn;
    TC2_TextBttn* CancelBtn;
    TC2_TextBttn* HelpBtn;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void ShowNames();
    void FitChannel();

    TInstrLib* FLibrary;
    TMidiEngine* FEngine;
    uint8_t FKeyType = 0;
    bool FLoading = false;
};
