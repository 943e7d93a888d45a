/*
 * Builds a fixed-size dialog from widgets placed by hand and lets the user choose the step, start
 * tempo and end tempo of a fade. The constructor lays everything out, Setup then fills the widgets
 * from a song, and Step, StartTempo and EndTempo read straight from them, so no second copy of the
 * values has to be kept in step. Setup has to run before the dialog is shown, since without it the
 * position labels stay empty. The song is only read during Setup, and applying the fade is left to
 * the caller.
 */
#include "sequencer/TTempoFunktDlg.h"

#include "base/LanguageTexts.h"
#include "base/ui/HelpPages.h"
#include "controls/qor_scl.h"
#include "sequencer/TempoEdits.h"
#include "song/TTaktArtListe.h"
#include "song/TTapeSong.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {

enum : int {
    CaptionText = 7320,
    StepGroupText = 7321,
    FromPositionText = 7322,
    ToPositionText = 7323,
    StepText = 7324,
    TempoGroupText = 7325,
    FromTempoText = 7326,
    ToTempoText = 7327,
    OkText = 7100,
    CancelText = 7101,
    HelpText = 7106,
};
constexpr int StepCount = 10;
const char* const HelpTopic = "?472,a4,a47";
constexpr int BarText = 8001;

QString TempoFunktDlgLang(int id) { return QString::fromStdString(GetLangText(id, ".E.")); }

QString Position(const TTapeSong& song, int32_t tick)
{
    int32_t bar = 0, beat = 0, rest = 0;
    // Without a TaktArtList the three counters keep their zeros and the label ends in 0:0:0.
    if (song.TaktArtList)
        song.TaktArtList->TickToBarBeatTick(tick, bar, beat, rest);
    return TempoFunktDlgLang(BarText) + QStringLiteral(": %1:%2:%3").arg(bar).arg(beat).arg(rest);
}

// The parent owns the label, and x and y are relative to that parent; callers can ignore the
// result.
QLabel* Caption(QWidget* parent, int id, int x, int y)
{
    auto* l = new QLabel(TempoFunktDlgLang(id), parent);
    l->move(x, y);
    return l;
}

} // namespace

TTempoFunktDlg::TTempoFunktDlg(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("TempoFunktDlg"));
    FormCreate();
}

void TTempoFunktDlg::FormCreate()
{
    setWindowTitle(TempoFunktDlgLang(CaptionText));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xE0, 0xDE, 0xD8));
    setPalette(p);
    // The group title is drawn in the margin, which is why each box leaves 8 pixels free at its
    // top.
    setStyleSheet(QStringLiteral("QGroupBox { border: 1px solid #A09D94; margin-top: 8px; }"
                                 "QGroupBox::title { subcontrol-origin: margin; left: 8px; }"
                                 "QListWidget::item:selected { background: #D0CCC3; color: black; }"));
    // The group boxes start at 8 and are 404 wide, which leaves the same 8 pixels at the right
    // edge of 420.
    resize(420, 236);

    ResolutionBox = new QGroupBox(TempoFunktDlgLang(StepGroupText), this);
    ResolutionBox->setObjectName(QStringLiteral("ResolutionBox"));
    ResolutionBox->setGeometry(8, 8, 404, 96);
    Caption(ResolutionBox, StepText, 10, 22);
    PitchDeltaListBox = new QListWidget(ResolutionBox);
    PitchDeltaListBox->setObjectName(QStringLiteral("PitchDeltaListBox"));
    PitchDeltaListBox->setGeometry(10, 40, 60, 48);
    // Row r holds the step r + 1; Step depends on this order.
    for (int i = 1; i <= StepCount; ++i)
        PitchDeltaListBox->addItem(QString::number(i));
    Caption(ResolutionBox, FromPositionText, 90, 22);
    Caption(ResolutionBox, ToPositionText, 250, 22);
    FromBarLabel = new QLabel(ResolutionBox);
    ToBarLabel = new QLabel(ResolutionBox);
    for (QLabel* l : {FromBarLabel, ToBarLabel})
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    FromBarLabel->setObjectName(QStringLiteral("FromBarLabel"));
    ToBarLabel->setObjectName(QStringLiteral("ToBarLabel"));
    FromBarLabel->setGeometry(90, 42, 140, 20);
    ToBarLabel->setGeometry(250, 42, 140, 20);

    GroupBox1 = new QGroupBox(TempoFunktDlgLang(TempoGroupText), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(8, 110, 404, 80);
    Caption(GroupBox1, FromTempoText, 10, 22);
    Caption(GroupBox1, ToTempoText, 210, 22);
    AnfangsTempoScroll = new TScrollComponent(GroupBox1);
    EndTempoScroll = new TScrollComponent(GroupBox1);
    AnfangsTempoScroll->setObjectName(QStringLiteral("AnfangsTempoScroll"));
    EndTempoScroll->setObjectName(QStringLiteral("EndTempoScroll"));
    // Both scrolls share one range, set here so that it is in force before Setup gives them a
    // value.
    for (TScrollComponent* s : {AnfangsTempoScroll, EndTempoScroll}) {
        s->SetMinValue(Tempo::Lowest);
        s->SetMaxValue(Tempo::Highest);
    }
    AnfangsTempoScroll->setGeometry(10, 42, 180, 24);
    EndTempoScroll->setGeometry(210, 42, 180, 24);

    OKBtn = new QPushButton(TempoFunktDlgLang(OkText), this);
    CancelBtn = new QPushButton(TempoFunktDlgLang(CancelText), this);
    HelpBtn = new QPushButton(TempoFunktDlgLang(HelpText), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
    HelpBtn->setGeometry(8, 200, 90, 26);
    OKBtn->setGeometry(222, 200, 90, 26);
    CancelBtn->setGeometry(322, 200, 90, 26);
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [] { ShowHelpTopic(QLatin1String(HelpTopic)); });
}

void TTempoFunktDlg::Setup(const TTapeSong& song, int32_t fromTick, int32_t toTick)
{
    PitchDeltaListBox->setCurrentRow(0);
    // Both ends start at the tempo found at fromTick, so OK without a change returns two equal
    // tempos; toTick only feeds its label.
    const int tempo = song.TempoAtTick(fromTick);
    AnfangsTempoScroll->SetValue(tempo);
    EndTempoScroll->SetValue(tempo);
    FromBarLabel->setText(Position(song, fromTick));
    ToBarLabel->setText(Position(song, toTick));
}

// Qt reports row -1 when nothing is selected; max lifts it to 0, giving 1, while row 4 gives 5.
int TTempoFunktDlg::Step() const { return std::max(PitchDeltaListBox->currentRow(), 0) + 1; }
int TTempoFunktDlg::StartTempo() const { return AnfangsTempoScroll->GetValue(); }
int TTempoFunktDlg::EndTempo() const { return EndTempoScroll->GetValue(); }

void TTempoFunktDlg::keyPressEvent(QKeyEvent* e)
{
    // Return is the main key and Enter the keypad one. Both accept directly, without going through
    // the default button.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}
