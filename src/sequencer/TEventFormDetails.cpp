// The event list's detail pane: what it shows for the current row and what
// typing a position or value, or releasing a slider, changes.
#include "sequencer/TEventForm.h"

#include "base/LanguageTexts.h"
#include "base/MusicTables.h"
#include "base/TextHelpers.h"
#include "controls/TQORMessageDlg.h"
#include "devices/TInstrLib.h"
#include "sequencer/TEventRowView.h"
#include "song/QOR_Midi.h"
#include "song/TMetaStrCounter.h"
#include "song/TMidiCounterColl.h"
#include "song/TPart.h"
#include "song/TSysexCounter.h"
#include "song/TTaktArtListe.h"
#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"
#include "song/TTonartListe.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include <algorithm>

namespace {

// The numbers from here on are ids of language texts, apart from the bar limit, the bend centre
// and the sysex length.
constexpr int ErrorCaption = 12150;
constexpr int BadPositionText = 12243;
// The last bar accepted for events that are not held to the bars of a part.
constexpr int MaxSongBar = 5000;
constexpr int EventFormDetailsBendCentre = 8192;
// A longer sysex message is shown as a fixed text in place of its bytes.
constexpr int MaxShownSysexBytes = 15;
constexpr int VelocityOnLabel = 14434;
constexpr int VelocityOffLabel = 14435;
constexpr int EventTypeLabel = 14436;
constexpr int NoteLengthLabel = 14437;

// Labels come from two sources: Word reads the text table passed in, while Lang asks the language
// texts directly and shows a marker for a missing id.
QString Word(const TEventTexts& t, int id) { return QString::fromStdString(t.Get(id)); }
QString Lang(int id) { return QString::fromStdString(GetLangText(id, MissingTextMarker)); }

int32_t EventFormDetailsLength128th() { return std::max<int32_t>(1, TickerResolution().Whole / 128); }

// A whole decimal number as a position field holds it; false for a decimal
// separator or anything that is not one.
bool ReadWhole(const QLineEdit* edit, int& value)
{
    const QString text = edit->text().trimmed();
    // Refused before the conversion, so that input such as 12.5 or 12,5 is reported as a bad
    // position and not turned into some whole number.
    if (text.contains(QLatin1Char('.')) || text.contains(QLatin1Char(',')))
        return false;
    // On failure toInt gives 0 and value is overwritten with it, so callers must go by the
    // returned flag and not by the value.
    bool ok = false;
    value = QString::fromStdString(DecimalTextToIntText(text.toStdString())).toInt(&ok);
    return ok;
}

} // namespace

void TEventForm::ClearDetails()
{
    for (QLineEdit* e : {PosEdit1, PosEdit2, PosEdit3})
        e->clear();
    LabelEditFunction->hide();
    EditFunction->clear();
    EditFunction->hide();
    FunctionBttn->hide();
    for (QPushButton* b : {PitchZeroBttn, InsMSBBttn, InsLSBBttn})
        b->hide();
    for (int i = 0; i < 3; ++i) {
        ScrollFunction[i]->hide();
        LabelFunction[i]->hide();
    }
    // The count and the tool buttons are refreshed only while a song is loaded.
    if (FSong)
        UpdateCountAndToolButtons();
}

// Shows an absolute tick as bar, beat and rest. With all set the three fields can be edited; with
// first alone only the bar can, as for key signatures. Without a meter list the fields show 1, 1
// and 0.
void TEventForm::ShowPosition(int32_t tick, bool first, bool all)
{
    PosEdit1->setEnabled(all || first);
    PosEdit2->setEnabled(all);
    PosEdit3->setEnabled(all);
    int32_t bar = 1, beat = 1, rest = 0;
    if (FSong && FSong->TaktArtList)
        FSong->TaktArtList->TickToBarBeatTick(tick, bar, beat, rest);
    PosEdit1->setText(QString::number(bar));
    PosEdit2->setText(QString::number(beat));
    PosEdit3->setText(QString::number(rest));
}

