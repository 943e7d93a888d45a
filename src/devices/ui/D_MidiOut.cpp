/*
 * Builds the editor for one MIDI output device and keeps its controls and the device's data in
 * step. Five pages sit in a stack switched by a column of tabs; SetDevice wraps the device in a
 * model and FormShow fills the pages from it. Each list has a current item (FFamily, FInstrument,
 * FDrumSet, FDrum, FController, FSysex), set by a Select method that also loads the item's
 * controls. Control handlers write into that current item and mark the model changed. Settings go
 * straight into the device, while the families are stored back when OK is pressed, so SetDevice
 * must come before the dialog runs.
 */
#include "devices/ui/D_MidiOut.h"

#include "base/FileFailure.h"
#include "base/LanguageTexts.h"
#include "base/ProgramFolders.h"
#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "base/ui/CaptionTexts.h"
#include "base/ui/FileDialogs.h"
#include "base/ui/HelpPages.h"
#include "controls/C2_CaptionControls.h"
#include "controls/C2_CaptionFit.h"
#include "controls/C2_ComboBox.h"
#include "controls/C2_Containers.h"
#include "controls/C2_PushButtons.h"
#include "controls/FileFailureBox.h"
#include "controls/TQORMessageDlg.h"
#include "controls/qor_scl.h"
#include "devices/DeviceTextExchange.h"
#include "devices/TThruInstr.h"
#include "devices/ui/D_LibInstrName.h"
#include "devices/ui/DeviceDlgCommon.h"
#include "devices/ui/DeviceListItems.h"
#include "devices/ui/DevicePictures.h"
#include "devices/ui/TOwnerDrawList.h"
#include "engine/EngineBinding.h"
#include "symbols/SymbolLib.h"

#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStackedWidget>

namespace {

constexpr int MidiOutFormWidth = 820;
constexpr int MidiOutFormHeight = 520;
constexpr int PageWidth = MidiOutFormWidth - TOutPageTabs::TabWidth - 24;
constexpr int PageHeight = 460;
constexpr int FamilyRowHeight = 22;
constexpr int MemberRowHeight = 18;
constexpr int DeviceSymbolRowHeight = 54;
constexpr int DeviceSymbolWidth = 60;
// One caption per page, in the order in which the constructor adds the pages to the stack. The
// position in this array is at the same time the tab number, the stack index and the index of the
// help topic, so a new page has to go into the same place everywhere.
constexpr std::array<int, opCount> PageCaptions{7703, 7724, 7732, 7739, 7753};
constexpr int TextInfo = 12150;
constexpr int TextRenameRefused = 7784;
constexpr int TextNameEmpty = 7785;
constexpr int TextChangeButton = 7335;
constexpr int TextNoCopySource = 7787;
constexpr int TextDeleteQuestion = 7788;
constexpr int TextByteMoveRefused = 7790;
constexpr int TextDeleteRefused = 7791;
constexpr int PreviewKey = 64;
constexpr int PreviewVelocity = 64;
constexpr int ShortPreviewMs = 500;
constexpr int PreviewMs = 1000;
// Three choices share the device's flag word as two-bit fields: stop mode in bits 5 and 6, program
// number base in bits 7 and 8, bank number base in bits 9 and 10. FieldMask covers one field after
// the shift, so a field holds 0 to 3.
constexpr int StopShift = 5;
constexpr int PrgBaseShift = 7;
constexpr int BankBaseShift = 9;
constexpr int FieldMask = 3;
const QColor ChannelOnBack{192, 192, 192};
// Row backgrounds of the drum list, indexed by the drum's Flag. The order matches the four colour
// radio buttons, whose index is what ColorBttnClick stores in Flag.
const std::array<QColor, 4> DrumRowBack{DevDlg::WindowBack, QColor(184, 180, 171), QColor(115, 114, 111),
                                        QColor(61, 60, 58)};
const QColor ByteFrameBack{166, 202, 240};

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The name an item had when its edit showed it: a name left blank goes
// back to it.
constexpr const char* ShownNameProperty = "mvShownName";

// Loads an edit from the model. Setting the text from code does not raise textEdited, so the live
// rename handlers stay quiet, and the cleared modified flag tells the exit handlers that the user
// has typed nothing yet. The stored property is what AcceptEditedName restores when the name is
// left blank.
void ShowName(QLineEdit* edit, const std::string& name)
{
    edit->setText(Q(name));
    edit->setProperty(ShownNameProperty, Q(name));
    edit->setModified(false);
}

// The number of symbols offered in the settings page's picture list depends on the device type.
// FormShow creates that many empty rows, and the row number doubles as the symbol number stored in
// the device. Types not named here get a single row.
int SymbolRowsFor(uint8_t devType)
{
    switch (devType) {
    case dtFreeMidi:
    case dtGeneralMidi: return 13;
    case dtGS: return 15;
    default: return 1;
    }
}

TScrollComponent* Slider(QWidget* parent, const QRect& r, int minimum, int maximum)
{
    auto* s = new TScrollComponent(parent);
    s->setGeometry(r);
    s->SetMinValue(minimum);
    s->SetMaxValue(maximum);
    return s;
}

TC2_CheckBox* Check(QWidget* parent, int textId, const QRect& r)
{
    auto* c = new TC2_CheckBox(parent);
    c->SetCaption(DevDlg::Text(textId));
    c->setGeometry(r);
    return c;
}

// The group number ties together the buttons that exclude one another. The form uses 1 to 8, one
// number for each set of choices, so a new set of radio buttons needs a number of its own.
TC2_RadioBttn* Radio(QWidget* parent, const QString& caption, const QRect& r, int group)
{
    auto* b = new TC2_RadioBttn(parent);
    b->SetCaption(caption);
    b->setGeometry(r);
    b->SetGroupIndex(group);
    return b;
}

TC2_TextBttn* Button(QWidget* parent, const QString& caption, int x, int y, int w = 90)
{
    auto* b = new TC2_TextBttn(caption, parent);
    b->setGeometry(x, y, w, 25);
    return b;
}

// drawText with a point takes the baseline, not the top edge, hence the font's ascent is added to
// the row's top. The line along the bottom separates the rows, and the pen is left black for
// whatever the caller draws next.
void DrawNameRow(QPainter& p, const QRect& r, const QColor& back, const QColor& text, const QString& name, int x)
{
    p.fillRect(r, back);
    p.setPen(text);
    p.drawText(QPoint(r.left() + x, r.top() + p.fontMetrics().ascent() + 2), name);
    p.setPen(Qt::black);
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
}

// The chosen copy source; empty when nothing is chosen.
std::string ComboText(const TC2_ComboBox* box)
{
    const int i = box->ItemIndex();
    return i >= 0 && i < box->Items().size() ? box->Items()[i].toStdString() : std::string();
}

// A family row: its symbol at the left, the name beside it.
void DrawFamilyRow(QPainter& p, const QRect& r, bool selected, const TInstrFamily& family)
{
    DrawNameRow(p, r, selected ? DevDlg::SelectedBack : DevDlg::WindowBack, Qt::black, Q(family.FamName), 25);
    // The symbol is made for the pixel ratio of the device being painted on, so that it stays
    // sharp on scaled screens. It is drawn after the row's background, which would otherwise cover
    // it; the name starts at 25 to leave it room.
    const QPixmap symbol = CreateSymbolBitmap(family, p.device()->devicePixelRatioF());
    if (!symbol.isNull())
        p.drawPixmap(r.left() + 2, r.top() + 1, symbol);
}

// A null family gives an empty list, which lets the callers clear a member list by passing no
// family.
QStringList MemberNames(const TInstrFamily* family)
{
    QStringList names;
    if (family)
        for (const auto& m : family->Members)
            names << Q(m->GetName());
    return names;
}

QStringList FamilyNames(const std::vector<TInstrFamily*>& families)
{
    QStringList names;
    for (const TInstrFamily* f : families)
        names << Q(f->FamName);
    return names;
}

// Looks for the very same object, not for an equal name. The result is the list row of the family,
// or -1 when it is not in the list, and -1 is what the Select methods take as no selection.
int RowOf(const std::vector<TInstrFamily*>& list, const TInstrFamily* family)
{
    const auto it = std::find(list.begin(), list.end(), family);
    return it == list.end() ? -1 : int(it - list.begin());
}

// Serves both kinds of file: the extension "dev" gives the device filter and title, anything else
// the text file ones. The result is empty when the dialog is cancelled, and callers test for that.
// The folder is remembered only after a file was chosen, so a cancelled dialog leaves the stored
// folder alone.
QString DefaultChooseFile(QWidget* owner, bool save, const QString& extension)
{
    const QString folder =
        ProgramSettings ? Q(ProgramSettings->GetString(Setting::DeviceExportFolder, DocumentsFolder)) : QString();
    const bool device = extension == QStringLiteral("dev");
    const QString filter = device ? QStringLiteral("Out-Device Version 5 (*.dev)|*.dev")
                                  : QStringLiteral("TXT-") + DevDlg::Text(8602) + QStringLiteral(" (*.txt)|*.TXT");
    const QString title = Q(save ? SaveDialogTitle : OpenDialogTitle) + (device ? QStringLiteral(" - Out-Device")
                                                                         : save ? QStringLiteral(" - *.TXT")
                                                                                : QStringLiteral(" - TXT"));
    QString fileName;
    int filterIndex = 1;
    if (!RunFileDialog(owner, extension, filter, folder, title, fileName, filterIndex, !save, save, false, !save))
        return {};
    // absolutePath normally returns the folder without a closing slash, so one is added before the
    // folder is stored.
    if (ProgramSettings)
        ProgramSettings->SetString(Setting::DeviceExportFolder, QFileInfo(fileName).absolutePath().toStdString() + "/");
    return fileName;
}

} // namespace

// ---------------------------------------------------------------- page tabs

TOutPageTabs::TOutPageTabs(QWidget* parent) : QWidget(parent) {}

// Works out how wide the column must be but does not resize itself: the result is left in a
// property of the widget. It is measured in bold, because a tab is drawn bold while active and is
// wider then. TabWidth is the lower limit for short captions or an empty list.
void TOutPageTabs::SetCaptions(const QStringList& captions)
{
    FCaptions = captions;
    // The active tab's bold caption must fit beside the picture.
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics fm(bold);
    int widest = 0;
    for (const QString& c : captions)
        widest = std::max(widest, fm.horizontalAdvance(c));
    setProperty(CaptionWidthProperty, std::max(int(TabWidth), CaptionLeft + widest + CaptionRightMargin));
    update();
}

// Emits nothing. ActivatePage calls this in answer to OnChange, and a signal from here would bring
// it back into ActivatePage.
void TOutPageTabs::SetActive(int page)
{
    FActive = page;
    update();
}

void TOutPageTabs::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), DevDlg::WindowBack);
    for (int i = 0; i < int(FCaptions.size()); ++i) {
        // Tabs are stacked without gaps, tab i starting at i * TabHeight; mousePressEvent divides
        // by the same height to find the tab again. The rectangles are drawn one pixel smaller to
        // the right and below because drawRect puts its last line just outside the given size.
        const QRect r(0, i * TabHeight, width(), TabHeight);
        const bool active = i == FActive;
        p.fillRect(r.adjusted(0, 0, -1, -1), active ? QColor(Qt::white) : DevDlg::WindowBack);
        p.setPen(DevDlg::GroupBorder);
        p.drawRect(r.adjusted(0, 0, -1, -1));
        if (active) {
            // The active tab joins its page: no border on that side.
            p.setPen(Qt::white);
            p.drawLine(r.left(), r.top() + 1, r.left(), r.bottom() - 1);
            p.drawLine(r.left() + 1, r.top() + 1, r.left() + 1, r.bottom() - 1);
        }
        // The settings tab gets the hardware picture, the other tabs the software one. The target
        // size is multiplied by the pixel ratio, so at a ratio of 2 the picture is fitted into 68
        // by 58 real pixels.
        const QPixmap picture = MidiPortPicture(i == opSettings ? ppHardware : ppSoftware, devicePixelRatioF());
        if (!picture.isNull())
            p.drawPixmap(r.left() + 3, r.top() + 10,
                         picture.scaled(QSize(34, 29) * devicePixelRatioF(), Qt::KeepAspectRatio));
        // The font is set afresh for each tab, or the bold of the active one would carry over to
        // the tabs below it. The caption is centred around 20 pixels below the tab's top: with an
        // ascent of 12 its baseline lies at 26.
        QFont f = font();
        f.setBold(active);
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(QPoint(r.left() + CaptionLeft, r.top() + 20 + p.fontMetrics().ascent() / 2), FCaptions[i]);
    }
}

// A press below the last tab gives a page number past the captions and is ignored, as is a press
// on the tab already active. The new tab is marked before the signal goes out, so a listener that
// asks Active() gets the new page.
void TOutPageTabs::mousePressEvent(QMouseEvent* e)
{
    const int page = int(e->position().y()) / TabHeight;
    if (page >= 0 && page < int(FCaptions.size()) && page != FActive) {
        SetActive(page);
        emit OnChange(page);
    }
}

// ---------------------------------------------------------------- channel panels

TChannelPanel::TChannelPanel(int channel, QWidget* parent)
    : QLabel(QString::number(channel + 1), parent), FChannel(channel)
{
    setAlignment(Qt::AlignCenter);
    // Without this a child label does not paint its own background, and the colour that SetOn puts
    // into the palette would not show.
    setAutoFillBackground(true);
    SetOn(false);
}

