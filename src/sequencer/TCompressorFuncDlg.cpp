/*
 * Lets the user choose how note velocities are compressed, expanded or shifted, and for which
 * notes. The choice lives in the config store: a click on a mode is stored at once and the
 * controls are rebuilt from the store, while the slider values are stored when OkChecksPass
 * succeeds. The collectors fill the note list when the dialog is shown and when the scope changes.
 * List and collectors must be set before that, or OK is refused for lack of notes. The notes are
 * read here just for their velocity range.
 */
#include "sequencer/TCompressorFuncDlg.h"

#include "base/LanguageTexts.h"
#include "base/SettingIds.h"
#include "base/ui/HelpPages.h"
#include "controls/C2_CaptionControls.h"
#include "controls/C2_Containers.h"
#include "controls/C2_PushButtons.h"
#include "controls/TQORMessageDlg.h"
#include "controls/qor_scl.h"
#include "sequencer/PaneSettings.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>

namespace {

constexpr int OkText = 7100, CancelText = 7101, HelpText = 7106;
constexpr int FormText = 8430, MaxText = 8431, MinText = 8432, MarkedText = 8433, PartText = 8434;
constexpr int ShiftText = 8435, ModeText = 8436, CompressText = 8437, ExpandText = 8438, MoveText = 8439;
constexpr int ScopeText = 8440, ValuesText = 8441, HighestText = 8442, LowestText = 8443, NoNotesText = 8444;
constexpr int InfoCaption = 12150, NoNotesMessage = 12241, RangeMessage = 12242;
constexpr int MessageInform = 0;
constexpr const char *HelpTopic = "?485,a4,a48";
// A shift runs from -80 to 80, on the same slider that holds the maximum in the other modes.
constexpr int ShiftLimit = 80;
// The maximum starts at 2 because the minimum can't go below 1 and has to stay under it.
constexpr int LowestTarget = 1, HighestTarget = 127, LowestMaximum = 2;
const QColor DialogColour(0xE0, 0xDE, 0xD8);
const QColor FrameColour(0xA0, 0x9D, 0x94);

QString Text(int id) { return QString::fromStdString(GetLangText(id, MissingTextMarker)); }

TC2_RadioBttn *Radio(QWidget *parent, int textId, int group, int x, int y, const char *name)
{
    auto *r = new TC2_RadioBttn(parent);
    r->setObjectName(QLatin1String(name));
    r->SetCaption(Text(textId));
    r->SetGroupIndex(group);
    r->setGeometry(x, y, 150, 18);
    return r;
}

TC2_QORGroupBox *Group(QWidget *parent, int textId, QRect r)
{
    auto *g = new TC2_QORGroupBox(parent);
    g->setTitle(Text(textId));
    g->SetBorderColor(FrameColour);
    g->setGeometry(r);
    return g;
}

TScrollComponent *Slider(QWidget *parent, int x, const char *name)
{
    auto *s = new TScrollComponent(parent);
    s->setObjectName(QLatin1String(name));
    s->SetScrollKind(gkVerticalBar);
    s->SetMaxValue(HighestTarget);
    s->SetMinValue(LowestTarget);
    s->setGeometry(x, 40, 36, 150);
    return s;
}

} // namespace

TCompressorFuncDlg::TCompressorFuncDlg(QWidget *owner, TConfigFile *store) : TC2_CheckedDialog(owner), FStore(store)
{
    setObjectName(QStringLiteral("CompressorFuncDlg"));
    FormCreate();
}

TConfigFile &TCompressorFuncDlg::Store() const { return PaneStore(FStore); }