// Hiding leaves the old label and text in the widgets. ShowNoteDetails relies on that when a note
// has no matching note-off, and ApplyFunctionInput must therefore check for a hidden field.
void TEventForm::ShowValueField(bool shown, const QString& label, const QString& text, bool editable)
{
    LabelEditFunction->setVisible(shown);
    EditFunction->setVisible(shown);
    FunctionBttn->setVisible(shown);
    if (!shown)
        return;
    EditFunction->setEnabled(editable);
    EditFunction->setText(text);
    LabelEditFunction->setText(label);
    LabelEditFunction->adjustSize();
}

void TEventForm::ShowSlider(int slider, bool shown, int min, int max, int value, const QString& label)
{
    QSlider* s = ScrollFunction[slider];
    QLabel* l = LabelFunction[slider];
    s->setVisible(shown);
    l->setVisible(shown);
    if (!shown)
        return;
    // setRange and setValue emit signals when the value changes. They are blocked so that filling
    // in a row's values does not look like the user moving the slider. A value outside the range
    // is pulled to its nearest end by the slider.
    const QSignalBlocker quiet(s);
    s->setRange(min, max);
    s->setValue(value);
    l->setText(label);
    l->adjustSize();
}

void TEventForm::ShowNoteDetails(const TEditObj& row)
{
    const TMidiMsg* on = row.Msg.Get();
    if (!on)
        return;
    ShowPosition(row.Tick, true, row.Kind == rkNote);
    int32_t offTick = 0;
    TMidiMsg* off = nullptr;
    // A note-off row is not searched for a partner. When paired is false, off stays unset, so the
    // code below reads it under that condition only.
    const bool paired = row.Kind != rkNoteOff && FindNoteOff(row, offTick, &off);
    if (paired)
        ShowValueField(true, Lang(NoteLengthLabel), QString::number(offTick - row.ListTick()), true);
    else
        ShowValueField(true, LabelEditFunction->text(), EditFunction->text(), false);
    ShowSlider(0, true, 1, 127, on->Data1, Word(FTexts, 6056) + QLatin1Char(':'));
    ShowSlider(1, true, 0, 127, on->Data2, Lang(VelocityOnLabel));
    if (paired)
        ShowSlider(2, true, 0, 127, off->Data2, Lang(VelocityOffLabel));
    else
        ShowSlider(2, true, 0, 127, 0, Word(FTexts, 6040) + QLatin1Char(' ') + Word(FTexts, 6059));
}