// Changes the look alone: sunken with a red number when on, raised with a black one when off. It
// emits no signal; the device's channel masks decide the state, and ShowChannels passes it on to
// here.
void TChannelPanel::SetOn(bool on)
{
    FOn = on;
    setFrameStyle(QFrame::Panel | (on ? QFrame::Sunken : QFrame::Raised));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, on ? ChannelOnBack : DevDlg::WindowBack);
    pal.setColor(QPalette::WindowText, on ? Qt::red : Qt::black);
    setPalette(pal);
}

// The panel does not switch itself. It reports its channel, counted from 0 although its label
// counts from 1; ChannelMouseUp then flips the bit in the device and redraws the panels from the
// masks.
void TChannelPanel::mouseReleaseEvent(QMouseEvent*) { emit OnMouseUp(FChannel); }

// ---------------------------------------------------------------- form

T_MIDIOutDlg::T_MIDIOutDlg(TMidiEngine* engine, QWidget* owner) : QDialog(owner), FEngine(engine), FPiano(engine)
{
    DevDlg::SetupForm(this, 7701, MidiOutFormWidth, MidiOutFormHeight);
    Pages = new QStackedWidget(this);
    Pages->setGeometry(8, 8, PageWidth, PageHeight);
    // The order of these calls fixes the stack index of each page. ActivatePage uses one number
    // for the stack and the tabs, and the text import and export compare that number with the op
    // constants.
    Pages->addWidget(BuildSettingsPage());
    Pages->addWidget(BuildInstrumentPage());
    Pages->addWidget(BuildDrumPage());
    Pages->addWidget(BuildControllerPage());
    Pages->addWidget(BuildSysexPage());
    // The Build methods above have created the lists, so they can be connected here. These six
    // handlers share one signature and fit a table; the handler for the sysex bytes returns a bool
    // and is therefore connected through a lambda further down.
    for (auto [list, moved] : std::initializer_list<std::pair<TOwnerDrawList*, void (T_MIDIOutDlg::*)(int, int)>>{
             {FamilyListBox, &T_MIDIOutDlg::FamilyListBoxItemMoved},
             {InstrumentListBox, &T_MIDIOutDlg::InstrumentListBoxItemMoved},
             {DrumListBox, &T_MIDIOutDlg::DrumListBoxItemMoved},
             {DrumInstrumentListBox, &T_MIDIOutDlg::DrumInstrumentListBoxItemMoved},
             {ControllerListBox, &T_MIDIOutDlg::ControllerListBoxItemMoved},
             {SysexListBox, &T_MIDIOutDlg::SysexListBoxItemMoved}}) {
        list->SetDragReorder(true);
        connect(list, &TOwnerDrawList::OnItemMoved, this, moved);
    }
    SysexInfoBox->SetDragReorder(true);
    connect(SysexInfoBox, &TOwnerDrawList::OnItemMoved, this,
            [this](int from, int to) { SysexInfoBoxItemMoved(from, to); });
    // The end of a drag matters here because a refused move of a byte is merely noted at first and
    // is reported to the user when the button comes up.
    connect(SysexInfoBox, &TOwnerDrawList::OnMouseUp, this, &T_MIDIOutDlg::SysexInfoBoxMouseUp);

    OutPages = new TOutPageTabs(this);
    OutPages->setGeometry(PageWidth + 8, 8, TOutPageTabs::TabWidth, opCount * TOutPageTabs::TabHeight);
    QStringList captions;
    for (int id : PageCaptions)
        captions << DevDlg::Text(id);
    OutPages->SetCaptions(captions);
    connect(OutPages, &TOutPageTabs::OnChange, this, &T_MIDIOutDlg::ActivatePage);

    SaveDevice = Button(this, QStringLiteral(" ") + WithDots(DevDlg::Text(7702)), 8, MidiOutFormHeight - 40, 160);
    connect(SaveDevice, &TC2_TextBttn::OnClick, this, &T_MIDIOutDlg::SaveDeviceClick);
    OKBtn = DevDlg::MakeButton(this, DevDlg::TextOk, MidiOutFormWidth - 255, MidiOutFormHeight - 40, 0);
    CancelBtn =
        DevDlg::MakeButton(this, DevDlg::TextCancel, MidiOutFormWidth - 170, MidiOutFormHeight - 40, DevDlg::mrCancel);
    auto* help = DevDlg::MakeButton(this, DevDlg::TextHelp, MidiOutFormWidth - 85, MidiOutFormHeight - 40, 0);
    connect(OKBtn, &TC2_TextBttn::OnClick, this, &T_MIDIOutDlg::OKBtnClick);
    connect(CancelBtn, &TC2_TextBttn::OnClick, this, [this] { done(DevDlg::mrCancel); });
    connect(help, &TC2_TextBttn::OnClick, this, [this] {
        // Indexed by the active tab, so there has to be one topic per page in page order.
        static const char* topics[] = {"?56,a5,a56", "?562,a5,a56", "?563,a5,a56", "?564,a5,a56", "?57,a5,a57"};
        ShowHelpTopic(QString::fromLatin1(topics[OutPages->Active()]));
    });

    // The handlers reach the name dialog, the yes-or-no question and the file dialog through these
    // three callables and see just the result: accepted or not, confirmed or not, a file name or
    // an empty string. Replacing one changes that step for all handlers that use it.
    RunNameDialog = [](TInsNameDlg& dlg) { return dlg.exec() == QDialog::Accepted; };
    Confirm = [this](const QString& question) {
        return ShowMessageBox(this, DevDlg::Text(TextInfo), question, 1) == mrMsgOk;
    };
    ChooseFile = [this](bool save, const QString& extension) { return DefaultChooseFile(this, save, extension); };
}

T_MIDIOutDlg::~T_MIDIOutDlg() = default;

QWidget* T_MIDIOutDlg::BuildSettingsPage()
{
    auto* page = new QWidget;
    auto* nameBox = DevDlg::MakeGroup(page, 7704, QRect(0, 0, 260, 90));
    MidiOutName = new QLineEdit(nameBox);
    MidiOutName->setGeometry(10, 22, 240, 22);
    // textEdited and the combo box's activated are raised by the user's actions, not by setting
    // text or rows from code. FormShow can therefore fill both controls without marking the name
    // as edited or reopening ports.
    connect(MidiOutName, &QLineEdit::textEdited, this, &T_MIDIOutDlg::MidiOutNameChange);
    MidiOutPortCombo = new QComboBox(nameBox);
    MidiOutPortCombo->setGeometry(10, 54, 240, 24);
    connect(MidiOutPortCombo, &QComboBox::activated, this, &T_MIDIOutDlg::MidiOutPortComboChange);

    auto* symbolBox = DevDlg::MakeGroup(page, 7705, QRect(270, 0, PageWidth - 270, 90));
    ImageListBox = new TOwnerDrawList(symbolBox, DeviceSymbolRowHeight);
    ImageListBox->SetColumnLayout(DeviceSymbolWidth);
    ImageListBox->setGeometry(9, 20, symbolBox->width() - 18, DeviceSymbolRowHeight + 14);
    // The row has no text of its own; the picture is looked up from the device type and the row
    // number. The callback can be called before SetDevice, hence the test for a device after the
    // background is filled.
    ImageListBox->SetDrawRow([this](QPainter& p, const QRect& r, bool selected, int row) {
        p.fillRect(r, selected ? DevDlg::SelectedBack : DevDlg::WindowBack);
        if (!FDevice)
            return;
        const QPixmap pm =
            SymbolPicture(DeviceSymbolBitmapName(FDevice->DevType, row), p.device()->devicePixelRatioF());
        if (!pm.isNull())
            p.drawPixmap(r.left() + 3, r.top() + 11, pm);
    });
    connect(ImageListBox, &TOwnerDrawList::OnClick, this, &T_MIDIOutDlg::ImageListBoxClick);

    auto* options = DevDlg::MakeGroup(page, 7706, QRect(0, 98, 260, 140));
    PrgChgCheck = Check(options, 7707, QRect(10, 22, 240, 18));
    BankSelectCheck = Check(options, 7708, QRect(10, 46, 240, 18));
    LoadPatchCheck = Check(options, 7709, QRect(10, 70, 240, 18));
    StopInstrCheck = Check(options, 7710, QRect(10, 94, 240, 18));
    // Each check box owns one bit of the flag word and may be set independently of the others. The
    // radio buttons below write two-bit fields of the same word through SetFlagField.
    connect(PrgChgCheck, &TC2_CheckBox::OnChange, this,
            [this] { SetFlagBit(odfProgramChange, PrgChgCheck->Checked()); });
    connect(BankSelectCheck, &TC2_CheckBox::OnChange, this,
            [this] { SetFlagBit(odfBankSelect, BankSelectCheck->Checked()); });
    connect(LoadPatchCheck, &TC2_CheckBox::OnChange, this,
            [this] { SetFlagBit(odfLoadPatch, LoadPatchCheck->Checked()); });
    connect(StopInstrCheck, &TC2_CheckBox::OnChange, this, [this] { SetFlagBit(odfMute, StopInstrCheck->Checked()); });

    auto* stop = DevDlg::MakeGroup(page, 7711, QRect(270, 98, PageWidth - 270, 140));
    // Four buttons use up the values 0 to 3 of the stop field. The number base fields below have
    // three buttons, so their value 3 has no button; ShowDeviceOptions then leaves the three
    // unchecked.
    for (int i = 0; i < 4; ++i) {
        StopRadios[i] = Radio(stop, DevDlg::Text(7712 + i), QRect(10, 22 + 24 * i, 250, 18), 1);
        connect(StopRadios[i], &TC2_RadioBttn::OnClick, this, [this, i] { SetFlagField(StopShift, i); });
    }
    auto* prg = DevDlg::MakeGroup(page, 7716, QRect(0, 246, 260, 100));
    auto* bank = DevDlg::MakeGroup(page, 7720, QRect(270, 246, PageWidth - 270, 100));
    for (int i = 0; i < 3; ++i) {
        PrgBaseRadios[i] = Radio(prg, DevDlg::Text(7717 + i), QRect(10, 22 + 24 * i, 240, 18), 2);
        BankBaseRadios[i] = Radio(bank, DevDlg::Text(7717 + i), QRect(10, 22 + 24 * i, 240, 18), 3);
        connect(PrgBaseRadios[i], &TC2_RadioBttn::OnClick, this, [this, i] { SetFlagField(PrgBaseShift, i); });
        connect(BankBaseRadios[i], &TC2_RadioBttn::OnClick, this, [this, i] { SetFlagField(BankBaseShift, i); });
    }
    auto* channels = DevDlg::MakeGroup(page, 7721, QRect(0, 354, PageWidth, 100));
    DevDlg::MakeLabel(channels, DevDlg::Label(7722), QRect(10, 30, 90, 16));
    DevDlg::MakeLabel(channels, DevDlg::Label(7723), QRect(10, 62, 90, 16));
    // Two rows of 16 panels stand for two separate 16-bit masks. The bool passed on says which
    // mask the click belongs to.
    for (int ch = 0; ch < 16; ++ch) {
        InstChannel[ch] = new TChannelPanel(ch, channels);
        InstChannel[ch]->setGeometry(100 + 24 * ch, 26, 22, 22);
        DChannel[ch] = new TChannelPanel(ch, channels);
        DChannel[ch]->setGeometry(100 + 24 * ch, 58, 22, 22);
        connect(InstChannel[ch], &TChannelPanel::OnMouseUp, this, [this](int c) { ChannelMouseUp(false, c); });
        connect(DChannel[ch], &TChannelPanel::OnMouseUp, this, [this](int c) { ChannelMouseUp(true, c); });
    }
    return page;
}