void TCompressorFuncDlg::FormCreate()
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, DialogColour);
    setPalette(pal);
    setAutoFillBackground(true);
    setFixedSize(420, 330);
    setWindowTitle(Text(FormText));
    BereichBox = Group(this, ScopeText, {8, 6, 196, 62});
    SelectedNoteRadioBtn = Radio(BereichBox, MarkedText, 1, 10, 18, "SelectedNoteRadioBtn");
    WholePartRadioBtn = Radio(BereichBox, PartText, 1, 10, 38, "WholePartRadioBtn");
    CompressorTypeBox = Group(this, ModeText, {8, 74, 196, 82});
    CompressTypeRadio = Radio(CompressorTypeBox, CompressText, 2, 10, 18, "CompressTypeRadio");
    DeCompressTypeRadio = Radio(CompressorTypeBox, ExpandText, 2, 10, 38, "DeCompressTypeRadio");
    MoveTypeRadio = Radio(CompressorTypeBox, MoveText, 2, 10, 58, "MoveTypeRadio");
    ValueBox = Group(this, ValuesText, {212, 6, 200, 276});
    HighesValueLabel = new QLabel(ValueBox);
    HighesValueLabel->setGeometry(8, 18, 184, 16);
    LowestValueLabel = new QLabel(ValueBox);
    LowestValueLabel->setGeometry(8, 36, 184, 16);
    MaxLabel = new QLabel(ValueBox);
    MaxLabel->setGeometry(8, 58, 70, 16);
    MinLabel = new QLabel(ValueBox);
    MinLabel->setGeometry(56, 58, 70, 16);
    MaxScroll = Slider(ValueBox, 8, "MaxScroll");
    // Slider() places the control at y 40, where it would cover the label that ends at 74, so it
    // is moved below it.
    MaxScroll->move(8, 76);
    MinScroll = Slider(ValueBox, 56, "MinScroll");
    MinScroll->move(56, 76);
    MaxScroll->SetMinValue(LowestMaximum);
    ValueListBox = new QListWidget(this);
    ValueListBox->setObjectName(QStringLiteral("ValueListBox"));
    ValueListBox->setGeometry(8, 162, 196, 120);
    // Rows are added in the order of VelocityZones, so a row number is also a zone index.
    // ApplyZone and SaveSettings rely on that; sorting the list or adding other rows would break
    // both.
    for (const TVelocityZone &z : VelocityZones)
        ValueListBox->addItem(QString::fromUtf8(z.Text.data(), qsizetype(z.Text.size())));
    OKBtn = new TC2_TextBttn(Text(OkText), this);
    OKBtn->SetModalResult(QDialog::Accepted);
    OKBtn->setGeometry(140, 292, 86, 26);
    CancelBtn = new TC2_TextBttn(Text(CancelText), this);
    CancelBtn->SetModalResult(2);
    CancelBtn->setGeometry(232, 292, 86, 26);
    HelpBtn = new TC2_TextBttn(Text(HelpText), this);
    HelpBtn->setGeometry(324, 292, 86, 26);
    connect(CancelBtn, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QAbstractButton::clicked, this, [] { ShowHelpTopic(QString::fromLatin1(HelpTopic)); });
    connect(ValueListBox, &QListWidget::itemClicked, this, &TCompressorFuncDlg::ValueListBoxClick);
    connect(SelectedNoteRadioBtn, &TC2_BasicControl::OnClick, this, &TCompressorFuncDlg::SelectedNoteRadioBtnClick);
    connect(WholePartRadioBtn, &TC2_BasicControl::OnClick, this, &TCompressorFuncDlg::WholePartRadioBtnClick);
    connect(CompressTypeRadio, &TC2_BasicControl::OnClick, this, [this] { ModeRadioClick(TCompressorMode::Compress); });
    connect(DeCompressTypeRadio, &TC2_BasicControl::OnClick, this, [this] { ModeRadioClick(TCompressorMode::Expand); });
    connect(MoveTypeRadio, &TC2_BasicControl::OnClick, this, [this] { ModeRadioClick(TCompressorMode::Shift); });
    for (TScrollComponent *s : {MaxScroll, MinScroll}) {
        connect(s, &TScrollComponent::OnMouseUp, this, &TCompressorFuncDlg::ScrollerChanged);
        connect(s, &TScrollComponent::LEDValueChanged, this, &TCompressorFuncDlg::ScrollerChanged);
    }
    connect(MaxScroll, &TScrollComponent::OnMouseMove, this, &TCompressorFuncDlg::MaxScrollMouseMove);
    // Zone 0 gives both sliders and the list a defined start. LoadSettings doesn't set all of
    // them: in Shift it leaves the minimum and the list alone, and it passes over stored limits
    // outside 1 to 127.
    ApplyZone(0);
    LoadSettings();
}