void TEventForm::ShowChannelDetails(const TEditObj& row)
{
    const TMidiMsg* m = row.Msg.Get();
    if (!m)
        return;
    ShowPosition(row.Tick, true, true);
    const QString value = Word(FTexts, 6046) + QLatin1Char(':');
    const QString eventType = Lang(EventTypeLabel);
    switch (row.StatusKind()) {
    case TempoEntryStatus:
        ShowValueField(true, eventType, Word(FTexts, 6053), false);
        // The tempo is read from Flags, where tempo entries keep it; their data bytes are not used
        // here.
        ShowSlider(0, true, 30, 240, m->Flags, Word(FTexts, 6046) + QLatin1Char(':'));
        break;
    case 0xA0:
        ShowValueField(true, eventType, Word(FTexts, 6048), false);
        ShowSlider(0, true, 0, 127, m->Data1, Word(FTexts, 6056) + QStringLiteral(" Nummer:"));
        ShowSlider(1, true, 0, 127, m->Data2, value);
        break;
    case 0xB0: {
        ShowValueField(true, Word(FTexts, 6045) + QLatin1Char(':'),
                       QString::fromStdString(GetSubCtrlString(row, *FSong, FTexts, true)), false);
        uint8_t range = 1;
        const TTrackHeader* track = TTapeSong::ValidTrack(row.Track) ? FSong->Track(row.Track) : nullptr;
        // The slider disappears only if each step succeeds: the track has an instrument, the
        // device library is there and knows the controller, and the range it reports is 0. If one
        // of them fails, the slider is shown.
        const bool noValue = track && track->Instrument && DeviceLibrary() &&
                             DeviceLibrary()->GetControllerRange(track->Instrument->DeviceName, m->Data1, range) &&
                             range == 0;
        ShowSlider(0, !noValue, 0, 127, m->Data2,
                   Word(FTexts, 6045) + QLatin1Char(' ') + Word(FTexts, 6046) + QLatin1Char(':'));
        break;
    }
    case 0xC0: {
        ShowValueField(true, eventType, Word(FTexts, 6051), false);
        ShowSlider(0, true, 0, 127, m->Data1, value);
        const TBankAndProgram bank = FindBankAndProgramAt(*row.Part->Ctrls, row.ListTick());
        // The lookup works by tick, so with several program changes close together it may return
        // another one. Comparing the message pointers makes sure that the bank controllers shown
        // belong to this row's own program.
        const bool own = bank.Program == m;
        ShowSlider(1, own && bank.Msb, 0, 127, bank.Msb ? bank.Msb->Data2 : 0,
                   QStringLiteral("MSB Ctrl=") + QString::number(bank.Msb ? bank.Msb->Data1 : 0));
        ShowSlider(2, own && bank.Lsb, 0, 127, bank.Lsb ? bank.Lsb->Data2 : 0,
                   QStringLiteral("LSB Ctrl=") + QString::number(bank.Lsb ? bank.Lsb->Data1 : 32));
        // Each insert button stands in for its slider: it appears exactly when the MSB or LSB
        // slider above stays hidden.
        InsMSBBttn->setVisible(!own || !bank.Msb);
        InsLSBBttn->setVisible(!own || !bank.Lsb);
        break;
    }
    case 0xD0:
        ShowValueField(true, eventType, Word(FTexts, 6049), false);
        ShowSlider(0, true, 0, 127, m->Data1, value);
        break;
    case 0xE0:
        ShowValueField(true, eventType, Word(FTexts, 6044), false);
        // The two 7-bit bytes are joined and the centre is taken off. Low 0 and high 64 give 8192
        // and so show 0; the extremes are -8192 and 8191.
        ShowSlider(0, true, -EventFormDetailsBendCentre, EventFormDetailsBendCentre - 1,
                   (m->Data1 & 0x7F) + ((m->Data2 & 0x7F) << 7) - EventFormDetailsBendCentre, value);
        // Nothing in ShowDetailsOf hides this button again. Its callers hide the three special
        // buttons beforehand, so a new caller has to do that as well.
        PitchZeroBttn->show();
        break;
    default: break;
    }
}

void TEventForm::ShowDetailsOf(const TEditObj& row)
{
    // The sliders and the value field are hidden first, because the cases below show what their
    // kind needs and do not clear what the previous row left behind.
    for (int i = 0; i < 3; ++i)
        ShowSlider(i, false, 0, 0, 0, {});
    ShowValueField(false, {}, {}, false);
    switch (row.Kind) {
    case rkNote:
    case rkNoteOff:
    case rkOpenNote: ShowNoteDetails(row); break;
    case rkChord:
    case rkLyric:
        ShowPosition(row.Tick, true, true);
        if (const TStrCounter* s = row.Text.Get())
            ShowValueField(true, Word(FTexts, row.Kind == rkChord ? 6042 : 6085) + QLatin1Char(':'),
                           QString::fromStdString(s->Text), true);
        break;
    case rkChannel: ShowChannelDetails(row); break;
    case rkPartSysex:
    case rkSongSysex:
        ShowPosition(row.Tick, true, true);
        if (row.Sysex)
            ShowValueField(true, Word(FTexts, 6055) + QLatin1Char(':'),
                           row.Sysex->Msg.LengthToF7() <= MaxShownSysexBytes
                               ? QString::fromStdString(row.Sysex->Msg.GetText())
                               : Word(FTexts, 6079),
                           false);
        break;
    case rkKey:
        // Only the bar can be edited, since a key signature is placed by bar.
        ShowPosition(row.Tick, true, false);
        if (row.KeyEntry)
            ShowValueField(true, Word(FTexts, 6080) + QLatin1Char(':'),
                           QString::fromStdString(GetKeyName(row.KeyEntry->Tonart)), false);
        break;
    case rkMeta:
        ShowPosition(row.Tick, true, true);
        if (row.Meta)
            ShowValueField(true, Word(FTexts, 6060) + QLatin1Char(':'), QString::fromStdString(row.Meta->GetText()),
                           true);
        break;
    default: break;
    }
}