QWidget* T_MIDIOutDlg::BuildInstrumentPage()
{
    auto* page = new QWidget;
    auto* families = DevDlg::MakeGroup(page, 7725, QRect(0, 0, 220, PageHeight));
    FamilyListBox = new TOwnerDrawList(families, FamilyRowHeight);
    FamilyListBox->setGeometry(10, 22, 200, 270);
    // Rows are painted from the model rather than from text kept in the list. The row is checked
    // against the model because painting can happen while there is no model yet, or while the list
    // still has more rows than the model.
    FamilyListBox->SetDrawRow([this](QPainter& p, const QRect& r, bool s, int row) {
        if (FModel && row < int(FModel->InstrFamilies.size()))
            DrawFamilyRow(p, r, s, *FModel->InstrFamilies[row]);
    });
    connect(FamilyListBox, &TOwnerDrawList::OnClick, this, [this] { SelectFamily(FamilyListBox->ItemIndex()); });
    connect(FamilyListBox, &QListWidget::itemDoubleClicked, this, &T_MIDIOutDlg::ChangeFamilyBttnClick);
    DevDlg::MakeLabel(families, DevDlg::Label(8611), QRect(10, 300, 200, 16));
    FamilyNameEdit = new QLineEdit(families);
    FamilyNameEdit->setGeometry(10, 318, 200, 22);
    // Renames while the user types: the raw text goes into the family at once and a repaint is
    // enough to show it in the list. Blank or duplicate names are dealt with later, in
    // FamilyNameEditExit. The other name edits for items work the same way.
    connect(FamilyNameEdit, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (FFamily) {
            FFamily->FamName = t.toStdString();
            FamilyListBox->viewport()->update();
        }
    });
    connect(FamilyNameEdit, &QLineEdit::editingFinished, this, &T_MIDIOutDlg::FamilyNameEditExit);
    connect(Button(families, DevDlg::Text(8603), 10, 350, 200), &TC2_TextBttn::OnClick, this,
            &T_MIDIOutDlg::InsFamilyBttnClick);
    ChangeFamilyBttn = Button(families, DevDlg::Text(TextChangeButton), 10, 380, 96);
    connect(ChangeFamilyBttn, &TC2_TextBttn::OnClick, this, &T_MIDIOutDlg::ChangeFamilyBttnClick);
    connect(Button(families, QStringLiteral("-"), 114, 380, 96), &TC2_TextBttn::OnClick, this,
            &T_MIDIOutDlg::DelFamilyBttnClick);

    auto* members = DevDlg::MakeGroup(page, 7726, QRect(228, 0, PageWidth - 228, PageHeight));
    InstrumentListBox = new TOwnerDrawList(members, MemberRowHeight);
    InstrumentListBox->setGeometry(10, 22, 170, 400);
    InstrumentListBox->SetDrawRow([this](QPainter& p, const QRect& r, bool s, int row) {
        const TFamilyMember* m = FFamily && row < FFamily->Count() ? FFamily->GetItem(row) : nullptr;
        DrawNameRow(p, r, s ? DevDlg::SelectedBack : DevDlg::WindowBack, Qt::black, m ? Q(m->GetName()) : QString(), 5);
    });
    connect(InstrumentListBox, &TOwnerDrawList::OnClick, this,
            [this] { SelectInstrument(InstrumentListBox->ItemIndex()); });
    const int x = 190;
    DevDlg::MakeLabel(members, DevDlg::Label(7798), QRect(x, 22, 200, 16));
    InstrNameEdit = new QLineEdit(members);
    InstrNameEdit->setGeometry(x, 40, 200, 22);
    connect(InstrNameEdit, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (FInstrument) {
            FInstrument->Name = t.toStdString();
            InstrumentListBox->viewport()->update();
        }
    });
    connect(InstrNameEdit, &QLineEdit::editingFinished, this, &T_MIDIOutDlg::InstrNameEditExit);
    DevDlg::MakeLabel(members, DevDlg::Label(7727), QRect(x, 72, 200, 16));
    PrgChgScroller = Slider(members, QRect(x, 90, 200, 40), 0, 127);
    connect(PrgChgScroller, &TScrollComponent::OnMouseUp, this, &T_MIDIOutDlg::PrgChgScrollerMouseUp);
    DevDlg::MakeLabel(members, DevDlg::Label(7728), QRect(x, 138, 200, 16));
    // A bank number has 14 bits and can be set in halves of 7 bits each or in one piece: 127 * 128
    // + 127 is 16383, the end of the long slider. ShowBankControls decides which of the three
    // sliders are visible.
    BankMSBScroller = Slider(members, QRect(x, 156, 200, 40), 0, 127);
    BankLSBScroller = Slider(members, QRect(x, 200, 200, 40), 0, 127);
    BankLongScroller = Slider(members, QRect(x, 244, 200, 40), 0, 16383);
    connect(BankMSBScroller, &TScrollComponent::OnMouseUp, this, [this] { BankScrollerMouseUp(false); });
    connect(BankLSBScroller, &TScrollComponent::OnMouseUp, this, [this] { BankScrollerMouseUp(false); });
    connect(BankLongScroller, &TScrollComponent::OnMouseUp, this, [this] { BankScrollerMouseUp(true); });
    DevDlg::MakeLabel(members, DevDlg::Label(7731), QRect(x, 294, 200, 16));
    TestPiano1 = new TTestPiano(members);
    TestPiano1->setGeometry(x, 312, 161, 29);
    // The test piano sounds while the mouse button is held: a press starts the note, a move with
    // the left button down goes to the note under the pointer, and the release ends it. The calls
    // pass the same port and second argument; done() makes a last release in case the dialog
    // closes first.
    connect(TestPiano1, &TTestPiano::OnMouseDown, this, [this](Qt::MouseButton, QPoint pt) {
        if (FDevice)
            FPiano.Press(FDevice->DevPort, 0, TestPiano1->NoteAtX(pt.x()));
    });
    connect(TestPiano1, &TTestPiano::OnMouseMove, this, [this](Qt::MouseButtons b, QPoint pt) {
        if (FDevice && (b & Qt::LeftButton))
            FPiano.Move(FDevice->DevPort, 0, TestPiano1->NoteAtX(pt.x()));
    });
    connect(TestPiano1, &TTestPiano::OnMouseUp, this, [this](Qt::MouseButton, QPoint) {
        if (FDevice)
            FPiano.Release(FDevice->DevPort, 0);
    });
    connect(Button(members, DevDlg::Text(8605), x, 352, 96), &TC2_TextBttn::OnClick, this,
            &T_MIDIOutDlg::InsInstrBttnClick);
    connect(Button(members, QStringLiteral("-"), x + 104, 352, 96), &TC2_TextBttn::OnClick, this,
            &T_MIDIOutDlg::DelInstrBttnClick);
    // The text buttons of the three pages that have them share two handlers, which find out from
    // the active tab what to load or save.
    connect(Button(members, QStringLiteral("TXT <"), x, 384, 96), &TC2_TextBttn::OnClick, this,
            &T_MIDIOutDlg::LoadFromTxtBttnClick);
    connect(Button(members, QStringLiteral("TXT >"), x + 104, 384, 96), &TC2_TextBttn::OnClick, this,
            &T_MIDIOutDlg::SaveToTxtBttnClick);
    return page;
}

QWidget* T_MIDIOutDlg::BuildDrumPage()
{
    auto* page = new QWidget;
    auto* sets = DevDlg::MakeGroup(page, 7725, QRect(0, 0, 220, PageHeight));
    DrumListBox = new TOwnerDrawList(sets, FamilyRowHeight);
    DrumListBox->setGeometry(10, 22, 200, 270);
    DrumListBox->SetDrawRow([this](QPainter& p, const QRect& r, bool s, int row) {
        if (FModel && row < int(FModel->DrumSets.size()))
            DrawFamilyRow(p, r, s, *FModel->DrumSets[row]);
    });
    connect(DrumListBox, &TOwnerDrawList::OnClick, this, [this] { SelectDrumSet(DrumListBox->ItemIndex()); });
    connect(DrumListBox, &QListWidget::itemDoubleClicked, this, &T_MIDIOutDlg::ChangeDrumFamilyBttnClick);
    DevDlg::MakeLabel(sets, DevDlg::Label(8612), QRect(10, 300, 200, 16));
    DrumNameEdit = new QLineEdit(sets);
    DrumNameEdit->setGeometry(10, 318, 200, 22);
    connect(DrumNameEdit, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (FDrumSet) {
            FDrumSet->FamName = t.toStdString();
            DrumListBox->viewport()->update();
        }
    });
    connect(DrumNameEdit, &QLineEdit::editingFinished, this, &T_MIDIOutDlg::DrumNameEditExit);
    connect(Button(sets, DevDlg::Text(8604), 10, 350, 200), &TC2_TextBttn::OnClick, this,
            &T_MIDIOutDlg::InsDrumFamilyBttnClick);
    ChangeDrumFamilyBttn = Button(sets, DevDlg::Text(TextChangeButton), 10, 380, 96);
    connect(ChangeDrumFamilyBttn, &TC2_TextBttn::OnClick, this, &T_MIDIOutDlg::ChangeDrumFamilyBttnClick);
    connect(Button(sets, QStringLiteral("-"), 114, 380, 96), &TC2_TextBttn::OnClick, this,
            &T_MIDIOutDlg::DelDrumFamilyBttnClick);

    auto* members = DevDlg::MakeGroup(page, 7734, QRect(228, 0, PageWidth - 228, PageHeight));
    DrumInstrumentListBox = new TOwnerDrawList(members, MemberRowHeight);
    DrumInstrumentListBox->setGeometry(10, 22, 170, 400);
    // The background shows the drum's shade, so the selection is marked by red text instead of a
    // background. A Flag beyond the table is painted as 0. The two darker shades need white text:
    // Flag 2 gives white on (115, 114, 111), Flag 1 black on (184, 180, 171).
    DrumInstrumentListBox->SetDrawRow([this](QPainter& p, const QRect& r, bool s, int row) {
        const TInstrument* m = FDrumSet && row < FDrumSet->Count() ? FDrumSet->Instrument(row) : nullptr;
        const QColor back = DrumRowBack[m && m->Flag < DrumRowBack.size() ? m->Flag : 0];
        const QColor text = s ? QColor(Qt::red) : (m && m->Flag >= 2 ? QColor(Qt::white) : QColor(Qt::black));
        DrawNameRow(p, r, back, text, m ? Q(m->Name) : QString(), 5);
    });
    connect(DrumInstrumentListBox, &TOwnerDrawList::OnClick, this,
            [this] { SelectDrumInstrument(DrumInstrumentListBox->ItemIndex()); });
    const int x = 190;
    DevDlg::MakeLabel(members, DevDlg::Label(7799), QRect(x, 22, 200, 16));
    DrumInstrNameEdit = new QLineEdit(members);
    DrumInstrNameEdit->setGeometry(x, 40, 200, 22);
    connect(DrumInstrNameEdit, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (FDrum) {
            FDrum->Name = t.toStdString();
            DrumInstrumentListBox->viewport()->update();
        }
    });
    connect(DrumInstrNameEdit, &QLineEdit::editingFinished, this, &T_MIDIOutDlg::DrumInstrNameEditExit);
    DevDlg::MakeLabel(members, DevDlg::Label(7735), QRect(x, 66, 200, 16));
    KeyNrScroller = Slider(members, QRect(x, 82, 200, 36), 0, 127);
    DevDlg::MakeLabel(members, DevDlg::Label(7737), QRect(x, 120, 200, 16));
    DrumPrgNrScroller = Slider(members, QRect(x, 136, 200, 36), 0, 127);
    DevDlg::MakeLabel(members, DevDlg::Label(7736), QRect(x, 174, 200, 16));
    BankMSBDrumScroller = Slider(members, QRect(x, 190, 200, 36), 0, 127);
    BankLSBDrumScroller = Slider(members, QRect(x, 228, 200, 36), 0, 127);
    DrumLongScroller = Slider(members, QRect(x, 266, 200, 36), 0, 16383);
    DevDlg::MakeLabel(members, DevDlg::Label(7738), QRect(x, 304, 200, 16));
    // The one slider on this page with a negative range; its value is stored as a signed byte.
    DrumStyleVolScroller = Slider(members, QRect(x, 320, 200, 36), -20, 20);
    connect(KeyNrScroller, &TScrollComponent::OnMouseUp, this, &T_MIDIOutDlg::KeyNrScrollerMouseUp);
    connect(DrumPrgNrScroller, &TScrollComponent::OnMouseUp, this, &T_MIDIOutDlg::DrumPrgNrScrollerMouseUp);
    connect(BankMSBDrumScroller, &TScrollComponent::OnMouseUp, this, [this] { DrumBankScrollerMouseUp(false); });
    connect(BankLSBDrumScroller, &TScrollComponent::OnMouseUp, this, [this] { DrumBankScrollerMouseUp(false); });
    connect(DrumLongScroller, &TScrollComponent::OnMouseUp, this, [this] { DrumBankScrollerMouseUp(true); });
    connect(DrumStyleVolScroller, &TScrollComponent::OnMouseUp, this, &T_MIDIOutDlg::DrumStyleVolScrollerMouseUp);
    DevDlg::MakeLabel(members, DevDlg::Label(8610), QRect(x, 360, 60, 16));
    static const char* colourNames[] = {"Std", "Mid1", "Mid2", "Dark"};
    for (int i = 0; i < 4; ++i) {
        ColorBttns[i] = Radio(members, QString::fromLatin1(colourNames[i]), QRect(x + 50 * i, 378, 50, 18), 4);
        connect(ColorBttns[i], &TC2_RadioBttn::OnClick, this, [this, i] { ColorBttnClick(uint8_t(i)); });
    }
    connect(Button(members, DevDlg::Text(8605), x, 404, 96), &TC2_TextBttn::OnClick, this,
            &T_MIDIOutDlg::InsDrumInstrBttnClick);
    connect(Button(members, QStringLiteral("-"), x + 104, 404, 96), &TC2_TextBttn::OnClick, this,
            &T_MIDIOutDlg::DelDrumInstrBttnClick);
    connect(Button(members, QStringLiteral("TXT <"), x, 432, 96), &TC2_TextBttn::OnClick, this,
            &T_MIDIOutDlg::LoadFromTxtBttnClick);
    connect(Button(members, QStringLiteral("TXT >"), x + 104, 432, 96), &TC2_TextBttn::OnClick, this,
            &T_MIDIOutDlg::SaveToTxtBttnClick);
    return page;
}

