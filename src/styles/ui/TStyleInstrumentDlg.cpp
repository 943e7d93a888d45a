/*
 * Edits the instruments of one style in a list with fields below it. SetStyle copies the
 * instruments into FInstruments; from then on a change goes straight into the copy selected in the
 * list, while ShowCurrent works the other way and fills the fields from it. The style stays
 * untouched until the caller, after OK, uses TakeOver to put the edited copies into it. Save
 * writes the same state to the style's file without waiting for OK.
 */
#include "styles/ui/TStyleInstrumentDlg.h"

#include "base/FileFailure.h"
#include "base/FileIO.h"
#include "base/ui/HelpPages.h"
#include "controls/FileFailureBox.h"
#include "controls/TMIDIChannel.h"
#include "devices/ui/TPrgChgWahlDlg.h"
#include "styles/BandStyleFile.h"
#include "styles/TStyleInstr.h"
#include "styles/TStyleObject.h"
#include "styles/ui/BandTexts.h"
#include "styles/ui/StyleInstrumentRow.h"

#include <QCursor>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

#include <array>

namespace {

// At least this wide; wider where the list's columns need it for the font.
constexpr int MinDialogWidth = 404;
constexpr int ListFrame = 24;
constexpr int RowHeight = 20;
constexpr int ListTop = 24, ListHeight = 5 * 20 + 4;
constexpr int FieldLeft = 110, FieldWidth = 250;
constexpr int GroupHeight = 96;
constexpr int ButtonsTop = 285;
constexpr int ChannelPickerWidth = 63, ChannelPickerHeight = 152;
constexpr int MaxVolume = 127;
constexpr uint16_t AllChannels = 0xFFFF;
constexpr int MaxTranspose = 24;
constexpr int StyleInstrumentDlgOkText = 7100, StyleInstrumentDlgCancelText = 7101, StyleInstrumentDlgHelpText = 7106;
constexpr int NameText = 8400, VolHeadText = 8401, ChannelHeadText = 8402, SoundHeadText = 8403, OnHeadText = 8404,
              PortHeadText = 8405;
constexpr int HeadingWidth = 44, HeadingHeight = 16;
constexpr int OnText = 8404, OffText = 16201, OnOffText = 8407, ChannelText = 8408, VolumeText = 8409;
constexpr int InstrumentText = 8410, SaveText = 8411, OptionsText = 8412;
constexpr int GeneratorTypeText = 8413, TransposeText = 8414;
// Text number of the first row of the type list; row r takes 8418 + r, so the texts up to 8421
// must stay in the order of TypeRows.
constexpr int FirstTypeText = 8418;
// Rows of the type list: drum, bass, chord, single note.
constexpr std::array<uint8_t, 4> TypeRows{gtDrum, gtBass, gtChord, gtSingleNote};
const char *const BandHelpTopic = "?4106,a4,a410";
const char *const MakerHelpTopic = "?753,a7,a75";

QLabel *FieldLabel(QWidget *parent, const QString &text, int y)
{
    auto *label = new QLabel(text, parent);
    label->setGeometry(8, y, FieldLeft - 12, RowHeight);
    return label;
}

// The heading over the rows: each caption at its column of the dialog's
// layout.
void AddRowHeading(QWidget *parent, int left, int top, const TStyleInstrumentColumns &c)
{
    const struct {
        int Text, X;
        bool Right;
    } headings[] = {{NameText, c.Name, false},       {VolHeadText, c.Volume, true}, {ChannelHeadText, c.Channel, true},
                    {SoundHeadText, c.Sound, false}, {OnHeadText, c.OnMark, false}, {PortHeadText, c.Device, false}};
    for (const auto &h : headings) {
        auto *label = new QLabel(LangText(h.Text), parent);
        label->setObjectName(QStringLiteral("Heading%1").arg(h.Text));
        // For a right-aligned column X is its right edge, so the caption's box begins HeadingWidth
        // before it; otherwise X is the left edge.
        if (h.Right) {
            label->setGeometry(left + h.X - HeadingWidth, top, HeadingWidth, HeadingHeight);
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        } else {
            label->setGeometry(left + h.X, top, HeadingWidth, HeadingHeight);
        }
    }
}

} // namespace

