/*
 * Asks for the start, count and options of an operation on bars or on a stretch of time, and turns
 * the answers into ticks. SetupForOperation must come first: it stores the song and the kind of
 * operation, and the kind then decides which fields and option boxes are shown, which settings are
 * read and how the range is computed. Bar kinds keep FStartBar and FStartTick in step through
 * ApplyStartBar, while time kinds work from a tick position. On OK the count is checked before the
 * options are stored. The caller gets the range from GetTickRange or, for a length in note values,
 * from GetLengthTicks.
 */
#include "actions/ui/TDeleteInsertBarsDlg.h"

#include "base/CheckedMath.h"
#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "base/Ticks.h"
#include "controls/C2_CaptionControls.h"
#include "controls/C2_ComboBox.h"
#include "controls/C2_Containers.h"
#include "controls/C2_PushButtons.h"
#include "controls/TQORMessageDlg.h"
#include "devices/ui/DeviceDlgCommon.h"
#include "song/TTapeSong.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include <algorithm>
#include <limits>

namespace {

constexpr int DeleteInsertBarsDlgFormWidth = 430;
constexpr int BoxGap = 6;
constexpr int MainHeight = 150;
constexpr int ButtonRow = 40;

constexpr int TextBarLabel = 8001;
constexpr int TextFromBarLabel = 8005;
constexpr int TextInsertAtLabel = 8024;
constexpr int TextLengthLabel = 8010;
constexpr int TextNoteValueLabel = 8901;
constexpr int TextNotWholeBars = 8025;
constexpr int TextNotWholeBarsEnd = 8026;
constexpr int TextSameMeter = 8027;
constexpr int TextMeterOk = 8028;
constexpr int TextWholeSong = 8029;
constexpr int TextNoCount = 8030;
constexpr int ErrorCaption = 1200;
constexpr int TextTriplet = 8046;
constexpr int TextQuarter = 8047;
constexpr int TextEighth = 8048;
constexpr int TextSixteenth = 8049;
constexpr int TextThirtySecond = 8900;
constexpr int TextMeterLabel = 8044;
// The form's own captions and the count checks.
constexpr int TextGlobalChange = 14400;
constexpr int TextLocalChange = 14401;
constexpr int TextNotesAndControllers = 14402;
constexpr int TextStaffSymbols = 14403;
constexpr int TextChordSymbols = 14404;
constexpr int TextLyrics = 14405;
constexpr int TextScoreSymbols = 14406;
constexpr int TextStaffTexts = 14407;
constexpr int TextAll = 14408;
constexpr int TextParts = 14409;
constexpr int TextKaraoke = 14410;
constexpr int TextMetaEvents = 14411;
constexpr int TextSysex = 14412;
// The event list's word for a controller, for one the device does not name.
constexpr int TextController = 6045;
// In a MIDI status byte the upper four bits give the message type and the lower four the channel,
// so 0xB0 to 0xBF are control changes.
constexpr int ControlChangeKind = 0xB0;
constexpr int MaxControllerNumber = 127;
constexpr int TextTempo = 14413;
constexpr int TextKeys = 14414;
constexpr int TextModeInsert = 14415;
constexpr int TextModeMix = 14416;
constexpr int TextModeOverwrite = 14417;
constexpr int TextLyricsAsVerse = 14418;
constexpr int TextNotes = 14419;
constexpr int TextVerses = 14420;
constexpr int TextBadLength = 14421;
constexpr int TextBadCount = 14422;
constexpr int TextTooManyCopies = 14423;

const QColor WholeSongBack{232, 140, 128};
const QColor LocalBack{180, 180, 180};
const QColor BoxFrame{160, 158, 148};
const QColor Bad{Qt::red};
const QColor Good{0, 128, 0};

// Title and count label by kind (index = kind).
constexpr std::array<int, 26> TitleText = {0,    8043, 8045, 8044, 8017, 8015, 8021, 8008, 8009,
                                           8011, 8013, 8020, 8019, 8023, 8034, 8035, 8032, 8033,
                                           8036, 8037, 8038, 8031, 8039, 8040, 8041, 8042};
// Must stay as long as TitleText, because SetOperationTexts checks the kind against the size of
// that table only and then indexes both.
constexpr std::array<int, 26> CountText = {0,    8937, 8007, 8006, 8018, 8016, 8022, 8937, 8007,
                                           8012, 8014, 8018, 8016, 8022, 8937, 8007, 8012, 8014,
                                           8018, 8016, 8022, 8937, 8007, 8018, 8016, 8022};

// The choices are the numbers 0 to 7, so the index of an item is also the number it shows.
constexpr int LyricChoiceCount = 8;

void SetColour(QWidget* w, const QColor& c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    // Without this a plain child widget does not paint its own background, and the palette colour
    // would not show.
    w->setAutoFillBackground(true);
    w->setPalette(p);
}

void SetTextColour(QLabel* l, const QColor& c)
{
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, c);
    l->setPalette(p);
}

TC2_CheckBox* MakeCheck(QWidget* parent, const char* name, const QString& caption, int x, int y, int w = 180)
{
    auto* c = new TC2_CheckBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->SetCaption(caption);
    c->setGeometry(x, y, w, 17);
    return c;
}

TC2_ComboBox* MakeCombo(QWidget* parent, const char* name, const QStringList& items, int x, int y, int w)
{
    auto* c = new TC2_ComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->SetItems(items);
    c->setGeometry(x, y, w, 21);
    return c;
}

