// One marked chord symbol, lyric or karaoke syllable edited in place: a
// borderless field over the text in the score's own font at the view's
// scale.  The release of Enter takes the text over as one undo step, Escape
// or leaving the field drops it, and an empty text deletes the object.

#include "scoreeditor/ui/TScoreEditorBase.h"

#include "actions/PartTextActions.h"
#include "actions/SongTextActions.h"
#include "base/CheckedMath.h"
#include "scoreeditor/ui/TInPlaceTextEdit.h"
#include "scorelayout/ChordNames.h"
#include "scorelayout/TPrintSectionData.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/TScoreData.h"
#include "song/TPart.h"
#include "song/TStrCounter.h"
#include "song/TTapeSong.h"
#include "song/TUndoContainer.h"

#include <QFont>

#include <algorithm>
#include <cmath>

namespace {

// ChangeTextEventOf picks between these: ChangeMode when the event keeps its tick, ReplaceMode
// when it moves to another one.
constexpr int ChangeMode = 3, ReplaceMode = 4;
// The step a lyric's text change travels in.
constexpr int32_t LyricChangeStepText = 13303;
// Used in an integer division, so the chord field is raised by whole size units before scaling.
constexpr int ChordRaiseDivisor = 5;
constexpr double FieldHeightFactor = 1.6;
constexpr int MinimumPointSize = 4;
constexpr double ReferenceDpi = 96.0;

bool IsEditableText(uint8_t kind) { return kind == mkChord || kind == mkLyric || kind == mkKaraoke; }

} // namespace

// Creates the field on first use and returns at once afterwards, so the signals are connected a
// single time. The view is the Qt parent and so owns the field.
void TScoreEditorBase::EnsureInPlaceEdit()
{
    if (FInPlaceEdit)
        return;
    FInPlaceEdit = new TInPlaceTextEdit(this);
    FInPlaceEdit->setFont(QFont(QStringLiteral("Arial"), 12));
    connect(FInPlaceEdit, &TInPlaceTextEdit::Committed, this, [this] { CommitInPlaceEdit(); });
    connect(FInPlaceEdit, &TInPlaceTextEdit::Discarded, this, [this] { CloseInPlaceEdit(true); });
    // The signal goes out while FEditedMark is still set; closing afterwards drops the typed text.
    connect(FInPlaceEdit, &TInPlaceTextEdit::PageKey, this, [this](bool down) {
        emit PageKeyInField(down);
        CloseInPlaceEdit(true);
    });
}