QWidget* T_MIDIOutDlg::BuildControllerPage()
{
    auto* page = new QWidget;
    auto* group = DevDlg::MakeGroup(page, 7740, QRect(0, 0, PageWidth, PageHeight));
    ControllerListBox = new TOwnerDrawList(group, FamilyRowHeight);
    ControllerListBox->setGeometry(10, 22, 200, 380);
    ControllerListBox->SetDrawRow([this](QPainter& p, const QRect& r, bool s, int row) {
        DrawMemberListItem(p, r, s, fkControllers, FDevice, row);
    });
    connect(ControllerListBox, &TOwnerDrawList::OnClick, this,
            [this] { SelectController(ControllerListBox->ItemIndex()); });
    connect(Button(group, DevDlg::Text(8607), 10, 410, 96), &TC2_TextBttn::OnClick, this,
            &T_MIDIOutDlg::InsCtrlBttnClick);
    connect(Button(group, QStringLiteral("-"), 114, 410, 96), &TC2_TextBttn::OnClick, this,
            &T_MIDIOutDlg::DelCtrlBttnClick);
    const int x = 224;
    DevDlg::MakeLabel(group, DevDlg::Label(8600), QRect(x, 22, 200, 16));
    CtrlNameEdit = new QLineEdit(group);
    CtrlNameEdit->setGeometry(x, 40, 220, 22);
    connect(CtrlNameEdit, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (FController) {
            FController->Name = t.toStdString();
            ControllerListBox->viewport()->update();
        }
    });
    connect(CtrlNameEdit, &QLineEdit::editingFinished, this, &T_MIDIOutDlg::CtrlNameEditExit);
    auto* types = DevDlg::MakeGroup(group, 7741, QRect(x, 70, 220, 96));
    // Maps the button order to the type constants. The value is copied before the lambda takes it,
    // because this local array is gone by the time a button is clicked.
    const uint8_t typeValues[] = {ctSingle, ctPair, ctNoValue};
    for (int i = 0; i < 3; ++i) {
        CtrlTypeRadios[i] = Radio(types, DevDlg::Text(7742 + i), QRect(10, 22 + 24 * i, 200, 18), 5);
        const uint8_t type = typeValues[i];
        connect(CtrlTypeRadios[i], &TC2_RadioBttn::OnClick, this, [this, type] { CtrlTypeClick(type); });
    }
    auto* ranges = DevDlg::MakeGroup(group, 7745, QRect(x, 172, 220, 170));
    const QString rangeCaptions[] = {QStringLiteral("+ 128"), QStringLiteral("+ 16384"), QStringLiteral("MSB/LSB"),
                                     DevDlg::Text(7746),      QStringLiteral("+/- 64"),  QStringLiteral("+/- 8192")};
    // Ranges are stored counted from 1, so button 0 stands for range 1 and button 5 for range 6.
    // SelectController turns this round when it checks the button for i + 1.
    for (int i = 0; i < 6; ++i) {
        CtrlRangeRadios[i] = Radio(ranges, rangeCaptions[i], QRect(10, 22 + 24 * i, 200, 18), 6);
        connect(CtrlRangeRadios[i], &TC2_RadioBttn::OnClick, this, [this, i] { CtrlRangeClick(uint8_t(i + 1)); });
    }
    DevDlg::MakeLabel(group, DevDlg::Label(7747), QRect(x + 230, 22, 160, 16));
    // The single number slider and the labelled MSB and LSB pair are alternatives.
    // ShowControllerNumberFields shows one of them and hides the other.
    OneCtrlScroller = Slider(group, QRect(x + 230, 40, 180, 40), 0, 127);
    CtrlMSBLabel = DevDlg::MakeLabel(group, QStringLiteral("MSB"), QRect(x + 230, 84, 180, 16));
    CtrlNrMSB = Slider(group, QRect(x + 230, 100, 180, 40), 0, 127);
    CtrlLSBLabel = DevDlg::MakeLabel(group, QStringLiteral("LSB"), QRect(x + 230, 144, 180, 16));
    CtrlNrLSB = Slider(group, QRect(x + 230, 160, 180, 40), 0, 127);
    connect(OneCtrlScroller, &TScrollComponent::OnMouseUp, this, &T_MIDIOutDlg::OneCtrlScrollerMouseUp);
    connect(CtrlNrMSB, &TScrollComponent::OnMouseUp, this, &T_MIDIOutDlg::CtrlPairMouseUp);
    connect(CtrlNrLSB, &TScrollComponent::OnMouseUp, this, &T_MIDIOutDlg::CtrlPairMouseUp);
    GraphEditor = Check(group, 7752, QRect(x + 230, 210, 180, 18));
    connect(GraphEditor, &TC2_CheckBox::OnChange, this, &T_MIDIOutDlg::GraphEditorChange);
    return page;
}

QWidget* T_MIDIOutDlg::BuildSysexPage()
{
    auto* page = new QWidget;
    auto* group = DevDlg::MakeGroup(page, 7754, QRect(0, 0, PageWidth, PageHeight));
    SysexListBox = new TOwnerDrawList(group, FamilyRowHeight);
    SysexListBox->setGeometry(10, 22, 180, 260);
    SysexListBox->SetDrawRow(
        [this](QPainter& p, const QRect& r, bool s, int row) { DrawMemberListItem(p, r, s, fkSysex, FDevice, row); });
    connect(SysexListBox, &TOwnerDrawList::OnClick, this, [this] { SelectSysex(SysexListBox->ItemIndex()); });
    connect(SysexListBox, &QListWidget::itemDoubleClicked, this, &T_MIDIOutDlg::SysexListBoxDblClick);
    DevDlg::MakeLabel(group, DevDlg::Label(8613), QRect(10, 288, 180, 16));
    SysexEdit = new QLineEdit(group);
    SysexEdit->setGeometry(10, 306, 180, 22);
    connect(SysexEdit, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (FSysex) {
            FSysex->SysexName = t.toStdString();
            SysexListBox->viewport()->update();
        }
    });
    connect(SysexEdit, &QLineEdit::editingFinished, this, &T_MIDIOutDlg::SysexEditExit);
    connect(Button(group, DevDlg::Text(8608), 10, 336, 180), &TC2_TextBttn::OnClick, this,
            &T_MIDIOutDlg::InsSysexBttnClick);
    ChangeSysexBttn = Button(group, DevDlg::Text(TextChangeButton), 10, 366, 180);
    connect(ChangeSysexBttn, &TC2_TextBttn::OnClick, this, &T_MIDIOutDlg::ChangeSysexBttnClick);
    connect(Button(group, QStringLiteral("-"), 10, 396, 86), &TC2_TextBttn::OnClick, this,
            &T_MIDIOutDlg::DelSysexBttnClick);
    connect(Button(group, QStringLiteral("- - -"), 104, 396, 86), &TC2_TextBttn::OnClick, this,
            &T_MIDIOutDlg::DeleteAllSysexBttnClick);
    connect(Button(group, QStringLiteral("TXT <"), 10, 426, 86), &TC2_TextBttn::OnClick, this,
            &T_MIDIOutDlg::LoadFromTxtBttnClick);
    connect(Button(group, QStringLiteral("TXT >"), 104, 426, 86), &TC2_TextBttn::OnClick, this,
            &T_MIDIOutDlg::SaveToTxtBttnClick);

    const int x = 200;
    auto* send = DevDlg::MakeGroup(group, 7755, QRect(x, 22, PageWidth - x - 10, 70));
    // Check box number and bit number in the message's SysexFlag are the same, 0 to 3.
    for (int bit = 0; bit < 4; ++bit) {
        SysexFlagChecks[bit] = Check(send, 7756 + bit, QRect(10 + 80 * bit, 22, 78, 18));
        connect(SysexFlagChecks[bit], &TC2_CheckBox::OnChange, this, [this, bit] { SysexFlagClick(bit); });
    }
    SendSysexBtn = Button(send, DevDlg::Text(7755), 10, 40, 200);
    SendSysexBtn->resize(200, 22);
    connect(SendSysexBtn, &TC2_TextBttn::OnClick, this, &T_MIDIOutDlg::SendSysexBtnClick);

    auto* bytes = DevDlg::MakeGroup(group, 7760, QRect(x, 96, PageWidth - x - 10, PageHeight - 106));
    SysexInfoBox = new TOwnerDrawList(bytes, MemberRowHeight);
    SysexInfoBox->setGeometry(10, 22, 170, 300);
    SysexInfoBox->SetDrawRow([this](QPainter& p, const QRect& r, bool s, int row) {
        if (!FSysex || row >= FSysex->Infos.Count())
            return;
        const TExtendetInfo& b = *FSysex->Infos[row];
        // The first and last byte frame the message and are set apart by their own background. The
        // value is written as two hex digits with a leading zero, in capitals: 5 becomes 05 and
        // 247 becomes F7.
        const bool frame = row == 0 || row == FSysex->Infos.Count() - 1;
        p.fillRect(r, s ? DevDlg::SelectedBack : frame ? ByteFrameBack : QColor(Qt::white));
        const int base = r.top() + p.fontMetrics().ascent() + 2;
        p.setPen(frame ? QColor(Qt::black) : s ? QColor(Qt::yellow) : QColor(Qt::blue));
        p.drawText(QPoint(r.left() + 2, base), QStringLiteral("%1").arg(b.Value, 2, 16, QLatin1Char('0')).toUpper());
        p.setPen(s ? Qt::white : Qt::black);
        p.drawText(QPoint(r.left() + 30, base), Q(b.Name));
        p.setPen(Qt::black);
        p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    });
    connect(SysexInfoBox, &TOwnerDrawList::OnClick, this, &T_MIDIOutDlg::SysexInfoBoxClick);
    const int bx = 190;
    DevDlg::MakeLabel(bytes, DevDlg::Label(7761), QRect(bx, 22, 200, 16));
    SysexNameEdit = new QLineEdit(bytes);
    SysexNameEdit->setGeometry(bx, 40, 200, 22);
    connect(SysexNameEdit, &QLineEdit::textEdited, this, &T_MIDIOutDlg::SysexNameEditChange);
    SysexKonstant = Radio(bytes, DevDlg::Text(7762), QRect(bx, 72, 100, 18), 7);
    SysexVariabel = Radio(bytes, DevDlg::Text(7763), QRect(bx + 100, 72, 100, 18), 7);
    connect(SysexKonstant, &TC2_RadioBttn::OnChange, this, &T_MIDIOutDlg::StoreSysexByte);
    connect(SysexVariabel, &TC2_RadioBttn::OnChange, this, &T_MIDIOutDlg::StoreSysexByte);
    DevDlg::MakeLabel(bytes, DevDlg::Label(7764), QRect(bx, 98, 200, 16));
    cr127 = Radio(bytes, QStringLiteral("+ 128"), QRect(bx, 116, 100, 18), 8);
    Plusminus64 = Radio(bytes, QStringLiteral("+/- 64"), QRect(bx + 100, 116, 100, 18), 8);
    connect(cr127, &TC2_RadioBttn::OnChange, this, &T_MIDIOutDlg::StoreSysexByte);
    connect(Plusminus64, &TC2_RadioBttn::OnChange, this, &T_MIDIOutDlg::StoreSysexByte);
    SysexScroller = Slider(bytes, QRect(bx, 144, 200, 40), 0, 127);
    connect(SysexScroller, &TScrollComponent::OnMouseUp, this, &T_MIDIOutDlg::StoreSysexByte);
    connect(Button(bytes, DevDlg::Text(8609), bx, 196, 96), &TC2_TextBttn::OnClick, this,
            &T_MIDIOutDlg::InsHexMdgClick);
    connect(Button(bytes, QStringLiteral("-"), bx + 104, 196, 96), &TC2_TextBttn::OnClick, this,
            &T_MIDIOutDlg::DelHexMdgClick);
    return page;
}

// ---------------------------------------------------------------- frame

void T_MIDIOutDlg::SetDevice(TOutDevice* device)
{
    // The device is borrowed and has to outlive the dialog. The settings page writes straight into
    // it and Cancel puts nothing back, so a caller that wants to be able to discard the edits must
    // pass a copy.
    FDevice = device;
    FModel = std::make_unique<TDeviceEditModel>(*device);
    FormShow();
}

void T_MIDIOutDlg::FormShow()
{
    // While this flag is set, the Select methods end with the audition still off. Without it the
    // first selection below would switch the sound on again and the later ones would be heard as
    // the dialog opens.
    FShowing = true;
    // The page last used is stored by done(). A stored number that is no page falls back to the
    // first one.
    const int stored = ProgramSettings ? GetSetting(*ProgramSettings, Setting::DeviceEditorPage) : 0;
    ActivatePage(stored >= 0 && stored < opCount ? stored : 0);
    // Must run before the lists are filled, because FillFamilyLists reads the model's separate
    // lists of instrument families and drum sets. OKBtnClick calls the counterpart, StoreFamilies.
    FModel->SplitFamilies();
    FAuditionOff = true;
    FillFamilyLists();
    ShowDeviceOptions();
    ShowChannels();
    // The rows are set first, since the row to select has to exist. They carry no text; just their
    // number matters to the drawing callback.
    ImageListBox->SetRows(QStringList(SymbolRowsFor(FDevice->DevType), QString()));
    ImageListBox->SetItemIndex(FDevice->OutDev_SyId);
    MidiOutName->setText(Q(FDevice->DevName));
    FillMidiOutDeviceCombo(MidiOutPortCombo, FDevice->DevPort, MidiPortIcon(ppSoftware), MidiPortIcon(ppHardware));
    FAuditionOff = false;
    FModel->Changed = false; // completing the drum keys is no edit of the user's
    FShowing = false;
}

// Selects the first item of each list, or -1 for an empty one, and so also sets the current-item
// pointers that the handlers rely on. ShowBankControls comes last because it may set the same
// labels and number fields as SelectController.
void T_MIDIOutDlg::FillFamilyLists()
{
    FamilyListBox->SetRows(FamilyNames(FModel->InstrFamilies));
    DrumListBox->SetRows(FamilyNames(FModel->DrumSets));
    ControllerListBox->SetRows(MemberNames(FModel->ControllerFamily()));
    SysexListBox->SetRows(MemberNames(FModel->SysexFamily()));
    SelectFamily(FModel->InstrFamilies.empty() ? -1 : 0);
    SelectDrumSet(FModel->DrumSets.empty() ? -1 : 0);
    SelectController(FModel->ControllerFamily()->Count() ? 0 : -1);
    SelectSysex(FModel->SysexFamily()->Count() ? 0 : -1);
    ShowBankControls();
}

