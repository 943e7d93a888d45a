/*
 * Lets the user choose how a bar's head and number are drawn, with a small live preview beside the
 * boxes. The constructor builds the widgets, wires their signals and sets the first enabled
 * states. The opener calls SetBoxes and after it SetValues, because SetValues reads enabled and
 * checked states that SetBoxes puts in place. Toggles flow through the connected handlers to
 * TuneGroup. On OK or Enter the two number edits are first cut to their limits, and Boxes then
 * hands back the result.
 */
#include "scoreeditor/ui/TBarOptionsDlg.h"

#include "base/MusicTables.h"
#include "base/TextHelpers.h"
#include "controls/C2_Containers.h"
#include "controls/TTuneGroup.h"
#include "scoreeditor/ui/ScoreOptionsCommon.h"
#include "shell/TClefGrid.h"
#include "song/NotationTables.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <vector>

using namespace ScoreOptions;

namespace {

// Doubles as the background of the part name edit and the grouping list while they are inactive,
// so that they blend into the dialog.
const QColor DialogColour(0xE0, 0xDE, 0xD8);
const QColor BarOptionsDlgWindowColour(Qt::white);
constexpr int CaptionText = 7450, DisplayText = 7451, SectionText = 7463, GroupingText = 7466;
constexpr int ClefCell = 26, ClefGroup = 2;

// A text number of 0 gives a box without a caption, as for ShowAllaBreve, where the combo beside
// it carries the wording.
QCheckBox *Check(QWidget *parent, const char *name, int text)
{
    auto *box = new QCheckBox(text ? Text(text) : QString(), parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

QLineEdit *NumberEdit(QWidget *parent, const char *name, const QString &text)
{
    auto *edit = new QLineEdit(text, parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMaximumWidth(60);
    return edit;
}

void SetBase(QWidget *w, const QColor &colour)
{
    // Works on a copy because palette() is read-only; the change takes effect with setPalette.
    // Base is the role edits and lists paint behind their text.
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, colour);
    w->setPalette(pal);
}

// The text as a whole number, within the upper bound ("0" when empty).
QString Limited(const QString &text, int maximum)
{
    // std::stoi needs text that begins with a number, so the edit's text goes through
    // DecimalTextToIntText first. With a maximum of 999, 1200 becomes 999 and 45 stays 45.
    const int32_t value = std::stoi(DecimalTextToIntText(text.toStdString()));
    return QString::number(value > maximum ? maximum : value);
}

} // namespace

TBarOptionsDlg::TBarOptionsDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TBarOptionsDlg"));
    setWindowTitle(Text(CaptionText));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, DialogColour);
    setPalette(pal);
    auto *outer = new QVBoxLayout(this);
    BuildDisplayBox(outer);
    BuildPartBox(outer);
    QHBoxLayout *buttons = OkCancelRow(this, OKBtn, CancelBtn);
    buttons->addWidget(HelpButton(this, "?330_0,a3,a36"));
    outer->addLayout(buttons);
    // Needs the finished widgets, the two buttons included. Nothing set before this point has
    // raised a handler, so SyncEdits is called by hand afterwards.
    Connect();
    SyncEdits();
}