// Returns false before touching the field or FEditedMark if there is no layout, no print section,
// no text event or a kind that is not editable.
bool TScoreEditorBase::OpenInPlaceEdit(const TMarkedStringObj &mark, int left, int top)
{
    const TStrCounter *event = mark.Info.Obj.Text.Get();
    if (!FLayout || !FLayout->PrintSection || !event || !IsEditableText(mark.Kind))
        return false;
    EnsureInPlaceEdit();
    const TPrintSectionData &section = *FLayout->PrintSection;
    const double scale = NotationScale();
    // A copy, which PlaceInPlaceEdit and CommitInPlaceEdit work from until CloseInPlaceEdit resets
    // it.
    FEditedMark = std::make_unique<TMarkedStringObj>(mark);
    QString fontName = QString::fromStdString(section.MFonts);
    int32_t size = section.LyricsFont.Size;
    QString text = QString::fromStdString(event->Text);
    FShiftedDigits = false;
    if (mark.Kind == mkChord) {
        size = section.ChordFont.Size;
        text = QString::fromStdString(StripChordVariantSuffix(event->Text));
        // The division comes before the scaling: size 12 at scale 1.5 gives 12 / 5 = 2, then 3
        // pixels upwards.
        top -= TruncToInt(double(size / ChordRaiseDivisor) * scale);
    } else if (mark.Kind == mkKaraoke) {
        const int index = FLayout->PrintTrackIndex(mark.Info.Track);
        // An index outside the print track list leaves this null, and the syllable then keeps the
        // MFonts font with unshifted digits.
        const TPrintTrackObject *print = index >= 0 && section.PrintTrackList && index < section.PrintTrackList->Count()
                                             ? section.PrintTrackList->Items(index)
                                             : nullptr;
        if (print && print->WithHarmFont) {
            FShiftedDigits = true;
            fontName = QString::fromStdString(section.HarmFont.Name);
        }
    }
    // The score's sizes are points at the note size, as the page draws them.
    QFont font(fontName);
    // The scaled size is cut, not rounded, and held at 4 or more: size 10 at scale 0.3 gives 3 and
    // becomes 4.
    const int points = std::max(MinimumPointSize, TruncToInt(size * scale));
    font.setPointSize(points);
    // Points are turned into pixels of this screen: 12 points give 19 pixels at 96 dpi and 29 at
    // 144 dpi.
    const int height = int(std::lround(points * FieldHeightFactor * logicalDpiY() / ReferenceDpi));
    FInPlaceEdit->SetShiftedDigits(FShiftedDigits);
    FInPlaceEdit->setFont(font);
    FInPlaceEdit->setText(text);
    FInPlaceEdit->setGeometry(left, top, FInPlaceEdit->width(), height);
    FInPlaceEdit->FitWidth();
    FInPlaceEdit->show();
    FInPlaceEdit->raise();
    FInPlaceEdit->setFocus(Qt::MouseFocusReason);
    // With everything selected, the first character typed replaces the old text.
    FInPlaceEdit->selectAll();
    return true;
}

void TScoreEditorBase::PlaceInPlaceEdit()
{
    if (!IsInPlaceEditOpen() || !FEditedMark)
        return;
    const double z = ZoomFactor();
    // Box and scroll offset are scaled and made whole separately. With X 100.4, scroll 20.5 and
    // zoom 1.5 this is 151 - 30 - 1 = 120.
    const int left = int(std::lround(FEditedMark->Box.X * z)) - TruncToInt(ScrollUnits().x() * z) - 1;
    const int top = int(std::lround(FEditedMark->Box.Y * z)) - TruncToInt(ScrollUnits().y() * z) - 1;
    FInPlaceEdit->move(left, top);
}

bool TScoreEditorBase::IsInPlaceEditOpen() const { return FInPlaceEdit && FInPlaceEdit->isVisible(); }

// Also works with no field open: the edit state is cleared in any case, and focusWindow decides
// whether the view takes the keyboard focus.
void TScoreEditorBase::CloseInPlaceEdit(bool focusWindow)
{
    if (FInPlaceEdit && FInPlaceEdit->isVisible()) {
        // Hidden before it loses the focus, so that it does not discard twice.
        FInPlaceEdit->blockSignals(true);
        FInPlaceEdit->hide();
        FInPlaceEdit->blockSignals(false);
    }
    if (focusWindow)
        setFocus(Qt::OtherFocusReason);
    FEditedMark.reset();
    FShiftedDigits = false;
}

void TScoreEditorBase::DiscardInPlaceEdit()
{
    // As Escape: what was typed goes, and the view has the keys again.
    if (IsInPlaceEditOpen())
        CloseInPlaceEdit(true);
}