// Used both for a click on a tab and for opening the dialog on the stored page. Without a model no
// device has been set yet, and ShowBankControls needs one.
void T_MIDIOutDlg::ActivatePage(int page)
{
    OutPages->SetActive(page);
    Pages->setCurrentIndex(page);
    if (FModel)
        ShowBankControls();
}

void T_MIDIOutDlg::Changed() { FModel->Changed = true; }

void T_MIDIOutDlg::OKBtnClick()
{
    // The families have to be back in the device before the dialog ends, because the caller reads
    // the device as soon as exec returns. Cancel skips this step.
    FModel->StoreFamilies();
    done(DevDlg::mrOk);
}

void T_MIDIOutDlg::done(int result)
{
    // Qt's accept and reject end up in done() as well, so the page is stored and a note held on
    // the test piano is released however the dialog is closed, by a button, Escape or the window
    // frame.
    if (ProgramSettings)
        ProgramSettings->SetInteger(Setting::DeviceEditorPage.Id, OutPages->Active());
    FPiano.Release(FDevice ? FDevice->DevPort : 0, 0);
    QDialog::done(result);
}

void T_MIDIOutDlg::keyPressEvent(QKeyEvent* e)
{
    // Enter moves to the next control, with Shift to the previous one, as Tab does. Returning here
    // keeps the key from QDialog, which would press the default button.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        focusNextPrevChild(!(e->modifiers() & Qt::ShiftModifier));
        return;
    }
    QDialog::keyPressEvent(e);
}

// Hands back its first argument, so it can stand inside a condition: a protected item shows the
// message and ends the handler in one expression. The callers test for a current item before it,
// so no message appears when nothing is selected.
bool T_MIDIOutDlg::RefuseProtected(bool protectedName, int textId)
{
    if (protectedName)
        ShowMessageBoxIds(this, TextInfo, textId, 0);
    return protectedName;
}

bool T_MIDIOutDlg::AskDelete(const std::string& name)
{
    // The question text contains the placeholder xxx, which is replaced by the item's name.
    return Confirm(DevDlg::Text(TextDeleteQuestion).replace(QStringLiteral("xxx"), Q(name)));
}

// Plays one test note. It stays silent without an engine or device and while the audition is off.
// A null member is what the drum page passes, in which case the kit of the set is chosen rather
// than a single instrument.
void T_MIDIOutDlg::Preview(const TInstrFamily& family, const TFamilyMember* member, bool drums, int key, int ms)
{
    if (!FEngine || FAuditionOff || !FDevice)
        return;
    // A channel number above 15 is no MIDI channel and is taken to mean that the device has none
    // for this kind of sound, so nothing is played.
    const int channel = drums ? FDevice->FirstDrumChannel() : FDevice->FirstInstrumentChannel();
    if (channel > 15)
        return;
    // The sound to hear goes out first: the instrument, or for a drum the
    // kit of its set.  A song playing keeps the programs it has set.
    if (!FEngine->EngineIsPlaying())
        SendInstrumentSelect(*FEngine, *FDevice, family, member, uint8_t(channel));
    FEngine->EnginePlayNote(FDevice->DevPort, uint8_t(channel), uint8_t(key), PreviewVelocity, 64, ms);
}

void T_MIDIOutDlg::PlaceNameDialog(TInsNameDlg& dlg, const QWidget* beside)
{
    // Puts the dialog 10 pixels to the right of the widget, level with its top. The point has to
    // be mapped to screen coordinates because a dialog is a window of its own.
    dlg.move(beside->mapToGlobal(QPoint(beside->width() + 10, 0)));
}

// One rename dialog for three kinds of item. For instruments and drums the current family is
// renamed and may get another symbol; for the remaining kind family stays null and the current
// sysex message is renamed without symbols. The callers have already turned away protected names.
void T_MIDIOutDlg::RenameItem(int kind)
{
    TInstrFamily* family = kind == ekInstrument ? FFamily : kind == ekDrum ? FDrumSet : nullptr;
    TOwnerDrawList* list = kind == ekInstrument ? FamilyListBox : kind == ekDrum ? DrumListBox : SysexListBox;
    if (list->ItemIndex() < 0 || (!family && !FSysex))
        return;
    TInsNameDlg dlg(this);
    dlg.SetPurpose(inpRename);
    dlg.ShowCopyChoice = false;
    dlg.ShowSymbols = family != nullptr;
    if (family) {
        dlg.SymbolSet = kind == ekDrum ? issDrumSets : issFamilies;
        dlg.SymbolIndex = family->FamSymId;
    }
    dlg.NameEdit->setText(Q(family ? family->FamName : FSysex->SysexName));
    PlaceNameDialog(dlg, list->parentWidget());
    if (RunNameDialog(dlg)) {
        const std::string name = dlg.NameEdit->text().toStdString();
        // The model refuses a name it cannot use and then nothing is shown as renamed. On success
        // the edit is loaded from the item and not from the typed text, since the stored name is
        // the one that counts.
        const bool renamed = family ? FModel->RenameFamilyAndPicture(*family, name, dlg.SymbolIndex)
                                    : FModel->RenameSysex(*FSysex, name);
        if (!renamed) {
            ShowMessageBoxIds(this, TextInfo, TextNameEmpty, 0);
        } else if (family) {
            ShowName(kind == ekDrum ? DrumNameEdit : FamilyNameEdit, family->FamName);
        } else {
            ShowName(SysexEdit, FSysex->SysexName);
            SysexListBox->SetRows(MemberNames(FModel->SysexFamily()));
            SysexListBox->SetItemIndex(FModel->SysexFamily()->Members.IndexOf(FSysex));
        }
        list->viewport()->update();
    }
    Changed();
}

void T_MIDIOutDlg::ChangeFamilyBttnClick()
{
    // The three change buttons work alike: nothing happens without a current item, a General MIDI
    // name is refused with a message, and the rest goes to RenameItem. A double click on a list
    // row takes the same way.
    if (FFamily && !RefuseProtected(FModel->IsGMFamilyName(FFamily->FamName, ekInstrument), TextRenameRefused))
        RenameItem(ekInstrument);
}

void T_MIDIOutDlg::ChangeDrumFamilyBttnClick()
{
    if (FDrumSet && !RefuseProtected(FModel->IsGMFamilyName(FDrumSet->FamName, ekDrum), TextRenameRefused))
        RenameItem(ekDrum);
}

void T_MIDIOutDlg::ChangeSysexBttnClick()
{
    if (FSysex && !RefuseProtected(FModel->IsGMItemName(FSysex->SysexName, ekSysex), TextRenameRefused))
        RenameItem(ekSysex);
}

void T_MIDIOutDlg::SysexListBoxDblClick()
{
    ChangeSysexBttnClick();
    // Selecting the row again reloads the name edit and checks anew whether the name may be
    // edited.
    SelectSysex(SysexListBox->ItemIndex());
}

void T_MIDIOutDlg::SaveDeviceClick()
{
    QString fileName = ChooseFile(true, QStringLiteral("dev"));
    if (fileName.isEmpty())
        return;
    // The extension is compared without regard to case and appended when it is another one:
    // song.DEV stays as it is, song.txt becomes song.txt.Dev.
    if (QFileInfo(fileName).suffix().compare(QStringLiteral("dev"), Qt::CaseInsensitive) != 0)
        fileName += QStringLiteral(".Dev");
    try {
        SaveDeviceFile(fileName.toStdString(), 3, *FDevice);
    } catch (const std::exception& e) {
        ShowFileFailure(this, ffSaveFile, fileName.toStdString(), e);
    }
}

// ---------------------------------------------------------------- settings page

void T_MIDIOutDlg::MidiOutNameChange()
{
    FDevice->DevName = MidiOutName->text().toStdString();
    // Kept apart from the general change flag, because RunDeviceEditor reports separately whether
    // the user typed a device name.
    FNameEdited = true;
    Changed();
}

void T_MIDIOutDlg::MidiOutPortComboChange()
{
    const int row = MidiOutPortCombo->currentIndex();
    if (row < 0)
        return;
    // The row of the combo box is the port number itself. A row of -1 means nothing is chosen and
    // was turned away above.
    FDevice->DevPort = row;
    if (FEngine) {
        // The port's system name is taken from a fresh list of ports. The ports are reopened only
        // for a row that is among the outputs and when a device library exists; otherwise the
        // choice is just stored.
        const TSystemPorts ports = SystemPorts(*FEngine);
        FillPortName(*FDevice, ports);
        // The test notes of this form go to the new port.
        if (row < int(ports.Outputs.size()) && DeviceLibrary())
            ReopenMidiPorts(*FEngine, *DeviceLibrary(), ThruInstrument(), true, row);
    }
    Changed();
}

void T_MIDIOutDlg::ImageListBoxClick()
{
    // The list reports -1 when nothing is selected; symbol 0 is stored then.
    FDevice->OutDev_SyId = std::max(ImageListBox->ItemIndex(), 0);
    Changed();
}

void T_MIDIOutDlg::SetFlagBit(uint16_t bit, bool on)
{
    // Integer operators work in int, so the result is cast back to the 16 bits of the flag word.
    // Clearing with the inverted bit leaves the other flags and the two-bit fields untouched.
    FDevice->OutDev_Flag = on ? uint16_t(FDevice->OutDev_Flag | bit) : uint16_t(FDevice->OutDev_Flag & ~bit);
    Changed();
}

void T_MIDIOutDlg::SetFlagField(int shift, int value)
{
    // The old two bits are cleared before the new value is put in, or both would be mixed. For the
    // program base with shift 7 and value 2, the mask 384 is removed and 256 is set. The value
    // must lie between 0 and 3, else it would spill into the next field.
    FDevice->OutDev_Flag = uint16_t((FDevice->OutDev_Flag & ~(FieldMask << shift)) | (value << shift));
    // Needed because the number bases chosen here change how the program and bank sliders count,
    // not just the radio buttons.
    ShowDeviceOptions();
    Changed();
}

// Shows the flag word in the controls. A flag of 640, for example, has stop field 0, program base
// 1 and bank base 1: 640 >> 7 is 5, of which the lower two bits are 1, and 640 >> 9 is 1.
void T_MIDIOutDlg::ShowDeviceOptions()
{
    const uint16_t flag = FDevice->OutDev_Flag;
    PrgChgCheck->SetChecked(flag & odfProgramChange);
    BankSelectCheck->SetChecked(flag & odfBankSelect);
    StopInstrCheck->SetChecked(flag & odfMute);
    LoadPatchCheck->SetChecked(flag & odfLoadPatch);
    const int stop = (flag >> StopShift) & FieldMask;
    for (int i = 0; i < 4; ++i)
        StopRadios[i]->SetChecked(i == stop);
    const int prg = (flag >> PrgBaseShift) & FieldMask;
    const int bank = (flag >> BankBaseShift) & FieldMask;
    for (int i = 0; i < 3; ++i) {
        PrgBaseRadios[i]->SetChecked(i == prg);
        BankBaseRadios[i]->SetChecked(i == bank);
    }
    // The stored field counts from 0 and the slider's number bases from 1. The value 3 names no
    // base, and the sliders then keep the one they have. Only the displayed numbers depend on
    // this; the stored program and bank do not change.
    if (prg < 3)
        for (TScrollComponent* s : {PrgChgScroller, KeyNrScroller, DrumPrgNrScroller})
            s->SetNumBase(TNumberBase(prg + 1));
    if (bank < 3)
        for (TScrollComponent* s : {BankLongScroller, BankMSBScroller, BankLSBScroller, DrumLongScroller,
                                    BankMSBDrumScroller, BankLSBDrumScroller})
            s->SetNumBase(TNumberBase(bank + 1));
}

void T_MIDIOutDlg::ShowChannels()
{
    for (int ch = 0; ch < 16; ++ch) {
        InstChannel[ch]->SetOn(FDevice->OutDev_InstrChn & (1 << ch));
        DChannel[ch]->SetOn(FDevice->OutDev_DrumCh & (1 << ch));
    }
}

void T_MIDIOutDlg::ChannelMouseUp(bool drums, int channel)
{
    // Flips one bit in the mask of the chosen row: channel 9 is bit value 512. The other mask is
    // not touched, so a channel can be on in both rows.
    uint16_t& mask = drums ? FDevice->OutDev_DrumCh : FDevice->OutDev_InstrChn;
    mask ^= uint16_t(1 << channel);
    ShowChannels();
    Changed();
}

void T_MIDIOutDlg::ShowBankControls()
{
    // Worked out from the device and the former state. The result is kept because
    // BankNumberFromSliders needs it later to put a bank number together from the two short
    // sliders.
    FBank = BankControlsFor(*FDevice, FBank);
    for (TScrollComponent* s : {BankLongScroller, DrumLongScroller})
        s->setVisible(FBank.Whole);
    for (TScrollComponent* s : {BankMSBScroller, BankMSBDrumScroller})
        s->setVisible(FBank.Msb);
    for (TScrollComponent* s : {BankLSBScroller, BankLSBDrumScroller})
        s->setVisible(FBank.Lsb);
    // The device may have no number fields for bank select; labels and visibility then stay as
    // they are. The label texts are used for a pair alone, since the single number has no such
    // labels.
    if (const auto fields = BankSelectNumberFields(*FDevice)) {
        if (fields->Pair) {
            CtrlMSBLabel->setText(Q(fields->MsbLabel));
            CtrlLSBLabel->setText(Q(fields->LsbLabel));
        }
        ShowControllerNumberFields(fields->Pair);
    }
}

