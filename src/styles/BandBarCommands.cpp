/*
 * Runs one bar command on the chord sheet and hands back its undo step. A copy only fills the clip
 * and returns early; the other operations get their step from the bar actions, then mark the sheet
 * as changed and rebuild the score symbols. A song without a sheet, or a firstBar below 1, gives
 * an empty outcome.
 */
#include "styles/BandBarCommands.h"

#include "song/TTapeSong.h"
#include "song/TUndoContainer.h"
#include "styles/BandBarActions.h"
#include "styles/ChordSheetScore.h"
#include "styles/TBandClip.h"
#include "styles/TBandSong.h"

TBandBarOutcome RunBandBarOperation(TTapeSong &song, TBandBarOperation operation, int32_t firstBar, int32_t count,
                                    TBandClip &clip)
{
    TBandBarOutcome outcome;
    TBandSong *sheet = ChordSheetOf(song);
    if (!sheet || firstBar < 1)
        return outcome;
    switch (operation) {
    case TBandBarOperation::Copy: sheet->CopyBarsToClip(firstBar, count, clip); return outcome;
    case TBandBarOperation::Cut:
        sheet->CopyBarsToClip(firstBar, count, clip);
        outcome.Step = DoInsertDeleteBandBars(song, BandBarsDelete, firstBar, count);
        break;
    case TBandBarOperation::Delete: outcome.Step = DoInsertDeleteBandBars(song, BandBarsDelete, firstBar, count); break;
    case TBandBarOperation::Insert: outcome.Step = DoInsertDeleteBandBars(song, BandBarsInsert, firstBar, count); break;
    case TBandBarOperation::Paste:
        // Refused before anything changes, so neither the flag nor the symbols are touched.
        if (clip.SourceResolution != song.ppQTickerRes) {
            outcome.WrongResolution = true;
            return outcome;
        }
        outcome.Step = DoPasteBandBars(song, firstBar, count, clip);
        break;
    }
    if (outcome.Step && outcome.Step->Count() == 0)
        outcome.Step.reset();
    if (outcome.Step)
        song.ChordSheetModified = true;
    BuildBandScoreSymbols(song);
    return outcome;
}
