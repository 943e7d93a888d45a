// The page view's bar properties: the one selected bar of one staff shown
// in the bar options dialog, and what OK changed made one undo step.

#include "scoreeditor/ui/TScorePageView.h"

#include "actions/ScoreLayoutActions.h"
#include "actions/SongTextActions.h"
#include "base/MusicTables.h"
#include "scoreeditor/ui/TBarOptionsDlg.h"
#include "scoreeditor/ui/TScoreEditor.h"
#include "scorelayout/TPageList.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/TScoreData.h"
#include "song/NotationTables.h"
#include "song/TGraficCharCounter.h"
#include "song/TMetaStrCounter.h"
#include "song/TMetaStrCounterColl.h"
#include "song/TTaktArtListe.h"
#include "song/TTapeSong.h"
#include "song/TUndoContainer.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace {

constexpr uint8_t MarkerMeta = 6;
constexpr int MarkAction = 1;
// The dialog's PartLabel choice picks between these two: ticked sends 2, cleared sends 0.
constexpr int32_t LabelOff = 0, LabelFromMarkers = 2;
// The kind of edit handed to AddMetaTextEdit. An insert goes with index -1, since no event in the
// list stands for it yet; the other two name an event by its index in MetaEvents.
constexpr int MetaInsert = 1, MetaDelete = 2, MetaChange = 3;
constexpr int DialogTopMin = 10;
constexpr int32_t BarOptionsStep = 13306;

std::unique_ptr<TMetaStrCounter> Marker(int32_t tick, const std::string &text)
{
    return TMetaStrCounter::Create(tick, reinterpret_cast<const uint8_t *>(text.data()), int32_t(text.size()),
                                   MarkerMeta);
}

// The section label of the bar: a marker put in, renamed or taken away,
// into the step.
void EditSectionMarker(TTapeSong &song, TUndoBasisObject &step, int32_t barTick, const std::string &label)
{
    if (!song.MetaEvents)
        return;
    TMetaStrCounter *nearest = nullptr;
    FindNearestMarker(*song.MetaEvents, barTick, &nearest);
    // Only a marker exactly at barTick counts as the bar's own. With barTick 1920 and the nearest
    // marker at 1900, the label "B" goes in as a new marker and an empty label does nothing; with
    // the marker at 1920, "B" renames it and an empty label deletes it.
    if (!label.empty() && (!nearest || nearest->Tick != barTick)) {
        AddMetaTextEdit(song, step, MetaInsert, -1, *Marker(barTick, label), *Marker(barTick, label));
    } else if (!label.empty()) {
        // The rename is made on a copy, so the event in the list still holds the old text when it
        // is handed over as the state before the edit.
        auto renamed = TMetaStrCounter::CreateCopy(*nearest);
        renamed->SetText(label);
        AddMetaTextEdit(song, step, MetaChange, song.MetaEvents->IndexOf(nearest), *renamed, *nearest);
    } else if (nearest && nearest->Tick == barTick) {
        AddMetaTextEdit(song, step, MetaDelete, song.MetaEvents->IndexOf(nearest), *nearest, *nearest);
    }
}

} // namespace

// Makes the selected bar the current one by searching the pages in order, so the bar need not be
// on the page shown. When the result is false, the current line, staff and bar stay as they were.
bool TScorePageView::LocateSelectedBar()
{
    const TBarRange range = GetSelectedBarRange();
    TScoreData *layout = FView ? FView->ScoreData() : nullptr;
    if (range.Kind != 1 || range.First != range.Last || range.First < 0 || !layout || !layout->PageList)
        return false;
    for (const auto &page : *layout->PageList) {
        TBarInfoObject *bar = nullptr;
        TPageLineTrackObject *staff = nullptr;
        TPageLineObject *line = nullptr;
        // The selection counts bars from 0, the search from 1: a selection with First 4 looks for
        // bar 5.
        if (page->HasLines() && page->FindBarByNumber(range.First + 1, range.Staff, bar, staff, line)) {
            SetCurrent(line, staff, bar);
            return true;
        }
    }
    return false;
}

// props.Bar must be set, as it is read without a test; OpenBarProperties comes here only after
// GetBarProperties has succeeded.
TBarOptionsInput TScorePageView::BarOptionsInputFor(const TBarProperties &props) const
{
    const TBarInfoObject &bar = *props.Bar;
    TBarOptionsInput in;
    in.Place = props.PlaceInLine;
    in.Number = bar.BarNumber;
    in.LayoutFirstBar = bar.BarNumber == 1;
    in.ShownClef = bar.ShowClef;
    in.ShownMeter = bar.ShowMeter;
    in.ShownKey = bar.ShowKey;
    in.ShownNumber = bar.ShowBarNumber;
    in.Restart = bar.RestartNumbering;
    in.RestartOffset = bar.EngineValue;
    in.Space = bar.HasSpaceAfter;
    in.SpaceUnits = bar.BarSpace < 0 ? 0 : bar.BarSpace;
    in.ShowsChange = bar.HasEndSign;
    in.ChangePending = props.ChangePending;
    in.AllaBreve = props.AllaBreve;
    in.AllaBreveKind = props.AllaBreveKind;
    in.Numerator = props.Numerator;
    in.Denominator = props.Denominator;
    in.Grouping = props.Grouping;
    in.ClefKind = props.KeyType;
    in.PartLabel = props.PartLabel;
    if (FSong && FSong->MetaEvents)
        in.MarkerText = MarkerTextInRange(*FSong->MetaEvents, bar.StartTick, bar.StartTick + bar.Length);
    return in;
}

