// Every number field of the score option pages, in both hosts, with the bad
// input of NumberFieldInputs.h: the page shows a valid value, and what it
// stores (into the arrangement's working copies, or into the settings of
// the program options) lies in the field's range.
#include "ScoreOptionsRig.h"

#include "../../common/NumberFieldInputs.h"
#include "base/PrintPageMetrics.h"
#include "base/SettingIds.h"
#include "scoreeditor/ui/TScoreOption_Abstand_Frame.h"
#include "scoreeditor/ui/TScoreOption_Noten_Frame.h"
#include "scoreeditor/ui/TScoreOption_Page_Frame.h"
#include "scoreeditor/ui/TScoreOption_Spur_Frame.h"
#include "scorelayout/TPrintSectionData.h"
#include "scorelayout/TScoreData.h"

#include <QLineEdit>
#include <QListWidget>

#include <functional>
#include <gtest/gtest.h>

namespace score_option_fields_test {

namespace {

// Both ends belong to the range: the checks below use GE against Min and LE against Max.
struct TRange {
    int32_t Min, Max;
};

// A field, the range its value must keep and where the page puts it.
struct TStoredField {
    // The object name the widget is looked up by. Range and Stored are functions of the working
    // copies and not plain values, because the limit of a margin moves with the page side stored
    // there.
    const char* Edit;
    std::function<TRange(const TScoreOptionsWork&)> Range;
    std::function<int32_t(const TScoreOptionsWork&)> Stored;
};

// Keeps the tables short. The bounds handed in may themselves be computed from the current page,
// as for the margins, and are then worked out again on every call of the lambda.
TRange Fixed(int32_t min, int32_t max) { return {min, max}; }

// Enters every bad input into the field; each time the page shows a valid
// value, and once stored the value lies in the range.
void TryEveryBadInput(QWidget& page, QLineEdit* edit, const std::function<void()>& store,
                      const std::function<int32_t()>& stored, const std::function<TRange()>& range)
{
    // An ASSERT leaves this helper alone, so the caller goes on with its next field. It has to
    // come first, since the loop dereferences the number field.
    ASSERT_NE(TNumberField::Of(edit), nullptr) << edit->objectName().toStdString() << " is no number field";
    for (const QString& input : BadNumberInputs(*TNumberField::Of(edit))) {
        // The inputs follow one another in the same field without a reset, so each one meets
        // whatever the one before it left behind.
        EnterAndLeave(edit, input);
        // Cut to 16 characters, so that a very long input does not flood the failure message.
        const std::string what = page.objectName().toStdString() + " " + edit->objectName().toStdString() + " \"" +
                                 input.left(16).toStdString() + "\"";
        // Checked before the store runs: the field must have put itself right when it was left,
        // without help from the page's storing.
        EXPECT_TRUE(ShowsValidValue(edit)) << what << " shows " << edit->text().left(16).toStdString();
        store();
        // Asked for after the store, because the bound of a margin or header is computed from the
        // page side that the store has just written.
        const TRange r = range();
        EXPECT_GE(stored(), r.Min) << what;
        EXPECT_LE(stored(), r.Max) << what;
    }
}

} // namespace

TEST(ScoreOptionFields, ThePageSetupStoresOnlyAPageThatCanBePrinted)
{
    EnsureAppAndFonts();
    // StoreToArrangement takes no argument, so the page works on the copies it was loaded from.
    // The rig is declared first and therefore outlives the page.
    TScoreOptionsRig r;
    TScoreOption_Page_Frame page;
    page.SetupTexts();
    page.LoadFromArrangement(r.Work);
    using W = const TScoreOptionsWork&;
    // Width and height come first, so the margins and headers below are tried against the page
    // sides that the last bad input left. Left and right margins are bounded by the width, top and
    // bottom margins and the headers by the height.
    const TStoredField fields[] = {
        {"BreiteEdit", [](W) { return Fixed(MinPageSide, MaxPageSide); }, [](W w) { return w.Page.PWith; }},
        {"HoeheEdit", [](W) { return Fixed(MinPageSide, MaxPageSide); }, [](W w) { return w.Page.PHeight; }},
        {"RandLinksEdit", [](W w) { return Fixed(0, MaxMarginOf(w.Page.PWith)); }, [](W w) { return w.Page.LM; }},
        {"RandRechtsEdit", [](W w) { return Fixed(0, MaxMarginOf(w.Page.PWith)); }, [](W w) { return w.Page.RM; }},
        {"RandObenEdit", [](W w) { return Fixed(0, MaxMarginOf(w.Page.PHeight)); }, [](W w) { return w.Page.TM; }},
        {"RandUntenEdit", [](W w) { return Fixed(0, MaxMarginOf(w.Page.PHeight)); }, [](W w) { return w.Page.BM; }},
        {"KopfEdit", [](W w) { return Fixed(0, MaxHeaderOf(w.Page.PHeight)); },
         [](W w) { return w.Section->FirstHH; }},
        {"KopfNextEdit", [](W w) { return Fixed(0, MaxHeaderOf(w.Page.PHeight)); },
         [](W w) { return w.Section->NextHH; }},
        {"FussEdit", [](W w) { return Fixed(0, MaxHeaderOf(w.Page.PHeight)); },
         [](W w) { return w.Section->FoodHigh; }},
        {"TitelAbstandEdit", [](W w) { return Fixed(0, MaxHeaderOf(w.Page.PHeight)); },
         [](W w) { return w.Section->SpaceTop; }},
        {"CommentAbstandEdit", [](W w) { return Fixed(0, MaxHeaderOf(w.Page.PHeight)); },
         [](W w) { return w.Section->SpaceBottom; }},
        {"SystemAbstandEdit", [](W) { return Fixed(0, MaxSystemDistance); },
         [](W w) { return w.Section->yToNextSys; }},
    };
    for (const TStoredField& f : fields)
        TryEveryBadInput(
            page, page.findChild<QLineEdit*>(QLatin1String(f.Edit)), [&] { page.StoreToArrangement(); },
            [&] { return f.Stored(r.Work); }, [&] { return f.Range(r.Work); });
    // A margin typed for a large page is brought within a small one.
    page.findChild<QLineEdit*>(QStringLiteral("RandLinksEdit"))->setText(QStringLiteral("150"));
    // The margin of 150 mm was put in by setText and is wider than the whole new page of 60 mm.
    // Storing must therefore cut it to the largest margin the new width allows.
    EnterAndLeave(page.findChild<QLineEdit*>(QStringLiteral("BreiteEdit")), QStringLiteral("60"));
    page.StoreToArrangement();
    // The width itself is valid and arrives unchanged; only the margin gives way.
    EXPECT_EQ(r.Work.Page.PWith, MmTextToPrintUnits("60"));
    EXPECT_EQ(r.Work.Page.LM, MaxMarginOf(r.Work.Page.PWith));
}

// In the program options every change goes to the settings at once: those
// take only valid values too.
TEST(ScoreOptionFields, ThePageSetupWritesOnlyValidDefaults)
{
    EnsureAppAndFonts();
    TConfigFile store("unused", 1);
    TScoreOption_Page_Frame page;
    page.SetupTexts();
    // The page keeps hold of this store and writes to it on later edits, so the store has to
    // outlive the page.
    page.LoadSettings(store);
    const struct {
        const char* Edit;
        const TIntSetting& Setting;
    } fields[] = {
        {"BreiteEdit", Setting::PagePaperWidth},    {"HoeheEdit", Setting::PagePaperHeight},
        {"RandLinksEdit", Setting::PageLeftBorder}, {"RandRechtsEdit", Setting::PageRightBorder},
        {"RandObenEdit", Setting::PageTopBorder},   {"RandUntenEdit", Setting::PageBottomBorder},
        {"KopfEdit", Setting::PageHeader},          {"KopfNextEdit", Setting::PageNextHeader},
        {"FussEdit", Setting::PageFooter},          {"TitelAbstandEdit", Setting::HeaderSpaceTop},
        {"CommentAbstandEdit", Setting::HeaderSpaceBottom}, {"SystemAbstandEdit", Setting::PageSystemDist},
    };
    for (const auto& f : fields) {
        QLineEdit* edit = page.findChild<QLineEdit*>(QLatin1String(f.Edit));
        // The store step is empty on purpose: the value must already be in the settings once the
        // field is left. The range comes from the field's own limits, read anew for each input.
        TryEveryBadInput(
            page, edit, [] {}, [&] { return GetSetting(store, f.Setting); },
            [&] { return TRange{TNumberField::Of(edit)->Minimum(), TNumberField::Of(edit)->Maximum()}; });
    }
    // A damaged store shows the nearest valid values, and OK keeps them.
    store.SetInteger(Setting::PageTopBorder.Id, -118);
    // SetInteger by id puts the raw number in, past the fields of the page and their limits.
    store.SetInteger(Setting::PagePaperWidth.Id, 0);
    // A second page, so that what it shows comes from loading the damaged store and not from
    // earlier edits.
    TScoreOption_Page_Frame again;
    again.SetupTexts();
    again.LoadSettings(store);
    EXPECT_TRUE(ShowsValidValue(again.Edit(TScoreOption_Page_Frame::eTop)));
    // Nothing was edited or confirmed in between: -118 already reads as 0, the lower end of a
    // margin.
    EXPECT_EQ(GetSetting(store, Setting::PageTopBorder), 0);
}

TEST(ScoreOptionFields, NotesSpacingAndTrackFieldsStoreTheirRanges)
{
    EnsureAppAndFonts();
    TScoreOptionsRig r;
    TScoreOption_Noten_Frame notes;
    notes.SetupTexts();
    notes.LoadFromArrangement(r.Work);
    TryEveryBadInput(
        notes, notes.BarPerLinie, [&] { notes.StoreToArrangement(); }, [&] { return r.Work.Section->BarsPLine; },
        [] { return TRange{1, 40}; });
    // The same page object now changes hosts: after LoadSettings its values go to the settings
    // store and no longer to the working copies. The range of 1 to 40 holds for both.
    TConfigFile store("unused", 1);
    notes.LoadSettings(store);
    TryEveryBadInput(
        notes, notes.BarPerLinie, [&] { notes.StoreSettings(store); },
        [&] { return GetSetting(store, Setting::BarsPerLine); }, [] { return TRange{1, 40}; });

    TScoreOption_Spur_Frame track;
    track.SetupTexts();
    track.LoadFromArrangement(r.Work);
    // Selects the staff the fields belong to. It must be the one read back below, Staff(0).
    track.TrackListBox->setCurrentRow(0);
    const struct {
        int Index;
        // A pointer to member lets one loop read a different distance of the same staff in each
        // round.
        int32_t TPrintTrackObject::*Field;
        TRange Range;
    } spacings[] = {{0, &TPrintTrackObject::yFirst, {0, 500}},
                    {1, &TPrintTrackObject::yNext, {0, 500}},
                    {2, &TPrintTrackObject::ySec, {0, 300}},
                    {3, &TPrintTrackObject::yChord, {-100, 300}},
                    {4, &TPrintTrackObject::yText, {-300, 300}}};
    // The chord and text distances may be negative, the other three may not, so the bounds differ
    // from field to field.
    for (const auto& s : spacings)
        TryEveryBadInput(
            track, track.Spacings[size_t(s.Index)], [&] { track.StoreToArrangement(); },
            [&] { return r.Work.Staff(0)->*s.Field; }, [&] { return s.Range; });

    TScoreOption_Abstand_Frame spacing;
    spacing.SetupTexts();
    // Set before loading: mode 3 is the one in which the single widths can be edited.
    store.SetInteger(Setting::NoteSpacingMode.Id, 3);
    spacing.LoadSettings(store);
    // The first row belongs to setting 2501, which is read back below. Its fallback of 0 lies
    // outside 1 to 250, so a value that was not stored fails too.
    spacing.AbstandListBox->setCurrentRow(0);
    TryEveryBadInput(
        spacing, spacing.Abstandwert, [&] { spacing.StoreSettings(store); }, [&] { return store.GetInteger(2501, 0); },
        [] { return TRange{1, 250}; });
}

} // namespace score_option_fields_test