// Selects a row and fills the pane from it. The special buttons are hidden before the index is
// checked, so they do not linger from the previous row when the index is not valid.
void TEventForm::ShowRowDetails(int index)
{
    SelectRow(index);
    for (QPushButton* b : {PitchZeroBttn, InsMSBBttn, InsLSBBttn})
        b->hide();
    if (!RowOk(index))
        return;
    const TEditObj& row = FRowCache.Rows()[std::size_t(index)];
    EnableRowButtons(row);
    // The key editor follows the row only if the host is a song window.
    if (row.Kind == rkNote && FHost && FHost->IsSongWindow())
        if (const TMidiMsg* on = row.Msg.Get())
            FHost->ShowNoteInKeyEditor(row.Tick, on->Data1);
    ShowDetailsOf(row);
}

// Shows the pane for the rows in FMarkRows: none empties and locks it, one shows its details,
// several lock the position and hide values that could not stand for them all. EventListBoxClick
// fills FMarkRows just for this call.
void TEventForm::ShowMarkedDetails()
{
    for (QPushButton* b : {PitchZeroBttn, InsMSBBttn, InsLSBBttn})
        b->hide();
    if (FMarkRows.empty()) {
        EditSpeed->setEnabled(false);
        CopySpeed->setEnabled(false);
        DeleteSpeed->setEnabled(true);
        ClearDetails();
        for (QLineEdit* e : {PosEdit1, PosEdit2, PosEdit3})
            e->setEnabled(false);
        return;
    }
    DeleteSpeed->setEnabled(true);
    if (FMarkRows.size() > 1) {
        for (QLineEdit* e : {PosEdit1, PosEdit2, PosEdit3})
            e->setEnabled(false);
        ShowValueField(false, {}, {}, false);
        for (int i = 0; i < 3; ++i)
            ShowSlider(i, false, 0, 0, 0, {});
        return;
    }
    EditSpeed->setEnabled(true);
    const int index = FMarkRows.front();
    if (RowOk(index)) {
        ShowDetailsOf(FRowCache.Rows()[std::size_t(index)]);
        const uint8_t kind = FRowCache.Rows()[std::size_t(index)].Kind;
        CopySpeed->setEnabled(kind == rkChord || kind == rkLyric || kind == rkChannel);
    }
}

void TEventForm::AuditionRow(const TEditObj& row)
{
    if (FHost && row.Kind == rkNote)
        if (const TMidiMsg* on = row.Msg.Get())
            FHost->AuditionNote(row.Track, on->Data1, on->Data2);
}

// A chosen row can be edited and deleted however it was chosen (a click,
// the end of a dialog, a deletion that moved on to it); only some kinds
// can be copied.
void TEventForm::EnableRowButtons(const TEditObj& row)
{
    EditSpeed->setEnabled(true);
    DeleteSpeed->setEnabled(true);
    switch (row.Kind) {
    case rkChord:
    case rkLyric:
    case rkChannel: CopySpeed->setEnabled(true); break;
    case rkMeta:
        CopySpeed->setEnabled(FPartCount == 0 || (row.Meta && (row.Meta->MetaType == 3 || row.Meta->MetaType == 4)));
        break;
    default: CopySpeed->setEnabled(false); break;
    }
    // The increment button has no use without copying, so it follows the copy button's state.
    CopyIncBttn->setEnabled(CopySpeed->isEnabled());
}

void TEventForm::EventListBoxClick()
{
    Activate();
    InsertEventSpeed->setEnabled(true);
    EditSpeed->setEnabled(true);
    DeleteSpeed->setEnabled(true);
    CopySpeed->setEnabled(false);
    for (QPushButton* b : {PitchZeroBttn, InsMSBBttn, InsLSBBttn})
        b->hide();
    if (HasCurrentRow()) {
        const int index = std::max(0, ItemIndex());
        const TEditObj& row = FRowCache.Rows()[std::size_t(index)];
        EnableRowButtons(row);
        if (row.Kind == rkNote) {
            AuditionRow(row);
            if (FHost)
                if (const TMidiMsg* on = row.Msg.Get())
                    FHost->ShowNoteInKeyEditor(row.Tick, on->Data1);
        }
        // One selected row is shown directly. For another count the selection is lent to FMarkRows
        // and taken back after the call, so that later code does not find old marks there.
        const std::vector<int> selected = SelectedRows();
        if (selected.size() == 1) {
            ShowDetailsOf(row);
        } else {
            FMarkRows = selected;
            ShowMarkedDetails();
            FMarkRows.clear();
        }
    }
    // Set again at the end, because ShowMarkedDetails can switch the copy button without touching
    // this one, and without a current row EnableRowButtons does not run.
    CopyIncBttn->setEnabled(CopySpeed->isEnabled());
}