// Lays out the controls from the top down with a running y. Their handlers write to Current(),
// which is null while the list is empty, so they change no instrument until SetStyle has run.
TStyleInstrumentDlg::TStyleInstrumentDlg(QWidget *owner) : QDialog(owner)
{
    setObjectName("StyleInstrumentDlg");
    setStyleSheet("TStyleInstrumentDlg{background-color:#E0DED8;} QLabel#Panel{border:1px solid #A09D94;}");
    SpurListe = new QListWidget(this);
    SpurListe->setObjectName("SpurListe");
    // The list holds the columns up to the device name.
    const TStyleInstrumentColumns columns = StyleInstrumentColumns(silDialog, SpurListe->fontMetrics());
    // Margin, columns and room for the frame make up the width. If they come to 450 with a large
    // font, the dialog is 450 wide; if to 380, it keeps 404.
    FWidth = std::max(MinDialogWidth, 8 + columns.Device + columns.DeviceWidth + ListFrame);
    AddRowHeading(this, 8 + 1, ListTop - HeadingHeight - 2, columns);
    SpurListe->setGeometry(8, ListTop, FWidth - 16, ListHeight);
    // The delegate gets the instrument by row through this callback, so a changed value needs a
    // repaint of the list and no new item.
    SpurListe->setItemDelegate(new TStyleInstrumentRowDelegate(
        SpurListe, silDialog, [this](int row) { return row < FInstruments.Count() ? FInstruments[row] : nullptr; }));
    connect(SpurListe, &QListWidget::currentRowChanged, this, [this] { ShowCurrent(); });
    int y = ListTop + ListHeight + 6;
    FieldLabel(this, LangText(NameText) + ":", y);
    EditName = new QLineEdit(this);
    EditName->setObjectName("EditName");
    EditName->setGeometry(FieldLeft, y, FieldWidth, RowHeight);
    connect(EditName, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (TStyleInstr *i = Current()) {
            i->Name = text.toStdString();
            SpurListe->currentItem()->setText(text);
        }
    });
    y += RowHeight + 4;
    FieldLabel(this, LangText(OnOffText) + ":", y);
    OnOffBtn = new QPushButton(this);
    OnOffBtn->setObjectName("OnOffBtn");
    OnOffBtn->setCheckable(true);
    OnOffBtn->setGeometry(FieldLeft, y, 40, RowHeight);
    connect(OnOffBtn, &QPushButton::toggled, this, [this](bool down) {
        if (TStyleInstr *i = Current()) {
            i->Active = down ? 1 : 0;
            SpurListe->viewport()->update();
        }
        OnOffBtn->setText(LangText(down ? OnText : OffText));
    });
    FieldLabel(this, LangText(ChannelText) + ":", y)->move(FieldLeft + 50, y);
    MIDIChannelBttn = new QPushButton(this);
    MIDIChannelBttn->setObjectName("MIDIChannelBttn");
    MIDIChannelBttn->setGeometry(FieldLeft + 150, y, 40, RowHeight);
    connect(MIDIChannelBttn, &QPushButton::clicked, this, [this] { PickChannel(); });
    y += RowHeight + 4;
    FieldLabel(this, LangText(VolumeText) + ":", y);
    VolScroller = new QSlider(Qt::Horizontal, this);
    VolScroller->setObjectName("VolScroller");
    VolScroller->setRange(0, MaxVolume);
    VolScroller->setGeometry(FieldLeft, y, FieldWidth, RowHeight);
    connect(VolScroller, &QSlider::valueChanged, this, [this](int v) {
        if (TStyleInstr *i = Current()) {
            i->Volume = uint8_t(v);
            SpurListe->viewport()->update();
        }
    });
    y += RowHeight + 4;
    InstrBttn = new QPushButton(LangText(InstrumentText) + "...", this);
    InstrBttn->setObjectName("InstrBttn");
    InstrBttn->setGeometry(8, y, FieldLeft - 12, RowHeight);
    connect(InstrBttn, &QPushButton::clicked, this, [this] { PickSound(); });
    InstrumentPanel = new QLabel(this);
    FamilyPanel = new QLabel(this);
    OutDevicePanel = new QLabel(this);
    int x = FieldLeft;
    for (QLabel *panel : {InstrumentPanel, FamilyPanel, OutDevicePanel}) {
        panel->setObjectName("Panel");
        panel->setGeometry(x, y, FieldWidth / 3 - 2, RowHeight);
        x += FieldWidth / 3;
    }
    y += RowHeight + 8;
    SpeichernBtn = new QPushButton(LangText(SaveText), this);
    SpeichernBtn->setObjectName("SpeichernBtn");
    SpeichernBtn->setGeometry(8, y, 100, RowHeight + 4);
    connect(SpeichernBtn, &QPushButton::clicked, this, [this] { Save(); });

    StylegeneratorOptions = new QGroupBox(LangText(OptionsText), this);
    StylegeneratorOptions->setObjectName("StylegeneratorOptions");
    // Takes the same place as the Save button; SetStyle shows just one of the two.
    StylegeneratorOptions->setGeometry(8, y, FWidth - 16, GroupHeight);
    auto *typeLabel = new QLabel(LangText(GeneratorTypeText), StylegeneratorOptions);
    typeLabel->setGeometry(8, 18, 160, RowHeight);
    GeneratorTypeListBox = new QListWidget(StylegeneratorOptions);
    GeneratorTypeListBox->setObjectName("GeneratorTypeListBox");
    GeneratorTypeListBox->setGeometry(8, 38, 160, GroupHeight - 44);
    for (int r = 0; r < int(TypeRows.size()); ++r)
        GeneratorTypeListBox->addItem(LangText(FirstTypeText + r));
    // Row -1 means no selection and must not be stored, since GeneratorTypeOfRow would turn it
    // into the chord type.
    connect(GeneratorTypeListBox, &QListWidget::currentRowChanged, this, [this](int row) {
        if (TStyleInstr *i = Current(); i && row >= 0)
            i->GeneratorType = GeneratorTypeOfRow(row);
    });
    auto *transposeLabel = new QLabel(LangText(TransposeText), StylegeneratorOptions);
    transposeLabel->setGeometry(180, 18, 160, RowHeight);
    TransposeScroll = new QSlider(Qt::Horizontal, StylegeneratorOptions);
    TransposeScroll->setObjectName("TransposeScroll");
    TransposeScroll->setRange(-MaxTranspose, MaxTranspose);
    TransposeScroll->setGeometry(180, 40, 170, RowHeight);
    connect(TransposeScroll, &QSlider::valueChanged, this, [this](int v) {
        if (TStyleInstr *i = Current())
            i->Transpose = v;
    });
    StylegeneratorOptions->hide();

    OKBtn = new QPushButton(LangText(StyleInstrumentDlgOkText), this);
    OKBtn->setObjectName("OKBtn");
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(LangText(StyleInstrumentDlgCancelText), this);
    CancelBtn->setObjectName("CancelBtn");
    HelpBtn = new QPushButton(LangText(StyleInstrumentDlgHelpText), this);
    HelpBtn->setObjectName("HelpBtn");
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this,
            [this] { ShowHelpTopic(FMode == MakerMode ? MakerHelpTopic : BandHelpTopic); });
    OKBtn->setGeometry(FWidth - 3 * 90, ButtonsTop, 84, RowHeight + 4);
    CancelBtn->setGeometry(FWidth - 2 * 90, ButtonsTop, 84, RowHeight + 4);
    HelpBtn->setGeometry(FWidth - 90, ButtonsTop, 84, RowHeight + 4);
    setFixedSize(FWidth, BandHeight);
}

