#pragma once
// TMidiThruDlg: the MIDI-thru instrument, which sounds what the player
// plays when no other instrument takes the input: the instrument, its
// channel, its gain and whether thru is on.

#include "devices/ui/DeviceDlgCommon.h"

#include <QDialog>
#include <memory>

class QLabel;
class TC2_BitBttn;
class TC2_CheckBox;
class TC2_TextBttn;
class TInstrLib;
class TMidiEngine;
class TScrollComponent;
class TThruInstr;

class TMidiThruDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int MaxGain = 30;

    TMidiThruDlg(TInstrLib* library, TMidiEngine* engine, QWidget* owner = nullptr);
    ~TMidiThruDlg() override;

    // An instrument that no longer resolves becomes the piano of the
    // current output device, in the given object too.
    void ShowThruInstr(TThruInstr& thru);
    void StoreThruInstr(TThruInstr& target) const;
    void InstrBttnClick();
    TThruInstr* WorkingCopy() const { return FThru.get(); }

    QLabel* TitelLabel = nullptr;
    TC2_BitBttn* InstrBttn = nullptr;
    QLabel* DeviceLabel = nullptr;
    QLabel* FamilyLabel = nullptr;
    QLabel* InstrumentLabel = nullptr;
    TC2_CheckBox* ThruActivCheck = nullptr;
    DevDlg::TChannelButtons Channels;
    TScrollComponent* VolScroller = nullptr;

private:
    TInstrLib* FLibrary;
    TMidiEngine* FEngine;
    std::unique_ptr<TThruInstr> FThru;
};