TC2_QORGroupBox* MakeBox(QWidget* parent, const char* name, int height)
{
    auto* b = new TC2_QORGroupBox(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->SetBorderColor(BoxFrame);
    b->resize(DeleteInsertBarsDlgFormWidth - 16, height);
    // Boxes start hidden, and SetupForOperation shows those the kind needs. Later code asks
    // isHidden rather than isVisible, since a child of a dialog not yet on screen counts as not
    // visible even after it was switched on.
    b->hide();
    return b;
}

bool OneOf(uint8_t kind, std::initializer_list<int> kinds)
{
    for (int k : kinds)
        if (k == kind)
            return true;
    return false;
}

// The names of the controllers of one control-change status that the part
// uses from..to (song ticks), from the track's device; "Controller #n"
// where the device names none.
QString UsedControllerNames(const TPart& part, const TTrackHeader* track, int status, int32_t from, int32_t to)
{
    // One flag for each controller number, so a controller that occurs many times is named once
    // and the names come out in ascending order.
    std::array<bool, MaxControllerNumber + 1> used{};
    // Ticks inside the part count from its start: with PartStart 1920, song tick 3840 becomes
    // 1920. The 64-bit difference cannot overflow. The range takes in its first tick and leaves
    // out its last.
    const int64_t first = int64_t(from) - part.PartStart;
    const int64_t last = int64_t(to) - part.PartStart;
    for (const TMidiCounter& c : *part.Ctrls)
        if (c.Tick >= first && c.Tick < last)
            for (const TMidiMsg& m : c.Messages)
                if (m.Status == status)
                    used[std::size_t(m.Data1 & MaxControllerNumber)] = true;
    const TInstrLib* library = DeviceLibrary();
    QStringList names;
    for (int n = 0; n <= MaxControllerNumber; ++n) {
        if (!used[std::size_t(n)])
            continue;
        // Fresh for each number, so a failed lookup cannot show the name found for the one before.
        std::string name;
        if (track && track->Instrument && library &&
            library->GetControllerName(track->Instrument->DeviceName, uint8_t(n), name) && !name.empty())
            names << QString::fromStdString(name);
        else
            names << DevDlg::Text(TextController) + QStringLiteral(" #") + QString::number(n);
    }
    return names.join(QStringLiteral(", "));
}

// How the track's instrument resolves in the device library; a track
// without an instrument, or a program without a library, has no device.
TResolveResult ResolveTrackInstrument(const TTrackHeader* track, ResolvedInstrument& resolved)
{
    // The result is rrNoDevice if the track, its instrument or the library is missing, and
    // resolved is then left as the caller passed it.
    const TInstrLib* library = DeviceLibrary();
    if (!track || !track->Instrument || !library)
        return rrNoDevice;
    return TResolveResult(library->ResolveInstrDef(*track->Instrument, resolved));
}

// An instrument, drum set or wave found on its device is a MIDI instrument;
// the other results name a device, family or member the library lacks.
bool IsMidiInstrument(TResolveResult r) { return r < rrNoDevice; }

// The drum set of the track's instrument, nullptr when it does not resolve.
const TInstrFamily* DrumSetOf(const TTrackHeader* track)
{
    ResolvedInstrument resolved;
    return IsMidiInstrument(ResolveTrackInstrument(track, resolved)) ? resolved.Family : nullptr;
}

// Gives an empty text without a drum set or for a key the set does not hold, so callers can append
// the result untested.
QString DrumName(const TInstrFamily* drumSet, int key)
{
    const TInstrument* member = drumSet ? drumSet->FindByKey(uint8_t(key)) : nullptr;
    return member ? QString::fromStdString(member->Name) : QString();
}

} // namespace

QStringList TDeleteInsertBarsDlg::LyricChoices()
{
    QStringList items;
    for (int i = 0; i < LyricChoiceCount; ++i)
        items << QString::number(i);
    return items;
}

// Packs the meter with the numerator in the low byte and the denominator in the high byte. Items 0
// to 2 are 2/2 to 4/2, items 3 to 13 are 1/4 to 11/4, and from 14 on come the eighths, starting
// with 2/8. Item 5 gives 3 | (4 << 8), which is 3/4. An item outside the list gives 0, which
// OneBarOfChoice takes as no meter.
uint16_t TDeleteInsertBarsDlg::MeterOfItem(int item)
{
    if (item < 0 || item >= MeterItems)
        return 0;
    if (item <= 2)
        return uint16_t((item + 2) | (2 << 8));
    if (item <= 13)
        return uint16_t((item - 2) | (4 << 8));
    return uint16_t((item - 12) | (8 << 8));
}

// Searches through MeterOfItem, so the two stay inverse when the list changes. A meter the list
// lacks, such as 12/4, gives -1, and GetTickRange answers that with a start of -1 for the kinds
// that need a meter.
int TDeleteInsertBarsDlg::ItemOfMeter(uint16_t meter)
{
    for (int i = 0; i < MeterItems; ++i)
        if (MeterOfItem(i) == meter)
            return i;
    return -1;
}

// Only builds the controls. What they show and where the boxes and buttons lie is settled in
// SetupForOperation.
TDeleteInsertBarsDlg::TDeleteInsertBarsDlg(QWidget* owner, TConfigFile* store) : TC2_CheckedDialog(owner), FStore(store)
{
    setObjectName(QStringLiteral("DeleteInsertBarsDlg"));
    SetColour(this, DevDlg::WindowBack);
    BuildControls();
}

TConfigFile& TDeleteInsertBarsDlg::Store() const
{
    // Stands in when the dialog got no store and the program settings are not open. It is shared
    // by the dialogs that need it.
    static TConfigFile none("", ProgramSettingsVersion);
    if (FStore)
        return *FStore;
    return ProgramSettings ? *ProgramSettings : none;
}

