/*
 * Builds the style player window and connects it to a TStylePlayer, which does the playing. A song
 * is written to MIDI file bytes and loaded into the player. The buttons then send it chords,
 * sections and tempo, while a timer reads its state back through View() for the labels, the list
 * and the coloured routing. The end of play arrives as a posted event, so that the widgets are
 * changed in the window's own thread. The player has to exist before the controls are built, since
 * building them ends with a read of its state.
 */
#include "styles/ui/TSTYPlayerDialog.h"

#include "base/LanguageTexts.h"
#include "controls/C2_CaptionFit.h"
#include "engine/TrackConditions.h"
#include "song/TTapeSong.h"
#include "songfiles/TSaveSMFObject.h"
#include "scorelayout/ChordNames.h"
#include "styles/ChordNoteMapping.h"
#include "styles/StyleSectionNumbers.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include <cmath>

namespace {

// The captions the window does not show as they are: the main window's
// transport texts and the style player's menu item.
constexpr int PlayerMenuText = 1141, RecordText = 1061, StopText = 1062, PlayText = 1063, TempoText = 1065,
              JumpsText = 16204;
QString PlayerLang(int id) { return QString::fromStdString(GetLangTextOrMarker(id)); }

constexpr int DisplayIntervalMs = 250;
constexpr int MinTempo = 30;
constexpr int MaxTempo = 240;
constexpr int DefaultTempo = 101;
constexpr int SectionButtonCount = 15;
constexpr int MainButtonCount = 4;
// FShapes holds the 16 source channels first and the eight outputs from this index on, so output
// part 2 is entry 18.
constexpr int FirstOutShape = 16;
constexpr int ButtonCaptionMargin = 10;
constexpr int SmallButtonPoints = 8;
const QColor PlayerWindowColour(0xE0, 0xDE, 0xD8);
const QColor PlayerFrameColour(0xA0, 0x9D, 0x94);

constexpr const char *RowNames[TSTYPlayerDialog::ChordRows] = {"C",  "C#", "D",  "D#", "E",  "F",
                                                               "F#", "G",  "G#", "A",  "A#", "H"};
constexpr int BNaturalRow = 11;

// The root of a row as the user's chord names write it: B natural is "H"
// only where chord names are German.
QString RowName(int row)
{
    if (row == BNaturalRow && !ProgramUsesGermanChordNames())
        return QLatin1String(NoteNameBInternational);
    return QLatin1String(RowNames[row]);
}
// The first four columns enter chords, the column number being the chord type. The others take
// their action from GridSections.
constexpr const char *ColumnSuffixes[TSTYPlayerDialog::ChordColumns] = {"",   "m",  "7",   "o7", "j7",
                                                                        "m7", "+7", "sus", "9"};
// The order matters: a button's index is the number sent to RequestSection, and the first four
// form the exclusive group.
constexpr const char *SectionButtons[SectionButtonCount][2] = {
    {"MainABttn", "Main A"}, {"MainBBttn", "Main B"},      {"MainCBttn", "Main C"},     {"MainDBttn", "Main D"},
    {"BreakBttn", "Break"},  {"ShiftBttn", "Shift"},       {"IntroEndBttn", "I/E"},     {"StartBttn", "Start"},
    {"LoadBttn", "Load"},    {"BassOnOffBttn", "Bass"},    {"ChordOnOffBttn", "Chord"}, {"KeyStartBttn", "Key"},
    {"OctBttn", "oct"},      {"TransMinusBttn", "trans-"}, {"TransPlusBttn", "trans+"}};

// The grid's section buttons: row, column, the section jumped to, the one
// requested, the label shown.
struct TGridSection {
    int Row, Column, Jump, Request;
    const char *Label;
};
// Jump and Request differ for Break alone, which jumps to the break and requests Main A. A click
// in row 1, column 6 finds {1, 6, 5, 5}, shows "Main B" and selects section 5.
constexpr TGridSection GridSections[] = {
    {0, 5, 0, 0, "Intro A"},    {1, 5, 1, 1, "Main A"},       {2, 5, 2, 2, "Fill In AA"},
    {3, 5, 3, 3, "Ending A"},   {0, 6, 4, 4, "Intro B"},      {1, 6, 5, 5, "Main B"},
    {2, 6, 6, 6, "Fill In BB"}, {3, 6, 7, 7, "Ending B"},     {0, 7, 8, 8, "Intro C"},
    {1, 7, 9, 9, "Main C"},     {2, 7, 10, 10, "Fill In CC"}, {3, 7, 11, 11, "Ending C"},
    {1, 8, 13, 13, "Main D"},   {2, 8, 14, 14, "Fill In DD"}, {3, 8, SectionBreak, SectionMainA, "Break"}};

// The routing colours in the order channels take them.
const QColor RoutingColours[16] = {
    QColor(0xFF, 0xFF, 0x00), QColor(0x80, 0x80, 0x00), QColor(0x00, 0x00, 0xFF), QColor(0x00, 0x80, 0x00),
    QColor(0x00, 0xFF, 0x00), QColor(0xFF, 0x00, 0x00), QColor(0x80, 0x00, 0x00), QColor(0xC0, 0xC0, 0xC0),
    QColor(0x80, 0x80, 0x80), QColor(0x80, 0x00, 0x80), QColor(0xFF, 0x00, 0xFF), QColor(0x00, 0xFF, 0xFF),
    QColor(0xC0, 0xDC, 0xC0), QColor(0xA6, 0xCA, 0xF0), QColor(0x00, 0x00, 0x80), QColor(0x00, 0x00, 0x00)};

QPushButton *MakeButton(QWidget *parent, const char *name, const QString &text, QRect at, bool checkable = false,
                        bool small = false)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(at);
    // The font has to be set before the caption is measured below, or the stored width would be
    // that of the larger default font.
    if (small) {
        QFont f = b->font();
        f.setPointSize(SmallButtonPoints);
        b->setFont(f);
    }
    // The grid's buttons are small: they need their caption and a margin,
    // not the width Qt's style would give a dialog button.
    b->setProperty(CaptionWidthProperty, b->fontMetrics().horizontalAdvance(text) + ButtonCaptionMargin);
    b->setCheckable(checkable);
    // Clicks and the Tab key leave the keyboard focus where it is.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QLabel *MakeLabel(QWidget *parent, const char *name, QRect at)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(at);
    return l;
}

