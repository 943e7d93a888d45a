/*
 * Shows one thru instrument in a dialog and writes the edited result back on request.
 * ShowThruInstr resolves the instrument against the library, fills the controls and makes the
 * working copy that InstrBttnClick needs. The instrument chooser changes that copy and shows it
 * again. StoreThruInstr reads only the controls, so what is on screen is what gets stored. Neither
 * the chooser nor OK writes to the caller's object.
 */
#include "devices/ui/D_MidiThru.h"

#include "controls/C2_CaptionControls.h"
#include "controls/C2_Containers.h"
#include "controls/C2_PushButtons.h"
#include "controls/qor_scl.h"
#include "devices/TThruInstr.h"
#include "devices/ui/TPrgChgWahlDlg.h"

#include <QLabel>

namespace {

// The label sits inside a framed panel that Qt parenting makes its owner, so returning the label
// alone is enough.
QLabel* NameLabel(QWidget* parent, int y)
{
    auto* panel = new TC2_QORPanel(parent);
    panel->SetBorderColor(DevDlg::GroupBorder);
    panel->setGeometry(150, y, 230, 22);
    auto* l = new QLabel(panel);
    l->setGeometry(6, 3, 220, 16);
    return l;
}

QString MidiThruQ(const std::string& s) { return QString::fromStdString(s); }

} // namespace

TMidiThruDlg::TMidiThruDlg(TInstrLib* library, TMidiEngine* engine, QWidget* owner)
    : QDialog(owner), FLibrary(library), FEngine(engine)
{
    DevDlg::SetupForm(this, 8100, 404, 392);
    TitelLabel = DevDlg::MakeLabel(this, DevDlg::Text(8101), QRect(8, 8, 388, 16));
    auto* group = DevDlg::MakeGroup(this, 8102, QRect(8, 30, 388, 126));
    InstrBttn = new TC2_BitBttn(group);
    InstrBttn->setText(DevDlg::Text(8103));
    InstrBttn->setGeometry(10, 22, 130, 25);
    connect(InstrBttn, &TC2_BitBttn::OnClick, this, &TMidiThruDlg::InstrBttnClick);
    DeviceLabel = NameLabel(group, 22);
    FamilyLabel = NameLabel(group, 48);
    InstrumentLabel = NameLabel(group, 74);
    ThruActivCheck = new TC2_CheckBox(group);
    ThruActivCheck->setGeometry(10, 100, 200, 18);
    ThruActivCheck->SetCaption(DevDlg::Text(8104));

    auto* channels = DevDlg::MakeGroup(this, 8105, QRect(8, 164, 388, 80));
    Channels.Create(channels, 88, 22);
    auto* gain = DevDlg::MakeGroup(this, 8106, QRect(8, 252, 388, 90));
    VolScroller = new TScrollComponent(gain);
    VolScroller->setGeometry(10, 24, 368, 50);
    VolScroller->SetMinValue(0);
    VolScroller->SetMaxValue(MaxGain);
    // No OK pointer is asked for, so OK gets the result mrOk and just closes the form; the values
    // reach an object only through StoreThruInstr.
    DevDlg::MakeOkCancelHelp(this, 151, 356, QStringLiteral("?177_2,a1,a177"));
}

TMidiThruDlg::~TMidiThruDlg() = default;

void TMidiThruDlg::ShowThruInstr(TThruInstr& thru)
{
    ResolvedInstrument r;
    const int code = FLibrary ? FLibrary->ResolveInstrDef(thru.Instrument, r) : rrNoDevice;
    // A code above rrDrumSet or a result without a member counts as unresolved. The passed object
    // is then overwritten, and the second lookup refreshes r for the channel mask below.
    if (code > rrDrumSet || !r.Member) {
        thru.Instrument = *TInstrDef::CreateDefaultPiano();
        if (FLibrary)
            FLibrary->ResolveInstrDef(thru.Instrument, r);
    }
    // Made on the first call only. Later calls keep the copy, so InstrBttnClick can pass *FThru
    // itself without it being replaced while in use.
    if (!FThru)
        FThru = TThruInstr::CreateWith(thru.Instrument, thru.Channel, thru.Gain);
    DeviceLabel->setText(MidiThruQ(thru.Instrument.DeviceName));
    FamilyLabel->setText(MidiThruQ(thru.Instrument.FamilyName));
    InstrumentLabel->setText(MidiThruQ(thru.Instrument.InstrName));
    ThruActivCheck->SetChecked(thru.ThruOn);
    // Without a resolved device there is no mask, and all sixteen channels stay selectable.
    Channels.Enable(r.Device ? &r.Device->OutDev_InstrChn : nullptr);
    Channels.Press(thru.Channel);
    VolScroller->SetValue(thru.Gain);
}

void TMidiThruDlg::StoreThruInstr(TThruInstr& target) const
{
    // The three name labels serve as storage here, so their text must remain the bare names
    // without decoration.
    target.Instrument = TInstrDef(DeviceLabel->text().toStdString(), FamilyLabel->text().toStdString(),
                                  InstrumentLabel->text().toStdString());
    target.Gain = uint8_t(VolScroller->GetValue());
    // With no button down the target keeps its former channel, as -1 would become 255 in a
    // uint8_t.
    if (Channels.Pressed() >= 0)
        target.Channel = uint8_t(Channels.Pressed());
    target.ThruOn = ThruActivCheck->Checked();
}

void TMidiThruDlg::InstrBttnClick()
{
    if (!FThru)
        return;
    TPrgChgWahlDlg chooser(FLibrary, FEngine, this);
    chooser.setWindowTitle(QStringLiteral("Thru Instrument"));
    chooser.SelectInstrument(FThru->Instrument, FThru->Channel, true);
    if (chooser.exec() != DevDlg::mrOk)
        return;
    const TInstrumentChoice c = chooser.GetSelection();
    if (!c.Device || !c.Family)
        return;
    FThru->Instrument.DeviceName = c.Device->DevName;
    FThru->Instrument.FamilyName = c.Family->FamName;
    if (c.Member)
        FThru->Instrument.InstrName = c.Member->GetName();
    FThru->Channel = uint8_t(chooser.TrackChannel());
    // what the user set meanwhile stays as shown
    FThru->ThruOn = ThruActivCheck->Checked();
    FThru->Gain = uint8_t(VolScroller->GetValue());
    // This sets the check box and the scroller from the copy, which is why both were read into it
    // first.
    ShowThruInstr(*FThru);
}