// Creates the controls for all kinds at once, so that setting up an operation only has to show,
// hide and fill them. The connections come last, so the start values given here do not run the
// checks.
void TDeleteInsertBarsDlg::BuildControls()
{
    MainPanel = new QWidget(this);
    MainPanel->setObjectName(QStringLiteral("MainPanel"));
    MainPanel->setGeometry(8, 8, DeleteInsertBarsDlgFormWidth - 16, MainHeight);
    // Form captions, as the form holds them.
    Global_Text = DevDlg::MakeLabel(MainPanel, DevDlg::Text(TextGlobalChange), QRect(10, 6, 380, 16));
    // Shares its place with Global_Text; SetupForOperation shows one of the two.
    Local_Text = DevDlg::MakeLabel(MainPanel, DevDlg::Text(TextLocalChange), QRect(10, 6, 380, 16));
    VorTaktLabel = DevDlg::MakeLabel(MainPanel, QString(), QRect(10, 32, 150, 16));
    TaktNrLabel = DevDlg::MakeLabel(MainPanel, QString(), QRect(170, 32, 120, 16));
    TaktNrLabel->setObjectName(QStringLiteral("TaktNrLabel"));
    QFont bold = TaktNrLabel->font();
    bold.setBold(true);
    TaktNrLabel->setFont(bold);
    // Lies over TaktNrLabel: bar kinds show this edit, time kinds show the label with a position
    // that cannot be edited.
    TaktNrEdit = new QLineEdit(MainPanel);
    TaktNrEdit->setObjectName(QStringLiteral("TaktNrEdit"));
    TaktNrEdit->setGeometry(170, 30, 60, 21);
    TaktNrEdit->setFont(bold);
    InsertLabel = DevDlg::MakeLabel(MainPanel, QString(), QRect(10, 58, 150, 16));
    nTakteEdit = new QLineEdit(QStringLiteral("2"), MainPanel);
    nTakteEdit->setObjectName(QStringLiteral("nTakteEdit"));
    nTakteEdit->setGeometry(170, 56, 60, 21);
    TaktartLabel = DevDlg::MakeLabel(MainPanel, QString(), QRect(10, 86, 150, 16));
    QStringList meters;
    // Splits the packed meter again: 0x0403 reads as 3/4.
    for (int i = 0; i < MeterItems; ++i)
        meters << QStringLiteral("%1/%2").arg(MeterOfItem(i) & 0xFF).arg(MeterOfItem(i) >> 8);
    TaktArtComboBox = MakeCombo(MainPanel, "TaktArtComboBox", meters, 170, 84, 120);
    SongChangeCheckBox = MakeCheck(MainPanel, "SongChangeCheckBox", DevDlg::Text(TextWholeSong), 10, 110, 300);
    InfoPanel = DevDlg::MakeLabel(MainPanel, QString(), QRect(10, 130, 390, 16));
    InfoPanel->setObjectName(QStringLiteral("InfoPanel"));

    ScoreOptionBox = MakeBox(this, "ScoreOptionBox", 112);
    Score_CopyMidi = MakeCheck(ScoreOptionBox, "Score_CopyMidi", DevDlg::Text(TextNotesAndControllers), 10, 10);
    Score_CopySymbol = MakeCheck(ScoreOptionBox, "Score_CopySymbol", DevDlg::Text(TextStaffSymbols), 10, 30);
    Score_CopyChord = MakeCheck(ScoreOptionBox, "Score_CopyChord", DevDlg::Text(TextChordSymbols), 10, 50);
    Score_CopyLyric = MakeCheck(ScoreOptionBox, "Score_CopyLyric", DevDlg::Text(TextLyrics), 10, 70);
    Score_CopyLyricBox = MakeCombo(ScoreOptionBox, "Score_CopyLyricBox", LyricChoices(), 200, 68, 80);
    Score_CopyGlobal = MakeCheck(ScoreOptionBox, "Score_CopyGlobal", DevDlg::Text(TextScoreSymbols), 200, 10);
    Score_CopyFreeText = MakeCheck(ScoreOptionBox, "Score_CopyFreeText", DevDlg::Text(TextStaffTexts), 200, 30);
    Score_SetAllBttn = new TC2_TextBttn(DevDlg::Text(TextAll), ScoreOptionBox);
    Score_SetAllBttn->setGeometry(320, 80, 75, 25);
    Score_SetAllBttn->setObjectName(QStringLiteral("Score_SetAllBttn"));

    SequenzerOptionBox = MakeBox(this, "SequenzerOptionBox", 112);
    Seq_CopyPart = MakeCheck(SequenzerOptionBox, "Seq_CopyPart", DevDlg::Text(TextParts), 10, 10);
    Seq_CopyKaraoke = MakeCheck(SequenzerOptionBox, "Seq_CopyKaraoke", DevDlg::Text(TextKaraoke), 10, 30);
    Seq_CopyLyricBox = MakeCombo(SequenzerOptionBox, "Seq_CopyLyricBox", LyricChoices(), 200, 28, 80);
    Seq_CopyChord = MakeCheck(SequenzerOptionBox, "Seq_CopyChord", DevDlg::Text(TextChordSymbols), 10, 50);
    Seq_CopyMeta = MakeCheck(SequenzerOptionBox, "Seq_CopyMeta", DevDlg::Text(TextMetaEvents), 10, 70);
    Seq_CopySysex = MakeCheck(SequenzerOptionBox, "Seq_CopySysex", DevDlg::Text(TextSysex), 10, 90);
    Seq_CopyTempo = MakeCheck(SequenzerOptionBox, "Seq_CopyTempo", DevDlg::Text(TextTempo), 200, 50);
    // Ends before the "All" button below its right end.
    Seq_CopyKey = MakeCheck(SequenzerOptionBox, "Seq_CopyKey", DevDlg::Text(TextKeys), 200, 70, 115);
    Seq_SetAllBttn = new TC2_TextBttn(DevDlg::Text(TextAll), SequenzerOptionBox);
    Seq_SetAllBttn->setGeometry(320, 80, 75, 25);
    Seq_SetAllBttn->setObjectName(QStringLiteral("Seq_SetAllBttn"));

    InsertOptionBox = MakeBox(this, "InsertOptionBox", 90);
    auto radio = [&](const char* name, const QString& text, int y) {
        auto* r = new TC2_RadioBttn(InsertOptionBox);
        r->setObjectName(QString::fromLatin1(name));
        r->SetCaption(text);
        r->SetGroupIndex(1);
        r->setGeometry(10, y, 200, 17);
        return r;
    };
    Ins_Mode1Bttn = radio("Ins_Mode1Bttn", DevDlg::Text(TextModeInsert), 10);
    Ins_Mode2Bttn = radio("Ins_Mode2Bttn", DevDlg::Text(TextModeMix), 30);
    Ins_Mode3Bttn = radio("Ins_Mode3Bttn", DevDlg::Text(TextModeOverwrite), 50);
    Ins_ModeLyricsCheck = MakeCheck(InsertOptionBox, "Ins_ModeLyricsCheck", DevDlg::Text(TextLyricsAsVerse), 220, 10);
    Ins_ModeLyricsCombo = MakeCombo(InsertOptionBox, "Ins_ModeLyricsCombo", LyricChoices(), 220, 32, 80);

    PartOptionBox = MakeBox(this, "PartOptionBox", 170);
    Part_NoteCheck = MakeCheck(PartOptionBox, "Part_NoteCheck", DevDlg::Text(TextNotes), 10, 10, 120);
    Part_SysexCheck = MakeCheck(PartOptionBox, "Part_SysexCheck", DevDlg::Text(TextSysex), 140, 10, 120);
    Part_StrophenCheck = MakeCheck(PartOptionBox, "Part_StrophenCheck", DevDlg::Text(TextVerses), 270, 10, 130);
    Part_CtrlListBox = new QListWidget(PartOptionBox);
    Part_CtrlListBox->setObjectName(QStringLiteral("Part_CtrlListBox"));
    Part_CtrlListBox->setGeometry(10, 34, 190, 126);
    Part_DrumKeyListBox = new QListWidget(PartOptionBox);
    Part_DrumKeyListBox->setObjectName(QStringLiteral("Part_DrumKeyListBox"));
    Part_DrumKeyListBox->setGeometry(208, 34, 190, 126);

    // Created at 0,0 because the final place depends on the boxes shown; PlaceBoxes moves them.
    OkBtn = DevDlg::MakeButton(this, DevDlg::TextOk, 0, 0, DevDlg::mrOk);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    OkBtn->setDefault(true);
    CancelBtn = DevDlg::MakeButton(this, DevDlg::TextCancel, 0, 0, DevDlg::mrAbort);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    HelpBtn = DevDlg::MakeButton(this, DevDlg::TextHelp, 0, 0, 0);
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));

    connect(HelpBtn, &TC2_TextBttn::OnClick, this, &TDeleteInsertBarsDlg::HelpBtnClick);
    // textChanged also fires when the code sets the text, so a count trimmed in ApplyStartBar or
    // preset in SetupForOperation is checked too.
    connect(nTakteEdit, &QLineEdit::textChanged, this, [this] { CheckTimeSignature(); });
    // textEdited fires for typing only, so the setText calls of this class do not come back here
    // as a new start bar.
    connect(TaktNrEdit, &QLineEdit::textEdited, this, [this] { StartBarTyped(); });
    // Replaces what was typed by the bar really taken: 99 in a song that allows bar 40 at most
    // turns into 40, and letters turn back into the last bar taken.
    connect(TaktNrEdit, &QLineEdit::editingFinished, this,
            [this] { TaktNrEdit->setText(QString::number(FStartBar)); });
    // Time kinds fill this box with note values, and FMeterIndex then holds a note value item.
    // That does no harm, since it is read as a meter only for kinds that choose one.
    connect(TaktArtComboBox, &TC2_ComboBox::OnChange, this, [this] {
        FMeterIndex = TaktArtComboBox->ItemIndex();
        CheckTimeSignature();
    });
    connect(SongChangeCheckBox, &TC2_CheckBox::OnChange, this, [this] { CheckTimeSignature(); });
    connect(Score_CopyLyric, &TC2_CheckBox::OnChange, this,
            [this] { Score_CopyLyricBox->SetEnabled(Score_CopyLyric->Checked()); });
    connect(Ins_ModeLyricsCheck, &TC2_CheckBox::OnChange, this,
            [this] { Ins_ModeLyricsCombo->SetEnabled(Ins_ModeLyricsCheck->Checked()); });
    connect(Score_SetAllBttn, &TC2_TextBttn::OnClick, this, [this] {
        // The first box decides for the whole group: if it is off, all are switched on, otherwise
        // all are switched off, whatever the others show.
        const bool to = !Score_CopyMidi->Checked();
        for (TC2_CheckBox* c :
             {Score_CopyMidi, Score_CopySymbol, Score_CopyChord, Score_CopyLyric, Score_CopyGlobal, Score_CopyFreeText})
            c->SetChecked(to);
        if (to)
            Score_CopyLyricBox->SetItemIndex(0);
        Score_CopyLyricBox->SetEnabled(Score_CopyLyric->Checked());
    });
    connect(Seq_SetAllBttn, &TC2_TextBttn::OnClick, this, [this] {
        const bool to = !Seq_CopyPart->Checked();
        for (TC2_CheckBox* c : {Seq_CopyPart, Seq_CopyKaraoke, Seq_CopyChord, Seq_CopyMeta, Seq_CopyTempo, Seq_CopyKey})
            c->SetChecked(to);
    });
}

