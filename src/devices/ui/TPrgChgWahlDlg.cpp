/*
 * Runs the chooser as three linked lists in which a device row decides the families shown and a
 * family row decides the members. FDevice, FFamily, FMember and FKind hold the current choice, and
 * the painting routines and the test keyboard read them too, so they have to change together with
 * the rows. The Setup calls resolve a definition against the library and fill the lists from it,
 * while clicks go through the handlers. Sound goes to the chosen device's port on FPlayChannel,
 * which can differ from the track's own channel.
 */
#include "devices/ui/TPrgChgWahlDlg.h"

#include "base/ui/HelpPages.h"
#include "controls/C2_PushButtons.h"
#include "controls/qor_scl.h"
#include "controls/qor_scl_2.h"
#include "devices/TInstrLib.h"
#include "devices/TThruInstr.h"
#include "devices/ui/DeviceDlgCommon.h"
#include "devices/ui/DeviceListItems.h"
#include "devices/ui/DevicePictures.h"
#include "devices/ui/TOwnerDrawList.h"
#include "engine/EngineBinding.h"
#include "symbols/SymbolLib.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

namespace {

const QColor MemberSelected{208, 204, 195};
constexpr int FamilyRowHeight = 22;
constexpr int MemberRowHeight = 18;

QString Q(const std::string& s) { return QString::fromStdString(s); }

} // namespace