void TBarOptionsDlg::BuildDisplayBox(QVBoxLayout *outer)
{
    auto *box = Box(this, Text(DisplayText));
    auto *grid = new QGridLayout(box);
    ShowKey = Check(box, "ShowKey", 7452);
    ShowBarStyle = Check(box, "ShowBarStyle", 7453);
    ShowTune = Check(box, "ShowTune", 7455);
    ShowBarStyleChange = Check(box, "ShowBarStyleChange", 7454);
    ShowOpenBarEnd = Check(box, "ShowOpenBarEnd", 7467);
    ShowBarNr = Check(box, "ShowBarNr", 7456);
    NewStartBarNr = Check(box, "NewStartBarNr", 7457);
    StartValue = new QLabel(Label(7458), box);
    StartValueEdit = NumberEdit(box, "StartValueEdit", QStringLiteral("1"));
    SpaceAfterBar = Check(box, "SpaceAfterBar", 7459);
    AbstandLabel = new QLabel(Label(7460), box);
    DeltaEdit = NumberEdit(box, "DeltaEdit", QStringLiteral("0"));
    ShowAllaBreve = Check(box, "ShowAllaBreve", 0);
    AllaBreveCombo = new QComboBox(box);
    AllaBreveCombo->setObjectName(QStringLiteral("AllaBreveCombo"));
    AllaBreveCombo->addItems({Text(7461), Text(7462)});
    // Counts the rows of the left column: six boxes in 0 to 5, the restart box in 6, its label and
    // edit in 7, the space box in 8, its label and edit in 9, alla breve in 10 and the clef grid
    // in 11. Adding a label leaves the counter alone so that the edit lands beside it.
    int row = 0;
    for (QCheckBox *c : {ShowKey, ShowBarStyle, ShowTune, ShowBarStyleChange, ShowOpenBarEnd, ShowBarNr})
        grid->addWidget(c, row++, 0, 1, 2);
    grid->addWidget(NewStartBarNr, row++, 0, 1, 2);
    grid->addWidget(StartValue, row, 0, Qt::AlignRight);
    grid->addWidget(StartValueEdit, row++, 1);
    grid->addWidget(SpaceAfterBar, row++, 0, 1, 2);
    grid->addWidget(AbstandLabel, row, 0, Qt::AlignRight);
    grid->addWidget(DeltaEdit, row++, 1);
    auto *alla = new QHBoxLayout;
    alla->addWidget(ShowAllaBreve);
    alla->addWidget(AllaBreveCombo, 1);
    grid->addLayout(alla, row++, 0, 1, 2);

    auto *preview = new QWidget(box);
    // A plain child widget does not fill its own background unless told to, and the white set
    // below would not show.
    preview->setAutoFillBackground(true);
    QPalette white = preview->palette();
    white.setColor(QPalette::Window, Qt::white);
    preview->setPalette(white);
    auto *pv = new QVBoxLayout(preview);
    TuneGroup = new TTuneGroup(preview);
    TuneGroup->setObjectName(QStringLiteral("TuneGroup"));
    TuneGroup->setMinimumSize(150, 90);
    // The starting picture; UpdatePreview later makes the same call with the states of the boxes.
    TuneGroup->SetDisplay(false, true, false, true, true);
    pv->addWidget(TuneGroup);
    grid->addWidget(preview, 0, 2, 4, 1);
    auto *groupBox = Box(box, Text(GroupingText));
    auto *gl = new QVBoxLayout(groupBox);
    TaktaufteilungsList = new QListWidget(groupBox);
    TaktaufteilungsList->setObjectName(QStringLiteral("TaktaufteilungsList"));
    TaktaufteilungsList->setMaximumHeight(70);
    // Stays off until SetBoxes allows a grouping. The other methods read the disabled list as "no
    // grouping applies here".
    TaktaufteilungsList->setEnabled(false);
    gl->addWidget(TaktaufteilungsList);
    grid->addWidget(groupBox, 4, 2, 3, 1);
    KeyToolBttn = new TClefGrid(box, ClefCell, ClefGroup);
    KeyToolBttn->setObjectName(QStringLiteral("KeyToolBttn"));
    KeyToolBttn->setEnabled(false);
    grid->addWidget(KeyToolBttn, row++, 0, 1, 3);
    outer->addWidget(box);
}

void TBarOptionsDlg::BuildPartBox(QVBoxLayout *outer)
{
    auto *box = Box(this, Text(SectionText));
    auto *row = new QHBoxLayout(box);
    GlobalPartCheckBox = Check(box, "GlobalPartCheckBox", 7464);
    PartNameEdit = new QLineEdit(box);
    PartNameEdit->setObjectName(QStringLiteral("PartNameEdit"));
    row->addWidget(GlobalPartCheckBox);
    row->addWidget(PartNameEdit, 1);
    outer->addWidget(box);
    // Connect has not run yet, so the unchecked start state is carried over to the name edit by
    // hand.
    GlobalPartCheckBoxClick();
}

