/*
 * Checks the program-wide print-info records: what they start with, what a reset restores, and
 * which of their values a settings store replaces. Some tests work on a store of their own and a
 * local record, others on the shared records and the ProgramSettings pointer. The tests that touch
 * shared state reset the records first, and the one that swaps the pointer puts the old settings
 * back, so the results do not depend on the order in which the tests run.
 */
#include "scorelayout/TPrintInfos.h"

#include "base/ProgramSettings.h"
#include "base/SettingIds.h"

#include <gtest/gtest.h>

namespace print_infos_test {

namespace {

// The settings that the tests read are not in this store yet, so a read gives the setting's
// default until a test stores a value.
TConfigFile FreshStore()
{
    TConfigFile s("unused", ProgramSettingsVersion);
    s.ResetToHeader();
    return s;
}

TEST(PrintInfos, StartValuesOfTheThreeRecords)
{
    // The values that differ between the records, and a few they share.
    struct TCase {
        const char *Record;
        TPrintInfos Infos;
        const char *Title;
        int Chords, Lyrics, Verses;
        int32_t yFirst, ySec, Field14, yChord, yNext, yToNextSys, FirstHeader, yText;
        int Field23;
    };
    // The rows are positional. A field added to or moved within TCase needs the same change in
    // each row, and since most columns are integers a shifted row would still compile.
    const TCase cases[] = {
        {"default", DefaultPrintInfosStart(), "Noname", 1, 1, 0, 85, 160, 180, 45, 140, 100, 320, 120, 1},
        {"second", SecondPrintInfosStart(), "Noname", 1, 0, 0, 140, 210, 150, 85, 140, 100, 150, 130, 0},
        {"third", ThirdPrintInfosStart(), "", 0, 0, 0, 100, 170, 150, 45, 120, 200, 200, 180, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Record);
        const TPrintInfos &p = c.Infos;
        EXPECT_EQ(p.Title, c.Title);
        EXPECT_EQ(p.Chords, c.Chords);
        EXPECT_EQ(p.Lyrics, c.Lyrics);
        EXPECT_EQ(p.Verses, c.Verses);
        EXPECT_EQ(p.yFirst, c.yFirst);
        EXPECT_EQ(p.ySec, c.ySec);
        EXPECT_EQ(p.Field14, c.Field14);
        EXPECT_EQ(p.yChord, c.yChord);
        EXPECT_EQ(p.yNext, c.yNext);
        EXPECT_EQ(p.yToNextSys, c.yToNextSys);
        EXPECT_EQ(p.FirstHeaderHeight, c.FirstHeader);
        EXPECT_EQ(p.yText, c.yText);
        EXPECT_EQ(p.Field23, c.Field23);
        // From here on the expected values are literals, because the three records agree on them.
        EXPECT_EQ(p.Field2, 0);
        EXPECT_EQ(p.Field3, 54);
        EXPECT_EQ(p.Field4, 1);
        EXPECT_EQ(p.Field9, 0);
        EXPECT_EQ(p.Field10, 4);
        EXPECT_EQ(p.Field11, 4);
        EXPECT_EQ(p.Field21, 0);
        EXPECT_EQ(p.Field22, 1);
        EXPECT_EQ(p.Field24, 4);
        EXPECT_DOUBLE_EQ(p.NoteSize, 1.0);
        EXPECT_EQ(p.Field27, 1);
    }
    // The shared records can be changed by a load in another test, so they are reset before they
    // are compared with the start values.
    ResetPrintInfos();
    EXPECT_EQ(DefaultPrintInfos(), DefaultPrintInfosStart());
    EXPECT_EQ(SecondPrintInfos(), SecondPrintInfosStart());
    EXPECT_EQ(ThirdPrintInfos(), ThirdPrintInfosStart());
}

TEST(PrintInfos, LoadDefaultsReadsTheSettingsAndAddsMissingOnes)
{
    // Fresh settings: the settings' defaults, which differ from the start
    // values for the chord and text distances; the rest stays.
    TConfigFile store = FreshStore();
    TPrintInfos p = DefaultPrintInfosStart();
    LoadPrintInfoDefaults(store, p);
    EXPECT_EQ(p.yFirst, 85);
    EXPECT_EQ(p.yNext, 140);
    EXPECT_EQ(p.ySec, 160);
    // The start record holds 45 here and 120 for yText; the load overwrites them with 25 and 100.
    EXPECT_EQ(p.yChord, 25);
    EXPECT_EQ(p.yText, 100);
    EXPECT_EQ(p.yToNextSys, 100);
    EXPECT_EQ(p.Lyrics, 1);
    EXPECT_EQ(p.Chords, 1);
    EXPECT_EQ(p.Verses, 0);
    EXPECT_EQ(p.FirstHeaderHeight, 320);
    EXPECT_EQ(p.Title, "Noname");
    // Loading also writes: each setting that was missing is now an item of the store, found by its
    // id together with its kind.
    for (int32_t id : {1608, 1630, 1631, 1632, 1633, 1634})
        EXPECT_NE(store.FindItem(id, ckInteger), nullptr) << id;
    for (int32_t id : {1670, 1671, 1672})
        EXPECT_NE(store.FindItem(id, ckBoolean), nullptr) << id;

    // Stored values win.
    store.SetInteger(1630, 70);
    store.SetInteger(1608, 300);
    store.SetBoolean(1670, false);
    store.SetBoolean(1672, true);
    // p still holds the results of the first load, so this also shows that a repeated load
    // overwrites them. The booleans arrive in the record as 0 or 1.
    LoadPrintInfoDefaults(store, p);
    EXPECT_EQ(p.yFirst, 70);
    EXPECT_EQ(p.yToNextSys, 300);
    EXPECT_EQ(p.Lyrics, 0);
    EXPECT_EQ(p.Verses, 1);
}

TEST(PrintInfos, ProgramWideLoadGoesIntoTheDefaultRecordOnly)
{
    ResetPrintInfos();
    // ProgramSettings owns its object, so the old settings must be kept in saved until the end of
    // the test.
    auto saved = std::exchange(ProgramSettings, std::make_unique<TConfigFile>("unused", ProgramSettingsVersion));
    ProgramSettings->ResetToHeader();
    ProgramSettings->SetInteger(1631, 111);
    LoadPrintInfoDefaults();
    EXPECT_EQ(DefaultPrintInfos().yNext, 111);
    EXPECT_EQ(SecondPrintInfos(), SecondPrintInfosStart());
    EXPECT_EQ(ThirdPrintInfos(), ThirdPrintInfosStart());

    ProgramSettings.reset();
    LoadPrintInfoDefaults(); // no settings yet: nothing changes
    EXPECT_EQ(DefaultPrintInfos().yNext, 111);
    ProgramSettings = std::move(saved);
    ResetPrintInfos();
}

TEST(PrintInfos, PageSettingsShareOneDefault)
{
    // The score layout's page defaults hold for every reader.
    TConfigFile store = FreshStore();
    EXPECT_EQ(GetSetting(store, Setting::PageLeftBorder), 256);
    EXPECT_EQ(GetSetting(store, Setting::PageTopBorder), 236);
    EXPECT_EQ(GetSetting(store, Setting::PageSystemDist), 100);
    TPrintInfos p;
    LoadPrintInfoDefaults(store, p);
    EXPECT_EQ(p.yToNextSys, Setting::PageSystemDist.Default);
}

} // namespace

} // namespace print_infos_test