TPrgChgWahlDlg::TPrgChgWahlDlg(TInstrLib* library, TMidiEngine* engine, QWidget* owner)
    : QDialog(owner), FLibrary(library), FEngine(engine), FPiano(engine)
{
    DevDlg::SetupForm(this, 8140, 640, 480);
    NameLabel = DevDlg::MakeLabel(this, QString(), QRect(8, 8, 300, 16));
    TrackNumberLabel = DevDlg::MakeLabel(this, QString(), QRect(320, 8, 300, 16));
    Label3 = DevDlg::MakeLabel(this, QString(), QRect(8, 34, 200, 16));
    Label1 = DevDlg::MakeLabel(this, QString(), QRect(8, 34, 200, 16));
    Label1->hide(); // the port is named in each device row
    InstrTitel = DevDlg::MakeLabel(this, QString(), QRect(426, 34, 200, 16));

    DeviceListBox = new TOwnerDrawList(this, DeviceRowHeight);
    DeviceListBox->setGeometry(8, 54, 220, 350);
    // The painting routines capture this and look up the state when a row is painted, not when it
    // is added.
    DeviceListBox->SetDrawRow([this](QPainter& p, const QRect& r, bool s, int i) { FRows.Draw(p, r, s, i); });
    connect(DeviceListBox, &TOwnerDrawList::OnClick, this, &TPrgChgWahlDlg::DeviceListBoxClick);

    InstrumentButton = new TC2_SpeedBttn(this);
    DrumButton = new TC2_SpeedBttn(this);
    const std::pair<TC2_SpeedBttn*, std::string> buttons[] = {{InstrumentButton, FamSymbolBitmapName(0)},
                                                              {DrumButton, DrumSymbolBitmapName(0)}};
    int x = 236;
    for (auto& [b, picture] : buttons) {
        b->setGeometry(x, 28, 90, 24);
        b->SetGroupIndex(2);
        b->SetGlyph(SymbolPicture(picture, devicePixelRatioF()));
        x += 92;
    }
    connect(InstrumentButton, &TC2_SpeedBttn::OnClick, this, &TPrgChgWahlDlg::InstrumentButtonClick);
    connect(DrumButton, &TC2_SpeedBttn::OnClick, this, &TPrgChgWahlDlg::DrumButtonClick);

    FamilyListBox = new TOwnerDrawList(this, FamilyRowHeight);
    FamilyListBox->setGeometry(236, 54, 182, 350);
    // Families are looked up by FDevice, FKind and row index, so a change of device or kind calls
    // for FillFamilies() to bring the rows back in step.
    FamilyListBox->SetDrawRow([this](QPainter& p, const QRect& r, bool s, int i) {
        DrawFamilyListItem(p, r, s, uint8_t(FKind), FDevice, i);
    });
    connect(FamilyListBox, &TOwnerDrawList::OnClick, this, &TPrgChgWahlDlg::FamilyListBoxClick);

    InstrumentListBox = new TOwnerDrawList(this, MemberRowHeight);
    InstrumentListBox->setGeometry(426, 54, 206, 350);
    InstrumentListBox->SetDrawRow([this](QPainter& p, const QRect& r, bool s, int i) {
        // Without a family or an item for this row the text is empty, so a repaint between two
        // choices does no harm.
        const TFamilyMember* m = FFamily ? FFamily->GetItem(i) : nullptr;
        DrawListItemText(p, s, r, m ? Q(m->GetName()) : QString(), MemberSelected, DevDlg::WindowBack);
    });
    connect(InstrumentListBox, &TOwnerDrawList::OnClick, this, &TPrgChgWahlDlg::InstrumentListBoxClick);

    TestPiano = new TTestPiano(this);
    TestPiano->setGeometry(8, 414, 161, 29);
    connect(TestPiano, &TTestPiano::OnMouseDown, this,
            [this](Qt::MouseButton, QPoint pt) { TestPianoMouseDown(pt.x()); });
    connect(TestPiano, &TTestPiano::OnMouseMove, this,
            [this](Qt::MouseButtons b, QPoint pt) { TestPianoMouseMove(b, pt.x()); });
    connect(TestPiano, &TTestPiano::OnMouseUp, this, [this](Qt::MouseButton, QPoint) { TestPianoMouseUp(); });

    OkBtn = DevDlg::MakeButton(this, DevDlg::TextOk, 387, 446, DevDlg::mrOk);
    CancelBtn = DevDlg::MakeButton(this, DevDlg::TextCancel, 472, 446, DevDlg::mrCancel);
    // Help passes 0 where the other two buttons pass a dialog result, and its click goes to
    // HelpBtnClick() instead.
    HelpBtn = DevDlg::MakeButton(this, DevDlg::TextHelp, 557, 446, 0);
    OkBtn->setDefault(true);
    connect(HelpBtn, &TC2_TextBttn::OnClick, this, &TPrgChgWahlDlg::HelpBtnClick);

    // Only the device list is filled here; families and members stay empty until a Setup call or a
    // click chooses a device.
    DeviceListBox->SetRows(FRows.Build(FLibrary, FEngine));
    InstrumentButton->SetDown(true);
    SetTexts();
}

TPrgChgWahlDlg::~TPrgChgWahlDlg() = default;

void TPrgChgWahlDlg::SetTexts()
{
    setWindowTitle(DevDlg::Text(8140));
    Label1->setText(DevDlg::Label(8141));
    Label3->setText(DevDlg::Label(8142));
    InstrTitel->setText(DevDlg::Label(8143));
    FNameText = DevDlg::Text(8144);
    FTrackText = DevDlg::Text(8145);
    FNoTrackText = DevDlg::Text(8146);
    FRows.PortLabel = DevDlg::Text(8141);
}

// Searches the rows for the device by pointer. The result -1, for no library, no device or no
// match, can go straight to SetItemIndex() to leave nothing selected.
int TPrgChgWahlDlg::DeviceRow(const TOutDevice* device) const
{
    if (!FLibrary || !device)
        return -1;
    for (size_t row = 0; row < FRows.Map.size(); ++row)
        if (FRows.Device(int(row)) == device)
            return int(row);
    return -1;
}

// The captions come from the texts SetTexts() loaded in the constructor; SelectInstrument() does
// the rest and, with noTrack false, leaves these two labels alone.
void TPrgChgWahlDlg::SetupForTrack(const QString& name, const TInstrDef& def, int trackNumber, int channel)
{
    NameLabel->setText(FNameText + QStringLiteral(": ") + name);
    TrackNumberLabel->setText(FTrackText + QStringLiteral(": ") + QString::number(trackNumber));
    SelectInstrument(def, channel, false);
}

