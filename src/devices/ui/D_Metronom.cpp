/*
 * Edits the global metronome through a private copy of its sound. FormCreate, run at the end of
 * the constructor, first makes sure the metronome resolves to a drum and then loads the controls.
 * The chooser button changes the copy alone, and OK writes sound, channel, velocities and bars
 * back. Cancelling drops those edits, but a default metronome set while opening remains.
 */
#include "devices/ui/D_Metronom.h"

#include "controls/C2_Containers.h"
#include "controls/C2_PushButtons.h"
#include "controls/C2_SpinEdit.h"
#include "devices/TThruInstr.h"
#include "devices/ui/TPrgChgWahlDlg.h"

#include <QLabel>
#include <cmath>

namespace {

// The minimum comes last because it is mostly 0; the count-in field passes 1 to get a range of 1
// to 10.
TC2_SpinEdit* Spin(QWidget* parent, int x, int y, int max, int min = 0)
{
    auto* s = new TC2_SpinEdit(parent);
    s->setGeometry(x, y, 60, 22);
    s->SetMinValue(min);
    s->SetMaxValue(max);
    return s;
}

// Rounds before the cast, which alone would cut 63.6 to 63 instead of 64. Halves go to the even
// neighbour in the default rounding mode, so 2.5 gives 2. The rounded value must fit 0 to 255; the
// spin ranges here end at 127.
uint8_t Rounded(double v) { return uint8_t(std::nearbyint(v)); }

} // namespace

TMetronomDlg::TMetronomDlg(TInstrLib* library, TMidiEngine* engine, QWidget* owner)
    : QDialog(owner), FLibrary(library), FEngine(engine)
{
    DevDlg::SetupForm(this, 8070, 404, 372);
    auto* sound = DevDlg::MakeGroup(this, 8072, QRect(8, 8, 388, 84));
    BitBtn1 = new TC2_BitBttn(sound);
    BitBtn1->setText(DevDlg::Text(8073));
    BitBtn1->setGeometry(10, 22, 130, 25);
    connect(BitBtn1, &TC2_BitBttn::OnClick, this, &TMetronomDlg::BitBtn1Click);
    DeviceLabel = DevDlg::MakeLabel(sound, QString(), QRect(150, 26, 230, 16));
    InstrumentLabel = DevDlg::MakeLabel(sound, QString(), QRect(150, 52, 230, 16));

    auto* velocity = DevDlg::MakeGroup(this, 8074, QRect(8, 100, 388, 60));
    DevDlg::MakeLabel(velocity, DevDlg::Label(8075), QRect(10, 26, 100, 16));
    FirstBeatSpin = Spin(velocity, 112, 22, 127);
    DevDlg::MakeLabel(velocity, DevDlg::Label(8076), QRect(200, 26, 100, 16));
    NextBeatSpin = Spin(velocity, 302, 22, 127);

    auto* countIn = DevDlg::MakeGroup(this, 8077, QRect(8, 168, 388, 56));
    DevDlg::MakeLabel(countIn, DevDlg::Label(8079), QRect(10, 24, 180, 16));
    nBarsSpin = Spin(countIn, 200, 20, 10, 1);

    auto* channels = DevDlg::MakeGroup(this, 8078, QRect(8, 232, 388, 80));
    Channels.Create(channels, 88, 22);
    DevDlg::MakeOkCancelHelp(this, 151, 336, QStringLiteral("?177_5,a1,a177"), &OKBtn);
    connect(OKBtn, &TC2_TextBttn::OnClick, this, &TMetronomDlg::OKBtnClick);
    // Comes last because it writes into the spin fields, labels and channel buttons created above.
    FormCreate();
}

// Defined here because the header only declares TInstrDef, and the unique_ptr needs the complete
// type to delete it.
TMetronomDlg::~TMetronomDlg() = default;

void TMetronomDlg::FormCreate()
{
    ResolvedInstrument r;
    TMetronome* m = Metronome();
    // A missing metronome or library counts as rrNoDevice, so it takes the same replacement path
    // as a sound that can't be found.
    const int code = m && FLibrary ? FLibrary->ResolveInstrDef(m->Sound, r) : rrNoDevice;
    // A sound that resolves to something other than a drum set is replaced too, and so is a drum
    // set without the named drum.
    if (!m || code != rrDrumSet || !r.Member) {
        SetMetronome(TMetronome::CreateDefault());
        // The pointer is fetched again because SetMetronome has replaced the object. The sound is
        // resolved a second time so that r describes the new default, whose device is needed for
        // the channel buttons.
        m = Metronome();
        if (FLibrary)
            FLibrary->ResolveInstrDef(m->Sound, r);
    }
    // A copy lets BitBtn1Click change the sound without touching the metronome before OK.
    FSound = m->Sound.CreateCopy();
    FChannel = m->Channel;
    ShowSound();
    FirstBeatSpin->SetValue(m->FirstBeatVelocity);
    NextBeatSpin->SetValue(m->OtherBeatVelocity);
    nBarsSpin->SetValue(m->CountInBars);
    Channels.Enable(r.Device ? &r.Device->OutDev_DrumCh : nullptr);
    Channels.Press(m->Channel);
}

void TMetronomDlg::ShowSound()
{
    DeviceLabel->setText(QString::fromStdString(FSound->DeviceName));
    InstrumentLabel->setText(QString::fromStdString(FSound->InstrName));
}

// The chooser opens on the working sound. A cancel, or a selection lacking device or family,
// leaves that sound unchanged.
void TMetronomDlg::BitBtn1Click()
{
    TPrgChgWahlDlg chooser(FLibrary, FEngine, this);
    chooser.SelectInstrument(*FSound, FChannel, true);
    if (chooser.exec() != DevDlg::mrOk)
        return;
    const TInstrumentChoice c = chooser.GetSelection();
    if (!c.Device || !c.Family)
        return;
    FSound->DeviceName = c.Device->DevName;
    FSound->FamilyName = c.Family->FamName;
    if (c.Member)
        FSound->InstrName = c.Member->GetName();
    ShowSound();
}

void TMetronomDlg::OKBtnClick()
{
    if (TMetronome* m = Metronome()) {
        m->Sound = *FSound;
        m->Channel = uint8_t(FChannel);
        m->FirstBeatVelocity = Rounded(FirstBeatSpin->Value());
        m->OtherBeatVelocity = Rounded(NextBeatSpin->Value());
        m->CountInBars = Rounded(nBarsSpin->Value());
        // A pressed channel button overrides the channel loaded at opening; a negative result
        // means none is pressed, and FChannel, written above, stands.
        if (Channels.Pressed() >= 0)
            m->Channel = uint8_t(Channels.Pressed());
    }
    done(DevDlg::mrOk);
}