void T_MIDIOutDlg::ShowControllerNumberFields(bool pair)
{
    OneCtrlScroller->setVisible(!pair);
    for (QWidget* w : std::initializer_list<QWidget*>{CtrlMSBLabel, CtrlNrMSB, CtrlLSBLabel, CtrlNrLSB})
        w->setVisible(pair);
}

// ---------------------------------------------------------------- instrument page

void T_MIDIOutDlg::FillMembers(TOwnerDrawList* list, const TInstrFamily* family) { list->SetRows(MemberNames(family)); }

// Makes a row the current family; a row outside the list selects nothing. The current instrument
// is dropped first because it belongs to the former family. Then the member list is refilled and
// its first instrument selected, or none in an empty family, so the instrument controls follow in
// the same call.
void T_MIDIOutDlg::SelectFamily(int row)
{
    FFamily = row >= 0 && row < int(FModel->InstrFamilies.size()) ? FModel->InstrFamilies[row] : nullptr;
    FInstrument = nullptr;
    FamilyListBox->SetItemIndex(FFamily ? row : -1);
    ShowName(FamilyNameEdit, FFamily ? FFamily->FamName : std::string());
    // Names of General MIDI families are fixed and their edit is locked. The same test guards
    // renaming and deleting.
    FamilyNameEdit->setEnabled(FFamily && !FModel->IsGMFamilyName(FFamily->FamName, ekInstrument));
    FillMembers(InstrumentListBox, FFamily);
    SelectInstrument(FFamily && FFamily->Count() ? 0 : -1);
}

void T_MIDIOutDlg::SelectInstrument(int row)
{
    FInstrument = FFamily && row >= 0 && row < FFamily->Count() ? FFamily->Instrument(row) : nullptr;
    InstrumentListBox->SetItemIndex(FInstrument ? row : -1);
    ShowName(InstrNameEdit, FInstrument ? FInstrument->Name : std::string());
    InstrNameEdit->setEnabled(FInstrument && !FModel->IsGMItemName(FInstrument->Name, ekInstrument));
    if (FInstrument) {
        // Fills the three bank sliders no matter which are visible, so that a later switch shows
        // the right values. Bank 1000 is shown as 7 and 104 in the short sliders, since 7 * 128 +
        // 104 is 1000.
        PrgChgScroller->SetValue(FInstrument->PatchNr);
        BankMSBScroller->SetValue(FInstrument->BankNr >> 7);
        BankLSBScroller->SetValue(FInstrument->BankNr & 127);
        BankLongScroller->SetValue(FInstrument->BankNr);
        Preview(*FFamily, FInstrument, false, PreviewKey, ShortPreviewMs);
    }
    // Switches the audition on again after one silent selection, except while the dialog is being
    // filled. A handler that wants to select without a sound sets FAuditionOff just before the
    // call and need not reset it.
    FAuditionOff = FShowing;
}

// The end of editing is signalled on Enter and also when the focus leaves, so the modified flag
// decides whether there is anything to do. ShowName clears it, which keeps one edit from being
// handled twice. The shown name is read back from the family because the model has the last word
// on it.
void T_MIDIOutDlg::FamilyNameEditExit()
{
    if (!FFamily || !FamilyNameEdit->isModified() || !AcceptEditedName(FamilyNameEdit, FFamily->FamName, FamilyListBox))
        return;
    FModel->RenameFamily(*FFamily, FamilyNameEdit->text().toStdString());
    ShowName(FamilyNameEdit, FFamily->FamName);
    FamilyListBox->viewport()->update();
    Changed();
}

void T_MIDIOutDlg::InstrNameEditExit()
{
    if (!FInstrument || !InstrNameEdit->isModified() ||
        !AcceptEditedName(InstrNameEdit, FInstrument->Name, InstrumentListBox))
        return;
    // The instrument itself is passed along with the wanted name, as the live rename has already
    // given it this very text and it must not be taken for its own duplicate.
    FInstrument->Name = FModel->UniqueInstrumentName(InstrNameEdit->text().toStdString(), FInstrument);
    ShowName(InstrNameEdit, FInstrument->Name);
    InstrumentListBox->viewport()->update();
    Changed();
}

void T_MIDIOutDlg::DrumNameEditExit()
{
    if (!FDrumSet || !DrumNameEdit->isModified() || !AcceptEditedName(DrumNameEdit, FDrumSet->FamName, DrumListBox))
        return;
    FModel->RenameFamily(*FDrumSet, DrumNameEdit->text().toStdString());
    ShowName(DrumNameEdit, FDrumSet->FamName);
    DrumListBox->viewport()->update();
    Changed();
}

void T_MIDIOutDlg::DrumInstrNameEditExit()
{
    if (!FDrum || !FDrumSet || !DrumInstrNameEdit->isModified() ||
        !AcceptEditedName(DrumInstrNameEdit, FDrum->Name, DrumInstrumentListBox))
        return;
    // Here the set is passed too, since drum names are compared within their set.
    FDrum->Name = FModel->UniqueDrumInstrumentName(DrumInstrNameEdit->text().toStdString(), *FDrumSet, FDrum);
    ShowName(DrumInstrNameEdit, FDrum->Name);
    DrumInstrumentListBox->viewport()->update();
    Changed();
}

// Answers whether the typed name may be used; just blank ones are turned down. The name comes in
// by reference and is the item's own, so the assignment below repairs the item itself.
bool T_MIDIOutDlg::AcceptEditedName(QLineEdit* edit, std::string& name, TOwnerDrawList* list)
{
    if (!IsBlankName(edit->text().toStdString()))
        return true;
    // The live rename wrote the blank text into the item: it gets the name
    // back that it had when its edit showed it.
    name = edit->property(ShownNameProperty).toString().toStdString();
    // The edit is restored before the message opens. The box takes the focus away, which may
    // signal the end of editing once more; by then the modified flag is clear and the exit handler
    // returns at once.
    ShowName(edit, name);
    list->viewport()->update();
    ShowMessageBoxIds(this, TextInfo, TextNameEmpty, 0);
    return false;
}

void T_MIDIOutDlg::InsFamilyBttnClick()
{
    TInsNameDlg dlg(this);
    dlg.SetPurpose(inpNewFamily);
    PlaceNameDialog(dlg, FamilyListBox->parentWidget());
    dlg.SymbolSet = issFamilies;
    dlg.ShowCopyChoice = true;
    // Proposes a name with the next number: with four families present it is Family-5. The number
    // is just a count and may already be in use after deletions.
    dlg.NameEdit->setText(QStringLiteral("Family-") + QString::number(FModel->InstrFamilies.size() + 1));
    dlg.ActGroup->SetItems(FamilyNames(FModel->InstrFamilies));
    // The General MIDI basis is a choice for drum sets, so it is disabled here.
    dlg.GMBasis->setEnabled(false);
    if (!RunNameDialog(dlg))
        return;
    const TInstrFamily* source = nullptr;
    // The copy source is looked up by the name chosen in the list. If none is found the whole
    // insertion is dropped, rather than adding an empty family the user did not ask for. A null
    // source stands for no copy.
    if (dlg.CopyFrom->Checked()) {
        source = FModel->Device.FindFamily(ComboText(dlg.ActGroup), fkInstruments);
        if (!source) {
            ShowMessageBoxIds(this, TextInfo, TextNoCopySource, 0);
            return;
        }
    }
    FModel->InsertInstrumentFamily(dlg.NameEdit->text().toStdString(), std::max(dlg.SymbolListBox->ItemIndex(), 0),
                                   source);
    FamilyListBox->SetRows(FamilyNames(FModel->InstrFamilies));
    // The new family is expected at the end of the model's list, so the last row is selected.
    SelectFamily(int(FModel->InstrFamilies.size()) - 1);
}

void T_MIDIOutDlg::DelFamilyBttnClick()
{
    if (!FFamily || RefuseProtected(FModel->IsGMFamilyName(FFamily->FamName, ekInstrument), TextDeleteRefused))
        return;
    if (AskDelete(FFamily->FamName)) {
        // The model returns the row to select next. After the deletion FFamily must not be used
        // any more; the rows are rebuilt first and SelectFamily then sets the pointer again.
        const int next = FModel->DeleteFamily(fkInstruments, RowOf(FModel->InstrFamilies, FFamily));
        FamilyListBox->SetRows(FamilyNames(FModel->InstrFamilies));
        SelectFamily(next);
    }
    Changed();
}

void T_MIDIOutDlg::InsInstrBttnClick()
{
    if (!FFamily)
        return;
    TInsNameDlg dlg(this);
    dlg.SetPurpose(inpNewInstrument);
    PlaceNameDialog(dlg, InstrumentListBox);
    dlg.ShowSymbols = false;
    dlg.NameEdit->setText(QStringLiteral("Instrument-") + QString::number(InstrumentListBox->count() + 1));
    if (!RunNameDialog(dlg))
        return;
    TInstrument* added = FModel->InsertInstrument(*FFamily, dlg.NameEdit->text().toStdString(), FInstrument);
    FillMembers(InstrumentListBox, FFamily);
    // A newly added instrument is shown without being played. SelectInstrument turns the audition
    // on again when it ends. Deleting an instrument does the same for its neighbour.
    FAuditionOff = true;
    SelectInstrument(FFamily->Members.IndexOf(added));
}

void T_MIDIOutDlg::DelInstrBttnClick()
{
    if (!FInstrument || RefuseProtected(FModel->IsGMItemName(FInstrument->Name, ekInstrument), TextDeleteRefused))
        return;
    if (!AskDelete(FInstrument->Name))
        return;
    const int next = FModel->DeleteMember(*FFamily, FFamily->Members.IndexOf(FInstrument));
    FillMembers(InstrumentListBox, FFamily);
    FAuditionOff = true;
    SelectInstrument(next);
}

void T_MIDIOutDlg::PrgChgScrollerMouseUp()
{
    if (!FInstrument)
        return;
    // Stored before the preview, so that the new program is the one heard. The slider ends at 127,
    // so the value fits the byte.
    FInstrument->PatchNr = uint8_t(PrgChgScroller->GetValue());
    Preview(*FFamily, FInstrument, false, PreviewKey, PreviewMs);
    Changed();
}

// Shared by the three bank sliders: the long one delivers the whole number, the two short ones are
// combined according to the bank controls currently in force. No test note is played here.
void T_MIDIOutDlg::BankScrollerMouseUp(bool whole)
{
    if (!FInstrument)
        return;
    FInstrument->BankNr = whole
                              ? uint16_t(BankLongScroller->GetValue())
                              : BankNumberFromSliders(FBank, BankMSBScroller->GetValue(), BankLSBScroller->GetValue());
    Changed();
}

void T_MIDIOutDlg::FamilyListBoxItemMoved(int from, int to)
{
    // Exchanges the two rows in the model and then rebuilds the list. Only the list row is set
    // afterwards and SelectFamily is not called, so the instruments are not reloaded and no sound
    // is played. The other lists are handled in the same way.
    FModel->ExchangeFamilies(fkInstruments, from, to);
    FamilyListBox->SetRows(FamilyNames(FModel->InstrFamilies));
    FamilyListBox->SetItemIndex(to);
}

void T_MIDIOutDlg::InstrumentListBoxItemMoved(int from, int to)
{
    if (!FFamily)
        return;
    FModel->ExchangeMembers(*FFamily, from, to);
    FillMembers(InstrumentListBox, FFamily);
    InstrumentListBox->SetItemIndex(to);
}

// ---------------------------------------------------------------- drum page

void T_MIDIOutDlg::SelectDrumSet(int row)
{
    // Works like SelectFamily, but starts at the first real drum row instead of row 0 and scrolls
    // the list so that this row is at the top. Without a set the drum controls are cleared through
    // SelectDrumInstrument(-1).
    FDrumSet = row >= 0 && row < int(FModel->DrumSets.size()) ? FModel->DrumSets[row] : nullptr;
    FDrum = nullptr;
    DrumListBox->SetItemIndex(FDrumSet ? row : -1);
    ShowName(DrumNameEdit, FDrumSet ? FDrumSet->FamName : std::string());
    DrumNameEdit->setEnabled(FDrumSet && !FModel->IsGMFamilyName(FDrumSet->FamName, ekDrum));
    FillMembers(DrumInstrumentListBox, FDrumSet);
    if (!FDrumSet) {
        SelectDrumInstrument(-1);
        return;
    }
    const int first = FirstRealDrumRow(*FDrumSet);
    SelectDrumInstrument(first);
    // item() returns null for a row that does not exist, which covers an empty set.
    if (QListWidgetItem* item = DrumInstrumentListBox->item(first))
        DrumInstrumentListBox->scrollToItem(item, QAbstractItemView::PositionAtTop);
}

