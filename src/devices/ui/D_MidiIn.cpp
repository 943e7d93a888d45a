/*
 * Edits one MIDI input device: its port and the message kinds it records and passes through.
 * SetDevice supplies the device after construction; until then port clicks and OK change no
 * device. A click on a port goes to the device and the engine at once, while the check boxes are
 * gathered on OK. One table of seven status ranges links captions, check boxes and status sets, so
 * its order is the row order in both columns.
 */
#include "devices/ui/D_MidiIn.h"

#include "base/ui/CaptionTexts.h"
#include "controls/C2_CaptionControls.h"
#include "controls/C2_Containers.h"
#include "controls/C2_PushButtons.h"
#include "controls/qor_scl.h"
#include "devices/TInstrLib.h"
#include "devices/ui/DeviceDlgCommon.h"
#include "devices/ui/DevicePictures.h"
#include "devices/ui/LibrarySave.h"
#include "devices/ui/TOwnerDrawList.h"
#include "engine/EngineBinding.h"

#include <QPainter>

// Ranges include both ends. Note On/Off spans 0x80 to 0x9F, two message types with sixteen
// channels each. System Exclusive needs two separate ranges, 0xF0 and 0xF7, because the statuses
// between them are other messages. A zero First2 means there is no second range.
const TMessageKind MidiMessageKinds[7] = {
    {"Note On/Off", 0x80, 0x9F},      {"Key Pressure", 0xA0, 0xAF},  {"Channel Pressure", 0xD0, 0xDF},
    {"Control Change", 0xB0, 0xBF},   {"Program Change", 0xC0, 0xCF}, {"Pitch Wheel", 0xE0, 0xEF},
    {"System Exclusive", 0xF0, 0xF0, 0xF7, 0xF7},
};

// One status of the kind is enough: a set holding just 0x93 already counts as Note On/Off.
bool SetHasKind(const TStatusSet& set, const TMessageKind& kind)
{
    for (int s = kind.First; s <= kind.Last; ++s)
        if (set.Has(uint8_t(s)))
            return true;
    // The test of First2 keeps kinds without a second range out of the loop, which would otherwise
    // look up status 0.
    for (int s = kind.First2; kind.First2 && s <= kind.Last2; ++s)
        if (set.Has(uint8_t(s)))
            return true;
    return false;
}

// Adds the kind's full ranges, so a checked Pitch Wheel box gives all sixteen statuses from 0xE0
// to 0xEF.
void IncludeKind(TStatusSet& set, const TMessageKind& kind)
{
    set.IncludeRange(kind.First, kind.Last);
    if (kind.First2)
        set.IncludeRange(kind.First2, kind.Last2);
}

// A name that fits comes back unchanged. Otherwise characters are dropped from the end until name
// and dots fit together: with 10 pixel letters, 6 pixel dots and a limit of 50, six letters shrink
// to four, as 46 fits and 56 does not. If even one letter is too wide, the dots alone remain.
QString CutNameWithDots(const QFont& font, const QString& name, int maxWidth)
{
    const QFontMetrics fm(font);
    if (fm.horizontalAdvance(name) <= maxWidth)
        return name;
    const QString dots = QStringLiteral("..");
    QString s = name;
    while (!s.isEmpty() && fm.horizontalAdvance(s + dots) > maxWidth)
        s.chop(1);
    return s + dots;
}

namespace {
// The text starts right of the port picture, and the same offset is taken off the width available
// to the name.
constexpr int PortTextX = 45;
constexpr int PortTextY = 6;
} // namespace