// The kinds that move time instead of bars. For them the start is a tick, the count is multiplied
// by a note value, and the range comes from GetLengthTicks rather than GetTickRange.
bool TDeleteInsertBarsDlg::IsTimeKind() const
{
    return OneOf(FKind, {okInsertPartTime, okRemovePartTime, okInsertTime, okRemoveTime});
}

// These kinds need bars that are already there, so LastStartBar does not let them start just
// behind the end.
bool TDeleteInsertBarsDlg::TakesExistingBars() const
{
    return OneOf(FKind, {okDeleteBars, okCopyBars, okCutBars, okDeletePartBars, okCopyPartBars, okCutPartBars,
                         okDeleteScoreBars, okCopyScore, okCutScore, okDeleteSongScore, okCopySongScore,
                         okCutSongScore});
}

// StartTaktNr counts from 0 and the dialog from 1: a part with StartTaktNr 4 begins at bar 5.
// Outside the part kinds the first bar is 1.
int32_t TDeleteInsertBarsDlg::FirstStartBar() const
{
    return FPart && IsPartKind() ? FPart->StartTaktNr + 1 : 1;
}

// The last bar of the part or the song; the kinds that add bars may also
// start at the bar just after it.  A song without parts has no end yet: only
// what takes bars is held to its first bar.
int32_t TDeleteInsertBarsDlg::LastStartBar() const
{
    const int32_t after = TakesExistingBars() ? 0 : 1;
    // A part with StartTaktNr 4 and TaktNum 8 covers bars 5 to 12. Kinds that add bars may
    // therefore start at 13, the others at 12.
    if (FPart && IsPartKind())
        return FPart->StartTaktNr + FPart->TaktNum + after;
    const int32_t end = FSong ? FSong->GetSongEnd() : NoSongEnd;
    if (end == NoSongEnd)
        return TakesExistingBars() ? 1 : std::numeric_limits<int32_t>::max();
    // The end tick belongs to the next bar, so the tick before it is looked up. With bars of 384
    // ticks and an end of 1536, tick 1535 lies in bar 4, while 1536 would give 5. The max keeps an
    // end of 0 from becoming a negative tick.
    return CheckedAdd(FSong->TaktArtList->TickToBar(std::max(int32_t(0), end - 1)), after);
}

// Moves the start to the nearest bar allowed and updates what hangs on it: the tick, the label,
// the meter shown and, for a part, the count. FSong must be set, which both callers check
// beforehand.
void TDeleteInsertBarsDlg::ApplyStartBar(int32_t bar)
{
    TTaktArtListe& meters = *FSong->TaktArtList;
    // std::clamp needs an upper limit no smaller than the lower one. The inner max ensures that
    // for a part without bars, where the last bar comes out before the first.
    bar = std::clamp(bar, FirstStartBar(), std::max(FirstStartBar(), LastStartBar()));
    if (FPart && IsPartKind()) {
        const int32_t partEnd = FPart->StartTaktNr + FPart->TaktNum;
        // Trims the count to the bars left in the part. In a part that ends at bar 12, start 10
        // with count 5 would reach bar 14, so the count becomes 3. It does not drop below 1, and
        // it does not grow back when the start moves forward again.
        if (bar + Count() - 1 > partEnd)
            nTakteEdit->setText(QString::number(std::max(int32_t(1), partEnd - bar + 1)));
    }
    FStartBar = bar;
    // Bar 1 starts at tick 0 by definition; the meter list is asked only for later bars.
    FStartTick = bar <= 1 ? 0 : meters.BarToTick(bar);
    TaktNrLabel->setText(QString::number(bar));
    uint16_t meter = DefaultMeter;
    int32_t tick = 0;
    meters.GetBarMeterAndTick(bar, meter, tick);
    // Preselects the meter that holds at the start bar. It becomes -1 if the list does not offer
    // that meter.
    FMeterIndex = ItemOfMeter(meter);
    TaktArtComboBox->SetItemIndex(FMeterIndex);
}

// Taken as typed while it is a number (kept within reach); what is left
// when the edit is left shows the bar taken.
void TDeleteInsertBarsDlg::StartBarTyped()
{
    bool ok = false;
    const int32_t bar = TaktNrEdit->text().trimmed().toInt(&ok);
    // An empty or half-typed text leaves the last bar in force. For time kinds the start is a tick
    // and must not be replaced by a bar.
    if (!ok || !FSong || IsTimeKind())
        return;
    ApplyStartBar(bar);
    // The change of the whole song is offered only from bar 1, so the box has to follow the start
    // as it is typed.
    SongChangeCheckBox->setVisible(FKind == okTimeSignature && FStartBar == 1);
    CheckTimeSignature();
}

// Here the start is held within the part and the count is trimmed to it. The time kinds for parts
// are not among them, as they are bounded by ticks in SetupForOperation.
bool TDeleteInsertBarsDlg::IsPartKind() const
{
    return OneOf(FKind, {okInsertPartBars, okDeletePartBars, okCopyPartBars, okCutPartBars, okPastePartBars});
}

// In this file it only picks the panel colour and the headline; the range does not depend on it.
bool TDeleteInsertBarsDlg::IsWholeSongKind() const
{
    return OneOf(FKind, {1, 2, 3, 4, 5, 6, 16, 17, 21, 22, 23, 24, 25});
}