void TBarOptionsDlg::Connect()
{
    for (QCheckBox *c : {ShowKey, ShowBarStyle, ShowTune, ShowBarStyleChange, ShowBarNr})
        connect(c, &QCheckBox::toggled, this, &TBarOptionsDlg::UpdatePreview);
    for (QCheckBox *c : {NewStartBarNr, SpaceAfterBar})
        connect(c, &QCheckBox::toggled, this, [this] {
            SyncEdits();
            UpdatePreview();
        });
    connect(ShowAllaBreve, &QCheckBox::toggled, this, [this](bool on) {
        // Reads isEnabled as well as the tick, so SetBoxes has to set the enabled state before the
        // tick.
        AllaBreveCombo->setEnabled(on && ShowAllaBreve->isEnabled());
        TuneGroup->SetAllaBreve(on, AllaBreveCombo->currentIndex());
    });
    // The activated signal comes from the user's choice and not from setCurrentIndex, so SetBoxes
    // can select an entry without ticking the box.
    connect(AllaBreveCombo, &QComboBox::activated, this, [this](int index) {
        ShowAllaBreve->setChecked(true);
        TuneGroup->SetAllaBreve(true, index);
    });
    connect(GlobalPartCheckBox, &QCheckBox::toggled, this, &TBarOptionsDlg::GlobalPartCheckBoxClick);
    connect(TaktaufteilungsList, &QListWidget::currentRowChanged, this, &TBarOptionsDlg::TaktaufteilungsListClick);
    connect(KeyToolBttn, &TClefGrid::Clicked, this, [this](int n) {
        // The grid counts its cells from 1 and the clef kind from 0: cell 1 is kind 0. SetBoxes
        // and Boxes use the same shift.
        TuneGroup->FClefKind = n - 1;
        TuneGroup->update();
    });
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        // Must come before accept, so that the opener finds the limited texts in Boxes.
        ApplyLimits();
        accept();
    });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TBarOptionsDlg::SyncEdits()
{
    const bool restart = NewStartBarNr->isChecked(), space = SpaceAfterBar->isChecked();
    StartValueEdit->setEnabled(restart);
    StartValue->setEnabled(restart);
    DeltaEdit->setEnabled(space);
    AbstandLabel->setEnabled(space);
}

void TBarOptionsDlg::GlobalPartCheckBoxClick()
{
    const bool on = GlobalPartCheckBox->isChecked();
    PartNameEdit->setEnabled(on);
    SetBase(PartNameEdit, on ? BarOptionsDlgWindowColour : DialogColour);
}

void TBarOptionsDlg::TaktaufteilungsListClick()
{
    // With no usable choice the preview gets an empty grouping instead of keeping the last one.
    if (!TaktaufteilungsList->isEnabled() || TaktaufteilungsList->currentRow() < 0) {
        TuneGroup->SetTaktAufteilung(QString());
        return;
    }
    // The row alone does not name a grouping; its text is looked up together with the meter the
    // preview currently holds.
    TuneGroup->SetTaktAufteilung(
        QString::fromStdString(GetMeterGroupingText(TuneGroup->GetTaktartHi(), TaktaufteilungsList->currentRow())));
}

void TBarOptionsDlg::SetBoxes(const TBarOptionsState &s)
{
    // Kept whole so that Boxes can return the opener's own values where no choice was made.
    FDefaults = s;
    // Mind the names: ShowKey stands for the clef, ShowBarStyle for the meter and ShowTune for the
    // key.
    ShowKey->setChecked(s.Clef);
    ShowBarStyle->setChecked(s.Meter);
    ShowTune->setChecked(s.Key);
    ShowBarNr->setChecked(s.Number);
    NewStartBarNr->setChecked(s.Restart);
    StartValueEdit->setText(QString::fromStdString(s.StartValue));
    SpaceAfterBar->setChecked(s.Space);
    DeltaEdit->setText(QString::fromStdString(s.SpaceMm));
    ShowBarStyleChange->setChecked(s.Change);
    ShowBarStyleChange->setEnabled(s.ChangeEnabled);
    ShowOpenBarEnd->setChecked(s.OpenEnd);
    ShowOpenBarEnd->setEnabled(s.OpenEndEnabled);
    // The order matters up to the tick below: its toggled handler reads this enabled state and
    // passes the combo's current index to the preview.
    ShowAllaBreve->setEnabled(s.AllaBreveEnabled);
    // Any kind other than 0 selects the second entry, so a kind of 3 would come back from Boxes as
    // 1.
    AllaBreveCombo->setCurrentIndex(s.AllaBreveKind == 0 ? 0 : 1);
    ShowAllaBreve->setChecked(s.AllaBreve);
    // Set directly because toggled is not sent when the tick stays as it was, though the enabled
    // state may have changed.
    AllaBreveCombo->setEnabled(s.AllaBreveEnabled && s.AllaBreve);
    TaktaufteilungsList->setEnabled(s.GroupingEnabled);
    KeyToolBttn->setEnabled(s.ClefKindEnabled);
    KeyToolBttn->SetChecked(s.ClefKind + 1);
    SyncEdits();
}