void TScoreEditorBase::CommitInPlaceEdit()
{
    if (!IsInPlaceEditOpen() || !FEditedMark || !FSong)
        return;
    const std::string text = FInPlaceEdit->text().toStdString();
    // Closing has already reset FEditedMark, so the deletion has to go by the view's marking,
    // which is still untouched here.
    if (text.empty()) {
        CloseInPlaceEdit(true);
        DeleteMarked();
        return;
    }
    // Moved out first because CloseInPlaceEdit resets FEditedMark, while the mark is needed here
    // to build the step.
    const std::unique_ptr<TMarkedStringObj> mark = std::move(FEditedMark);
    const TStrCounter *event = mark->Info.Obj.Text.Get();
    std::unique_ptr<TUndoBasisObject> step;
    // A chord is shown without its fingering variant: the same name keeps
    // the variant, another name drops it (it belonged to the old chord).
    const bool sameChord = mark->Kind == mkChord && event && text == StripChordVariantSuffix(event->Text);
    // The -1 asks ChangeTextEvent to keep the present tick. For an unchanged chord name the step
    // stays null.
    if (event && !sameChord)
        step = ChangeTextEvent(mark->Kind, *mark, text, -1);
    FMarked.UnmarkAll();
    CloseInPlaceEdit(true);
    CommitUndo(std::move(step), true);
    RepaintPage();
}

// Brings the event's tick to song time before handing over; a negative tick means that the event
// stays where it is.
std::unique_ptr<TUndoBasisObject> TScoreEditorBase::ChangeTextEvent(uint8_t kind, const TMarkedStringObj &mark,
                                                                    const std::string &text, int32_t tick)
{
    const TStrCounter *event = mark.Info.Obj.Text.Get();
    if (!FSong || !event)
        return nullptr;
    const TPart *part = kind == mkLyric ? FSong->GetPart(mark.Info.Track, mark.Info.PartIndex) : nullptr;
    // A lyric at tick 480 in a part starting at 1920 gives 2400. Chords and karaoke have no part
    // here, so their tick is used as stored.
    const int32_t oldTick = event->Tick + (part ? part->PartStart : 0);
    return ChangeTextEventOf(*FSong, kind, oldTick, text, tick < 0 ? oldTick : tick, mark.Info.PartIndex,
                             mark.Info.Track, *event);
}

// Both ticks are song ticks, for lyrics too. Null comes back when neither text nor tick differs,
// when the lyric's part is not found or when the target lies outside it.
std::unique_ptr<TUndoBasisObject> TScoreEditorBase::ChangeTextEventOf(TTapeSong &song, uint8_t kind, int32_t oldTick,
                                                                      const std::string &text, int32_t newTick,
                                                                      int partIndex, int track,
                                                                      const TStrCounter &event)
{
    if (text == event.Text && newTick == oldTick)
        return nullptr;
    // The edit calls need old and new side by side, so the event itself stays unchanged and the
    // new text goes into a copy.
    const std::unique_ptr<TStrCounter> copy = TStrCounter::CreateCopy(event);
    copy->Text = text;
    const int mode = newTick == oldTick ? ChangeMode : ReplaceMode;
    switch (kind) {
    case mkChord:
        copy->Tick = newTick;
        return DoChordSymbolEdit(song, mode, event, *copy);
    case mkKaraoke:
        copy->Tick = newTick;
        return DoLyricEdit(song, mode, event, nullptr, *copy);
    case mkLyric: {
        // Ticks of a lyric count from its part, which it must not leave.
        const TPart *part = song.GetPart(track, partIndex);
        if (!part)
            return nullptr;
        if (mode == ReplaceMode) {
            const int32_t relative = newTick - part->PartStart;
            // The part's end is exclusive: in a part from 1920 to 3840, tick 3839 becomes 1919 and
            // is accepted, while 3840 is refused.
            if (relative < 0 || relative >= part->PartEnd - part->PartStart)
                return nullptr;
            copy->Tick = relative;
            return DoPartTextReplace(song, track, partIndex, *copy, event);
        }
        // The copy still holds the event's own tick, which already counts from the part, so
        // nothing is converted in this mode.
        auto record = DoPartTextEdit(song, ChangeMode, track, copy.get(), event, partIndex);
        if (!record)
            return nullptr;
        // This edit yields a single record rather than a finished step, so it is wrapped in one to
        // match the other branches.
        auto step = TUndoBasisObject::CreateStep(LyricChangeStepText);
        step->AddRecord(std::move(record));
        return step;
    }
    default: return nullptr;
    }
}