void TEventForm::EventListBoxDblClick()
{
    // A double click can also end a multiple selection; the dialog edits one event, so it opens
    // for a single row only.
    if (SelectedRows().size() != 1)
        return;
    // Must be set before the call, because PlaceDialog reads it while the dialog is being opened.
    FDoubleClick = true;
    EditEventBtnClick();
}

// ---- typed positions and values

void TEventForm::ApplyPositionInput()
{
    // Turns the three position fields into a tick and moves the current event there. The input
    // passes a check of its bar, beat and tick first; then the kind of row decides which change
    // operation is used. A disabled bar field means the row's position is not open to editing.
    if (!FSong || !FSong->TaktArtList || !PosEdit1->isEnabled())
        return;
    if (!HasCurrentRow())
        return;
    const int index = std::max(0, ItemIndex());
    // A copy, since the edit below may rebuild the cache this row comes from.
    const TEditObj row = FRowCache.Rows()[std::size_t(index)];
    if (row.Kind == rkSongSysex || row.Kind == rkNoteOff || row.Kind == rkOpenNote)
        return;
    TTaktArtListe& meters = *FSong->TaktArtList;
    int firstBar = 1;
    int lastBar = MaxSongBar;
    const bool partEvent = row.Part && !(row.Kind == rkChannel && row.StatusKind() == TempoEntryStatus);
    if (partEvent && row.Kind != rkMeta) {
        firstBar = meters.TickToBar(row.Part->PartStart);
        // One tick is taken off because the end is exclusive. With bars of 1920 ticks, a part from
        // 0 to 3840 has bar 2 as its last; tick 3840 itself would already be bar 3. The maximum
        // keeps an empty part from going back before its own start.
        lastBar = meters.TickToBar(std::max(row.Part->PartStart, row.Part->PartEnd - 1));
    }
    int bar = 0, beat = 0, tick = 0;
    // Reading stops at the first bad field and the remaining numbers stay 0. That does no harm, as
    // read is then false and the position is refused.
    const bool read = ReadWhole(PosEdit1, bar) && ReadWhole(PosEdit2, beat) && ReadWhole(PosEdit3, tick);
    bool valid = read && bar >= firstBar && bar <= lastBar;
    if (valid) {
        uint16_t meter = 0;
        int32_t barTick = 0;
        // The limits for beat and tick depend on the meter of the typed bar, so the bar has to be
        // valid before this call.
        meters.GetBarMeterAndTick(bar, meter, barTick);
        const int numerator = MeterNumerator(meter);
        const int denominator = std::max(1, int(MeterDenominator(meter)));
        // In 6/8 with 1920 ticks to the whole note a beat has 240 ticks. A tick equal to the
        // beat's length is accepted and means the start of the next beat.
        const int beatLength = TickerResolution().Whole / denominator;
        valid = beat >= 1 && beat <= numerator && tick >= 0 && tick <= beatLength;
    }
    if (!valid) {
        ShowMessageBoxIds(this, ErrorCaption, BadPositionText, 0);
        // Puts the event's true position back into the fields after the message.
        ShowDetailsOf(row);
        return;
    }
    const int32_t newTick = meters.BarBeatToTick(bar, beat, tick);
    // Confirming the fields without altering them ends here, so no edit is made.
    if (newTick == row.Tick)
        return;
    const TMidiMsg* m = row.Msg.Get();
    switch (row.Kind) {
    case rkNote:
        if (m) {
            int32_t offTick = 0;
            TMidiMsg* off = nullptr;
            if (!FindNoteOff(row, offTick, &off))
                return;
            int32_t length = EditFunction->text().toInt();
            // The note is cut at the end of its part: moved to 3600 in a part ending at 3840, a
            // length of 480 becomes 240. If less than one tick remains, the move is refused.
            length = std::min(length, row.Part->PartEnd - newTick);
            if (length < 1) {
                ShowMessageBoxIds(this, ErrorCaption, BadPositionText, 0);
                return;
            }
            // The sliders hold what ShowNoteDetails put there: key, velocity and release velocity,
            // in that order.
            ReplaceNote(row, offTick, ScrollFunction[2]->value(), ScrollFunction[1]->value(),
                        ScrollFunction[0]->value(), length, newTick);
        }
        break;
    case rkChord:
    case rkLyric:
        if (const TStrCounter* s = row.Text.Get())
            ApplyTextEventChange(newTick, s->Text, row.Kind == rkChord, *s);
        break;
    case rkChannel:
        if (!m)
            break;
        // No part means a tempo entry. It moves with its tempo unchanged, so Flags is given for
        // both the new and the old value.
        if (!row.Part) {
            FHost->DoGlobalCtrlEdit(loMove, m->Flags, newTick, m->Flags, row.Tick);
            ReselectAfterChange(newTick, rkChannel, TempoEntryStatus);
        } else if (row.StatusKind() == 0xC0) {
            const TBankAndProgram bank = FindBankAndProgramAt(*row.Part->Ctrls, row.ListTick());
            // The bank is put together from the controllers found, a missing half counting as 0,
            // so that ApplyProgramChange can move them with the program. The 3 is the range code
            // that includes the LSB.
            ApplyProgramChange(row, newTick, m->Data1,
                               MakeBankNumber(bank.Msb ? bank.Msb->Data2 : 0, bank.Lsb ? bank.Lsb->Data2 : 0), 3);
        } else {
            ApplyChannelChange(row, newTick, m->Data1, m->Data2, true);
        }
        break;
    case rkPartSysex:
        if (row.Sysex) {
            auto copy = TSysexCounter::CreateCopy(*row.Sysex);
            copy->Tick = ClampToPart(*row.Part, newTick) - row.Part->PartStart;
            FHost->DoSysexEdit(loMove, -1, *copy, row.Part, row.Track);
            ReselectAfterChange(newTick, rkPartSysex, 255);
        }
        break;
    case rkKey:
        if (row.KeyEntry) {
            const TTonartObj entry = *row.KeyEntry;
            // The typed bar is passed with the tick; both come from the same input and so agree.
            FHost->DoKeySignatureEdit(loMove, entry.Tonart, newTick, bar, entry);
            ReselectAfterChange(newTick, rkKey, 255);
        }
        break;
    case rkMeta:
        if (row.Meta) {
            auto copy = TMetaStrCounter::CreateCopy(*row.Meta);
            // Left as an absolute tick, because ApplyMetaChange does the conversion to the part
            // itself.
            copy->Tick = newTick;
            ApplyMetaChange(row, *row.Meta, *copy);
        }
        break;
    default: break;
    }
    // Runs the click handler so that buttons and details match the row that is current after the
    // edit.
    EventListBoxClick();
}

