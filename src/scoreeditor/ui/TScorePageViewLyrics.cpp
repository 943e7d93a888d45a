// The lyrics tool's syllables placed with the mouse: a click on a staff
// puts the current syllable at the note point nearest the pointer, as a
// lyric of the part (verses 1-5), a karaoke syllable or a chord of the
// song, one undo step each, and the next syllable becomes current.

#include "scoreeditor/ui/TScorePageView.h"

#include "actions/ActionCodes.h"
#include "actions/PartTextActions.h"
#include "actions/SongTextActions.h"
#include "base/CheckedMath.h"
#include "scoreeditor/ui/PageViewMenus.h"
#include "scorelayout/TBarInfoObject.h"
#include "scorelayout/TPageLineObject.h"
#include "scorelayout/TPageLineTrackObject.h"
#include "scorelayout/TPrintTrackObject.h"
#include "song/TPart.h"
#include "song/TTapeSong.h"
#include "song/TTrackHeader.h"
#include "song/TUndoContainer.h"

namespace {

// Holds as long as the five verse modes follow one another in the enum; SyllableStep counts the
// verse from the same order.
bool IsVerse(TSubTextMode mode) { return mode >= stm_Lyric_1_Mode && mode <= stm_Lyric_5_Mode; }

} // namespace

bool TScorePageView::PlacesSyllables() const
{
    const TSubTextMode mode = CurrentTextMode();
    return ScreenWorkMode() == swm_TextMode && (mode == stm_ChordsMode || mode == stm_KaraokeMode || IsVerse(mode));
}

// Builds the step but leaves registering it to the caller. A verse needs a valid track whose part
// list holds the current part; without that, or when the edit gives no record, the result is null.
std::unique_ptr<TUndoBasisObject> TScorePageView::SyllableStep(int32_t tick)
{
    auto event = TStrCounter::Create(tick, false, 0, 0, CurrentSyllable());
    const TSubTextMode mode = CurrentTextMode();
    std::unique_ptr<TUndoBasisObject> record;
    if (mode == stm_ChordsMode) {
        record = DoChordSymbolInsert(*FSong, *event);
    } else if (mode == stm_KaraokeMode) {
        record = DoLyricInsert(*FSong, *event);
    } else {
        TPart *part = CurPart();
        const int track = CurStaff()->Track;
        const TTrackHeader *header = TTapeSong::ValidTrack(track) ? FSong->Track(track) : nullptr;
        const int partIndex = part && header && header->PartList ? header->PartList->IndexOf(part) : -1;
        if (partIndex < 0)
            return nullptr;
        // A part's lyrics count from the part's start: tick 5000 in a part that starts at 3840 is
        // stored as 1160. Chords and karaoke syllables keep the song's tick.
        event->Tick = CheckedSub(tick, part->PartStart);
        // Verses count from 1: the first lyric mode gives 1, the fifth gives 5.
        event->Verse = int32_t(mode - stm_Lyric_1_Mode) + 1;
        record = DoPartTextEdit(*FSong, erInserted, track, nullptr, *event, partIndex);
    }
    if (!record)
        return nullptr;
    auto step = TUndoBasisObject::CreateStep(mode == stm_ChordsMode ? acChordInsert : acLyricInsert);
    step->AddRecord(std::move(record));
    return step;
}

void TScorePageView::ShowTextRow()
{
    TPrintTrackObject *track = CurStaff()->PrintTrack;
    if (!track)
        return;
    const TSubTextMode mode = CurrentTextMode();
    // row is a reference to the print track's own flag, so setting it switches on the row that
    // belongs to the mode and the new text does not land in a hidden one.
    bool &row = mode == stm_ChordsMode ? track->Chords : mode == stm_KaraokeMode ? track->Lyrics : track->Strophen;
    row = true;
}

bool TScorePageView::PlaceSyllableAt(QPoint pixel)
{
    if (!FSong || !FView || !PlacesSyllables())
        return false;
    if (CurrentSyllable().empty()) {
        // The text is used up: the mouse marks again.
        SetWorkMode(swm_SelectMode);
        return false;
    }
    const QPoint at = PagePoint(pixel);
    if (LocateStaffAt(at.x(), at.y(), false, false, 0, nullptr) != 1 || NoteSizeZoom() <= 0)
        return false;
    // The bar's start is the value to begin with; SnapX takes tick by reference and can move it.
    // The x it gets counts from the line's left in note-size units: x 500, left 100 and a zoom of
    // 2 give 200.
    int32_t tick = CurBar()->StartTick;
    CurBar()->SnapX(RoundHalfEven((at.x() - CurLine()->Left) / NoteSizeZoom()), tick);
    // The step comes before any change, so a click that places nothing leaves the text row, the
    // song and the current syllable as they were.
    auto step = SyllableStep(tick);
    if (!step)
        return false;
    ShowTextRow();
    FSong->Modified = true;
    AddUndo(std::move(step));
    RelayoutLine(true);
    NextSyllable();
    if (FMenus)
        FMenus->SyllablePlaced();
    update();
    return true;
}