TMidiInDlg::TMidiInDlg(TMidiEngine* engine, QWidget* owner) : QDialog(owner), FEngine(engine)
{
    DevDlg::SetupForm(this, 7830, 452, 392);
    FGroups[0] = DevDlg::MakeGroup(this, 7832, QRect(8, 8, 300, 150));
    PortBox = new TOwnerDrawList(FGroups[0], 30);
    PortBox->setGeometry(10, 20, 280, 120);
    PortBox->SetDrawRow([this](QPainter& p, const QRect& r, bool s, int i) { PortBoxDrawItem(p, r, s, i); });
    connect(PortBox, &TOwnerDrawList::OnClick, this, &TMidiInDlg::PortBoxClick);

    FGroups[1] = DevDlg::MakeGroup(this, 7833, QRect(316, 8, 128, 50));
    LEDComponent = new TLEDComponent(FGroups[1]);
    LEDComponent->setGeometry(10, 22, 108, 16);
    LEDComponent->SetMaxValue(100);

    SaveLibraryBttn = new TC2_BitBttn(this);
    SaveLibraryBttn->setGeometry(316, 70, 128, 25);
    connect(SaveLibraryBttn, &TC2_BitBttn::OnClick, this, &TMidiInDlg::SaveLibraryBttnClick);
    SaveLibraryAsBttn = new TC2_BitBttn(this);
    SaveLibraryAsBttn->setGeometry(316, 101, 128, 25);
    connect(SaveLibraryAsBttn, &TC2_BitBttn::OnClick, this, &TMidiInDlg::SaveLibraryAsBttnClick);

    FGroups[2] = DevDlg::MakeGroup(this, 7838, QRect(8, 166, 214, 180));
    FGroups[3] = DevDlg::MakeGroup(this, 7837, QRect(230, 166, 214, 180));
    // The first pass fills the recording group, FGroups[2], the second the thru group, FGroups[3].
    // Rows are 22 pixels apart, so the seventh starts at 22 + 6 * 22 = 154 and ends at 172, inside
    // the group's height of 180.
    for (int g = 0; g < 2; ++g)
        for (int i = 0; i < 7; ++i) {
            auto* c = new TC2_CheckBox(FGroups[2 + g]);
            c->setGeometry(12, 22 + i * 22, 190, 18);
            c->SetCaption(QString::fromLatin1(MidiMessageKinds[i].Caption));
            (g == 0 ? RecordChecks : ThruChecks)[i] = c;
        }

    TC2_TextBttn* cancel = nullptr;
    DevDlg::MakeOkCancelHelp(this, 199, 356, QStringLiteral("?53,a5,a53"), &OKBtn, &cancel);
    connect(OKBtn, &TC2_TextBttn::OnClick, this, &TMidiInDlg::OKBtnClick);
    FillPortList();
    SetTexts();
}

void TMidiInDlg::SetTexts()
{
    // The bare caption is kept so that a library name can be appended afresh each time; appending
    // to the current title would pile names up.
    FBaseCaption = DevDlg::Text(7830);
    setWindowTitle(FBaseCaption);
    SaveLibraryBttn->setText(QStringLiteral(" ") + DevDlg::Text(7835));
    SaveLibraryAsBttn->setText(QStringLiteral(" ") + WithDots(DevDlg::Text(7836)));
}

// The list gets empty rows, one per port, and PortBoxDrawItem takes the name from FPortInfos by
// row number. The two must therefore be filled together. Without an engine both are empty.
void TMidiInDlg::FillPortList()
{
    FPortInfos.clear();
    if (FEngine)
        for (const TPortInfo& port : FEngine->EngineInputPorts())
            FPortInfos.push_back({port.Name, 0});
    PortBox->SetRows(QStringList(int(FPortInfos.size()), QString()));
}

// Loads the device into the controls. A null device clears the check boxes and leaves the port row
// alone.
void TMidiInDlg::SetDevice(TInDevice* device)
{
    FDevice = device;
    const TInstrLib* lib = DeviceLibrary();
    setWindowTitle(FBaseCaption + QStringLiteral(" - ") + QString::fromStdString(lib ? lib->LibName : ""));
    for (int i = 0; i < 7; ++i) {
        RecordChecks[i]->SetChecked(device && SetHasKind(device->InSet, MidiMessageKinds[i]));
        ThruChecks[i]->SetChecked(device && SetHasKind(device->ThruSet, MidiMessageKinds[i]));
    }
    // A stored port outside the list shows row 0 instead: with two ports and DevPort 3, the first
    // is selected.
    if (device && PortBox->count() > 0)
        PortBox->SetItemIndex(device->DevPort >= 0 && device->DevPort < PortBox->count() ? device->DevPort : 0);
}