void T_MIDIOutDlg::SelectDrumInstrument(int row)
{
    FDrum = FDrumSet && row >= 0 && row < FDrumSet->Count() ? FDrumSet->Instrument(row) : nullptr;
    DrumInstrumentListBox->SetItemIndex(FDrum ? row : -1);
    ShowName(DrumInstrNameEdit, FDrum ? FDrum->Name : std::string());
    DrumInstrNameEdit->setEnabled(FDrum && !FModel->IsGMItemName(FDrum->Name, ekDrum, FDrumSet));
    if (FDrum) {
        KeyNrScroller->SetValue(FDrum->KeyNr);
        // Program and bank belong to the set and not to the single drum, so they look the same
        // whichever drum is selected. The value 255 means none is set and is displayed as 0; the
        // set itself is not changed by that. Bank 200 would appear as 1 and 72.
        const int program = FDrumSet->GetFirstProgram();
        const int bank = FDrumSet->GetFirstBank();
        DrumPrgNrScroller->SetValue(program == 255 ? 0 : program);
        const int b = bank == 255 ? 0 : bank;
        BankMSBDrumScroller->SetValue(b >> 7);
        BankLSBDrumScroller->SetValue(b & 127);
        DrumLongScroller->SetValue(b);
        DrumStyleVolScroller->SetValue(FDrum->Vol);
        // A Flag above 3 has no button and checks the first one, just as the list paints such a
        // row with the first colour.
        for (int i = 0; i < 4; ++i)
            ColorBttns[i]->SetChecked(i == (FDrum->Flag < 4 ? FDrum->Flag : 0));
        // No member is passed: a drum is heard by choosing the kit of its set and playing the
        // drum's key.
        Preview(*FDrumSet, nullptr, true, FDrum->KeyNr, PreviewMs);
    }
    FAuditionOff = FShowing;
}

void T_MIDIOutDlg::InsDrumFamilyBttnClick()
{
    TInsNameDlg dlg(this);
    dlg.SetPurpose(inpNewDrumSet);
    PlaceNameDialog(dlg, DrumListBox->parentWidget());
    dlg.SymbolSet = issDrumSets;
    dlg.ShowCopyChoice = true;
    dlg.NameEdit->setText(QStringLiteral("Drumset") + QString::number(FModel->DrumSets.size() + 1));
    dlg.ActGroup->SetItems(FamilyNames(FModel->DrumSets));
    if (!RunNameDialog(dlg))
        return;
    // Three starting points: an empty set, the General MIDI set, or a copy of another one. Only a
    // copy needs a source, and a source that cannot be found ends the insertion with a message.
    TDrumSetBasis basis = TDrumSetBasis::Empty;
    const TInstrFamily* source = nullptr;
    if (dlg.GMBasis->Checked()) {
        basis = TDrumSetBasis::GeneralMidi;
    } else if (dlg.CopyFrom->Checked()) {
        basis = TDrumSetBasis::Copy;
        source = FModel->Device.FindFamily(ComboText(dlg.ActGroup), fkDrumSet);
        if (!source) {
            ShowMessageBoxIds(this, TextInfo, TextNoCopySource, 0);
            return;
        }
    }
    // The row of the current set goes along, and the model returns the row where the new set ended
    // up, so unlike for families the end of the list is not assumed.
    const int row =
        FModel->InsertDrumSet(dlg.NameEdit->text().toStdString(), std::max(dlg.SymbolListBox->ItemIndex(), 0), basis,
                              source, RowOf(FModel->DrumSets, FDrumSet));
    DrumListBox->SetRows(FamilyNames(FModel->DrumSets));
    SelectDrumSet(row);
}

void T_MIDIOutDlg::DelDrumFamilyBttnClick()
{
    if (!FDrumSet || RefuseProtected(FModel->IsGMFamilyName(FDrumSet->FamName, ekDrum), TextDeleteRefused))
        return;
    if (AskDelete(FDrumSet->FamName)) {
        const int next = FModel->DeleteFamily(fkDrumSet, RowOf(FModel->DrumSets, FDrumSet));
        DrumListBox->SetRows(FamilyNames(FModel->DrumSets));
        SelectDrumSet(next);
    }
    Changed();
}

void T_MIDIOutDlg::InsDrumInstrBttnClick()
{
    if (!FDrumSet)
        return;
    TInsNameDlg dlg(this);
    dlg.SetPurpose(inpNewInstrument);
    PlaceNameDialog(dlg, DrumInstrumentListBox);
    dlg.ShowSymbols = false;
    dlg.NameEdit->setText(QStringLiteral("Drum-") + QString::number(DrumInstrumentListBox->count() + 1));
    if (!RunNameDialog(dlg))
        return;
    TInstrument* added = FModel->InsertDrumInstrument(*FDrumSet, dlg.NameEdit->text().toStdString(), FDrum);
    FillMembers(DrumInstrumentListBox, FDrumSet);
    FAuditionOff = true;
    SelectDrumInstrument(FDrumSet->Members.IndexOf(added));
}

void T_MIDIOutDlg::DelDrumInstrBttnClick()
{
    if (!FDrum || RefuseProtected(FModel->IsGMItemName(FDrum->Name, ekDrum, FDrumSet), TextDeleteRefused))
        return;
    if (!AskDelete(FDrum->Name + " "))
        return;
    const int next = FModel->DeleteMember(*FDrumSet, FDrumSet->Members.IndexOf(FDrum));
    FillMembers(DrumInstrumentListBox, FDrumSet);
    FAuditionOff = true;
    SelectDrumInstrument(next);
}

void T_MIDIOutDlg::KeyNrScrollerMouseUp()
{
    if (!FDrum)
        return;
    FDrum->KeyNr = uint8_t(KeyNrScroller->GetValue());
    // The changed key is played at once, so the user can find a drum by ear while moving the
    // slider.
    Preview(*FDrumSet, nullptr, true, FDrum->KeyNr, PreviewMs);
    Changed();
}

void T_MIDIOutDlg::DrumPrgNrScrollerMouseUp()
{
    // Tests for a set rather than a drum, because program and bank are stored in the set and can
    // be changed even when no drum is selected. The bank sliders below do the same.
    if (!FDrumSet)
        return;
    FDrumSet->SetFirstProgram(uint8_t(DrumPrgNrScroller->GetValue()));
    Changed();
}

void T_MIDIOutDlg::DrumBankScrollerMouseUp(bool whole)
{
    if (!FDrumSet)
        return;
    FDrumSet->SetFirstBank(
        whole ? uint16_t(DrumLongScroller->GetValue())
              : BankNumberFromSliders(FBank, BankMSBDrumScroller->GetValue(), BankLSBDrumScroller->GetValue()));
    Changed();
}

void T_MIDIOutDlg::DrumStyleVolScrollerMouseUp()
{
    if (!FDrum)
        return;
    // Signed, as the slider runs from -20 to 20.
    FDrum->Vol = int8_t(DrumStyleVolScroller->GetValue());
    Changed();
}

void T_MIDIOutDlg::ColorBttnClick(uint8_t colour)
{
    if (!FDrum)
        return;
    // The value is the button's index, 0 to 3, and indexes the row colours directly. A repaint is
    // enough to show it, since the rows are drawn from the drum.
    FDrum->Flag = colour;
    DrumInstrumentListBox->viewport()->update();
    Changed();
}

void T_MIDIOutDlg::DrumListBoxItemMoved(int from, int to)
{
    FModel->ExchangeFamilies(fkDrumSet, from, to);
    DrumListBox->SetRows(FamilyNames(FModel->DrumSets));
    DrumListBox->SetItemIndex(to);
}

void T_MIDIOutDlg::DrumInstrumentListBoxItemMoved(int from, int to)
{
    if (!FDrumSet)
        return;
    FModel->ExchangeMembers(*FDrumSet, from, to);
    FillMembers(DrumInstrumentListBox, FDrumSet);
    DrumInstrumentListBox->SetItemIndex(to);
}

// ---------------------------------------------------------------- controller page

void T_MIDIOutDlg::SelectController(int row)
{
    // The controller family has to exist, even if it is empty. With no controller selected, the
    // name edit is cleared and locked and the remaining controls keep what they showed; their
    // handlers do nothing without a current controller.
    TInstrFamily* family = FModel->ControllerFamily();
    FController = row >= 0 && row < family->Count() ? family->Controller(row) : nullptr;
    ControllerListBox->SetItemIndex(FController ? row : -1);
    ShowName(CtrlNameEdit, FController ? FController->Name : std::string());
    CtrlNameEdit->setEnabled(FController && !FModel->IsGMItemName(FController->Name, ekController));
    if (!FController)
        return;
    // A controller without a value has a single number too, so it uses the same slider as the
    // single type. The number is first brought to one that suits the type, and the result is
    // stored in the controller as well as shown.
    const bool single = FController->CtrlType == ctSingle || FController->CtrlType == ctNoValue;
    FController->CtrlNr = uint8_t(ControllerNumberForType(FController->CtrlType, FController->CtrlNr));
    CtrlMSBLabel->setText(QStringLiteral("MSB"));
    CtrlLSBLabel->setText(QStringLiteral("LSB"));
    ShowControllerNumberFields(!single);
    OneCtrlScroller->SetValue(FController->CtrlNr);
    // The pair is packed with the MSB in the upper byte: 0x0102 is shown as 1 and 2. This differs
    // from bank numbers, which are split after 7 bits.
    CtrlNrMSB->SetValue(FController->CtrlRPN >> 8);
    CtrlNrLSB->SetValue(FController->CtrlRPN & 0xFF);
    // The box is checked when flag bit 0 is clear, and GraphEditorChange inverts it again when
    // storing.
    GraphEditor->SetChecked(FController->IsFlagBit0Clear());
    CtrlTypeRadios[0]->SetChecked(FController->CtrlType == ctSingle);
    // The middle button stands for a run of types, from ctPair up to 4, and not just for the one
    // value that a click stores.
    CtrlTypeRadios[1]->SetChecked(FController->CtrlType >= ctPair && FController->CtrlType <= 4);
    CtrlTypeRadios[2]->SetChecked(FController->CtrlType == ctNoValue);
    // The top bit of the stored range is masked off before the comparison with 1 to 6. A range
    // outside these leaves the buttons unchecked.
    const int range = FController->CtrlRange & 0x7F;
    for (int i = 0; i < 6; ++i)
        CtrlRangeRadios[i]->SetChecked(range == i + 1);
    // The type limits which ranges make sense. When there is no such table for a type, the buttons
    // stay enabled or disabled as they were.
    if (const auto allowed = AllowedControllerRanges(FController->CtrlType))
        for (int i = 0; i < 6; ++i)
            CtrlRangeRadios[i]->setEnabled((*allowed)[i]);
}

void T_MIDIOutDlg::CtrlTypeClick(uint8_t type)
{
    if (!FController)
        return;
    SetControllerType(*FController, type);
    // A new type changes which number fields are visible and which ranges are allowed, so the
    // controller is selected again to reload them all.
    SelectController(ControllerListBox->ItemIndex());
    ControllerListBox->viewport()->update();
    Changed();
}

void T_MIDIOutDlg::CtrlRangeClick(uint8_t range)
{
    if (!FController)
        return;
    FController->CtrlRange = range;
    ControllerListBox->viewport()->update();
    Changed();
}

void T_MIDIOutDlg::OneCtrlScrollerMouseUp()
{
    if (!FController)
        return;
    // Some numbers do not suit the type; the corrected one is stored and put back into the slider,
    // so that the display agrees with the controller.
    FController->CtrlNr = uint8_t(ControllerNumberForType(FController->CtrlType, OneCtrlScroller->GetValue()));
    OneCtrlScroller->SetValue(FController->CtrlNr);
    Changed();
}

void T_MIDIOutDlg::CtrlPairMouseUp()
{
    if (!FController)
        return;
    // Both sliders share this handler because the stored number is made from the two together,
    // whichever one was moved.
    FController->CtrlRPN = ControllerPairNumber(CtrlNrMSB->GetValue(), CtrlNrLSB->GetValue());
    Changed();
}

void T_MIDIOutDlg::GraphEditorChange()
{
    if (!FController)
        return;
    FController->SetFlagBit0(!GraphEditor->Checked());
    Changed();
}

void T_MIDIOutDlg::CtrlNameEditExit()
{
    if (!FController || !CtrlNameEdit->isModified() ||
        !AcceptEditedName(CtrlNameEdit, FController->Name, ControllerListBox))
        return;
    FController->Name = FModel->UniqueControllerName(CtrlNameEdit->text().toStdString(), FController);
    ShowName(CtrlNameEdit, FController->Name);
    ControllerListBox->viewport()->update();
    // The bank controls are worked out from the device again, since the name of a controller has
    // changed. Deleting a controller does this too.
    ShowBankControls();
    Changed();
}

void T_MIDIOutDlg::InsCtrlBttnClick()
{
    TInsNameDlg dlg(this);
    dlg.SetPurpose(inpNewController);
    PlaceNameDialog(dlg, ControllerListBox->parentWidget());
    dlg.ShowSymbols = false;
    dlg.NameEdit->setText(QStringLiteral("Controller-") + QString::number(ControllerListBox->count() + 1));
    if (!RunNameDialog(dlg))
        return;
    // The model decides where the new controller goes, so its row is looked up by the returned
    // pointer.
    TController* added = FModel->InsertController(dlg.NameEdit->text().toStdString());
    ControllerListBox->SetRows(MemberNames(FModel->ControllerFamily()));
    SelectController(FModel->ControllerFamily()->Members.IndexOf(added));
}

void T_MIDIOutDlg::DelCtrlBttnClick()
{
    if (!FController || RefuseProtected(FModel->IsGMItemName(FController->Name, ekController), TextDeleteRefused))
        return;
    if (AskDelete(FController->Name)) {
        const int next =
            FModel->DeleteMember(*FModel->ControllerFamily(), FModel->ControllerFamily()->Members.IndexOf(FController));
        ControllerListBox->SetRows(MemberNames(FModel->ControllerFamily()));
        SelectController(next);
        ShowBankControls();
    }
    Changed();
}

// ---------------------------------------------------------------- sysex page

