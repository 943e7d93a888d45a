/*
 * Builds four panels on the same rectangle and shows one at a time, according to the current step.
 * Two free functions hold the step graph: given a step and a device kind they name the next or
 * previous step, and ShowStep applies it to panels and buttons. The radio buttons store the kind
 * at once, Next stores a chosen file path, and the end button collects name and symbol, so the
 * caller reads the public fields after the dialog closes. TestPort follows the port list and is
 * what the test piano plays to.
 */
#include "devices/ui/D_LibWiz.h"

#include "base/ProgramFolders.h"
#include "base/ui/CaptionTexts.h"
#include "base/ui/FileDialogs.h"
#include "controls/C2_CaptionControls.h"
#include "controls/C2_Containers.h"
#include "controls/C2_PushButtons.h"
#include "controls/qor_scl.h"
#include "devices/ui/DeviceDlgCommon.h"
#include "devices/ui/DeviceListItems.h"
#include "devices/ui/DevicePictures.h"
#include "devices/ui/TOwnerDrawList.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

namespace {

constexpr int LibWizFormWidth = 420;
constexpr int FormHeight = 290;
const QRect PanelRect(8, 8, 404, 232);
constexpr int ButtonTop = 254;
constexpr int SymbolColumns = 3;
constexpr int SymbolRows = 6;
constexpr int SymbolCellWidth = 59;
constexpr int SymbolCellHeight = 54;
constexpr int GMSymbolSet = 1;
constexpr int DeviceSymbolSet = 0;

// An empty result is how the caller learns of a cancelled dialog; NextButtonClick then stays on
// the first step.
QString DefaultChooseDeviceFile(QWidget* owner)
{
    QString fileName;
    int filterIndex = 1;
    const QString folder = QString::fromStdString(ProgramFolder) + QStringLiteral("Devices/");
    if (!RunFileDialog(owner, QStringLiteral("dev"), QStringLiteral("MIDI-Device|*.dev"), folder,
                       DevDlg::Text(8064), fileName, filterIndex, true, false, false, true))
        return {};
    return fileName;
}

} // namespace

// The paths from the first step are 1, 3, 4 for General MIDI, 1, 4 for a file and 1, 2, 3, 4 for a
// free device. A step and kind that don't belong together give the step back, so the caller simply
// shows the same page again.
int WizardNextStep(int step, int kind)
{
    switch (step) {
    case wsKind:
        return kind == wdkGeneralMidi ? wsName : kind == wdkFile ? wsPort : kind == wdkFree ? wsFreeDevice : step;
    case wsFreeDevice:
        return kind == wdkFree ? wsName : step;
    case wsName:
        return kind == wdkGeneralMidi || kind == wdkFree ? wsPort : step;
    default:
        return step;
    }
}

// Mirrors WizardNextStep and has to change with it: from the port page a file device returns
// straight to step 1, the other two kinds to the name page. The first step falls to the default
// and returns itself.
int WizardBackStep(int step, int kind)
{
    switch (step) {
    case wsFreeDevice:
        return kind == wdkGeneralMidi || kind == wdkFree ? wsKind : step;
    case wsName:
        return kind == wdkGeneralMidi ? wsKind : kind == wdkFree ? wsFreeDevice : step;
    case wsPort:
        return kind == wdkFile ? wsKind : kind == wdkGeneralMidi || kind == wdkFree ? wsName : step;
    default:
        return step;
    }
}

// The dialog is the Qt parent and deletes the panel. Since the panels cover one another, ShowStep
// has to hide the three that don't belong to the step.
TC2_QORPanel* TDeviceWizDlg::MakePanel()
{
    auto* panel = new TC2_QORPanel(this);
    panel->SetBorderColor(DevDlg::GroupBorder);
    panel->setGeometry(PanelRect);
    return panel;
}