void TPrgChgWahlDlg::SetupForProgramChange(const TChooserTrack* track, int trackNumber, const QString&,
                                           uint16_t bankWord, uint8_t program)
{
    if (!track || !FLibrary) {
        // Clearing the device is enough to make GetSelection() return an empty choice, since it
        // tests FDevice before anything else.
        FDevice = nullptr;
        return;
    }
    FTrackChannel = FPlayChannel = track->Channel & 0x0F;
    NameLabel->setText(FNameText + QStringLiteral(": ") + Q(track->Name));
    TrackNumberLabel->setText(FTrackText + QStringLiteral(": ") + QString::number(trackNumber));
    // The track's own instrument serves only to find the device and the kind of family; the
    // program and bank then pick the actual entry on that device.
    ResolvedInstrument r;
    const int code = track->Instrument ? FLibrary->ResolveInstrDef(*track->Instrument, r) : rrNoDevice;
    if (code > rrWave || !r.Family) {
        ClearChoice();
        return;
    }
    FDevice = r.Device;
    FFamily = r.Family;
    FMember = r.Member;
    FKind = FFamily->FamType;
    (FKind == fkDrumSet ? DrumButton : InstrumentButton)->SetDown(true);
    const uint8_t kind = FKind == fkDrumSet ? fkDrumSet : fkInstruments;
    // The bank word is split into its two halves: 0x0102 searches for MSB 1 and LSB 2.
    std::unique_ptr<TInstrDef> found =
        FDevice->FindInstrDefByProgram(kind, program, uint8_t(bankWord >> 8), uint8_t(bankWord & 0xFF));
    // A program the device has no entry for falls back to the default piano, which
    // SelectInstrument() resolves like any other definition.
    if (!found)
        found = TInstrDef::CreateDefaultPiano();
    SelectInstrument(*found, FTrackChannel, false);
}

// Drops the pointers and empties the dependent lists in one go, so that no row is left standing
// for a family or member that is no longer chosen. The device rows stay and only lose their
// selection.
void TPrgChgWahlDlg::ClearChoice()
{
    FDevice = nullptr;
    FFamily = nullptr;
    FMember = nullptr;
    DeviceListBox->SetItemIndex(-1);
    FamilyListBox->SetRows({});
    InstrumentListBox->SetRows({});
}

void TPrgChgWahlDlg::SelectInstrument(const TInstrDef& def, int channel, bool noTrack)
{
    if (noTrack) {
        NameLabel->clear();
        TrackNumberLabel->setText(FNoTrackText + QStringLiteral(": "));
    }
    // Both channels are set before the definition is resolved, so they hold even when the choice
    // ends up cleared. The mask keeps them in 0 to 15.
    FTrackChannel = FPlayChannel = channel & 0x0F;
    ResolvedInstrument r;
    const int code = FLibrary ? FLibrary->ResolveInstrDef(def, r) : rrNoDevice;
    if (code > rrWave || !r.Family) {
        ClearChoice();
        return;
    }
    FDevice = r.Device;
    FFamily = r.Family;
    FKind = FFamily->FamType;
    DeviceListBox->SetItemIndex(DeviceRow(FDevice));
    // The rows are matched by name, and FillFamilies() needs FDevice and FKind already set because
    // it lists only the families of that kind.
    const std::string familyName = FFamily->FamName;
    FillFamilies();
    SelectFamilyRow(familyName);
    FFamily = r.Family;
    FillMembers();
    // This has to follow FillMembers(), which makes the first member current and would overwrite
    // the resolved one.
    FMember = r.Member;
    if (FKind == fkDrumSet) {
        DrumButton->SetDown(true);
        int position = -1;
        if (FMember)
            FFamily->FindByName(FMember->GetName(), &position);
        // FindByName() reports the row through position; if that stays at -1, row 0 is selected.
        InstrumentListBox->SetItemIndex(position >= 0 ? position : 0);
    } else {
        InstrumentButton->SetDown(true);
        SelectMemberRow(FMember ? FMember->GetName() : std::string());
    }
}