// Prepares the dialog for one operation and has to run before it is shown. A negative
// selectionStart means that there is no selection, and the play position is used instead. The
// order matters: the kind must be stored before the start is computed, the boxes must be switched
// before ReadOptions and PlaceBoxes ask which are hidden, and FillPartLists needs the finished
// start and count. Without a song the controls stay as they are.
void TDeleteInsertBarsDlg::SetupForOperation(TTapeSong* song, int32_t playPosition, uint8_t kind, int trackIndex,
                                             TPart* part, int32_t selectionEnd, int32_t selectionStart)
{
    FSong = song;
    FKind = kind;
    FPart = part;
    FTrackIndex = trackIndex;
    if (!song)
        return;
    TTaktArtListe& meters = *song->TaktArtList;
    const int32_t from = selectionStart < 0 ? playPosition : selectionStart;
    if (IsTimeKind()) {
        FStartTick = from;
        FEndTick = selectionEnd;
        if (part) {
            // Cuts the range to the part: a selection from 480 to 4800 in a part from 960 to 3840
            // becomes 960 to 3840. When start and end coincide, the end is left alone so that the
            // range stays empty.
            FStartTick = std::max(FStartTick, part->PartStart);
            if (FStartTick != FEndTick)
                FEndTick = std::min(FEndTick, part->PartEnd);
        }
        TaktNrLabel->setText(QString::fromStdString(meters.TickToBarBeatText(FStartTick)));
        const int item = GetSetting(Store(), Setting::TimeShiftNoteValue);
        // Replaces the meters by note values. The order must match the cases of NoteValueTicks,
        // because only the index is stored and passed on.
        TaktArtComboBox->SetItems(
            {DevDlg::Text(TextQuarter), DevDlg::Text(TextQuarter) + QLatin1Char(' ') + DevDlg::Text(TextTriplet),
             DevDlg::Text(TextEighth), DevDlg::Text(TextEighth) + QLatin1Char(' ') + DevDlg::Text(TextTriplet),
             DevDlg::Text(TextSixteenth), DevDlg::Text(TextThirtySecond), QStringLiteral("Ticker")});
        // A stored index outside the list falls back to item 1, the quarter triplet.
        TaktArtComboBox->SetItemIndex(item >= 0 && item < NoteValueItems ? item : 1);
        nTakteEdit->setText(QString::number(GetSetting(Store(), Setting::TimeShiftCount)));
    } else {
        int32_t bar = 1;
        // Only the bar number it delivers is used here; ApplyStartBar then works out the tick
        // itself. A negative position counts as tick 0.
        meters.RoundTickToGrid(std::max(int32_t(0), from), false, bar);
        ApplyStartBar(bar);
        TaktNrEdit->setText(QString::number(FStartBar));
    }
    TaktNrLabel->setVisible(IsTimeKind());
    TaktNrEdit->setVisible(!IsTimeKind());
    // For the paste kinds the count means copies, so it starts at 1 instead of the 2 given for
    // bars in BuildControls.
    if (OneOf(kind, {okPasteBars, okPastePartBars, okPasteScore, okPasteSongScore}))
        nTakteEdit->setText(QStringLiteral("1"));
    const bool meterChoice = OneOf(kind, {okInsertBars, okTimeSignature, okInsertSongBarsScore}) || IsTimeKind();
    TaktartLabel->setVisible(meterChoice);
    TaktArtComboBox->setVisible(meterChoice);
    // Has to come after ApplyStartBar, which settles FStartBar.
    SongChangeCheckBox->setVisible(kind == okTimeSignature && FStartBar == 1);
    InfoPanel->setVisible(kind == okTimeSignature);
    ScoreOptionBox->setVisible(OneOf(kind, {okCopyScore, okCutScore, okCopySongScore, okCutSongScore}));
    SequenzerOptionBox->setVisible(OneOf(kind, {okCopyBars, okCutBars}));
    InsertOptionBox->setVisible(
        OneOf(kind, {okPasteBars, okPastePartBars, okInsertScoreBars, okPasteScore, okPasteSongScore}));
    // The lists need a part and a track to read from, so the box stays away if either is missing.
    PartOptionBox->setVisible(OneOf(kind, {okCopyPartBars, okCutPartBars}) && part && trackIndex >= 0);
    const bool whole = IsWholeSongKind();
    SetColour(MainPanel, whole ? WholeSongBack : LocalBack);
    Global_Text->setVisible(whole);
    Local_Text->setVisible(!whole);
    Score_CopyGlobal->SetEnabled(!OneOf(kind, {okCopyScore, okCutScore}));
    ReadOptions();
    // Reading the events of the part is worth it only when the lists are shown.
    if (!PartOptionBox->isHidden())
        FillPartLists();
    PlaceBoxes();
    SetOperationTexts();
    CheckTimeSignature();
}

void TDeleteInsertBarsDlg::SetOperationTexts()
{
    // A kind beyond the table, or one with entry 0, keeps the former title and count label.
    if (FKind < TitleText.size() && TitleText[FKind] != 0) {
        setWindowTitle(DevDlg::Text(TitleText[FKind]));
        InsertLabel->setText(DevDlg::Label(CountText[FKind]));
    }
    // Starts from the plain bar label. The kinds that insert, paste or work in time replace it,
    // since the number then means a starting point, a target or a length.
    int label = TextBarLabel;
    if (OneOf(FKind, {okInsertBars, okInsertPartBars, okInsertScoreBars}))
        label = TextFromBarLabel;
    else if (OneOf(FKind, {okPasteBars, okPastePartBars, okPasteScore, okPasteSongScore}))
        label = TextInsertAtLabel;
    else if (IsTimeKind())
        label = TextLengthLabel;
    VorTaktLabel->setText(DevDlg::Label(label));
    TaktartLabel->setText(IsTimeKind() ? DevDlg::Label(TextNoteValueLabel) : DevDlg::Label(TextMeterLabel));
}

// Stacks the shown boxes under the main panel, puts the buttons below them and fits the height.
// Hidden boxes take no room, so it must run again whenever a box is shown or hidden.
void TDeleteInsertBarsDlg::PlaceBoxes()
{
    // QRect::bottom is the last row inside the panel, hence the 1: 8 + 150 + 6 = 164. With the
    // part box of height 170, y grows to 340 and the form to 380; with no box the form is 204
    // high.
    int y = MainPanel->geometry().bottom() + 1 + BoxGap;
    for (TC2_QORGroupBox* box : {ScoreOptionBox, SequenzerOptionBox, InsertOptionBox, PartOptionBox})
        if (!box->isHidden()) {
            box->move(8, y);
            y += box->height() + BoxGap;
        }
    OkBtn->move(DeleteInsertBarsDlgFormWidth - 3 * 85 - 8, y + 4);
    CancelBtn->move(DeleteInsertBarsDlgFormWidth - 2 * 85 - 8, y + 4);
    HelpBtn->move(DeleteInsertBarsDlgFormWidth - 85 - 8, y + 4);
    setFixedSize(DeleteInsertBarsDlgFormWidth, y + ButtonRow);
}

// Text that is no number, or one too large for int, counts as 0. CountRefused and
// CheckTimeSignature then turn it down like any count below 1.
int32_t TDeleteInsertBarsDlg::Count() const
{
    bool ok = false;
    const int32_t n = nTakteEdit->text().trimmed().toInt(&ok);
    return ok ? n : 0;
}

// Length in ticks of one bar of the chosen meter, or 0 when none is chosen. With 96 ticks per
// quarter a whole note has 384, so 3/4 gives 384 / 4 * 3 = 288, and 6/8 gives 384 / 8 * 6 = 288 as
// well. Without a song 96 is assumed.
int32_t TDeleteInsertBarsDlg::OneBarOfChoice() const
{
    const uint16_t meter = MeterOfItem(FMeterIndex);
    if (meter == 0)
        return 0;
    const int32_t whole = 4 * (FSong ? FSong->ppQTickerRes : 96);
    return whole / (meter >> 8) * (meter & 0xFF);
}