void TCompressorFuncDlg::SetCollectors(TCollect marked, TCollect wholePart)
{
    // Either collector may be empty; Refill tests for that before calling.
    FCollectMarked = std::move(marked);
    FCollectPart = std::move(wholePart);
}

TCompressorMode TCompressorFuncDlg::Mode() const
{
    return CompressorModeFromSetting(GetSetting(Store(), Setting::CompressorMode));
}

void TCompressorFuncDlg::LoadSettings()
{
    const TCompressorChoice c = LoadCompressorChoice(Store());
    (c.WholePart ? WholePartRadioBtn : SelectedNoteRadioBtn)->SetChecked(true);
    (c.Mode == TCompressorMode::Compress ? CompressTypeRadio
     : c.Mode == TCompressorMode::Expand ? DeCompressTypeRadio
                                         : MoveTypeRadio)
        ->SetChecked(true);
    // This sets the slider's limits for the mode and has to come before the values: a stored shift
    // of -20 lies outside the 2 to 127 of the other modes.
    UpdateControls();
    if (c.Mode == TCompressorMode::Shift) {
        // A stored shift beyond the limits is pulled in, so 100 becomes 80.
        MaxScroll->SetValue(std::clamp(c.Shift, -ShiftLimit, ShiftLimit));
        MaxLabel->setText(Text(ShiftText));
        return;
    }
    MaxLabel->setText(Text(MaxText));
    MinLabel->setText(Text(MinText));
    // A zone outside the list, such as the -1 that SaveSettings writes, means the limits were set
    // by hand and come from their own two settings. A stored limit outside 1 to 127 is ignored and
    // its slider keeps its value.
    if (c.Zone < 0 || c.Zone >= int(VelocityZones.size())) {
        if (c.Maximum >= LowestTarget && c.Maximum <= HighestTarget)
            MaxScroll->SetValue(c.Maximum);
        if (c.Minimum >= LowestTarget && c.Minimum <= HighestTarget)
            MinScroll->SetValue(c.Minimum);
        // Marks the values as set by hand, so that OK stores them again as limits and not as the
        // list's current row.
        FValuesEdited = true;
    } else {
        ApplyZone(c.Zone);
    }
}

void TCompressorFuncDlg::UpdateControls()
{
    // The mode is read from the store, not from the radio buttons, so a new mode must be stored
    // before this runs.
    const TCompressorMode mode = CompressorModeFromSetting(GetSetting(Store(), Setting::CompressorMode));
    const bool shift = mode == TCompressorMode::Shift;
    MinScroll->setVisible(!shift);
    MinLabel->setVisible(!shift);
    // The zones are offered for Compress; Expand keeps both sliders without the list, and Shift
    // needs just one slider.
    ValueListBox->setVisible(!shift && mode != TCompressorMode::Expand);
    if (shift) {
        MaxScroll->SetMaxValue(ShiftLimit);
        MaxScroll->SetMinValue(-ShiftLimit);
    } else {
        MaxScroll->SetMaxValue(HighestTarget);
        MaxScroll->SetMinValue(LowestMaximum);
    }
}

void TCompressorFuncDlg::ApplyZone(int index)
{
    // currentRow() is -1 when the list has no current row; such an index changes nothing.
    if (index < 0 || index >= int(VelocityZones.size()))
        return;
    // From here the values count as those of the zone, and SaveSettings stores the row number
    // instead of the two limits.
    FValuesEdited = false;
    ValueListBox->setCurrentRow(index);
    MaxScroll->SetValue(VelocityZones[size_t(index)].Maximum);
    MinScroll->SetValue(VelocityZones[size_t(index)].Minimum);
}

void TCompressorFuncDlg::ValueListBoxClick() { ApplyZone(ValueListBox->currentRow()); }

void TCompressorFuncDlg::MaxScrollMouseMove()
{
    // Pulling the maximum below the minimum takes the minimum along: with 60 as minimum, a maximum
    // of 50 sets it to 49. As the maximum stops at 2, the minimum stays at 1 or above. In Shift
    // the slider holds an amount that has no minimum to push.
    if (Mode() != TCompressorMode::Shift && MaxScroll->GetValue() < MinScroll->GetValue())
        MinScroll->SetValue(MaxScroll->GetValue() - 1);
}