QString Decimal(double value, int places) { return QString::number(value, 'f', places); }

} // namespace

TSTYPlayerDialog::TSTYPlayerDialog(QWidget *parent, TStyleOutput &out) : QDialog(parent), FOut(out)
{
    FPlayer = std::make_unique<TStylePlayer>(FOut, FClock);
    // The callback touches no widget. It only posts an event, which Qt allows from another thread
    // and which customEvent handles later.
    FPlayer->SetOnEnded([this] { QCoreApplication::postEvent(this, new TStylePlayerMessage(StylePlayEndedCode)); });
    FormCreate();
}

// An end event still queued at this point is discarded by Qt together with its receiver.
TSTYPlayerDialog::~TSTYPlayerDialog()
{
    // The play thread ends before the window it reports to.
    FPlayer.reset();
}

// MakeRouting has to come before ShowChannelMap, which colours every entry of FShapes and would
// meet null pointers otherwise. The timer is only prepared here; PlayBttnClick starts it.
void TSTYPlayerDialog::FormCreate()
{
    setObjectName(QStringLiteral("STYPlayerDialog"));
    // The menu item's text without its dots.
    setWindowTitle(PlayerLang(PlayerMenuText).remove(QStringLiteral("...")));
    setFixedSize(ClientWidth, ClientHeight);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, PlayerWindowColour);
    setPalette(pal);
    setAutoFillBackground(true);
    MakeTopPanel();
    MakeSectionButtons();
    MakeChordGrid();
    MakeRouting();
    MakeReadouts();
    FDisplayTimer = new QTimer(this);
    FDisplayTimer->setInterval(DisplayIntervalMs);
    connect(FDisplayTimer, &QTimer::timeout, this, [this] { DisplayTimerTimer(); });
    ShowChannelMap();
}