// With 96 ticks per quarter the items give 96, 64, 48, 32, 24, 12 and 1. Whole-number division
// drops fractions. An index without a case, such as -1 for no selection, counts as single ticks.
int32_t TDeleteInsertBarsDlg::NoteValueTicks(int item) const
{
    const int32_t q = FSong ? FSong->ppQTickerRes : 96;
    switch (item) {
    case 0: return q;
    case 1: return q * 2 / 3;
    case 2: return q / 2;
    case 3: return q / 3;
    case 4: return q / 4;
    case 5: return q / 8;
    default: return 1;
    }
}

// Writes the range of the bar kinds into the arguments. Without a song, and for the kinds not
// listed in the switch, they are left untouched, and not each kind fills all of them, so callers
// must set start values. The count comes straight from the edit and has to be checked by
// CountRefused first.
void TDeleteInsertBarsDlg::GetTickRange(int32_t& start, int32_t& length, uint16_t& meter, int32_t& count,
                                        int32_t& startBar) const
{
    if (!FSong)
        return;
    TTaktArtListe& meters = *FSong->TaktArtList;
    auto barTick = [&](int32_t bar) { return bar <= 1 ? 0 : meters.BarToTick(bar); };
    const int32_t n = Count();
    switch (FKind) {
    case okInsertBars:
    case okTimeSignature:
    case okInsertSongBarsScore: {
        if (FMeterIndex < 0) {
            // A negative start tells the caller that no meter is chosen; the other values are not
            // filled then.
            start = -1;
            return;
        }
        meter = MeterOfItem(FMeterIndex);
        // NoTick as length and count marks a change of the whole song. A hidden box is ignored
        // even if it is still checked from an earlier start at bar 1.
        if (FKind == okTimeSignature && !SongChangeCheckBox->isHidden() && SongChangeCheckBox->Checked()) {
            start = 0;
            length = NoTick;
            count = NoTick;
            startBar = 1;
            return;
        }
        startBar = FStartBar;
        start = FStartTick;
        count = n;
        const int64_t bar = OneBarOfChoice();
        if (FKind == okTimeSignature) {
            // The count typed means bars in the present meters, and the count returned means bars
            // in the new one. Four bars of 4/4 at 96 ticks per quarter span 1536 ticks, which
            // makes 8 bars of 2/4 at 192 each.
            length = CheckedSub(barTick(CheckedAdd(FStartBar, n)), start);
            count = bar > 0 ? int32_t(length / bar) : 0;
        } else {
            // Inserted bars do not exist yet, so their length comes from the chosen meter: 2 bars
            // of 3/4 at 96 ticks per quarter make 576.
            length = CheckedMul(n, int32_t(bar));
        }
        return;
    }
    case okPasteBars:
    case okPasteScore:
    case okPasteSongScore:
    case okPastePartBars:
        startBar = FStartBar;
        start = FStartTick;
        // The length here is 0 because the pasted material brings its own; count tells how many
        // copies are wanted.
        length = 0;
        count = n;
        return;
    case okInsertPartBars:
    case okDeletePartBars:
    case okCopyPartBars:
    case okCutPartBars:
        startBar = FStartBar;
        start = FStartTick;
        count = n;
        // Takes the start bar as the measure for all n bars: 3 bars from a 4/4 bar at 96 ticks per
        // quarter give 3 * 384 = 1152.
        length = CheckedMul(n, meters.GetBarLengthTicks(FStartBar));
        return;
    case okDeleteBars:
    case okCopyBars:
    case okCutBars:
    case okInsertScoreBars:
    case okDeleteScoreBars:
    case okCopyScore:
    case okCutScore:
    case okDeleteSongScore:
    case okCopySongScore:
    case okCutSongScore:
        startBar = FStartBar;
        start = FStartTick;
        count = n;
        // Measured between the start ticks of two bars, so meter changes in between are included:
        // a 4/4 bar followed by a 3/4 bar gives 384 + 288 = 672 at 96 ticks per quarter.
        length = CheckedSub(barTick(CheckedAdd(FStartBar, n)), start);
        return;
    default: return;
    }
}

// The counterpart of GetTickRange for the time kinds: three eighths at 96 ticks per quarter give 3
// * 48 = 144. It also stores the note value and the count, which SetupForOperation offers again
// next time, so it should be called once the dialog is confirmed.
void TDeleteInsertBarsDlg::GetLengthTicks(int32_t& start, int32_t& length)
{
    const int item = TaktArtComboBox->ItemIndex();
    const int32_t n = Count();
    length = CheckedMul(n, NoteValueTicks(item));
    Store().SetInteger(Setting::TimeShiftNoteValue.Id, item);
    Store().SetInteger(Setting::TimeShiftCount.Id, n);
    start = FStartTick;
}

// Tells at once whether the meter change is possible and switches OK to match. The order of the
// tests counts: an invalid count comes first, the change of the whole song needs no fit, and the
// meter is compared only once the bars fit. Other kinds leave OK enabled and rely on CountRefused.
void TDeleteInsertBarsDlg::CheckTimeSignature()
{
    if (FKind != okTimeSignature || !FSong)
        return;
    // Message, colour and OK button are set together, so that they cannot contradict each other.
    auto show = [&](const QString& text, const QColor& colour, bool ok) {
        InfoPanel->setText(text);
        SetTextColour(InfoPanel, colour);
        OkBtn->setEnabled(ok);
    };
    const int32_t n = Count();
    if (n < 1) {
        show(DevDlg::Text(TextNoCount), Bad, false);
        return;
    }
    if (!SongChangeCheckBox->isHidden() && SongChangeCheckBox->Checked()) {
        show(DevDlg::Text(TextWholeSong), Good, true);
        return;
    }
    TTaktArtListe& meters = *FSong->TaktArtList;
    const int32_t start = FStartTick;
    // The first tick after the n bars, measured in the meters the song has now.
    const int32_t end = meters.BarToTick(CheckedAdd(FStartBar, n));
    const int32_t bar = OneBarOfChoice();
    const uint16_t chosen = MeterOfItem(FMeterIndex);
    uint16_t current = 0;
    int32_t tick = 0;
    meters.GetBarMeterAndTick(FStartBar, current, tick);
    // The new bars must fill the stretch exactly. At 96 ticks per quarter, 3 bars of 4/4 are 1152
    // ticks and hold four 3/4 bars of 288, but 2 bars are 768 and leave 192 over. Testing bar
    // first keeps the remainder from dividing by 0 when no meter is chosen.
    if (bar <= 0 || (end - start) % bar != 0) {
        const QString meterText = QStringLiteral("%1/%2").arg(chosen & 0xFF).arg(chosen >> 8);
        show(DevDlg::Text(TextNotWholeBars) + QLatin1Char(' ') + meterText + QLatin1Char(' ') +
                 DevDlg::Text(TextNotWholeBarsEnd),
             Bad, false);
    } else if (chosen == current) {
        show(DevDlg::Text(TextSameMeter), Bad, false);
    } else {
        show(DevDlg::Text(TextMeterOk), Good, true);
    }
}