TStyleInstrumentDlg::~TStyleInstrumentDlg() = default;

uint8_t TStyleInstrumentDlg::GeneratorTypeOfRow(int row)
{
    return row >= 0 && row < int(TypeRows.size()) ? TypeRows[std::size_t(row)] : uint8_t(gtChord);
}

// The inverse of GeneratorTypeOfRow for the listed types. A type not in TypeRows gives -1, which
// the list widget takes as no selection.
int TStyleInstrumentDlg::RowOfGeneratorType(uint8_t type)
{
    for (int r = 0; r < int(TypeRows.size()); ++r)
        if (TypeRows[std::size_t(r)] == type)
            return r;
    return -1;
}

// Channels the picker may offer for this instrument. Without a device library, or when it returns
// an empty mask, all channels are allowed, so the picker does not open with nothing to choose.
uint16_t TStyleInstrumentDlg::AllowedChannels(const TStyleInstr &instrument)
{
    const TInstrLib *library = DeviceLibrary();
    const uint16_t mask = library ? library->GetChannelMaskForInstrDef(instrument.InstrDef) : 0;
    return mask ? mask : AllChannels;
}

// Loads a style and lays the dialog out; a mode other than MakerMode gets the band layout. FMode
// is set first because ShowCurrent reads it at the end. FSource keeps just the address, so the
// style must live as long as Save can be used.
void TStyleInstrumentDlg::SetStyle(const TStyleObject &style, int mode)
{
    FMode = mode;
    FSource = &style;
    setWindowTitle("Style: " + QString::fromStdString(style.Name));
    FInstruments.FreeItems();
    for (const auto &instrument : style.Instruments)
        FInstruments.Add(TStyleInstr::CreateCopy(*instrument));
    const bool maker = mode == MakerMode;
    StylegeneratorOptions->setVisible(maker);
    SpeichernBtn->setVisible(!maker);
    if (maker) {
        // The option box is 96 high, so the buttons move from 285 to 387. Counting from ButtonsTop
        // and not from their present place keeps a second call from moving them further.
        const int shift = GroupHeight + 6;
        for (QPushButton *b : {OKBtn, CancelBtn, HelpBtn})
            b->move(b->x(), ButtonsTop + shift);
        setFixedSize(FWidth, MakerHeight);
    } else {
        setFixedSize(FWidth, BandHeight);
    }
    FillRows();
    SelectRow(0);
}

