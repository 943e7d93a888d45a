/*
 * Shows a list of Ctab or Ctb2 entries and edits one of them at a time. The list and the entry
 * being edited live in FEditor; the controls only mirror it. A double click runs SelectEntry,
 * which fits the controls to the list's kind, enables them and loads the values; user changes then
 * go to the editor one field at a time. Save stores the entry and refills the list, and both Save
 * and Abort return to the state without an entry. FLoading is set whenever code fills the
 * controls, so that their signals do not write back into the editor.
 */
#include "styles/ui/TCASMForm.h"

#include "base/LanguageTexts.h"
#include "song/CasmData.h"
#include "styles/CtabConversion.h"
#include "styles/CtabListText.h"
#include "styles/ui/TCASMMuteFrom.h"
#include "styles/ui/TCtabChangeDlg.h"
#include "styles/ui/TCtabRowDelegate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>

namespace {

constexpr int CASMFormCaptionText = 12850, SaveText = 12851, CloseText = 12857, AbortText = 12858;
constexpr int SourceChannelText = 15101, OutChannelText = 15102, NameText = 15103, SourceChordText = 15104,
              AutostartText = 15105, EditableText = 15106, SectionText = 15107, HintText = 15108;
const QColor CASMFormWindowColour(0xE0, 0xDE, 0xD8);
const QColor FrameColour(0xA0, 0x9D, 0x94);
const QColor KindErrorColour(0xFF, 0x00, 0x00);
constexpr int ListLeft = 8, ListTop = 26, ListWidth = 874, ListRows = 16;
constexpr int ListFontPixels = 10, HeadingFontPixels = 9;
constexpr int HeadingWidth = 60;
// Upper ends of the spin boxes: a note number, the first limit on the Extension tab, and a full
// byte.
constexpr int NoteMax = 127, ExtensionHighMax = 128, ByteMax = 255;
constexpr int EditTop = 268;
// Rule controls: one column each, a label above its control.
constexpr int RuleTop = 372, RuleLabelTop = 354, RuleWidth = 100, RuleStep = 108, RuleLeft = 16;
// The order matters: tab i is passed to the editor as CtabTabLow + i, and LoadControls reverses
// that sum.
constexpr const char *TabNames[] = {"Ctb2 lo", "Ctb2 mid", "Ctb2 hi", "Extension"};

QString Lang(int id) { return QString::fromStdString(GetLangText(id, ".E.")); }

// Style texts are read as Latin-1, one byte per character, and each ends at its first zero byte;
// Lang above reads UTF-8 instead.
QStringList ToQt(const std::vector<std::string> &texts)
{
    QStringList out;
    for (const std::string &t : texts)
        out << QString::fromLatin1(t.c_str());
    return out;
}

// This and the helpers below give the control to its parent, which deletes it. The position is in
// the parent's coordinates.
QLabel *MakeLabel(QWidget *parent, const char *name, const QString &text, QRect at)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(at);
    return l;
}

// choices stays empty for the NTR and NTT boxes, whose lists depend on the kind of list and are
// filled later through SetChoices.
QComboBox *MakeCombo(QWidget *parent, const char *name, QRect at, const std::vector<std::string> &choices = {})
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setGeometry(at);
    c->addItems(ToQt(choices));
    return c;
}

// The box clamps what it is given to 0..max. A larger stored value would be shown as max, but
// FLoading keeps that number from going back to the editor during a load.
QSpinBox *MakeSpin(QWidget *parent, const char *name, QRect at, int max)
{
    auto *s = new QSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    s->setGeometry(at);
    s->setRange(0, max);
    return s;
}

QPushButton *CASMFormMakeButton(QWidget *parent, const char *name, const QString &text, QRect at)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(at);
    return b;
}

// Column 3, for example, starts at x = 16 + 3 * 108 = 340. Labels use the same columns with
// RuleLabelTop.
QRect RuleAt(int column, int top = RuleTop) { return {RuleLeft + column * RuleStep, top, RuleWidth, 24}; }

// Refilling loses the selection: an empty box that receives items selects the first one. Callers
// therefore set the index afterwards.
void SetChoices(QComboBox *box, const std::vector<std::string> &choices)
{
    box->clear();
    box->addItems(ToQt(choices));
}

} // namespace