TInstrumentChoice TPrgChgWahlDlg::GetSelection() const
{
    if (!FDevice)
        return {};
    return {FDevice, FFamily, FMember, 0};
}

void TPrgChgWahlDlg::FillFamilies()
{
    QStringList names;
    if (FDevice)
        for (int n = 0; n < FDevice->CountFamiliesOfKind(uint8_t(FKind)); ++n)
            names << Q(FDevice->GetFamilyOfKind(n, uint8_t(FKind))->FamName);
    FamilyListBox->SetRows(names);
}

// Lists the members of FFamily and makes the first one current. A family without members is
// dropped altogether, so callers must test FFamily again afterwards.
void TPrgChgWahlDlg::FillMembers()
{
    QStringList names;
    if (FFamily)
        for (int i = 0; i < FFamily->Count(); ++i)
            names << Q(FFamily->GetItem(i)->GetName());
    InstrumentListBox->SetRows(names);
    if (names.isEmpty()) {
        FFamily = nullptr;
        FMember = nullptr;
        return;
    }
    InstrumentListBox->SetItemIndex(0);
    FMember = FFamily->GetItem(0);
}

// Selects the first family of the current kind with this name, or row 0 if there is none. It moves
// only the selection; FFamily follows when FamilyListBoxClick() reads the row.
void TPrgChgWahlDlg::SelectFamilyRow(const std::string& name)
{
    int row = 0;
    if (FDevice)
        for (int n = 0; n < FDevice->CountFamiliesOfKind(uint8_t(FKind)); ++n)
            if (FDevice->GetFamilyOfKind(n, uint8_t(FKind))->FamName == name) {
                row = n;
                break;
            }
    FamilyListBox->SetItemIndex(row);
}

void TPrgChgWahlDlg::SelectMemberRow(const std::string& name)
{
    int position = -1;
    if (FFamily)
        FFamily->FindByName(name, &position);
    InstrumentListBox->SetItemIndex(position >= 0 ? position : 0);
}

void TPrgChgWahlDlg::FamilyListBoxClick()
{
    if (!FDevice)
        return;
    FFamily = FDevice->GetFamilyOfKind(FamilyListBox->ItemIndex(), uint8_t(FKind));
    FillMembers();
}

// Sends the program selection for the current choice to the device; without an engine, device or
// family it does nothing.
void TPrgChgWahlDlg::SelectInstrumentOnDevice()
{
    if (!FEngine || !FDevice || !FFamily)
        return;
    // A drum set is chosen as a whole: its drums share its program.
    SendInstrumentSelect(*FEngine, *FDevice, *FFamily, FFamily->FamType == fkDrumSet ? nullptr : FMember,
                         uint8_t(FPlayChannel));
}

void TPrgChgWahlDlg::PlayMember(int row)
{
    if (!FFamily || row < 0 || row >= FFamily->Count())
        return;
    // The member becomes current before the engine is tested, so choosing works in a silent dialog
    // too.
    FMember = FFamily->GetItem(row);
    if (!FEngine || !FDevice)
        return;
    // The program has to reach the device before the note, or the preview would sound with the
    // previous instrument.
    SelectInstrumentOnDevice();
    // Melodic members sound at PreviewKey, while a drum sounds at its own key because the key
    // picks the drum within the set.
    int key = PreviewKey;
    if (FFamily->FamType == fkDrumSet)
        if (auto* drum = dynamic_cast<const TInstrument*>(FMember))
            key = drum->KeyNr;
    FEngine->EnginePlayNote(FDevice->DevPort, uint8_t(FPlayChannel), uint8_t(key & 0x7F), PreviewVelocity,
                            PreviewVelocity, PreviewMs);
}