// Replaces the style's instruments by copies of the edited ones, so the dialog keeps its own set
// and can go on editing, as it does after Save. Modified is set even when nothing was changed.
void TStyleInstrumentDlg::TakeOver(TStyleObject &style) const
{
    style.Instruments.FreeItems();
    for (const auto &instrument : FInstruments)
        style.Instruments.Add(TStyleInstr::CreateCopy(*instrument));
    style.Modified = 1;
}

// The instrument being edited, or null when no row is selected or the row has no instrument;
// callers must test it. The pointer belongs to FInstruments and must not be kept across SetStyle.
TStyleInstr *TStyleInstrumentDlg::Current() const
{
    const int row = SpurListe->currentRow();
    return row >= 0 && row < FInstruments.Count() ? FInstruments[row] : nullptr;
}

// setCurrentRow raises no signal when the row is already current, so ShowCurrent is called
// directly as well.
void TStyleInstrumentDlg::SelectRow(int row)
{
    if (row >= 0 && row < SpurListe->count())
        SpurListe->setCurrentRow(row);
    ShowCurrent();
}

// Signals are held back while the list is rebuilt, so that ShowCurrent does not run in between
// with rows and instruments out of step.
void TStyleInstrumentDlg::FillRows()
{
    const QSignalBlocker block(SpurListe);
    SpurListe->clear();
    for (const auto &instrument : FInstruments)
        SpurListe->addItem(QString::fromStdString(instrument->Name));
}