// Applies the text of the value field: the length of a note, or the text of a chord, lyric or meta
// event. Other kinds show the field disabled and are stopped by the first test.
void TEventForm::ApplyFunctionInput()
{
    if (!HasCurrentRow() || EditFunction->isHidden() || !EditFunction->isEnabled())
        return;
    const int index = std::max(0, ItemIndex());
    const TEditObj row = FRowCache.Rows()[std::size_t(index)];
    switch (row.Kind) {
    case rkNote: {
        if (!row.Part)
            return;
        int32_t length = QString::fromStdString(FilterDecimalText(EditFunction->text().toStdString())).toInt();
        // Text that is not a number converts to 0 and is raised to the shortest length like a
        // value that is too small. The field is rewritten, so the user sees the length that was
        // used.
        if (length < EventFormDetailsLength128th()) {
            length = EventFormDetailsLength128th();
            EditFunction->setText(QString::number(length));
        }
        int32_t offTick = 0;
        TMidiMsg* off = nullptr;
        if (FindNoteOff(row, offTick, &off) && length != offTick - row.ListTick())
            ReplaceNote(row, offTick, ScrollFunction[2]->value(), ScrollFunction[1]->value(),
                        ScrollFunction[0]->value(), length, row.Tick);
        break;
    }
    case rkChord:
    case rkLyric:
        if (const TStrCounter* s = row.Text.Get())
            if (EditFunction->text().toStdString() != s->Text)
                ApplyTextEventChange(s->Tick, EditFunction->text().toStdString(), row.Kind == rkChord, *s);
        break;
    case rkMeta:
        if (row.Meta && EditFunction->text().toStdString() != row.Meta->GetText()) {
            auto copy = TMetaStrCounter::CreateCopy(*row.Meta);
            // The stored tick of a part's event counts from the part's start. row.Tick is
            // absolute, as ApplyMetaChange requires.
            copy->Tick = row.Tick;
            copy->SetText(EditFunction->text().toStdString());
            ApplyMetaChange(row, *row.Meta, *copy);
        }
        break;
    default: break;
    }
}