// Loads the settings for the boxes now shown, so the boxes have to be switched on or off before.
// StoreOptions writes the same settings back, and a new option needs a line in both.
void TDeleteInsertBarsDlg::ReadOptions()
{
    TConfigFile& s = Store();
    auto lyricChoice = [&](const TIntSetting& setting, TC2_ComboBox* box) {
        int v = GetSetting(s, setting);
        // A stored number outside the list falls back to item 0, so the box has a selection.
        if (v < 0 || v >= box->Items().size())
            v = 0;
        box->SetItemIndex(v);
    };
    if (!ScoreOptionBox->isHidden()) {
        // The score kinds and the song score kinds share the box but keep separate settings.
        // StoreOptions must make the same distinction, or one would overwrite the choices of the
        // other.
        const bool score = OneOf(FKind, {okCopyScore, okCutScore});
        Score_CopyMidi->SetChecked(GetSetting(s, score ? Setting::ScoreCopyPartEvents : Setting::CopyPartEvents));
        Score_CopySymbol->SetChecked(GetSetting(s, score ? Setting::ScoreCopyTrackSymbols : Setting::CopyTrackSymbols));
        Score_CopyChord->SetChecked(GetSetting(s, score ? Setting::ScoreCopyChords : Setting::CopyChords));
        Score_CopyLyric->SetChecked(GetSetting(s, score ? Setting::ScoreCopyLyrics : Setting::CopyLyrics));
        lyricChoice(score ? Setting::ScoreCopyVerseChoice : Setting::CopyVerseChoice, Score_CopyLyricBox);
        Score_CopyGlobal->SetChecked(
            GetSetting(s, score ? Setting::ScoreCopyLayoutSymbols : Setting::CopyLayoutSymbols));
        Score_CopyFreeText->SetChecked(GetSetting(s, score ? Setting::ScoreCopyTrackTexts : Setting::CopyTrackTexts));
        Score_CopyLyricBox->SetEnabled(Score_CopyLyric->Checked());
    }
    if (!SequenzerOptionBox->isHidden()) {
        Seq_CopyPart->SetChecked(GetSetting(s, Setting::SongCopyParts));
        Seq_CopyKaraoke->SetChecked(GetSetting(s, Setting::SongCopyKaraoke));
        // The same setting serves the score box for the song score kinds, so a verse chosen in one
        // appears in the other.
        lyricChoice(Setting::CopyVerseChoice, Seq_CopyLyricBox);
        Seq_CopyChord->SetChecked(GetSetting(s, Setting::SongCopyChords));
        Seq_CopyMeta->SetChecked(GetSetting(s, Setting::SongCopyMeta));
        Seq_CopyTempo->SetChecked(GetSetting(s, Setting::SongCopyTempo));
        Seq_CopyKey->SetChecked(GetSetting(s, Setting::SongCopyKeys));
    }
    if (!InsertOptionBox->isHidden()) {
        // 0, 1 and 2 stand for insert, mix and overwrite. Another value checks no button, and
        // StoreOptions then writes 0.
        const int mode = GetSetting(s, Setting::BarPasteMode);
        Ins_Mode1Bttn->SetChecked(mode == 0);
        Ins_Mode2Bttn->SetChecked(mode == 1);
        Ins_Mode3Bttn->SetChecked(mode == 2);
        // Putting the lyrics into a chosen verse is offered only when the score clipboard holds
        // exactly one verse.
        const bool lyrics = FKind == okPasteScore && ScoreClipVerses == 1;
        Ins_ModeLyricsCheck->SetEnabled(lyrics);
        Ins_ModeLyricsCheck->SetChecked(lyrics && GetSetting(s, Setting::BarPasteLyricsAsVerse));
        lyricChoice(Setting::BarPasteLyricsVerse, Ins_ModeLyricsCombo);
        Ins_ModeLyricsCombo->SetEnabled(Ins_ModeLyricsCheck->Checked());
    }
    if (!PartOptionBox->isHidden()) {
        Part_NoteCheck->SetChecked(GetSetting(s, Setting::PartCopyNotes));
        Part_SysexCheck->SetChecked(GetSetting(s, Setting::PartCopySysex));
        Part_StrophenCheck->SetChecked(GetSetting(s, Setting::PartCopyLyrics));
    }
}

// Lists what the part really contains in the chosen range, with the check marks of the last copy.
// Here it is called from SetupForOperation only, so a count typed later does not refill the lists.
// Each text must start with the number and a hyphen, because StoreOptions reads the number back
// from there.
void TDeleteInsertBarsDlg::FillPartLists()
{
    Part_CtrlListBox->clear();
    Part_DrumKeyListBox->clear();
    if (!FSong || !FPart)
        return;
    const TTrackHeader* track = FSong->Track(FTrackIndex);
    // Start values matter here, since GetTickRange leaves its arguments alone for kinds it does
    // not handle.
    int32_t start = 0, length = 0, count = 0, bar = 0;
    uint16_t meter = 0;
    GetTickRange(start, length, meter, count, bar);
    const int32_t end = CheckedAdd(start, length);
    TConfigFile& s = Store();
    const TBoolArray256 none{};
    // With no table stored, the controllers start unchecked.
    const TBoolArray256 ctrls = s.GetBoolArray(Setting::PartCopyStatusTable, none);
    // Keyed by status, as the part copy reads the table.
    std::array<bool, 256> used{};
    ResolvedInstrument resolved;
    // If the instrument is not found in the library, nothing is marked and the controller list
    // stays empty.
    if (IsMidiInstrument(ResolveTrackInstrument(track, resolved)))
        FPart->MarkUsedControllers(used, start, end);
    for (int n = 0; n < 256; ++n) {
        if (!used[std::size_t(n)])
            continue;
        QString suffix = QStringLiteral("-unknown");
        // The channel bits are masked away: status 179 is 0xB3, so it is named as a control
        // change, while the item still shows 179.
        switch (n & 0xF0) {
        case 0xE0: suffix = QStringLiteral("-PitchBend"); break;
        case ControlChangeKind:
            suffix = QLatin1Char('-') + UsedControllerNames(*FPart, track, n, start, end);
            break;
        case 0xA0: suffix = QStringLiteral("-KeyPressure"); break;
        case 0xD0: suffix = QStringLiteral("-ChannelPressure"); break;
        case 0xC0: suffix = QStringLiteral("-ProgramChange"); break;
        default: break;
        }
        auto* item = new QListWidgetItem(QString::number(n) + suffix, Part_CtrlListBox);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(ctrls[std::size_t(n)] ? Qt::Checked : Qt::Unchecked);
    }
    // Only tracks of this type get a key list. For the others it stays empty, and StoreOptions
    // then leaves the stored key table alone.
    if (track && track->TrackType == 1) {
        // A missing key table shows every key checked.
        TBoolArray256 all;
        all.fill(true);
        const TBoolArray256 keys = s.GetBoolArray(Setting::PartCopyKeyTable, all);
        std::array<bool, 128> sounding{};
        FPart->NoteRangeStatistics(1, sounding, start, end);
        const TInstrFamily* drumSet = DrumSetOf(track);
        for (int k = 0; k < 128; ++k)
            if (sounding[std::size_t(k)]) {
                // A key without a name still gets its number and the hyphen, as in 36-, so it can
                // be read back.
                auto* item = new QListWidgetItem(QString::number(k) + QLatin1Char('-') + DrumName(drumSet, k),
                                                 Part_DrumKeyListBox);
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                item->setCheckState(keys[std::size_t(k)] ? Qt::Checked : Qt::Unchecked);
            }
    }
}