void TStyleInstrumentDlg::ShowCurrent()
{
    const TStyleInstr *i = Current();
    if (!i)
        return;
    // Filling the fields must not count as editing. Without the blockers a volume of 200 would be
    // cut to the slider's 127 and written back, and the zero shown for transpose in band mode
    // would replace the stored value.
    const QSignalBlocker b1(EditName), b2(OnOffBtn), b3(VolScroller), b4(GeneratorTypeListBox), b5(TransposeScroll);
    EditName->setText(QString::fromStdString(i->Name));
    OnOffBtn->setChecked(i->Active != 0);
    OnOffBtn->setText(LangText(i->Active ? OnText : OffText));
    // Channels are stored from 0 and shown from 1: a stored 9 appears as 10.
    MIDIChannelBttn->setText(QString::number(i->Channel + 1));
    VolScroller->setValue(i->Volume);
    InstrumentPanel->setText(" " +
                             (i->Channel == DrumChannel ? QString() : QString::fromStdString(i->InstrDef.InstrName)));
    FamilyPanel->setText(" " + QString::fromStdString(i->InstrDef.FamilyName));
    OutDevicePanel->setText(" " + QString::fromStdString(i->InstrDef.DeviceName));
    GeneratorTypeListBox->setCurrentRow(RowOfGeneratorType(i->GeneratorType));
    TransposeScroll->setValue(FMode == MakerMode ? i->Transpose : 0);
}

// The picker opens at the mouse pointer with the current channel preset. Cancelling leaves the
// instrument as it is; otherwise both the list and the fields are refreshed.
void TStyleInstrumentDlg::PickChannel()
{
    TStyleInstr *i = Current();
    if (!i)
        return;
    TMIDIChannel picker(this);
    picker.resize(ChannelPickerWidth, ChannelPickerHeight);
    picker.SetEnabledChannels(AllowedChannels(*i));
    picker.SetChannel(i->Channel);
    picker.move(QCursor::pos());
    if (picker.exec() != QDialog::Accepted)
        return;
    i->Channel = uint8_t(picker.GetChannel());
    SpurListe->viewport()->update();
    ShowCurrent();
}

void TStyleInstrumentDlg::PickSound()
{
    TStyleInstr *i = Current();
    if (!i)
        return;
    TPrgChgWahlDlg chooser(DeviceLibrary(), nullptr, this);
    chooser.SetupForTrack(QString::fromStdString(i->Name), i->InstrDef, 0, i->Channel);
    if (chooser.exec() != QDialog::Accepted)
        return;
    const TInstrumentChoice c = chooser.GetSelection();
    // Device and family are needed together; without both, the old definition stays. A family with
    // no member chosen is stored with an empty instrument name.
    if (c.Device && c.Family) {
        i->InstrDef.DeviceName = c.Device->DevName;
        i->InstrDef.FamilyName = c.Family->FamName;
        i->InstrDef.InstrName = c.Member ? c.Member->GetName() : std::string();
    }
    // Taken over outside the test above, so a new channel counts even if no sound was chosen.
    i->Channel = uint8_t(chooser.PlayChannel());
    SpurListe->viewport()->update();
    ShowCurrent();
}

// Writes the edited state to the style's own file name. The work is done on a temporary copy, so
// the style's instruments and its Modified flag do not change; after a Cancel the style in memory
// is as before, while the file already has the edits.
void TStyleInstrumentDlg::Save()
{
    if (!FSource)
        return;
    // The file gets what the dialog shows; the style itself takes it on OK.
    std::unique_ptr<TStyleObject> copy = TStyleObject::CreateCopy(*FSource);
    copy->Tempo = FSource->Tempo;
    copy->Origin = FSource->Origin;
    copy->FileName = FSource->FileName;
    TakeOver(*copy);
    // A failed write is reported in a box and the dialog stays open, so the edits are kept and
    // Save can be tried again.
    try {
        SaveBandStyle(copy->FileName, *copy);
    } catch (const std::exception &e) {
        ShowFileFailure(this, ffSaveFile, copy->FileName, e);
    }
}