// Creates the controls of all four steps up front, so entries survive moving back and forth. The
// closing call of ShowStep needs every panel and button to exist.
TDeviceWizDlg::TDeviceWizDlg(TMidiEngine* engine, QWidget* owner)
    : QDialog(owner), ChooseDeviceFile(DefaultChooseDeviceFile), FEngine(engine), FPiano(engine)
{
    DevDlg::SetupForm(this, 8064, LibWizFormWidth, FormHeight);

    FirstPanel = MakePanel();
    DevDlg::MakeLabel(FirstPanel, DevDlg::Text(8058), QRect(12, 12, 380, 36))->setWordWrap(true);
    DevDlg::MakeLabel(FirstPanel, DevDlg::Label(8050), QRect(12, 56, 380, 16));
    // The suffix acts as a flag: when it isn't empty, WithDots forms the caption, and the suffix
    // text itself is not appended.
    auto radio = [this](int textId, const QString& suffix, int y) {
        auto* r = new TC2_RadioBttn(FirstPanel);
        r->SetCaption(suffix.isEmpty() ? DevDlg::Text(textId) : WithDots(DevDlg::Text(textId)));
        r->setGeometry(24, y, 340, 20);
        return r;
    };
    GMRadioButton = radio(8051, QString(), 84);
    LoadRadioButton = radio(8052, QStringLiteral("..."), 112);
    FreeRadioButton = radio(8053, QStringLiteral("..."), 140);
    // Has to agree with the initial DeviceKind, wdkGeneralMidi, because a user who accepts the
    // preset choice never triggers the click handlers below.
    GMRadioButton->SetChecked(true);
    connect(GMRadioButton, &TC2_RadioBttn::OnClick, this, [this] { DeviceKind = wdkGeneralMidi; });
    connect(LoadRadioButton, &TC2_RadioBttn::OnClick, this, [this] { DeviceKind = wdkFile; });
    connect(FreeRadioButton, &TC2_RadioBttn::OnClick, this, [this] { DeviceKind = wdkFree; });

    FreeDevPanel = MakePanel();
    DevDlg::MakeLabel(FreeDevPanel, DevDlg::Label(8054), QRect(12, 12, 380, 16));
    auto check = [this](int textId, int y) {
        auto* c = new TC2_CheckBox(FreeDevPanel);
        c->SetCaption(DevDlg::Text(textId));
        c->setGeometry(24, y, 340, 20);
        return c;
    };
    GMInstrCheck = check(8055, 44);
    GMDrumCheck = check(8056, 72);
    GMCtrlCheck = check(8057, 100);

    NamePanel = MakePanel();
    DevDlg::MakeLabel(NamePanel, DevDlg::Label(8059), QRect(12, 12, 380, 16));
    NameEdit = new QLineEdit(NamePanel);
    NameEdit->setGeometry(12, 34, 260, 22);
    ImageListBox = new TOwnerDrawList(NamePanel, SymbolCellHeight);
    ImageListBox->SetColumnLayout(SymbolCellWidth);
    ImageListBox->setGeometry(12, 66, SymbolColumns * SymbolCellWidth, SymbolCellHeight + 20);
    // The row number is part of the picture name: row 4 asks for GMSymb4 or DevSymb4. SymbolSet
    // starts at 9, which matches neither set, so until ShowStep picks one a cell gets just its
    // background. A missing picture has the same effect.
    ImageListBox->SetDrawRow([this](QPainter& p, const QRect& r, bool selected, int row) {
        p.fillRect(r, selected ? DevDlg::SelectedBack : DevDlg::WindowBack);
        const char* prefix = SymbolSet == GMSymbolSet ? "GMSymb" : SymbolSet == DeviceSymbolSet ? "DevSymb" : nullptr;
        if (!prefix)
            return;
        const QPixmap pm = SymbolPicture(prefix + std::to_string(row), p.device()->devicePixelRatioF());
        if (!pm.isNull())
            p.drawPixmap(r.left() + 2, r.top() + 10, pm);
    });

    TestPanel = MakePanel();
    DevDlg::MakeLabel(TestPanel, DevDlg::Text(8060), QRect(12, 12, 380, 16));
    DevDlg::MakeLabel(TestPanel, DevDlg::Label(8063), QRect(12, 44, 100, 16));
    MidiOutPortCombo = new QComboBox(TestPanel);
    MidiOutPortCombo->setGeometry(12, 64, 260, 24);
    // The list is filled before its change signal is connected, so filling it does not reach
    // MidiOutPortComboChange. TestPort is therefore copied by hand at the end of the constructor.
    FillMidiOutDeviceCombo(MidiOutPortCombo, 0, MidiPortIcon(ppSoftware), MidiPortIcon(ppHardware));
    connect(MidiOutPortCombo, &QComboBox::currentIndexChanged, this, &TDeviceWizDlg::MidiOutPortComboChange);
    DevDlg::MakeLabel(TestPanel, DevDlg::Label(8062), QRect(12, 104, 100, 16));
    TestPiano = new TTestPiano(TestPanel);
    TestPiano->setGeometry(12, 124, 161, 29);
    connect(TestPiano, &TTestPiano::OnMouseDown, this, [this](Qt::MouseButton, QPoint pt) { TestPianoMouseDown(pt.x()); });
    connect(TestPiano, &TTestPiano::OnMouseMove, this,
            [this](Qt::MouseButtons b, QPoint pt) { TestPianoMouseMove(b, pt.x()); });
    connect(TestPiano, &TTestPiano::OnMouseUp, this, [this](Qt::MouseButton, QPoint) { TestPianoMouseUp(); });

    BackButton = new TC2_TextBttn(QStringLiteral("< ") + DevDlg::Text(7109), this);
    BackButton->setGeometry(152, ButtonTop, 80, 25);
    NextButton = new TC2_TextBttn(DevDlg::Text(7105) + QStringLiteral(" >"), this);
    NextButton->setGeometry(240, ButtonTop, 80, 25);
    // Lies exactly on top of the Next button; ShowStep shows one of the two, depending on whether
    // the port page is reached.
    ResEndButton = new TC2_TextBttn(DevDlg::Text(7110), this);
    ResEndButton->setGeometry(240, ButtonTop, 80, 25);
    ButtonAbbrechen = new TC2_TextBttn(DevDlg::Text(DevDlg::TextCancel), this);
    ButtonAbbrechen->setGeometry(332, ButtonTop, 80, 25);
    connect(BackButton, &TC2_TextBttn::OnClick, this, &TDeviceWizDlg::BackButtonClick);
    connect(NextButton, &TC2_TextBttn::OnClick, this, &TDeviceWizDlg::NextButtonClick);
    connect(ResEndButton, &TC2_TextBttn::OnClick, this, &TDeviceWizDlg::ResEndButtonClick);
    connect(ButtonAbbrechen, &TC2_TextBttn::OnClick, this, &TDeviceWizDlg::ButtonAbbrechenClick);

    TestPort = MidiOutPortCombo->currentIndex();
    ShowStep(wsKind);
}

