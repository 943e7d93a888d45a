#pragma once
// The instruments of a band style: name, on/off, channel, volume and sound
// per instrument; in the style maker's mode also the generator type and the
// transposition.  The dialog edits a copy of the style's instruments; OK
// and TakeOver hand them to the style, Cancel leaves the style as it was.

#include "base/TQorList.h"

#include <QDialog>

#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSlider;
class TStyleInstr;
class TStyleObject;

class TStyleInstrumentDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int BandMode = 0;
    static constexpr int MakerMode = 1;
    static constexpr int BandHeight = 325;
    static constexpr int MakerHeight = 427;

    explicit TStyleInstrumentDlg(QWidget *owner);
    ~TStyleInstrumentDlg() override;

    void SetStyle(const TStyleObject &style, int mode);
    // The edited instruments into the style.
    void TakeOver(TStyleObject &style) const;
    int Mode() const { return FMode; }
    // The instrument shown in the fields.
    TStyleInstr *Current() const;
    void SelectRow(int row);
    // The generator type of a row of the type list (drum, bass, chord,
    // single note) and back.
    static uint8_t GeneratorTypeOfRow(int row);
    static int RowOfGeneratorType(uint8_t type);
    // The channels the channel picker offers: those the instrument's device
    // allows for its sound (instrument channels for an instrument family,
    // drum channels for a drum set); every channel where the library does
    // not know the sound.
    static uint16_t AllowedChannels(const TStyleInstr &instrument);

    QListWidget *SpurListe = nullptr;
    QLineEdit *EditName = nullptr;
    QPushButton *OnOffBtn = nullptr;
    QPushButton *MIDIChannelBttn = nullptr;
    QSlider *VolScroller = nullptr;
    QLabel *InstrumentPanel = nullptr;
    QLabel *FamilyPanel = nullptr;
    QLabel *OutDevicePanel = nullptr;
    QPushButton *InstrBttn = nullptr;
    QPushButton *SpeichernBtn = nullptr;
    QGroupBox *StylegeneratorOptions = nullptr;
    QListWidget *GeneratorTypeListBox = nullptr;
    QSlider *TransposeScroll = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
    QPushButton *HelpBtn = nullptr;

private:
    void FillRows();
    void ShowCurrent();
    void PickChannel();
    void PickSound();
    void Save();

    int FMode = BandMode;
    int FWidth = 0;
    const TStyleObject *FSource = nullptr;
    TQorList<TStyleInstr> FInstruments;
};
