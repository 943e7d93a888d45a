#pragma once
// TMetronomDlg: the metronome's drum sound, the velocities of the first and
// the other beats of a bar, its channel and the count-in bars.  Opening it
// replaces a metronome whose drum no longer exists by the default one.

#include "devices/ui/DeviceDlgCommon.h"

#include <QDialog>
#include <memory>

class QLabel;
class TC2_BitBttn;
class TC2_SpinEdit;
class TC2_TextBttn;
class TInstrDef;
class TInstrLib;
class TMidiEngine;

class TMetronomDlg : public QDialog {
    Q_OBJECT
public:
    TMetronomDlg(TInstrLib* library, TMidiEngine* engine, QWidget* owner = nullptr);
    ~TMetronomDlg() override;

    void BitBtn1Click();
    void OKBtnClick();
    const TInstrDef& Sound() const { return *FSound; }

    TC2_BitBttn* BitBtn1 = nullptr;
    QLabel* DeviceLabel = nullptr;
    QLabel* InstrumentLabel = nullptr;
    TC2_SpinEdit* FirstBeatSpin = nullptr;
    TC2_SpinEdit* NextBeatSpin = nullptr;
    TC2_SpinEdit* nBarsSpin = nullptr;
    DevDlg::TChannelButtons Channels;
    TC2_TextBttn* OKBtn = nullptr;

private:
    void FormCreate();
    void ShowSound();

    TInstrLib* FLibrary;
    TMidiEngine* FEngine;
    std::unique_ptr<TInstrDef> FSound;
    int FChannel = 9;
};
