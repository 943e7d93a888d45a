#pragma once
// TStepDlg: five keys of the player's MIDI keyboard that steer step
// recording: Play, Continue, Record, forward and backward.  The player
// focuses a field and plays a key; the field takes its number.

#include <QDialog>
#include <cstdint>

class TLEDNumComponent;
class TC2_TextBttn;

class TStepDlg : public QDialog {
    Q_OBJECT
public:
    explicit TStepDlg(QWidget* owner = nullptr);

    void Button1Click();

    TLEDNumComponent* PlayNum = nullptr;
    TLEDNumComponent* ContinueNum = nullptr;
    TLEDNumComponent* RecordNum = nullptr;
    TLEDNumComponent* ForwardNum = nullptr;
    TLEDNumComponent* BackwardNum = nullptr;
    TC2_TextBttn* Button1 = nullptr;

public slots:
    // A short message from the main window (status in the low byte, key and
    // velocity above).  Only note-ons with a velocity count.
    void TakeMidiKey(uint32_t packed);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    TLEDNumComponent* FocusedField() const;
    TLEDNumComponent* FFields[5] = {};
};