void TSTYPlayerDialog::MakeTopPanel()
{
    auto *top = new QFrame(this);
    top->setObjectName(QStringLiteral("TopPanel"));
    top->setGeometry(0, 0, ClientWidth, 62);
    top->setFrameShape(QFrame::Box);
    // The selector by name keeps the border off the controls inside the panel.
    top->setStyleSheet(QStringLiteral("#TopPanel { border: 1px solid %1; }").arg(PlayerFrameColour.name()));
    // The frame sits at the window's corner, so its controls keep the window's coordinates.
    FPlayBttn = MakeButton(top, "PlayBttn", PlayerLang(PlayText), {8, 8, 92, 28});
    FStopBttn = MakeButton(top, "StopBttn", PlayerLang(StopText), {104, 8, 64, 28});
    FStopBttn->setToolTip(QStringLiteral("stop"));
    // Play and Stop are enabled in turn: PlayBttnClick and StopBttnClick each swap the pair.
    FStopBttn->setEnabled(false);
    FCloseBttn = MakeButton(top, "C2_SpeedBttn1", QStringLiteral("Close"), {172, 8, 64, 28});
    FRecordBttn = MakeButton(top, "RecordBttn", PlayerLang(RecordText), {244, 8, 84, 28}, true);
    FShowJumpBttn = MakeButton(top, "ShowJumpBttn", PlayerLang(JumpsText), {332, 8, 76, 28}, true);
    auto *tempoCaption = MakeLabel(top, "TempoCaption", {416, 12, 44, 20});
    tempoCaption->setText(PlayerLang(TempoText));
    FTempoScroll = new QSlider(Qt::Horizontal, top);
    FTempoScroll->setObjectName(QStringLiteral("TempoScroll"));
    FTempoScroll->setGeometry(462, 12, 150, 20);
    FTempoScroll->setRange(MinTempo, MaxTempo);
    FTempoScroll->setValue(DefaultTempo);
    FTempoLabel = MakeLabel(top, "TempoValueLabel", {616, 12, 36, 20});
    FTempoLabel->setText(QString::number(DefaultTempo));
    FCheckTreadBttn = MakeButton(top, "CheckTreadBttn", QStringLiteral("CheckTread"), {668, 8, 140, 28});
    // The signals are connected after the slider has its range and value, so setting it up does
    // not call TempoChanged.
    connect(FPlayBttn, &QPushButton::clicked, this, [this] { PlayBttnClick(); });
    connect(FStopBttn, &QPushButton::clicked, this, [this] { StopBttnClick(); });
    connect(FCloseBttn, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    // The toggled signal carries the new state and also fires when code changes the button, so the
    // player follows either way.
    connect(FRecordBttn, &QPushButton::toggled, this, [this](bool on) { RecordBttnClick(on); });
    connect(FShowJumpBttn, &QPushButton::toggled, this, [this](bool on) { ShowJumpBttnClick(on); });
    connect(FTempoScroll, &QSlider::valueChanged, this, [this](int v) { TempoChanged(v); });
    connect(FCheckTreadBttn, &QPushButton::clicked, this,
            [this] { FCheckTreadBttn->setText(QStringLiteral("CheckTread destroyed")); });
}

void TSTYPlayerDialog::MakeSectionButtons()
{
    FMainGroup = new QButtonGroup(this);
    FMainGroup->setExclusive(true);
    for (int i = 0; i < SectionButtonCount; ++i) {
        QPushButton *b = MakeButton(this, SectionButtons[i][0], QLatin1String(SectionButtons[i][1]),
                                    {8 + i * 54, 68, 50, 24}, i < MainButtonCount, true);
        if (i < MainButtonCount)
            FMainGroup->addButton(b, i);
        connect(b, &QPushButton::clicked, this, [this, i] { SectionRequest(i); });
    }
    // Checking a button from code does not emit clicked, so no section is requested here.
    FMainGroup->button(0)->setChecked(true);
}

void TSTYPlayerDialog::MakeChordGrid()
{
    FChordGroup = new QButtonGroup(this);
    // Chords and sections share one exclusive group, so one grid button at most is down at a time.
    FChordGroup->setExclusive(true);
    for (int row = 0; row < ChordRows; ++row)
        for (int column = 0; column < ChordColumns; ++column) {
            const QString text = RowName(row) + QLatin1String(ColumnSuffixes[column]);
            const QByteArray name = QStringLiteral("ChordBttn_%1_%2").arg(row).arg(column).toLatin1();
            QPushButton *b =
                MakeButton(this, name.constData(), text, {8 + column * 48, 100 + row * 24, 46, 22}, true, true);
            FChordGroup->addButton(b);
            // Stored row by row: the button for a row and column is at row * ChordColumns +
            // column.
            FChordButtons.push_back(b);
            connect(b, &QPushButton::clicked, this, [this, row, column] { ChordClick(row, column); });
        }
}

void TSTYPlayerDialog::MakeRouting()
{
    for (int i = 0; i < 24; ++i) {
        auto *shape = new QFrame(this);
        const bool source = i < FirstOutShape;
        // Outputs stand for channels 9 to 16 and line up with the source shapes of the same
        // number. For i = 18 the channel is 18 - 16 + 8 = 10, which gives "OutShape11", the
        // caption "Trk 11" and y = 100 + 10 * 18 = 280.
        const int channel = source ? i : i - FirstOutShape + 8;
        shape->setObjectName(source ? QStringLiteral("Shape%1").arg(i + 1)
                                    : QStringLiteral("OutShape%1").arg(channel + 1));
        shape->setGeometry(source ? 448 : 530, 100 + channel * 18, 72, 16);
        auto *label = new QLabel(QStringLiteral("Trk %1").arg(channel + 1), shape);
        label->setGeometry(4, 0, 64, 16);
        // Stored before SetShape is called, because SetShape looks the frame up in FShapes to
        // record its colour.
        FShapes[size_t(i)] = shape;
        SetShape(shape, Qt::white);
    }
    for (int i = 0; i < 8; ++i) {
        auto *check = new QCheckBox(this);
        check->setObjectName(QStringLiteral("Chn%1Check").arg(i + 9));
        check->setGeometry(606, 100 + (i + 8) * 18, 20, 16);
        check->setChecked(true);
        // The boxes only show a state, which SetSong sets; they let mouse clicks through and take
        // no focus.
        check->setAttribute(Qt::WA_TransparentForMouseEvents);
        check->setFocusPolicy(Qt::NoFocus);
        FChnChecks[size_t(i)] = check;
    }
    FShowListBox = new QListWidget(this);
    FShowListBox->setObjectName(QStringLiteral("ShowListBox"));
    FShowListBox->setGeometry(636, 100, 174, 432);
}

void TSTYPlayerDialog::MakeReadouts()
{
    FActPartLabel = MakeLabel(this, "ActPartLabel", {448, 396, 180, 18});
    FAbsTimeLabel = MakeLabel(this, "AbsTimeLabel", {8, 400, 420, 18});
    FBarPosLabel = MakeLabel(this, "BarPosLabel", {8, 420, 420, 18});
    FChangePosLabel = MakeLabel(this, "ChangePosLabel", {8, 440, 420, 18});
    FBarLengthmsekLabel = MakeLabel(this, "BarLengthmsekLabel", {8, 460, 620, 18});
}

void TSTYPlayerDialog::SetShape(QFrame *shape, const QColor &colour)
{
    // The colour is remembered by index so that ShapeColour can return it without reading the
    // style sheet. A frame not in FShapes is painted but not recorded.
    const int index = int(std::find(FShapes.begin(), FShapes.end(), shape) - FShapes.begin());
    if (index < int(FShapes.size()))
        FShapeColours[size_t(index)] = colour;
    // The caption turns white on dark colours. Yellow has a grey value of 215 and gets black text,
    // pure blue has 39 and gets white.
    const QColor text = qGray(colour.rgb()) < 128 ? Qt::white : Qt::black;
    shape->setStyleSheet(QStringLiteral("QFrame { background: %1; border: 1px solid %2; } QLabel { color: %3; border: "
                                        "none; background: transparent; }")
                             .arg(colour.name(), PlayerFrameColour.name(), text.name()));
}

QColor TSTYPlayerDialog::ShapeColour(int index) const { return FShapeColours[size_t(index)]; }

// The player works on the bytes made here, so later changes to the song are not heard until it is
// set again.
void TSTYPlayerDialog::SetSong(TTapeSong &song)
{
    TSaveSMFObject writer;
    writer.SetSong(&song);
    std::vector<uint8_t> bytes;
    {
        const TBytes file = writer.BuildFile(0, true);
        bytes.assign(file.begin(), file.end());
    }
    SetStyleBytes(std::move(bytes), song.TempoAtTick(0));
    for (int trackNr = 1; trackNr <= 16; ++trackNr) {
        const TTrackHeader *track = song.Track(trackNr);
        // MidiChannel counts from 0, so 8 to 15 are the channels 9 to 16 that have a box; channel
        // 8 goes to the first one. If several tracks share a channel, the last one decides. A
        // channel without a track keeps its box as it was.
        if (!track || track->IsUnusedSlot() || track->MidiChannel < 8 || track->MidiChannel > 15)
            continue;
        FChnChecks[size_t(track->MidiChannel - 8)]->setChecked((track->Condition & TrackSilencedMask) == 0);
    }
}

void TSTYPlayerDialog::SetStyleBytes(std::vector<uint8_t> bytes, int tempo)
{
    // Has to be read before the bytes are moved away. With empty bytes FLoaded is false, and
    // PlayBttnClick and SectionRequest then do nothing.
    FLoaded = !bytes.empty();
    FPlayer->Load(std::move(bytes));
    // The slider reaches the song's tempo when it lies beyond the slider's
    // own range, so that the player shows it as it is.
    FTempoScroll->setRange(std::min(std::max(tempo, 1), MinTempo), std::max(tempo, MaxTempo));
    FTempoScroll->setValue(tempo);
    // The slider only signals a change. A song at 101 loaded while the slider stands at 101 would
    // not reach the player without this call.
    FPlayer->SetTempo(tempo);
    ShowChannelMap();
}

bool TSTYPlayerDialog::RecordDown() const { return FRecordBttn->isChecked(); }

std::vector<std::string> TSTYPlayerDialog::ListLines() const
{
    std::vector<std::string> lines;
    for (int i = 0; i < FShowListBox->count(); ++i)
        lines.push_back(FShowListBox->item(i)->text().toStdString());
    return lines;
}

void TSTYPlayerDialog::PlayBttnClick()
{
    // A second Play while one is running is ignored until StopBttnClick clears FPlaying.
    if (!FLoaded || FPlaying)
        return;
    FStopBttn->setEnabled(true);
    FPlayBttn->setEnabled(false);
    // Forgets the section last shown, so that the display call below writes the section line again
    // even if the same section starts as in the run before.
    FLastVariation = FLastKind = 255;
    FPlayer->Play();
    FPlaying = true;
    ShowChannelMap();
    FDisplayTimer->start();
    // Fills the readouts at once instead of after the first 250 ms.
    DisplayTimerTimer();
}

// Serves both the Stop button and the end of play reported by customEvent. The FPlaying test keeps
// the player from being stopped twice, and the rest can be repeated. Recorded lines are put in the
// list here and nowhere else, after the player has been stopped, whereas jump lines also appear
// during play.
void TSTYPlayerDialog::StopBttnClick()
{
    FDisplayTimer->stop();
    if (FPlaying)
        FPlayer->Stop();
    FPlaying = false;
    FStopBttn->setEnabled(false);
    FPlayBttn->setEnabled(true);
    TakeJumpLines();
    for (const std::string &line : FPlayer->TakeRecordLines())
        FShowListBox->addItem(QString::fromStdString(line));
}

void TSTYPlayerDialog::customEvent(QEvent *event)
{
    if (event->type() != StylePlayerMessageType)
        return QDialog::customEvent(event);
    // The type test above makes the cast valid. Only the low 16 bits count, so a code of 65637 is
    // handled as 101. Codes other than the three below are ignored.
    const int code = static_cast<TStylePlayerMessage *>(event)->Code & 0xFFFF;
    if (code == 101 || code == 102 || code == StylePlayEndedCode)
        StopBttnClick();
}

void TSTYPlayerDialog::ChordClick(int row, int column)
{
    if (column < 4) {
        // "C7" and "Co7" only store their chord.
        if (row == 0 && (column == 2 || column == 3)) {
            // Goes to the player directly with the last argument false, where SetChord passes
            // true. The change position label is therefore left alone.
            FPlayer->SetChord(0, uint8_t(column), false);
            return;
        }
        SetChord(uint8_t(row), uint8_t(column));
        return;
    }
    // A click with no entry in the table, such as row 5, column 6, changes nothing in the player.
    for (const TGridSection &s : GridSections) {
        if (s.Row != row || s.Column != column)
            continue;
        FActPartLabel->setText(QLatin1String(s.Label));
        FPlayer->SelectSection(s.Jump, s.Request);
        ShowChannelMap();
        return;
    }
}

void TSTYPlayerDialog::SetChord(uint8_t root, uint8_t type)
{
    FPlayer->SetChord(root, type, true);
    const TStylePlayerView view = FPlayer->View();
    // The position within the bar: tick 2000 with bars of 1920 ticks gives 80. Without a bar
    // length it is 0, which also avoids a division by zero.
    const int position = view.BarLength > 0 ? view.NextDueTick % view.BarLength : 0;
    // Nanoseconds to milliseconds, the rest being dropped.
    const int64_t sinceStart = (FClock.NowNs() - view.StartStampNs) / 1'000'000;
    FChangePosLabel->setText(QString::number(position) + QStringLiteral("   ") + QString::number(sinceStart));
}

void TSTYPlayerDialog::SectionRequest(int request)
{
    if (!FLoaded)
        return;
    FPlayer->RequestSection(request);
    ShowChannelMap();
}

// Reached by the user's hand on the slider and also through SetStyleBytes when its value changes
// there.
void TSTYPlayerDialog::TempoChanged(int value)
{
    FTempoLabel->setText(QString::number(value));
    FPlayer->SetTempo(value);
}

void TSTYPlayerDialog::RecordBttnClick(bool down)
{
    // The list is shared with the jump lines, so letting go of Record removes those as well.
    if (!down)
        FShowListBox->clear();
    FPlayer->SetRecord(down);
}

void TSTYPlayerDialog::ShowJumpBttnClick(bool down)
{
    // Clears recorded lines too, since both kinds stand in the same list.
    if (!down)
        FShowListBox->clear();
    FPlayer->SetShowJumps(down);
}

// Runs on each display tick and once more on stop, which fetches lines that came after the last
// tick.
void TSTYPlayerDialog::TakeJumpLines()
{
    for (const std::string &line : FPlayer->TakeJumpLines())
        FShowListBox->addItem(QString::fromStdString(line));
}

void TSTYPlayerDialog::DisplayTimerTimer()
{
    const TStylePlayerView view = FPlayer->View();
    // The section line and the routing are rewritten only when the section changes. A move of the
    // tempo slider therefore shows at once in the tempo label and on the next tick in the bar
    // length line, but in the section line only at the next change.
    if (view.RequestVariation != FLastVariation || view.ShownKind != FLastKind) {
        FBarPosLabel->setText(QString::fromStdString(FPlayer->SectionLine()) + QStringLiteral(" Tempo:") +
                              QString::number(std::lround(view.Tempo)));
        ShowChannelMap();
        FLastVariation = view.RequestVariation;
        FLastKind = view.ShownKind;
    }
    FAbsTimeLabel->setText(QString::number(view.LastDueTick) + QLatin1Char(' ') + QString::number(view.NextDueTick));
    // Milliseconds per quarter note divided by the ticks in it. At tempo 100 with 96 ticks that is
    // 600 / 96 = 6.25, shown as 6, and its inverse 0.16 is shown as 0. The lower bound of 1 avoids
    // dividing by zero ticks.
    const double msPerTick = 60000.0 / view.Tempo / std::max(1, view.TicksPerQuarter);
    FBarLengthmsekLabel->setText(QStringLiteral("Tempo: ") + Decimal(view.Tempo, 2) + QStringLiteral(" MSTicker: ") +
                                 QString::number(std::lround(msPerTick)) + QStringLiteral(" TicksMS: ") +
                                 QString::number(std::lround(1.0 / msPerTick)));
    TakeJumpLines();
}

void TSTYPlayerDialog::ShowChannelMap()
{
    // All shapes go back to white first, so that channels no longer in use lose their colour.
    for (QFrame *shape : FShapes)
        SetShape(shape, Qt::white);
    const TStylePlayerView view = FPlayer->View();
    int next = 0;
    for (int channel = 0; channel < 16; ++channel) {
        const uint8_t part = view.ChannelMap[size_t(channel)];
        if (part == NoPart)
            continue;
        // Colours go by the order of the channels in use, not by channel number. If only channels
        // 3 and 5 are mapped, to parts 0 and 2, channel 3 and output 16 turn yellow, and channel 5
        // and output 18 take the second colour. When two channels share a part, the output shows
        // the colour of the later one.
        const QColor colour = RoutingColours[std::min(next++, 15)];
        SetShape(FShapes[size_t(channel)], colour);
        // The part has to be 0 to 7, as the outputs are entries 16 to 23.
        SetShape(FShapes[size_t(FirstOutShape + part)], colour);
    }
}