// The check for a device also protects SelectPort, which uses FDevice without testing it.
void TMidiInDlg::PortBoxClick()
{
    const int row = PortBox->ItemIndex();
    if (row < 0 || !FDevice)
        return;
    FDevice->DevPort = row;
    SelectPort();
}

void TMidiInDlg::SelectPort()
{
    if (!FEngine)
        return;
    // The ports are read again here, so the range test below uses the current inputs and not the
    // list filled when the form was built.
    const TSystemPorts ports = SystemPorts(*FEngine);
    FillPortName(*FDevice, ports);
    // The test light reacts to the chosen port at once.
    if (FDevice->DevPort >= 0 && FDevice->DevPort < int(ports.Inputs.size()))
        FEngine->EngineSetInputPort(FDevice->DevPort);
}

void TMidiInDlg::OKBtnClick()
{
    if (FDevice) {
        // Both sets start empty and are rebuilt, so clearing a box really removes its statuses.
        FDevice->InSet = TStatusSet();
        FDevice->ThruSet = TStatusSet();
        for (int i = 0; i < 7; ++i) {
            if (RecordChecks[i]->Checked())
                IncludeKind(FDevice->InSet, MidiMessageKinds[i]);
            if (ThruChecks[i]->Checked())
                IncludeKind(FDevice->ThruSet, MidiMessageKinds[i]);
        }
    }
    done(DevDlg::mrOk);
}

void TMidiInDlg::SaveLibraryBttnClick()
{
    if (TInstrLib* lib = DeviceLibrary())
        SaveLibraryFile(this, *lib);
}

void TMidiInDlg::SaveLibraryAsBttnClick()
{
    TInstrLib* lib = DeviceLibrary();
    // Saving under another name can change LibName, so the title is rebuilt, but just when the
    // save succeeded.
    if (lib && SaveLibraryAs(this, *lib))
        setWindowTitle(FBaseCaption + QStringLiteral(" - ") + QString::fromStdString(lib->LibName));
}

// Raises the light by one flash; DecayLed lowers it again in steps, so both have to be called from
// outside while the dialog is open.
void TMidiInDlg::FlashLed()
{
    LEDComponent->RaiseLevel(LedFlash);
}

void TMidiInDlg::DecayLed()
{
    LEDComponent->LowerLevel(LedDecay);
}

void TMidiInDlg::PortBoxDrawItem(QPainter& p, const QRect& r, bool selected, int index) const
{
    p.fillRect(r, selected ? DevDlg::SelectedBack : DevDlg::WindowBack);
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    // Centres the 24 pixel picture in the row: a row of 30 pixels leaves 3 above it.
    p.drawPixmap(r.left() + 2, r.top() + (r.height() - 24) / 2, MidiPortPicture(ppInput, dpr));
    if (index >= 0 && index < int(FPortInfos.size())) {
        // The viewport width, not the row text, limits the name: a viewport of 280 pixels leaves
        // 280 - 45 = 235.
        const QString name = CutNameWithDots(p.font(), QString::fromStdString(FPortInfos[size_t(index)].Name),
                                             PortBox->viewport()->width() - PortTextX);
        p.setPen(Qt::black);
        // drawText expects the baseline, so the font's ascent is added to put the top of the
        // letters at PortTextY.
        p.drawText(r.left() + PortTextX, r.top() + PortTextY + QFontMetrics(p.font()).ascent(), name);
    }
    p.setPen(Qt::black);
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
}