void TCompressorFuncDlg::ModeRadioClick(TCompressorMode mode)
{
    // Stored first, because LoadSettings and UpdateControls both take the mode from the store and
    // would otherwise show the old one.
    Store().SetInteger(Setting::CompressorMode.Id, int32_t(mode));
    LoadSettings();
}

void TCompressorFuncDlg::Refill(bool wholePart)
{
    if (!FList)
        return;
    // Emptied before collecting, so no note of the other scope is left over. Without a collector
    // the list stays empty and the display says that there are no notes.
    FList->clear();
    if (const TCollect &collect = wholePart ? FCollectPart : FCollectMarked)
        collect(*FList);
    ShowVelocityRange();
}

void TCompressorFuncDlg::SelectedNoteRadioBtnClick() { Refill(false); }
void TCompressorFuncDlg::WholePartRadioBtnClick() { Refill(true); }

void TCompressorFuncDlg::ShowVelocityRange()
{
    // With this return, VelocitySpanOf is given at least one velocity.
    if (!FList || FList->empty()) {
        HighesValueLabel->setStyleSheet(QStringLiteral("color: red"));
        HighesValueLabel->setText(Text(NoNotesText));
        LowestValueLabel->clear();
        return;
    }
    std::vector<uint8_t> velocities;
    for (const auto &n : *FList)
        velocities.push_back(n->Velocity);
    const TVelocitySpan span = VelocitySpanOf(velocities);
    FHighest = span.Highest;
    FLowest = span.Lowest;
    // Takes back the red that an earlier empty list may have left on the label.
    HighesValueLabel->setStyleSheet(QStringLiteral("color: black"));
    HighesValueLabel->setText(Text(HighestText) + QStringLiteral(" : ") + QString::number(FHighest));
    LowestValueLabel->setText(Text(LowestText) + QStringLiteral(" : ") + QString::number(FLowest));
}

void TCompressorFuncDlg::OKBtnClick() { accept(); }

bool TCompressorFuncDlg::OkChecksPass()
{
    const bool hasNotes = FList && !FList->empty();
    // The limits must differ: 40 and 40 is refused, 40 and 41 passes. Shift has no pair of limits
    // and needs only notes. Settings are saved solely on this path, so a refused OK leaves the
    // stored values alone.
    if ((MinScroll->GetValue() < MaxScroll->GetValue() || Mode() == TCompressorMode::Shift) && hasNotes) {
        SaveSettings();
        return true;
    }
    // Missing notes are reported ahead of a wrong range when both apply.
    ShowMessageBox(this, Text(InfoCaption), Text(hasNotes ? RangeMessage : NoNotesMessage), MessageInform);
    return false;
}

void TCompressorFuncDlg::SaveSettings()
{
    TConfigFile &store = Store();
    // In Shift the slider holds an amount, not a velocity, so it goes to its own setting and the
    // stored limits and zone stay as they were for the other modes.
    if (Mode() == TCompressorMode::Shift) {
        store.SetInteger(Setting::CompressorShift.Id, MaxScroll->GetValue());
        return;
    }
    if (FValuesEdited) {
        store.SetInteger(Setting::CompressorMaximum.Id, MaxScroll->GetValue());
        store.SetInteger(Setting::CompressorMinimum.Id, MinScroll->GetValue());
        // The -1 tells LoadSettings to use the two limits just stored rather than a zone.
        store.SetInteger(Setting::CompressorZone.Id, -1);
    } else {
        // The row number is enough for a zone, since LoadSettings takes its limits from
        // VelocityZones again.
        store.SetInteger(Setting::CompressorZone.Id, ValueListBox->currentRow());
    }
    store.SetInteger(Setting::CompressorScope.Id, WholePartRadioBtn->Checked() ? 1 : 0);
}

void TCompressorFuncDlg::showEvent(QShowEvent *e)
{
    // The notes are collected on each showing, so the range reflects the notes as they are at that
    // moment.
    Refill(WholePartRadioBtn->Checked());
    QDialog::showEvent(e);
}

void TCompressorFuncDlg::keyPressEvent(QKeyEvent *e)
{
    // Enter is the OK button, with its checks; Escape aborts.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Both keys return before QDialog::keyPressEvent, which has its own handling for them:
        // Enter would click a default button and Escape would reject once more.
        OKBtnClick();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}
