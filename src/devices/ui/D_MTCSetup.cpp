/*
 * Shows the ports and frame format of a TMIDISync and, on OK, writes the choice to the program
 * settings rather than back into that object. The constructor builds empty port lists, so ShowSync
 * has to run before the dialog is useful. FrameFormatCode turns the radio buttons back into a code
 * for saving, and the light moves through two slots driven from outside.
 */
#include "devices/ui/D_MTCSetup.h"

#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "base/ui/FileDialogs.h"
#include "controls/C2_CaptionControls.h"
#include "controls/C2_Containers.h"
#include "controls/C2_PushButtons.h"
#include "controls/qor_scl.h"
#include "devices/TThruInstr.h"
#include "devices/ui/D_MidiIn.h"
#include "devices/ui/DeviceDlgCommon.h"
#include "devices/ui/DevicePictures.h"
#include "engine/TMidiEngine.h"

#include <QComboBox>

TMidiTimeCodeDlg::TMidiTimeCodeDlg(TMidiEngine* engine, QWidget* owner) : QDialog(owner), FEngine(engine)
{
    DevDlg::SetupForm(this, 8120, 404, 300);
    DevDlg::MakeLabel(this, DevDlg::Text(8121), QRect(8, 10, 180, 16));
    MidiOutComboBox = new QComboBox(this);
    MidiOutComboBox->setGeometry(8, 28, 250, 26);
    MidiOutComboBox->setIconSize(QSize(40, 24));
    DevDlg::MakeLabel(this, DevDlg::Text(8122), QRect(8, 62, 180, 16));
    MidiInComboBox = new QComboBox(this);
    MidiInComboBox->setGeometry(8, 80, 250, 26);
    MidiInComboBox->setIconSize(QSize(40, 24));
    DevDlg::MakeLabel(this, DevDlg::Text(8123), QRect(274, 62, 122, 16));
    LEDComponent = new TLEDComponent(this);
    LEDComponent->setGeometry(274, 84, 122, 16);
    LEDComponent->SetMaxValue(100);

    auto* group = DevDlg::MakeGroup(this, 8124, QRect(8, 118, 388, 130));
    // The four buttons share one parent and group index 1, which makes them a single choice.
    auto radio = [group](int textId, int y) {
        auto* r = new TC2_RadioBttn(group);
        r->setGeometry(12, y, 300, 18);
        r->SetGroupIndex(1);
        r->SetCaption(DevDlg::Text(textId));
        return r;
    };
    MTC24Frame = radio(8125, 22);
    MTC25Frame = radio(8126, 48);
    MTC30Frame = radio(8127, 74);
    MTC30FrameNon = radio(8128, 100);
    DevDlg::MakeOkCancelHelp(this, 151, 264, QStringLiteral("?178,a1,a178"), &OkBtn);
    connect(OkBtn, &TC2_TextBttn::OnClick, this, &TMidiTimeCodeDlg::OKBtnClick);
}

// Without a sync object the controls stay as they are. Both lists are filled anew on each call
// with an object.
void TMidiTimeCodeDlg::ShowSync(const TMIDISync* sync)
{
    if (!sync)
        return;
    FillMidiOutDeviceCombo(MidiOutComboBox, sync->OutPort, MidiPortIcon(ppSoftware), MidiPortIcon(ppHardware));
    MidiInComboBox->clear();
    if (FEngine)
        for (const TPortInfo& port : FEngine->EngineInputPorts())
            MidiInComboBox->addItem(MidiPortIcon(ppInput), QString::fromStdString(port.Name));
    // Adding the first item to an empty combo box selects it, so an index past the end leaves the
    // first port chosen: with two ports and InPort 3, row 0 stays current.
    if (sync->InPort < MidiInComboBox->count())
        MidiInComboBox->setCurrentIndex(sync->InPort);
    // FrameFormatCode holds the reverse of this mapping, and the two must change together. Note
    // that mtc30 belongs to MTC30FrameNon and mtc30Drop to MTC30Frame. An unknown code falls to 24
    // frames.
    switch (sync->FrameFormat) {
    case mtc25:
        MTC25Frame->SetChecked(true);
        break;
    case mtc30:
        MTC30FrameNon->SetChecked(true);
        break;
    case mtc30Drop:
        MTC30Frame->SetChecked(true);
        break;
    default:
        MTC24Frame->SetChecked(true);
        break;
    }
}

// The 24 frame button is not asked: it is the answer when none of the other three is checked,
// which also covers a dialog that was never filled.
int TMidiTimeCodeDlg::FrameFormatCode() const
{
    if (MTC25Frame->Checked())
        return mtc25;
    if (MTC30FrameNon->Checked())
        return mtc30;
    if (MTC30Frame->Checked())
        return mtc30Drop;
    return mtc24;
}

void TMidiTimeCodeDlg::OKBtnClick()
{
    // Without settings nothing is stored, yet the dialog still closes with OK.
    if (ProgramSettings) {
        // With no current row the text would be empty, so the global device name is stored
        // instead. The settings hold port names, not row numbers, which can shift when devices are
        // added or removed.
        const QString out = MidiOutComboBox->currentIndex() >= 0 ? MidiOutComboBox->currentText()
                                                                 : QString::fromStdString(OutputDeviceName);
        const QString in = MidiInComboBox->currentIndex() >= 0 ? MidiInComboBox->currentText()
                                                               : QString::fromStdString(InputDeviceName);
        ProgramSettings->SetString(Setting::MtcOutPortName, out.toStdString());
        ProgramSettings->SetString(Setting::MtcInPortName, in.toStdString());
        ProgramSettings->SetInteger(Setting::MtcFrameFormat.Id, FrameFormatCode());
    }
    done(DevDlg::mrOk);
}

// The step sizes come from TMidiInDlg, so both dialogs' lights rise and fall by the same amounts
// on their common scale of 100.
void TMidiTimeCodeDlg::FlashLed()
{
    LEDComponent->RaiseLevel(TMidiInDlg::LedFlash);
}

void TMidiTimeCodeDlg::DecayLed()
{
    LEDComponent->LowerLevel(TMidiInDlg::LedDecay);
}