void TScorePageView::OpenBarProperties()
{
    TBarProperties props;
    // The order of these tests counts: LocateSelectedBar sets the current bar before
    // GetBarProperties fills props, and the first one that fails ends the call before a dialog is
    // built.
    if (FThumbnail || !FSong || !LocateSelectedBar() || !GetBarProperties(props))
        return;
    const TBarInfoObject &bar = *props.Bar;
    const bool isNew = props.BarOption == nullptr;
    // The choice is worked out on a record apart from the song's, either a blank one at the bar's
    // start tick or a copy, so a cancelled dialog leaves the song's own record untouched.
    std::unique_ptr<TGraficCharCounter> edited =
        isNew ? TGraficCharCounter::Create(bar.StartTick, 0, 0, TGraficCharCounter::BarOptionsCode, 0, 0, 0)
              : TGraficCharCounter::CreateCopy(*props.BarOption);
    const TBarOptionsInput input = BarOptionsInputFor(props);
    const TBarOptionsState initial = InitialBarOptions(input, *edited, isNew);

    TBarOptionsDlg dialog(this);
    dialog.setWindowTitle(dialog.windowTitle() + QStringLiteral(" (%1)").arg(bar.BarNumber));
    dialog.SetBoxes(initial);
    dialog.SetValues(input.ClefKind, MeterToComboIndex(input.Numerator, input.Denominator), props.Key,
                     GetMeterGroupingText(input.Numerator, input.Grouping), input.PartLabel, input.MarkerText,
                     input.Grouping);
    dialog.UpdatePreview();
    dialog.adjustSize();
    // The dialog is centred on the pointer, but its top stays at least 10 pixels down. With the
    // pointer at (500, 100) and a dialog of 400 by 300, the corner comes to (300, -50) and is
    // moved to (300, 10).
    QPoint at = QCursor::pos() - QPoint(dialog.width() / 2, dialog.height() / 2);
    at.setY(std::max(at.y(), DialogTopMin));
    dialog.move(at);
    if (dialog.exec() != QDialog::Accepted)
        return;
    CommitBarOptions(props, input, initial, dialog.Boxes(), std::move(edited), isNew);
}

void TScorePageView::CommitBarOptions(const TBarProperties &props, const TBarOptionsInput &input,
                                      const TBarOptionsState &initial, const TBarOptionsState &chosen,
                                      std::unique_ptr<TGraficCharCounter> edited, bool isNew)
{
    // Writes the choice into edited and tells in result which groups changed; the song's own
    // record is not written until the undo step exists.
    const TBarOptionsResult result = ApplyBarOptionChoice(input, initial, chosen, *edited);
    if (!result.Changed)
        return;
    TGraficCharCounter *old = props.BarOption;
    const int32_t barTick = props.Bar->StartTick;
    // Taken before the step goes up: the host may lay the bar's line out anew.
    const int32_t layoutBar = props.Bar->BarNumber;
    // The step takes the old record's values as arguments, so it must be built before they are
    // overwritten below. A bar without a record gives zeros.
    auto step = MakeBarOptionUndo(*edited, isNew, old ? old->LengthT : 0, old ? int32_t(old->Data) : 0,
                                  old ? int32_t(old->Val2) : 0);
    if (!step)
        return;
    FSong->Modified = true;
    if (old) {
        old->LengthT = edited->LengthT;
        old->Data = edited->Data;
        old->Val2 = edited->Val2;
    }
    // Alla breve and the staff's clef go into the step, so undo takes
    // them back with the bar's options.
    if (result.AllaBreveChanged || result.ClefKindChanged) {
        // DoPrintSectionBarHead takes all three values at once, so a group that did not change is
        // filled from input: with only the clef changed, alla breve and its kind go in as they
        // were.
        const bool allaBreve = result.AllaBreveChanged ? chosen.AllaBreve : input.AllaBreve;
        const int kind = result.AllaBreveChanged ? chosen.AllaBreveKind : input.AllaBreveKind;
        const int clef = result.ClefKindChanged ? chosen.ClefKind : input.ClefKind;
        if (auto record = DoPrintSectionBarHead(*FSong, BarOptionsStep, FLayoutIndex, props.PrintTrackIndex,
                                                allaBreve, uint8_t(kind), uint8_t(clef)))
            step->AddRecord(std::move(record));
    }
    // The grouping belongs to the meter list: its record goes into the
    // step, so undo gives the old beaming back with the bar's options.
    if (result.GroupingChanged)
        if (auto record = SetBarGrouping(chosen.Grouping))
            step->AddRecord(std::move(record));
    if (result.PartLabelChanged)
        if (auto record = DoPrintTrackGlobalMark(*FSong, MarkAction, FLayoutIndex, std::string(),
                                                 chosen.PartLabel ? LabelFromMarkers : LabelOff, 0,
                                                 props.PrintTrackIndex))
            step->AddRecord(std::move(record));
    if (result.LabelTextChanged)
        EditSectionMarker(*FSong, *step, barTick, chosen.PartText);
    ResetMarks();
    AddUndo(std::move(step));
    // Grouping, alla breve, clef, part label and marker text can show beyond this bar, so a change
    // to any of them calls for a new layout instead of one bar's redraw.
    const bool barOnly = !result.GroupingChanged && !result.AllaBreveChanged && !result.ClefKindChanged &&
                         !result.PartLabelChanged && !result.LabelTextChanged;
    if (!barOnly) {
        RelayoutKeepPage();
        return;
    }
    // The bar's own symbol changed: its line again, and the bar numbers
    // after it follow a restart.
    RedrawBars(layoutBar, layoutBar);
    if (FView)
        FView->RenumberBars();
    RefreshSelectedBars();
}