void TPrgChgWahlDlg::InstrumentListBoxClick() { PlayMember(InstrumentListBox->ItemIndex()); }

void TPrgChgWahlDlg::DeviceListBoxClick()
{
    TOutDevice* device = FRows.Device(DeviceListBox->ItemIndex());
    if (!device) {
        FDevice = nullptr;
        return;
    }
    TOutDevice* previous = FDevice;
    // The names are copied before the switch, because FamilyListBoxClick() replaces FFamily and
    // FMember. They let the new device open on the same family and member where it has them, and
    // on the first rows otherwise.
    const std::string familyName = FFamily ? FFamily->FamName : std::string();
    const bool hadMember = FMember != nullptr;
    const std::string memberName = hadMember ? FMember->GetName() : std::string();
    FDevice = device;
    FillFamilies();
    SelectFamilyRow(familyName);
    FamilyListBoxClick();
    if (FFamily && FFamily->Count() > 0) {
        if (hadMember)
            SelectMemberRow(memberName);
        // Takes the member from the row just selected and sounds it, which also replaces the first
        // member that FillMembers() had made current.
        InstrumentListBoxClick();
    }
    // Clicking the current device again only repeats the preview; the thru instrument is rewritten
    // just for a real change of device.
    if (FDevice != previous) {
        if (TThruInstr* thru = ThruInstrument()) {
            thru->Instrument.DeviceName = FDevice->DevName;
            thru->Instrument.FamilyName = FFamily ? FFamily->FamName : std::string();
            // The thru instrument keeps its old member name unless a member was chosen both before
            // and after the switch.
            if (hadMember && FMember)
                thru->Instrument.InstrName = FMember->GetName();
            FThruChanged = true;
            if (FEngine)
                EngineSetLibrary(*FEngine, *FLibrary, thru);
        }
    }
}

void TPrgChgWahlDlg::InstrumentButtonClick()
{
    FKind = fkInstruments;
    FillFamilies();
    FamilyListBox->SetItemIndex(0);
    // A track on channel 9 auditions instruments on channel 1, while one on channel 3 stays on 3.
    // FTrackChannel itself is not changed, so switching between the buttons can derive the play
    // channel afresh each time.
    FPlayChannel = FTrackChannel == DrumChannel ? InstrumentChannelForDrumTrack : FTrackChannel;
    FamilyListBoxClick();
}

void TPrgChgWahlDlg::DrumButtonClick()
{
    FKind = fkDrumSet;
    FillFamilies();
    FamilyListBox->SetItemIndex(0);
    FPlayChannel = DrumChannel;
    FamilyListBoxClick();
}

void TPrgChgWahlDlg::TestPianoMouseDown(int x)
{
    if (!FDevice || !FFamily)
        return;
    // The program is sent once per press; moving on to other keys in TestPianoMouseMove() relies
    // on it.
    SelectInstrumentOnDevice();
    FPiano.Press(FDevice->DevPort, uint8_t(FPlayChannel), TestPiano->NoteAtX(x));
}

void TPrgChgWahlDlg::TestPianoMouseMove(Qt::MouseButtons buttons, int x)
{
    if (!FDevice || !FFamily || !(buttons & Qt::LeftButton))
        return;
    FPiano.Move(FDevice->DevPort, uint8_t(FPlayChannel), TestPiano->NoteAtX(x));
}

void TPrgChgWahlDlg::TestPianoMouseUp()
{
    if (!FDevice)
        return;
    FPiano.Release(FDevice->DevPort, uint8_t(FPlayChannel));
}

void TPrgChgWahlDlg::HelpBtnClick() { ShowHelpTopic(QStringLiteral("?452,a4,a45")); }

// Enter and Escape close the dialog with the DevDlg result codes directly, before QDialog applies
// its own handling of these keys.
void TPrgChgWahlDlg::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        done(DevDlg::mrOk);
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        done(DevDlg::mrCancel);
        return;
    }
    QDialog::keyPressEvent(e);
}