// Called when a slider is let go. slider counts from 1 to 3, while the widget array starts at 0.
// For a note the three sliders are read together, whichever of them was moved.
void TEventForm::ApplySliderRelease(int slider)
{
    if (!HasCurrentRow())
        return;
    const int index = std::max(0, ItemIndex());
    const TEditObj row = FRowCache.Rows()[std::size_t(index)];
    const TMidiMsg* m = row.Msg.Get();
    if (!m)
        return;
    const int value = ScrollFunction[slider - 1]->value();
    if (row.Kind == rkNote) {
        int32_t offTick = 0;
        TMidiMsg* off = nullptr;
        if (FindNoteOff(row, offTick, &off))
            ReplaceNote(row, offTick, ScrollFunction[2]->value(), ScrollFunction[1]->value(),
                        ScrollFunction[0]->value(), offTick - row.ListTick(), row.Tick);
        return;
    }
    if (row.Kind != rkChannel)
        return;
    switch (row.StatusKind()) {
    case TempoEntryStatus:
        if (slider == 1 && value != m->Flags)
            FHost->DoGlobalCtrlEdit(loChange, value, row.Tick, m->Flags, row.Tick);
        break;
    // Key and value are both read, so either slider can be the one released. ApplyChannelChange
    // drops the call if neither differs from the stored bytes.
    case 0xA0: ApplyChannelChange(row, row.Tick, ScrollFunction[0]->value(), ScrollFunction[1]->value(), true); break;
    case 0xB0:
        if (slider == 1 && value != m->Data2)
            ApplyChannelChange(row, row.Tick, m->Data1, value, true);
        break;
    case 0xC0:
        if (slider == 1) {
            if (value != m->Data1)
                ApplyChannelChange(row, row.Tick, value, 0, false);
        } else {
            // A hidden LSB slider may still hold the value of an earlier row, so it counts as 0
            // here.
            const int lsb = ScrollFunction[2]->isHidden() ? 0 : ScrollFunction[2]->value();
            ApplyProgramChange(row, row.Tick, m->Data1,
                               MakeBankNumber(uint8_t(ScrollFunction[1]->value()), uint8_t(lsb)), 3);
        }
        break;
    case 0xD0:
        if (slider == 1 && value != m->Data1)
            ApplyChannelChange(row, row.Tick, value, 0, false);
        break;
    case 0xE0:
        if (slider == 1)
            ApplyPitchBendChange(row, value, row.Tick);
        break;
    default: break;
    }
}

void TEventForm::PitchZeroBttnClick()
{
    // A slider already at 0 needs no edit.
    if (ScrollFunction[0]->value() == 0 || FRowCache.Rows().empty() || !HasCurrentRow())
        return;
    // Setting the value in code does not emit sliderReleased, so the bend is written by the
    // explicit call below.
    ScrollFunction[0]->setValue(0);
    const TEditObj row = FRowCache.Rows()[std::size_t(std::max(0, ItemIndex()))];
    ApplyPitchBendChange(row, 0, row.Tick);
}
