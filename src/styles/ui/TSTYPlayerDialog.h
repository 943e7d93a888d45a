#pragma once
// The style player window: plays the current song as an arranger style.
// Transport and tempo, the section buttons, a grid of chord buttons (the
// first four columns set the chord; columns five to eight of the first
// rows choose a section), the routing of source channels to the eight
// output parts, readouts and the record list.  The player itself runs on
// its own thread; the end of play comes back as message 99.

#include "engine/TEngineClock.h"
#include "styles/TStylePlayer.h"

#include <QDialog>
#include <QEvent>

#include <array>
#include <memory>
#include <string>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QSlider;
class QTimer;
class TStyleOutput;
class TTapeSong;

// Message 99 with its code, posted by the player's thread.
constexpr QEvent::Type StylePlayerMessageType = static_cast<QEvent::Type>(QEvent::User + 1099);
constexpr int StylePlayEndedCode = 134;

class TStylePlayerMessage : public QEvent {
public:
    explicit TStylePlayerMessage(int code) : QEvent(StylePlayerMessageType), Code(code) {}
    int Code;
};

class TSTYPlayerDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int ClientWidth = 818;
    static constexpr int ClientHeight = 547;
    static constexpr int ChordRows = 12;
    static constexpr int ChordColumns = 9;

    TSTYPlayerDialog(QWidget *parent, TStyleOutput &out);
    ~TSTYPlayerDialog() override;

    // Writes the song as a one-track style with its CASM section (in
    // memory) and loads it into the player.
    void SetSong(TTapeSong &song);
    // Loads a style file as it is (tests).
    void SetStyleBytes(std::vector<uint8_t> bytes, int tempo);

    TStylePlayer &Player() { return *FPlayer; }
    bool RecordDown() const;
    // The lines of the list box: the record lines after Stop.
    std::vector<std::string> ListLines() const;
    QAbstractButton *ChordButton(int row, int column) const
    {
        return FChordButtons[size_t(row * ChordColumns + column)];
    }
    // The colour a routing shape is filled with (index 0..15 the sources,
    // 16..23 the outputs 9..16).
    QColor ShapeColour(int index) const;

    void PlayBttnClick();
    void StopBttnClick();

protected:
    void customEvent(QEvent *event) override;

private:
    void FormCreate();
    void MakeTopPanel();
    void MakeSectionButtons();
    void MakeChordGrid();
    void MakeRouting();
    void MakeReadouts();
    void ChordClick(int row, int column);
    void SetChord(uint8_t root, uint8_t type);
    void SectionRequest(int request);
    void ShowChannelMap();
    void DisplayTimerTimer();
    void TakeJumpLines();
    void RecordBttnClick(bool down);
    void ShowJumpBttnClick(bool down);
    void TempoChanged(int value);
    void SetShape(QFrame *shape, const QColor &colour);

    TStyleOutput &FOut;
    TSteadyClock FClock;
    std::unique_ptr<TStylePlayer> FPlayer;
    bool FLoaded = false;
    bool FPlaying = false;
    uint8_t FLastVariation = 255;
    uint8_t FLastKind = 255;

    QPushButton *FPlayBttn = nullptr;
    QPushButton *FStopBttn = nullptr;
    QPushButton *FCloseBttn = nullptr;
    QPushButton *FRecordBttn = nullptr;
    QPushButton *FShowJumpBttn = nullptr;
    QPushButton *FCheckTreadBttn = nullptr;
    QSlider *FTempoScroll = nullptr;
    QLabel *FTempoLabel = nullptr;
    QButtonGroup *FMainGroup = nullptr;
    QButtonGroup *FChordGroup = nullptr;
    std::vector<QAbstractButton *> FChordButtons;
    std::array<QFrame *, 24> FShapes{};
    std::array<QColor, 24> FShapeColours{};
    std::array<QCheckBox *, 8> FChnChecks{};
    QListWidget *FShowListBox = nullptr;
    QLabel *FAbsTimeLabel = nullptr;
    QLabel *FBarPosLabel = nullptr;
    QLabel *FChangePosLabel = nullptr;
    QLabel *FBarLengthmsekLabel = nullptr;
    QLabel *FActPartLabel = nullptr;
    QTimer *FDisplayTimer = nullptr;
};