int TDeviceWizDlg::PortRow() const { return MidiOutPortCombo->currentIndex(); }

// Puts the form into the given step. Both navigation buttons and the constructor come through
// here, which keeps FStep and the visible panel in agreement.
void TDeviceWizDlg::ShowStep(int step)
{
    FStep = step;
    FirstPanel->setVisible(step == wsKind);
    FreeDevPanel->setVisible(step == wsFreeDevice);
    NamePanel->setVisible(step == wsName);
    TestPanel->setVisible(step == wsPort);
    BackButton->setEnabled(step != wsKind);
    NextButton->setVisible(step != wsPort);
    ResEndButton->setVisible(step == wsPort);
    if (step == wsName) {
        // Chosen on each entry to the name page, because the user may have gone back and switched
        // the kind since the last visit.
        SymbolSet = DeviceKind == wdkGeneralMidi ? GMSymbolSet : DeviceSymbolSet;
        QStringList rows;
        // Makes 3 * 6 = 18 empty rows; the draw callback needs the row number and no text.
        for (int i = 0; i < SymbolColumns * SymbolRows; ++i)
            rows << QString();
        // Read before SetRows replaces the rows and set again afterwards, so returning to the page
        // keeps the chosen symbol. With nothing selected yet, the negative index becomes 0.
        const int keep = std::max(ImageListBox->ItemIndex(), 0);
        ImageListBox->SetRows(rows);
        ImageListBox->SetItemIndex(keep);
    }
}

// For a file device the file is chosen before the step changes. A cancelled dialog, or an unset
// ChooseDeviceFile, gives an empty text and leaves the wizard where it is.
void TDeviceWizDlg::NextButtonClick()
{
    if (FStep == wsKind && DeviceKind == wdkFile) {
        const QString file = ChooseDeviceFile ? ChooseDeviceFile(this) : QString();
        if (file.isEmpty())
            return;
        // Holds a file path here, but the typed device name for the other kinds. If the user goes
        // back and picks another kind, ResEndButtonClick overwrites the path.
        ResultName = file;
    }
    ShowStep(WizardNextStep(FStep, DeviceKind));
}

void TDeviceWizDlg::BackButtonClick() { ShowStep(WizardBackStep(FStep, DeviceKind)); }

void TDeviceWizDlg::ResEndButtonClick()
{
    // A file device skipped the name page, so its ResultName must remain the path stored by
    // NextButtonClick.
    if (DeviceKind != wdkFile) {
        ResultName = NameEdit->text();
        SymbolIndex = std::max(ImageListBox->ItemIndex(), 0);
    }
    // Ends a test note before the form closes, as the piano may get no mouse release after that.
    TestPianoMouseUp();
    done(DevDlg::mrOk);
}

// Marks the cancel in DeviceKind as well as in the dialog result. A path stored by an earlier Next
// stays in ResultName.
void TDeviceWizDlg::ButtonAbbrechenClick()
{
    DeviceKind = wdkNone;
    done(DevDlg::mrCancel);
}

void TDeviceWizDlg::MidiOutPortComboChange() { TestPort = MidiOutPortCombo->currentIndex(); }

// TestPort is -1 when the port list has no current row, and then nothing is played. Press, Move
// and Release pass the same port and the same 0, so they refer to the same playing note.
void TDeviceWizDlg::TestPianoMouseDown(int x)
{
    if (TestPort >= 0)
        FPiano.Press(TestPort, 0, TestPiano->NoteAtX(x));
}

// Moves without the left button held are ignored; otherwise hovering over the keys would change
// notes.
void TDeviceWizDlg::TestPianoMouseMove(Qt::MouseButtons buttons, int x)
{
    if (TestPort >= 0 && (buttons & Qt::LeftButton))
        FPiano.Move(TestPort, 0, TestPiano->NoteAtX(x));
}

// Also called when the wizard finishes, where no key need be down.
void TDeviceWizDlg::TestPianoMouseUp()
{
    if (TestPort >= 0)
        FPiano.Release(TestPort, 0);
}