// The editor exists from the start, with a null list, so the handlers have an object to call
// before SetCtabList. The Make methods must run before Connect, which takes the control pointers,
// and before the first SelectEntry, which touches nearly all of them.
TCASMForm::TCASMForm(QWidget *parent) : QDialog(parent), FEditor(std::make_unique<TCtabEditor>(nullptr))
{
    setObjectName(QStringLiteral("CASMForm"));
    setWindowTitle(Lang(CASMFormCaptionText));
    setFixedSize(ClientWidth, ClientHeight);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, CASMFormWindowColour);
    setPalette(pal);
    setAutoFillBackground(true);
    MakeList();
    MakeEntryControls();
    MakeRuleControls();
    MakeButtons();
    Connect();
    BuildTypeLists();
    SelectEntry(-1);
}

TCASMForm::~TCASMForm() = default;

void TCASMForm::MakeList()
{
    auto *header = new QFrame(this);
    header->setObjectName(QStringLiteral("HeaderPanel"));
    header->setGeometry(ListLeft, 6, ListWidth, 20);
    // The name selector limits the border to the panel. Without it the heading labels, which are
    // frames too, would take the border as well.
    header->setStyleSheet(QStringLiteral("#HeaderPanel { border: 1px solid %1; }").arg(FrameColour.name()));
    for (const TCtabColumn &col : CtabColumns) {
        auto *h = new QLabel(QLatin1String(col.Heading), header);
        QFont f = h->font();
        f.setPixelSize(HeadingFontPixels);
        h->setFont(f);
        // For a right-aligned column X is the right edge: with X = 200 the heading covers 142 to
        // 202. For the others X is the left edge.
        if (col.RightAligned) {
            h->setGeometry(col.X - HeadingWidth + 2, 1, HeadingWidth, 18);
            h->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        } else {
            // The last heading ends with the panel.
            h->setGeometry(col.X + 2, 1, std::min(HeadingWidth, ListWidth - col.X - 4), 18);
        }
    }
    FList = new QListWidget(this);
    FList->setObjectName(QStringLiteral("CASMListBox"));
    FList->setGeometry(ListLeft, ListTop, ListWidth, ListRows * CtabRowHeight + 4);
    // A list widget does not own its delegate; the parent given here is what deletes it.
    FList->setItemDelegate(new TCtabRowDelegate(FList));
    // Qt may then measure one item for all, which holds because FillList gives each row the same
    // size hint.
    FList->setUniformItemSizes(true);
    FList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont f = FList->font();
    f.setPixelSize(ListFontPixels);
    FList->setFont(f);
    FTotalLabel = MakeLabel(this, "TotalLabel", {}, {ListLeft, ListTop + ListRows * CtabRowHeight + 8, 420, 20});
    MakeLabel(this, "HintLabel", Lang(HintText), {440, ListTop + ListRows * CtabRowHeight + 8, 442, 20})
        ->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

// The controls are children of the dialog, not of the frame, so their positions count from the
// dialog's corner. The frame is created first because later siblings lie above earlier ones;
// created last, it would cover them and take their clicks. It spans y 260 to 478 and so also
// encloses the rule controls and the button row, which ends at 466.
void TCASMForm::MakeEntryControls()
{
    auto *box = new QFrame(this);
    box->setObjectName(QStringLiteral("EditPanel"));
    box->setGeometry(ListLeft, EditTop - 8, ListWidth, 218);
    box->setStyleSheet(QStringLiteral("#EditPanel { border: 1px solid %1; }").arg(FrameColour.name()));
    MakeLabel(this, "SectionLabel", Lang(SectionText), {16, EditTop, 70, 24});
    FSektionName = MakeLabel(this, "SektionName", {}, {90, EditTop, 140, 24});
    QFont bold = FSektionName->font();
    bold.setBold(true);
    FSektionName->setFont(bold);
    FCtabPanel = MakeLabel(this, "CtabPanel", {}, {640, EditTop, 60, 24});
    FCtabPanel->setAlignment(Qt::AlignCenter);
    FCtabPanel->setFrameShape(QFrame::Box);
    FCtabPanel->setFont(bold);
    FChangeCtabBttn =
        CASMFormMakeButton(this, "ChangeCtabBttn", QStringLiteral("change Ctab Type"), {710, EditTop, 164, 26});

    const int top = EditTop + 36, labelTop = EditTop + 18;
    MakeLabel(this, "NameLabel", Lang(NameText), {16, labelTop, 100, 18});
    FNameEdit = new QLineEdit(this);
    FNameEdit->setObjectName(QStringLiteral("NameEdit"));
    FNameEdit->setGeometry(16, top, 100, 24);
    // CommitName converts the text to Latin-1, so this limit in characters is also the limit in
    // bytes.
    FNameEdit->setMaxLength(CtabNameLength);
    MakeLabel(this, "SourceChnLabel", Lang(SourceChannelText), {132, labelTop, 110, 18});
    FSourceChn = MakeCombo(this, "SourceChnCombo", {132, top, 110, 24}, ChannelChoices());
    MakeLabel(this, "OutChnLabel", Lang(OutChannelText), {256, labelTop, 110, 18});
    FOutChn = MakeCombo(this, "OutChnBox", {256, top, 110, 24}, ChannelChoices());
    MakeLabel(this, "ChordLabel", Lang(SourceChordText), {380, labelTop, 200, 18});
    FRoot = MakeCombo(this, "ChordRootCombo", {380, top, 70, 24}, RootChoices());
    FChordType = MakeCombo(this, "ChordTypeCombo", {456, top, 110, 24}, ChordTypeChoices());
    FCtb2LoLabel = MakeLabel(this, "Ctb2LoLabel", QStringLiteral("Lo mid note"), {588, labelTop, 90, 18});
    FCtb2Lo = MakeSpin(this, "Ctb2LoSpin", {588, top, 80, 24}, NoteMax);
    FCtb2HiLabel = MakeLabel(this, "Ctb2HiLabel", QStringLiteral("Hi mid note"), {700, labelTop, 90, 18});
    FCtb2Hi = MakeSpin(this, "Ctb2HiSpin", {700, top, 80, 24}, NoteMax);
    FTabs = new QTabBar(this);
    FTabs->setObjectName(QStringLiteral("CtabTabControl"));
    FTabs->setGeometry(16, EditTop + 66, 420, 24);
    // Adding the first tab already emits currentChanged; nothing listens yet, because Connect runs
    // later.
    for (const char *name : TabNames)
        FTabs->addTab(QLatin1String(name));
    FTabs->setStyleSheet(QStringLiteral("QTabBar::tab { background: %1; border: 1px solid %2; padding: 2px 12px; }"
                                        "QTabBar::tab:selected { background: white; }")
                             .arg(CASMFormWindowColour.name(), FrameColour.name()));
}

// Columns 0 to 3 hold two sets of controls in the same places: NTR, NTT, RTR and HighestKey, and
// the four byte boxes. ShowTab makes one set visible at a time. The two limit boxes in columns 4
// and 5 serve both views under changing labels.
void TCASMForm::MakeRuleControls()
{
    FNTRLabel = MakeLabel(this, "NTRLabel", QStringLiteral("NTR"), RuleAt(0, RuleLabelTop));
    FNTR = MakeCombo(this, "NTRComboBox", RuleAt(0));
    FNTTLabel = MakeLabel(this, "NTTLabel", QStringLiteral("NTT"), RuleAt(1, RuleLabelTop));
    FNTT = MakeCombo(this, "NTTComboBox", RuleAt(1));
    FBassOn = new QCheckBox(QStringLiteral("Bass"), this);
    FBassOn->setObjectName(QStringLiteral("BassOnCheckBox"));
    FBassOn->setGeometry(RuleAt(1, RuleTop + 28));
    FRTRLabel = MakeLabel(this, "RTRLabel", QStringLiteral("RTR"), RuleAt(2, RuleLabelTop));
    FRTR = MakeCombo(this, "RTRComboBox", RuleAt(2), RtrChoices());
    FHighestKeyLabel = MakeLabel(this, "HighestKeyLabel", QStringLiteral("HighestKey"), RuleAt(3, RuleLabelTop));
    FHighestKey = MakeCombo(this, "HighestKeyComboBox", RuleAt(3), RootChoices());
    FHighLimitLabel = MakeLabel(this, "HighLimitLabel", QStringLiteral("HighLimit"), RuleAt(4, RuleLabelTop));
    FHighLimit = MakeSpin(this, "HighLimitSpin", RuleAt(4), NoteMax);
    FLowLimitLabel = MakeLabel(this, "LowLimitLabel", QStringLiteral("LowLimit"), RuleAt(5, RuleLabelTop));
    FLowLimit = MakeSpin(this, "LowLimitSpin", RuleAt(5), NoteMax);
    for (int i = 0; i < 4; ++i) {
        const QByteArray name = "Byte" + QByteArray::number(40 + i) + "Spin";
        const QByteArray label = "Byte" + QByteArray::number(40 + i) + "Label";
        FByteLabels[std::size_t(i)] =
            MakeLabel(this, label.constData(), QStringLiteral("Byte %1").arg(40 + i), RuleAt(i, RuleLabelTop));
        FBytes[std::size_t(i)] = MakeSpin(this, name.constData(), RuleAt(i), ByteMax);
    }
}

// There are two abort buttons: CtabAbortBttn gives up the entry being edited and keeps the dialog
// open, AbortBttn rejects the whole dialog. Close accepts it, so the caller can tell the two
// endings apart by the result.
void TCASMForm::MakeButtons()
{
    const int top = RuleTop + 68;
    FNoteMute = CASMFormMakeButton(this, "NoteMuteBttn", QStringLiteral("NoteMute..."), {16, top, 120, 26});
    FChordMute = CASMFormMakeButton(this, "ChordMuteBttn", QStringLiteral("ChordMute..."), {144, top, 120, 26});
    FAutostart = new QCheckBox(Lang(AutostartText), this);
    FAutostart->setObjectName(QStringLiteral("AutostartCheckBox"));
    FAutostart->setGeometry(280, top, 110, 26);
    FEditable = new QCheckBox(Lang(EditableText), this);
    FEditable->setObjectName(QStringLiteral("EditableCheckBox"));
    FEditable->setGeometry(396, top, 110, 26);
    MakeLabel(this, "CnttLabel", QStringLiteral("Cntt"), {520, top, 36, 26});
    FCntt = MakeSpin(this, "CnttSpin", {558, top, 60, 26}, ByteMax);
    FSave = CASMFormMakeButton(this, "CtabSaveBttn", Lang(SaveText), {640, top, 110, 26});
    FAbortEntry = CASMFormMakeButton(this, "CtabAbortBttn", Lang(AbortText), {758, top, 110, 26});
    auto *close = CASMFormMakeButton(this, "CloseBttn", Lang(CloseText), {600, ClientHeight - 38, 150, 28});
    auto *abort = CASMFormMakeButton(this, "AbortBttn", Lang(AbortText), {758, ClientHeight - 38, 124, 28});
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(abort, &QPushButton::clicked, this, &QDialog::reject);
}

// Combo boxes use activated and check boxes clicked, which only the user's actions emit. The spin
// boxes' valueChanged and the tab bar's currentChanged also fire when code sets them, so for these
// the FLoading test is essential.
void TCASMForm::Connect()
{
    // Row numbers are list indices, since FillList adds the entries in list order. Sorting the
    // rows would open the wrong entry.
    connect(FList, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { SelectEntry(FList->row(item)); });
    connect(FNameEdit, &QLineEdit::editingFinished, this, [this] { CommitName(); });
    // The chosen index itself is stored as the field's value, so the order of each choice list
    // must agree with the editor's numbering.
    const std::pair<QComboBox *, TCtabField> combos[] = {{FSourceChn, TCtabField::SourceChannel},
                                                         {FOutChn, TCtabField::DestChannel},
                                                         {FRoot, TCtabField::Root},
                                                         {FChordType, TCtabField::ChordType},
                                                         {FNTT, TCtabField::NTT},
                                                         {FRTR, TCtabField::RTR},
                                                         {FHighestKey, TCtabField::HighestKey}};
    // f = field copies the field into the handler, which outlives this local table.
    for (const auto &[box, field] : combos)
        connect(box, &QComboBox::activated, this, [this, f = field](int index) { SetField(f, index); });
    // The value must be stored first: ShowTab asks the editor for the guitar range and reads NTR
    // back from it.
    connect(FNTR, &QComboBox::activated, this, [this](int index) {
        SetField(TCtabField::NTR, index);
        // The NTT list follows the "Guitar" choice.
        ShowTab();
    });
    const std::pair<QSpinBox *, TCtabField> spins[] = {
        {FHighLimit, TCtabField::HighLimit}, {FLowLimit, TCtabField::LowLimit},  {FBytes[0], TCtabField::Byte40},
        {FBytes[1], TCtabField::Byte41},     {FBytes[2], TCtabField::Byte42},    {FBytes[3], TCtabField::Byte43},
        {FCtb2Lo, TCtabField::LowMidNote},   {FCtb2Hi, TCtabField::HighMidNote}, {FCntt, TCtabField::Cntt}};
    for (const auto &[spin, field] : spins)
        connect(spin, &QSpinBox::valueChanged, this, [this, f = field](int value) { SetField(f, value); });
    connect(FBassOn, &QCheckBox::clicked, this, [this](bool on) {
        if (!FLoading)
            FEditor->SetBass(on);
    });
    connect(FAutostart, &QCheckBox::clicked, this, [this](bool on) {
        if (!FLoading)
            FEditor->SetAutostart(on);
    });
    connect(FEditable, &QCheckBox::clicked, this, [this](bool on) {
        if (!FLoading)
            FEditor->SetEditable(on);
    });
    connect(FTabs, &QTabBar::currentChanged, this, [this](int index) {
        if (FLoading)
            return;
        // The editor switches first, because ShowTab loads the values of whatever tab the editor
        // reports.
        FEditor->SetTab(index + CtabTabLow);
        ShowTab();
    });
    connect(FNoteMute, &QPushButton::clicked, this, [this] { MuteClick(false); });
    connect(FChordMute, &QPushButton::clicked, this, [this] { MuteClick(true); });
    connect(FSave, &QPushButton::clicked, this, [this] { SaveClick(); });
    connect(FAbortEntry, &QPushButton::clicked, this, [this] { AbortEntryClick(); });
    connect(FChangeCtabBttn, &QPushButton::clicked, this, [this] { ChangeKindClick(); });
}

// Takes over the list. The old editor goes with its list and any entry still open in it, so the
// controls are reset before the new rows are shown. The handlers reach the editor through this and
// need no new connections.
void TCASMForm::SetCtabList(std::unique_ptr<TCASM_CtabList> list)
{
    FEditor = std::make_unique<TCtabEditor>(std::move(list));
    SelectEntry(-1);
    FillList();
}

void TCASMForm::SetField(TCtabField field, int value)
{
    if (!FLoading)
        FEditor->SetValue(field, value);
}

// Fits the form to the list's kind: the tabs, mid notes and Bass box appear only for Ctb2, and the
// NTR choices differ. ShowTab has the last word on the Bass box, which it hides on the Extension
// tab. FLoading is cleared before that call because ShowTab sets and clears it itself.
void TCASMForm::BuildTypeLists()
{
    const bool ctb2 = FEditor->Ctb2View();
    FCtabPanel->setText(ctb2 ? QStringLiteral("Ctb2") : QStringLiteral("Ctab"));
    for (QWidget *w : std::initializer_list<QWidget *>{FTabs, FCtb2Lo, FCtb2Hi, FCtb2LoLabel, FCtb2HiLabel, FBassOn})
        w->setVisible(ctb2);
    FLoading = true;
    SetChoices(FNTR, NtrChoices(ctb2));
    FLoading = false;
    ShowTab();
}

// Rebuilds all rows from the editor's list. The texts are copied into the items, so a changed
// entry shows only after another call. With a kind error the line below the list carries the error
// in red instead of the total; the empty style sheet later removes the red.
void TCASMForm::FillList()
{
    FList->clear();
    const TCASM_CtabList &list = FEditor->List();
    for (const auto &entry : list) {
        auto *item = new QListWidgetItem(FList);
        item->setData(CtabRowTextsRole, ToQt(CtabRowTexts(*entry)));
        item->setSizeHint({ListWidth, CtabRowHeight});
    }
    if (FEditor->KindError()) {
        FTotalLabel->setText(QLatin1String(CtabKindErrorText));
        FTotalLabel->setStyleSheet(QStringLiteral("color: %1;").arg(KindErrorColour.name()));
    } else {
        FTotalLabel->setText(QString::fromLatin1(CtabTotalText(list.Count()).c_str()));
        FTotalLabel->setStyleSheet({});
    }
}

// Opens the entry at index for editing, or closes the open one with -1. The editor decides:
// without a working entry the form goes to its empty state. The order of the last three calls
// matters. The NTR choices must be filled before an index is set in them, and the general enabling
// must come before LoadControls, whose ShowTab disables the Bass box again for the guitar range.
void TCASMForm::SelectEntry(int index)
{
    FEditor->Select(index);
    const bool editing = FEditor->Working() != nullptr;
    if (editing) {
        FList->setCurrentRow(index);
    } else {
        FList->clearSelection();
        FList->setCurrentRow(-1);
    }
    BuildTypeLists();
    EnableEntryControls(editing);
    LoadControls();
}

void TCASMForm::EnableEntryControls(bool on)
{
    for (QWidget *w : std::initializer_list<QWidget *>{
             FNameEdit, FTabs,       FSourceChn, FOutChn,    FRoot,     FChordType, FNTR,       FNTT,      FBassOn,
             FRTR,      FHighestKey, FHighLimit, FLowLimit,  FBytes[0], FBytes[1],  FBytes[2],  FBytes[3], FCtb2Lo,
             FCtb2Hi,   FNoteMute,   FChordMute, FAutostart, FEditable, FSave,      FAbortEntry})
        w->setEnabled(on);
    // Nothing edits the Cntt value.
    FCntt->setEnabled(false);
    // List and kind button are usable only while no entry is open, so neither another selection
    // nor a conversion by the user can interrupt an edit.
    FChangeCtabBttn->setEnabled(!on);
    FList->setEnabled(!on);
    QPalette pal = FNameEdit->palette();
    // Without an entry the name field takes the window's colour and looks empty rather than
    // editable.
    pal.setColor(QPalette::Base, on ? palette().color(QPalette::Base) : CASMFormWindowColour);
    FNameEdit->setPalette(pal);
}

// Copies the working entry into the controls that do not depend on the tab, then leaves the others
// to ShowTab. Without an entry it empties them, with -1 for no choice in the combo boxes.
void TCASMForm::LoadControls()
{
    FLoading = true;
    const TCtab_Data *w = FEditor->Working();
    if (!w) {
        FSektionName->clear();
        FNameEdit->clear();
        for (QComboBox *box : {FSourceChn, FOutChn, FRoot, FChordType})
            box->setCurrentIndex(-1);
        FAutostart->setChecked(false);
        FEditable->setChecked(false);
        FCntt->setValue(0);
        FLoading = false;
        ShowTab();
        return;
    }
    // An index above StyleSectionCount reads the element at that count, so the name table must
    // hold one element more than the count.
    FSektionName->setText(QLatin1String(StyleSectionNames[std::min<int>(w->SectionIndex, StyleSectionCount)]));
    FNameEdit->setText(QString::fromLatin1(FEditor->NameText().c_str()));
    // Unmodified means that the field agrees with the editor; CommitName relies on this.
    FNameEdit->setModified(false);
    FSourceChn->setCurrentIndex(FEditor->Value(TCtabField::SourceChannel));
    FOutChn->setCurrentIndex(FEditor->Value(TCtabField::DestChannel));
    FRoot->setCurrentIndex(FEditor->Value(TCtabField::Root));
    FChordType->setCurrentIndex(FEditor->Value(TCtabField::ChordType));
    FAutostart->setChecked(FEditor->Autostart());
    FEditable->setChecked(FEditor->Editable());
    FCntt->setValue(FEditor->Value(TCtabField::Cntt));
    FCtb2Lo->setValue(FEditor->Value(TCtabField::LowMidNote));
    FCtb2Hi->setValue(FEditor->Value(TCtabField::HighMidNote));
    FTabs->setCurrentIndex(FEditor->Tab() - CtabTabLow);
    FLoading = false;
    ShowTab();
}

// Shows and loads the rule controls for the editor's current tab. FLoading is false on return
// whatever it was before, so a caller must not count on its own setting surviving this call.
void TCASMForm::ShowTab()
{
    const bool ctb2 = FEditor->Ctb2View();
    const bool extension = ctb2 && FEditor->Tab() == CtabTabExtension;
    for (QWidget *w : std::initializer_list<QWidget *>{FNTR, FNTRLabel, FNTT, FNTTLabel, FRTR, FRTRLabel, FHighestKey,
                                                       FHighestKeyLabel})
        w->setVisible(!extension);
    FBassOn->setVisible(ctb2 && !extension);
    for (int i = 0; i < 4; ++i) {
        FBytes[std::size_t(i)]->setVisible(extension);
        FByteLabels[std::size_t(i)]->setVisible(extension);
    }
    FHighLimitLabel->setText(extension ? QStringLiteral("Byte 44") : QStringLiteral("HighLimit"));
    FLowLimitLabel->setText(extension ? QStringLiteral("Byte 45") : QStringLiteral("LowLimit"));
    FLoading = true;
    // Lowering a maximum clamps the old value and emits valueChanged. Going from Extension with
    // 200 in the low limit to a note tab turns 200 into 127; without FLoading that 127 would be
    // stored in the new tab before its own value is read.
    FHighLimit->setMaximum(extension ? ExtensionHighMax : NoteMax);
    FLowLimit->setMaximum(extension ? ByteMax : NoteMax);
    // The refill resets the NTT selection, so it has to come before the indices are set below.
    SetChoices(FNTT, NttChoices(ctb2, FEditor->GuitarRange()));
    const bool editing = FEditor->Working() != nullptr;
    FBassOn->setEnabled(editing && !FEditor->GuitarRange());
    if (editing) {
        FNTR->setCurrentIndex(FEditor->Value(TCtabField::NTR));
        FNTT->setCurrentIndex(FEditor->Value(TCtabField::NTT));
        FBassOn->setChecked(FEditor->Bass());
        FRTR->setCurrentIndex(FEditor->Value(TCtabField::RTR));
        FHighestKey->setCurrentIndex(FEditor->Value(TCtabField::HighestKey));
        FHighLimit->setValue(FEditor->Value(TCtabField::HighLimit));
        FLowLimit->setValue(FEditor->Value(TCtabField::LowLimit));
        // Relies on Byte40 to Byte43 being consecutive in TCtabField: i = 2 gives Byte42.
        for (int i = 0; i < 4; ++i)
            FBytes[std::size_t(i)]->setValue(FEditor->Value(TCtabField(int(TCtabField::Byte40) + i)));
    } else {
        for (QComboBox *box : {FNTR, FNTT, FRTR, FHighestKey})
            box->setCurrentIndex(-1);
        FBassOn->setChecked(false);
        for (QSpinBox *spin : {FHighLimit, FLowLimit, FCtb2Lo, FCtb2Hi, FBytes[0], FBytes[1], FBytes[2], FBytes[3]})
            spin->setValue(0);
    }
    FLoading = false;
}

// Hands a typed name to the editor. editingFinished comes on Return and again on leaving the
// field, and SaveClick calls this too; the modified flag makes the repeats harmless. The test for
// a working entry covers a signal that arrives when SelectEntry(-1) disables the field.
void TCASMForm::CommitName()
{
    if (!FEditor->Working() || !FNameEdit->isModified())
        return;
    FEditor->OvertypeName(FNameEdit->text().toLatin1().toStdString());
    // The name is read back so that the field shows what the editor now holds, not what was typed.
    FNameEdit->setText(QString::fromLatin1(FEditor->NameText().c_str()));
    FNameEdit->setModified(false);
}

void TCASMForm::SaveClick()
{
    // Pressing Save leaves the name field.
    CommitName();
    // Save needs the working entry, which SelectEntry(-1) gives up, so it comes first. The rows
    // are rebuilt before the selection is cleared, which then applies to the new rows.
    FEditor->Save();
    FillList();
    SelectEntry(-1);
}

void TCASMForm::AbortEntryClick() { SelectEntry(-1); }

// Converts the whole list to the other kind after a confirmation that names the direction through
// ConversionMakesCtb2. Afterwards SelectEntry(-1) fits the controls to the new kind, and FillList
// renews the rows and the total or error line.
void TCASMForm::ChangeKindClick()
{
    if (!FEditor->CanConvert())
        return;
    TCtabChangeDlg dlg(this, ConversionMakesCtb2(FEditor->List()));
    if (dlg.exec() != QDialog::Accepted)
        return;
    FEditor->Convert();
    // Moves the tab bar without running its handler, which would call SetTab and ShowTab.
    FLoading = true;
    FTabs->setCurrentIndex(0);
    FLoading = false;
    SelectEntry(-1);
    FillList();
}

// One dialog class serves both mute sets; chordMode selects which bits are loaded and which are
// stored. They reach the editor only when the dialog is accepted.
void TCASMForm::MuteClick(bool chordMode)
{
    if (!FEditor->Working())
        return;
    TCASMMuteFrom dlg(this, chordMode);
    if (chordMode)
        dlg.SetChordBits(FEditor->ChordMutes());
    else
        dlg.SetNoteBits(FEditor->NoteMutes());
    if (dlg.exec() != QDialog::Accepted)
        return;
    if (chordMode)
        FEditor->StoreChordMutes(dlg.ChordBits());
    else
        FEditor->StoreNoteMutes(dlg.NoteBits());
}