int T_MIDIOutDlg::CurrentSysexByte() const
{
    // Gives the selected row if its byte may be edited, else -1. The test asks where a click on
    // this row would lead: a row that would be moved elsewhere is not editable. The handlers for
    // storing, naming and deleting a byte all begin with this.
    const int row = SysexInfoBox->ItemIndex();
    return FSysex ? SysexByteRowForClick(FSysex->Infos.Count(), row) == row ? row : -1 : -1;
}

void T_MIDIOutDlg::SelectSysex(int row)
{
    TInstrFamily* family = FModel->SysexFamily();
    FSysex = row >= 0 && row < family->Count() ? family->Sysex(row) : nullptr;
    SysexListBox->SetItemIndex(FSysex ? row : -1);
    ShowName(SysexEdit, FSysex ? FSysex->SysexName : std::string());
    for (int bit = 0; bit < 4; ++bit)
        SysexFlagChecks[bit]->SetChecked(FSysex && (FSysex->SysexFlag & (1 << bit)));
    // The rows are empty because the callback draws them from the message; only their number has
    // to agree with the count of bytes.
    SysexInfoBox->SetRows(FSysex ? QStringList(FSysex->Infos.Count(), QString()) : QStringList());
    // Starts at row 1, behind the first framing byte. SysexByteRowForClick adjusts this when the
    // message does not have such a row.
    ShowSysexByte(FSysex ? SysexByteRowForClick(FSysex->Infos.Count(), 1) : -1);
}

void T_MIDIOutDlg::ShowSysexByte(int row)
{
    SysexInfoBox->SetItemIndex(row);
    SysexNameEdit->setEnabled(row >= 0);
    // Row -1 stands for no editable byte: the name is cleared and locked and the slider goes to 0.
    // The radio buttons keep their state.
    if (row < 0) {
        SysexNameEdit->clear();
        SysexScroller->SetValue(0);
        return;
    }
    const TExtendetInfo& b = *FSysex->Infos[row];
    SysexNameEdit->setText(Q(b.Name));
    SysexKonstant->SetChecked(b.IsHex);
    SysexVariabel->SetChecked(!b.IsHex);
    SysexScroller->SetValue(b.Value);
    // Range 1 is shown as + 128 and every other value as +/- 64, so one of the two buttons is
    // checked in either case. StoreSysexByte writes 1 or 5 for them.
    cr127->SetChecked(b.Range == 1);
    Plusminus64->SetChecked(b.Range != 1);
}

void T_MIDIOutDlg::SysexInfoBoxClick()
{
    if (!FSysex) {
        SysexInfoBox->SetRows({});
        return;
    }
    // A click on a row that cannot be edited is led to one that can, which is then selected and
    // shown.
    ShowSysexByte(SysexByteRowForClick(FSysex->Infos.Count(), SysexInfoBox->ItemIndex()));
}

void T_MIDIOutDlg::SysexEditExit()
{
    if (!FSysex || !SysexEdit->isModified() || !AcceptEditedName(SysexEdit, FSysex->SysexName, SysexListBox))
        return;
    FSysex->SysexName = FModel->UniqueSysexName(SysexEdit->text().toStdString(), FSysex);
    ShowName(SysexEdit, FSysex->SysexName);
    SysexListBox->viewport()->update();
    Changed();
}

void T_MIDIOutDlg::SysexFlagClick(int bit)
{
    if (!FSysex)
        return;
    const uint16_t mask = uint16_t(1 << bit);
    FSysex->SysexFlag =
        SysexFlagChecks[bit]->Checked() ? uint16_t(FSysex->SysexFlag | mask) : uint16_t(FSysex->SysexFlag & ~mask);
    Changed();
}

void T_MIDIOutDlg::SendSysexBtnClick()
{
    if (!FSysex || !FEngine)
        return;
    // Sending can fail, for example with an exception from the engine side; the text is shown to
    // the user and the dialog stays open.
    try {
        SendSysex(*FEngine, *FDevice, *FSysex);
    } catch (const std::exception& e) {
        ShowMessageBox(this, DevDlg::Text(1200), QString::fromUtf8(e.what()), 0);
    }
}

void T_MIDIOutDlg::InsSysexBttnClick()
{
    TInsNameDlg dlg(this);
    dlg.SetPurpose(inpNewSysex);
    PlaceNameDialog(dlg, SysexListBox->parentWidget());
    dlg.ShowSymbols = false;
    dlg.ShowCopyChoice = true;
    dlg.NameEdit->setText(QStringLiteral("Sysex-") + QString::number(SysexListBox->count() + 1));
    dlg.ActGroup->SetItems(MemberNames(FModel->SysexFamily()));
    dlg.GMBasis->setEnabled(false);
    if (!RunNameDialog(dlg))
        return;
    const TSysex* source = nullptr;
    if (dlg.CopyFrom->Checked()) {
        // The lookup returns a general family member. The cast gives null both when nothing was
        // found and when the member is no sysex message, so one test covers the two cases.
        source = dynamic_cast<const TSysex*>(FModel->SysexFamily()->FindByName(ComboText(dlg.ActGroup)));
        if (!source) {
            ShowMessageBoxIds(this, TextInfo, TextNoCopySource, 0);
            return;
        }
    }
    TSysex* added = FModel->InsertSysex(dlg.NameEdit->text().toStdString(), source);
    SysexListBox->SetRows(MemberNames(FModel->SysexFamily()));
    SelectSysex(FModel->SysexFamily()->Members.IndexOf(added));
}

void T_MIDIOutDlg::DelSysexBttnClick()
{
    if (!FSysex || RefuseProtected(FModel->IsGMItemName(FSysex->SysexName, ekSysex), TextDeleteRefused))
        return;
    if (AskDelete(FSysex->SysexName)) {
        const int next = FModel->DeleteMember(*FModel->SysexFamily(), FModel->SysexFamily()->Members.IndexOf(FSysex));
        SysexListBox->SetRows(MemberNames(FModel->SysexFamily()));
        SelectSysex(next);
    }
    Changed();
}

void T_MIDIOutDlg::DeleteAllSysexBttnClick()
{
    FModel->DeleteAllSysex();
    SysexListBox->SetRows({});
    // The current message is gone after the deletion; selecting -1 drops the pointer to it and
    // empties the byte list and its controls.
    SelectSysex(-1);
}

void T_MIDIOutDlg::StoreSysexByte()
{
    // Writes the whole state of the byte controls into the current byte, so the slider and the
    // four radio buttons can share it. The free function of the same name does the storing, and
    // the leading colons are needed because the plain name would find this method.
    const int row = CurrentSysexByte();
    if (row < 0)
        return;
    ::StoreSysexByte(*FSysex, row, uint8_t(SysexScroller->GetValue()), SysexKonstant->Checked(),
                     cr127->Checked() ? 1 : 5);
    SysexInfoBox->viewport()->update();
    Changed();
}

void T_MIDIOutDlg::SysexNameEditChange()
{
    const int row = CurrentSysexByte();
    if (row < 0)
        return;
    // Byte names are stored with each key stroke and, unlike item names, are not checked for
    // blanks or duplicates.
    SetSysexByteName(*FSysex, row, SysexNameEdit->text().toStdString());
    SysexInfoBox->viewport()->update();
    Changed();
}

void T_MIDIOutDlg::InsHexMdgClick()
{
    if (!FSysex)
        return;
    TInsNameDlg dlg(this);
    dlg.SetPurpose(inpNewSysexByte);
    PlaceNameDialog(dlg, SysexInfoBox);
    dlg.ShowSymbols = false;
    dlg.NameEdit->setText(QStringLiteral("Newinfo"));
    if (!RunNameDialog(dlg))
        return;
    // The position handed over is the selected row, or 0 when none is selected. The function
    // returns the row where the new byte really went, and that row is shown after the list has
    // been given its new length.
    const int row =
        InsertSysexByte(*FSysex, std::max(SysexInfoBox->ItemIndex(), 0), dlg.NameEdit->text().toStdString());
    SysexInfoBox->SetRows(QStringList(FSysex->Infos.Count(), QString()));
    ShowSysexByte(row);
    Changed();
}

void T_MIDIOutDlg::DelHexMdgClick()
{
    const int row = CurrentSysexByte();
    if (row < 0)
        return;
    // Returns the byte to show next. The rows are renewed before it is selected, because the
    // message is now shorter.
    const int next = DeleteSysexByte(*FSysex, row);
    SysexInfoBox->SetRows(QStringList(FSysex->Infos.Count(), QString()));
    ShowSysexByte(next);
    Changed();
}

void T_MIDIOutDlg::ControllerListBoxItemMoved(int from, int to)
{
    FModel->ExchangeMembers(*FModel->ControllerFamily(), from, to);
    // The number of rows stays the same and they are drawn from the device, so a repaint is enough
    // here.
    ControllerListBox->SetItemIndex(to);
    ControllerListBox->viewport()->update();
}

void T_MIDIOutDlg::SysexListBoxItemMoved(int from, int to)
{
    FModel->ExchangeMembers(*FModel->SysexFamily(), from, to);
    SysexListBox->SetRows(MemberNames(FModel->SysexFamily()));
    SysexListBox->SetItemIndex(to);
}

bool T_MIDIOutDlg::SysexInfoBoxItemMoved(int from, int to)
{
    // Some bytes may not change places. The refusal is only noted here, because the mouse button
    // may still be down; SysexInfoBoxMouseUp shows the message, once, however many moves were
    // refused in the meantime.
    if (!FSysex || !ExchangeSysexBytes(*FSysex, from, to)) {
        FByteMoveRefused = true;
        return false;
    }
    SysexInfoBox->SetItemIndex(to);
    SysexInfoBox->viewport()->update();
    Changed();
    return true;
}

void T_MIDIOutDlg::SysexInfoBoxMouseUp()
{
    if (!FByteMoveRefused)
        return;
    // Cleared before the message box opens, so that a further mouse event during the message does
    // not show it again.
    FByteMoveRefused = false;
    ShowMessageBoxIds(this, TextInfo, TextByteMoveRefused, 0);
}

// ---------------------------------------------------------------- text files

void T_MIDIOutDlg::SaveToTxtBttnClick()
{
    const int page = OutPages->Active();
    // On the instrument and drum pages the current family is written, on the sysex page all
    // messages. The other pages have no text format and leave family null.
    const TInstrFamily* family = page == opInstruments ? FFamily
                                 : page == opDrums     ? FDrumSet
                                 : page == opSysex     ? FModel->SysexFamily()
                                                       : nullptr;
    if (!family)
        return;
    const QString fileName = ChooseFile(true, QStringLiteral("txt"));
    if (fileName.isEmpty())
        return;
    try {
        // Sysex messages have a text format of their own, while instruments and drums share one.
        SaveTextLines(fileName.toStdString(), page == opSysex ? ExportSysexText(*family) : ExportMembersText(*family));
    } catch (const std::exception& e) {
        ShowFileFailure(this, ffSaveFile, fileName.toStdString(), e);
    }
}

void T_MIDIOutDlg::LoadFromTxtBttnClick()
{
    const int page = OutPages->Active();
    TInstrFamily* family = page == opInstruments ? FFamily
                           : page == opDrums     ? FDrumSet
                           : page == opSysex     ? FModel->SysexFamily()
                                                 : nullptr;
    if (!family)
        return;
    const QString fileName = ChooseFile(false, QStringLiteral("txt"));
    if (fileName.isEmpty())
        return;
    // What a message file could not give: the messages before the line
    // that stopped it are imported all the same.
    std::string leftOut;
    try {
        // The file is read completely before anything is imported, so an unreadable file leaves
        // the family as it was. An exception ends the handler here without refreshing the lists.
        const TLines lines = LoadTextLines(fileName.toStdString());
        if (page == opSysex)
            leftOut = ImportSysexText(*family, lines).Problem;
        else
            ImportMembersText(*family, lines);
    } catch (const std::exception& e) {
        ShowFileFailure(this, ffOpenFile, fileName.toStdString(), e);
        return;
    }
    Changed();
    // The reloaded selection should not be heard. The flag is reset explicitly below, because the
    // sysex branch does not pass through a method that does so.
    FAuditionOff = true;
    if (page == opInstruments) {
        // The family is the same as before, but its members have changed. Selecting it again
        // refills the member list and renews the pointer to the current instrument.
        SelectFamily(RowOf(FModel->InstrFamilies, family));
    } else if (page == opDrums) {
        SelectDrumSet(RowOf(FModel->DrumSets, family));
    } else {
        SysexListBox->SetRows(MemberNames(family));
        SelectSysex(family->Count() ? 0 : -1);
    }
    FAuditionOff = false;
    // Reported last, when the lists already show the messages that could be imported. The text
    // names the file first and then, after a # sign, what stopped the import.
    if (!leftOut.empty())
        ShowMessageBox(this, DevDlg::Text(1200), fileName + QStringLiteral("#") + QString::fromStdString(leftOut), 0);
}

TDeviceEditResult RunDeviceEditor(QWidget* owner, TMidiEngine* engine, TOutDevice& copy)
{
    // Runs the editor on the device passed in, which it changes directly, also when the user
    // cancels. The caller should take over the copy only if Ok is set.
    T_MIDIOutDlg dlg(engine, owner);
    dlg.SetDevice(&copy);
    TDeviceEditResult result;
    // exec blocks until done() is called. The flags are read afterwards, while the dialog object
    // still exists, and they are filled in for a cancelled dialog too.
    result.Ok = dlg.exec() == DevDlg::mrOk;
    result.NameEdited = dlg.NameEdited();
    result.Changed = dlg.Model().Changed;
    return result;
}