// Writes only the boxes shown, because hidden ones were not loaded for this kind and would
// overwrite settings with stale marks.
void TDeleteInsertBarsDlg::StoreOptions()
{
    TConfigFile& s = Store();
    auto set = [&](const TBoolSetting& setting, TC2_CheckBox* box) { s.SetBoolean(setting.Id, box->Checked()); };
    if (!ScoreOptionBox->isHidden()) {
        const bool score = OneOf(FKind, {okCopyScore, okCutScore});
        set(score ? Setting::ScoreCopyPartEvents : Setting::CopyPartEvents, Score_CopyMidi);
        set(score ? Setting::ScoreCopyTrackSymbols : Setting::CopyTrackSymbols, Score_CopySymbol);
        set(score ? Setting::ScoreCopyChords : Setting::CopyChords, Score_CopyChord);
        set(score ? Setting::ScoreCopyLyrics : Setting::CopyLyrics, Score_CopyLyric);
        s.SetInteger((score ? Setting::ScoreCopyVerseChoice : Setting::CopyVerseChoice).Id,
                     Score_CopyLyricBox->ItemIndex());
        set(score ? Setting::ScoreCopyLayoutSymbols : Setting::CopyLayoutSymbols, Score_CopyGlobal);
        set(score ? Setting::ScoreCopyTrackTexts : Setting::CopyTrackTexts, Score_CopyFreeText);
    }
    if (!SequenzerOptionBox->isHidden()) {
        set(Setting::SongCopyParts, Seq_CopyPart);
        set(Setting::SongCopyKaraoke, Seq_CopyKaraoke);
        s.SetInteger(Setting::CopyVerseChoice.Id, Seq_CopyLyricBox->ItemIndex());
        set(Setting::SongCopyChords, Seq_CopyChord);
        set(Setting::SongCopyMeta, Seq_CopyMeta);
        set(Setting::SongCopyTempo, Seq_CopyTempo);
        set(Setting::SongCopyKeys, Seq_CopyKey);
    }
    if (!InsertOptionBox->isHidden()) {
        // With no button checked the mode is 0, the same number ReadOptions maps to the first
        // button.
        const int mode = Ins_Mode3Bttn->Checked() ? 2 : Ins_Mode2Bttn->Checked() ? 1 : 0;
        s.SetInteger(Setting::BarPasteMode.Id, mode);
        if (Ins_ModeLyricsCheck->isEnabled() && Ins_ModeLyricsCheck->Checked()) {
            s.SetBoolean(Setting::BarPasteLyricsAsVerse.Id, true);
            s.SetInteger(Setting::BarPasteLyricsVerse.Id, Ins_ModeLyricsCombo->ItemIndex());
        }
    }
    if (!PartOptionBox->isHidden()) {
        set(Setting::PartCopyNotes, Part_NoteCheck);
        set(Setting::PartCopySysex, Part_SysexCheck);
        set(Setting::PartCopyLyrics, Part_StrophenCheck);
        auto table = [&](QListWidget* list, int32_t id, const TBoolArray256& def) {
            // Starts from the stored table and changes only the numbers listed, so marks for
            // controllers or keys this part does not use survive.
            TBoolArray256 flags = s.GetBoolArray(id, def);
            for (int i = 0; i < list->count(); ++i) {
                // Takes the digits before the first hyphen: 179-PitchBend would give 179. Hyphens
                // inside a controller or drum name do no harm.
                const int n = list->item(i)->text().section(QLatin1Char('-'), 0, 0).toInt();
                if (n >= 0 && n < 256)
                    flags[std::size_t(n)] = list->item(i)->checkState() == Qt::Checked;
            }
            s.SetBoolArray(id, flags);
        };
        table(Part_CtrlListBox, Setting::PartCopyStatusTable, TBoolArray256{});
        if (Part_DrumKeyListBox->count() > 0)
            table(Part_DrumKeyListBox, Setting::PartCopyKeyTable, TBoolArray256{});
    }
}

// Returns true when the count cannot be used, after telling the user why. Time kinds are limited
// by the ticks left, bar kinds by MaxSongBars, and paste kinds also by the length of all copies
// together.
bool TDeleteInsertBarsDlg::CountRefused()
{
    const int32_t n = Count();
    QString reason;
    if (IsTimeKind()) {
        // The product is formed in 64 bits, as a large typed count times a note value may exceed
        // 32. The end must stay below NoTick, which serves as a marker and not as a position.
        if (n < 1 || int64_t(n) * NoteValueTicks(TaktArtComboBox->ItemIndex()) >= NoTick - FStartTick)
            reason = DevDlg::Text(TextBadLength);
    } else if (n < 1 || n > MaxSongBars) {
        // The message text holds xxx where the largest count belongs.
        reason = DevDlg::Text(TextBadCount).replace(QStringLiteral("xxx"), QString::number(MaxSongBars));
    } else if (OneOf(FKind, {okPasteBars, okPastePartBars, okPasteScore, okPasteSongScore}) &&
               int64_t(n) * ClipLength > int64_t(NoTick) - FStartTick) {
        // The bar count alone says nothing about the size of the clipboard, so n times its length
        // is measured against the ticks left after the start.
        reason = DevDlg::Text(TextTooManyCopies);
    }
    if (reason.isEmpty())
        return false;
    ShowMessageBox(this, MessageText(ErrorCaption, QStringLiteral("Error")), reason, 0);
    return true;
}

void TDeleteInsertBarsDlg::OkBtnClick() { done(DevDlg::mrOk); }

bool TDeleteInsertBarsDlg::OkChecksPass()
{
    // Counts are typed: the edit actions get only what they can place.
    if (CountRefused())
        return false;
    // Reached only with a usable count, so a refused or cancelled dialog leaves the stored options
    // as they were.
    StoreOptions();
    return true;
}

// Picks the help page by kind; the first match wins. A kind in none of the groups gives an empty
// topic.
QString TDeleteInsertBarsDlg::HelpTopic() const
{
    if (FKind == okInsertBars)
        return QStringLiteral("?4125,a4,a412");
    if (FKind == okTimeSignature)
        return QStringLiteral("?4126,a4,a412");
    if (OneOf(FKind, {2, 4, 5, 6, 7, 8, 9, 10, 16, 17}))
        return QStringLiteral("?4127,a4,a412");
    if (OneOf(FKind, {11, 12, 13, 18, 19, 20, 23, 24, 25}))
        return QStringLiteral("?3313,a3,a33");
    if (OneOf(FKind, {14, 15, 21, 22}))
        return QStringLiteral("?282,a2,a28");
    return QString();
}

void TDeleteInsertBarsDlg::HelpBtnClick()
{
    // OpenHelp may be unset, and the button then does nothing.
    if (OpenHelp)
        OpenHelp(HelpTopic());
}

// Escape and the cancel button end with the same result, so the caller has one value to test.
void TDeleteInsertBarsDlg::reject() { done(DevDlg::mrAbort); }