TBarOptionsState TBarOptionsDlg::Boxes() const
{
    // Starts from the state given to SetBoxes; the lines below overwrite what the widgets can
    // tell.
    TBarOptionsState s = FDefaults;
    s.Clef = ShowKey->isChecked();
    s.Meter = ShowBarStyle->isChecked();
    s.Key = ShowTune->isChecked();
    s.Number = ShowBarNr->isChecked();
    s.Restart = NewStartBarNr->isChecked();
    // The edits are copied as typed, and are within their limits once ApplyLimits has run.
    s.StartValue = StartValueEdit->text().toStdString();
    s.Space = SpaceAfterBar->isChecked();
    s.SpaceMm = DeltaEdit->text().toStdString();
    s.Change = ShowBarStyleChange->isChecked();
    s.OpenEnd = ShowOpenBarEnd->isChecked();
    s.AllaBreve = ShowAllaBreve->isChecked();
    s.AllaBreveKind = AllaBreveCombo->currentIndex();
    // A disabled list or one without a current row leaves the opener's grouping in place.
    if (TaktaufteilungsList->isEnabled() && TaktaufteilungsList->currentRow() >= 0)
        s.Grouping = TaktaufteilungsList->currentRow();
    // 0 means that no cell is checked; the clef kind given to SetBoxes then survives.
    if (KeyToolBttn->Checked() > 0)
        s.ClefKind = KeyToolBttn->Checked() - 1;
    s.PartLabel = GlobalPartCheckBox->isChecked();
    s.PartText = PartNameEdit->text().toStdString();
    return s;
}

void TBarOptionsDlg::SetValues(int clef, int meterIndex, int key, const std::string &groupingText, bool partLabel,
                               const std::string &partText, int groupingIndex)
{
    FMeterIndex = meterIndex;
    std::vector<std::string> choices;
    const bool has = FillMeterGroupingList(choices, meterIndex);
    // Clearing, filling and selecting would each be able to send currentRowChanged, and
    // TaktaufteilungsListClick would then look up a grouping for the preview's former meter. The
    // block lasts until the method returns.
    const QSignalBlocker quiet(TaktaufteilungsList);
    TaktaufteilungsList->clear();
    for (const std::string &c : choices)
        TaktaufteilungsList->addItem(QString::fromStdString(c));
    const bool active = has && TaktaufteilungsList->isEnabled();
    SetBase(TaktaufteilungsList, active ? BarOptionsDlgWindowColour : DialogColour);
    // An index outside the list, such as -1, selects nothing.
    if (active && groupingIndex >= 0 && groupingIndex < TaktaufteilungsList->count())
        TaktaufteilungsList->setCurrentRow(groupingIndex);
    TuneGroup->SetAllValues(key, true, true, meterIndex, 5, clef);
    // Passed on directly, because the blocked list does not report the row selected above.
    TuneGroup->SetTaktAufteilung(QString::fromStdString(groupingText));
    TuneGroup->SetAllaBreve(ShowAllaBreve->isChecked(), AllaBreveCombo->currentIndex());
    GlobalPartCheckBox->setChecked(partLabel);
    // Without a label the edit keeps its former text and is merely disabled.
    if (partLabel)
        PartNameEdit->setText(QString::fromStdString(partText));
    GlobalPartCheckBoxClick();
}

void TBarOptionsDlg::UpdatePreview()
{
    TuneGroup->SetDisplay(false, ShowKey->isChecked(), true, ShowBarStyle->isChecked(), ShowTune->isChecked());
}

void TBarOptionsDlg::ApplyLimits()
{
    StartValueEdit->setText(Limited(StartValueEdit->text(), MaxStartValue));
    DeltaEdit->setText(Limited(DeltaEdit->text(), MaxSpaceMm));
}

void TBarOptionsDlg::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    SyncEdits();
    // A disabled edit cannot take the focus, so without a part label the focus stays where Qt puts
    // it.
    if (PartNameEdit->isVisible() && PartNameEdit->isEnabled())
        PartNameEdit->setFocus();
}

void TBarOptionsDlg::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    // Limits the edits first; the base class call below then presses the default button.
    case Qt::Key_Return:
    case Qt::Key_Enter: ApplyLimits(); break;
    // Returns before the base class sees the key, since QDialog would reject and the opener could
    // not tell Escape from Cancel.
    case Qt::Key_Escape: done(AbortResult); return;
    default: break;
    }
    QDialog::keyPressEvent(e);
}
