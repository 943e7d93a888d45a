/*
 * Checks how templates are written to files and read back, and what fills the gaps when a file is
 * missing, incomplete or damaged. The fixture makes a temporary folder and a settings store, and
 * FDefaults points to that store, so a test can change a setting and see it arrive in a template.
 * Files come either from SaveToFile, for a full round trip, or from WriteKeys, which writes single
 * integer keys that SaveToFile might never produce.
 */
#include "songfiles/TLayout.h"

#include "base/FileIO.h"
#include "base/QorErrors.h"
#include "base/SettingIds.h"
#include "base/TConfigFile.h"
#include "song/TNotenMap.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace t_layout_test {

namespace {

namespace fs = std::filesystem;

class TemplateFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs that run at the same time out of each other's folder.
        FDir = fs::temp_directory_path() / ("mv_lot_" + std::to_string(::getpid()));
        fs::create_directories(FDir);
        FStore = std::make_unique<TConfigFile>((FDir / "settings.cfd").string(), 998);
        FStore->ResetToHeader();
        // A plain pointer: the store must live as long as the defaults are used.
        FDefaults.Store = FStore.get();
    }
    void TearDown() override { fs::remove_all(FDir); }
    std::string Path(const std::string &name) const { return (FDir / (name + TemplateFileExt)).string(); }
    // A template file holding just these integer keys.
    void WriteKeys(const std::string &name, const std::vector<std::pair<int32_t, int32_t>> &keys)
    {
        // Keys that are not listed are absent from the file, so loading has to supply their
        // values.
        TConfigFile f(Path(name), TemplateFileVersion);
        f.ResetToHeader();
        for (const auto &[id, value] : keys)
            f.AddInteger(id, value);
        f.Save();
    }

    fs::path FDir;
    std::unique_ptr<TConfigFile> FStore;
    TLayoutDefaults FDefaults;
};

TEST_F(TemplateFile, MissingFileGivesTheDefaults)
{
    // Set by hand, so that the ToNextFlag checks below follow a known value and not the setting's
    // default.
    FStore->SetBoolean(Setting::SystemGroupAlways.Id, false);
    auto layout = TLayout::Create(FDir.string(), "none", FDefaults);
    EXPECT_FALSE(layout->FileExists);
    EXPECT_EQ(layout->Name, "none");
    // With no file to read, the title is taken from the template's name.
    EXPECT_EQ(layout->Titel, "none");
    EXPECT_EQ(layout->MeterNum, 4);
    EXPECT_EQ(layout->MeterDen, 4);
    EXPECT_EQ(layout->Tempo, 120);
    EXPECT_EQ(layout->Key, 0);
    EXPECT_EQ(layout->PPQ, 96);
    EXPECT_EQ(layout->Bars, 32);
    EXPECT_EQ(layout->Scale, Setting::NoteScale.Default);
    EXPECT_EQ(layout->LM, Setting::PageLeftBorder.Default);
    EXPECT_EQ(layout->FirstHH, Setting::PageHeader.Default);
    ASSERT_EQ(layout->Tracks.size(), 1u);
    const TLayoutTrackObject &t = *layout->Tracks[0];
    EXPECT_EQ(t.Name, "Instrument 1"); // counted from 1, as the tracks added in the wizard
    EXPECT_EQ(t.Instrument->InstrName, "acoustic Grand Piano");
    EXPECT_EQ(t.Instrument->FamilyName, "Piano");
    EXPECT_FALSE(t.ToNextFlag); // from the setting
    EXPECT_TRUE(t.Flag3);
    EXPECT_TRUE(t.Flag4);
    EXPECT_EQ(t.Volume, 100);
    EXPECT_EQ(t.Pan, 64);

    FStore->SetBoolean(Setting::SystemGroupAlways.Id, true);
    // The setting is read afresh by each Create, so the change shows at once.
    EXPECT_TRUE(TLayout::Create(FDir.string(), "none", FDefaults)->Tracks[0]->ToNextFlag);
}

TEST_F(TemplateFile, SaveAndLoadKeepEveryWrittenKey)
{
    TLayout a;
    a.Titel = "Waltz";
    a.MeterNum = 3;
    a.MeterDen = 8;
    a.Key = 5;
    a.Tempo = 90;
    a.Scale = 120;
    a.Spacing = 3;
    a.ViewFlag2 = true;
    // Seven different numbers, so that two borders swapped in writing or reading would show.
    a.TM = 1, a.BM = 2, a.LM = 3, a.RM = 4, a.FirstHH = 5, a.FoodHigh = 6, a.NextHH = 7;
    a.PageFlag = false;
    a.PageValue4 = 4;
    a.FontName = "Arial";
    a.FontFlag1 = true;
    a.FontFlag2 = true;
    a.PPQ = 480;
    for (int n = 1; n <= 2; ++n) {
        // The second track is given no name; it gets "Instrument 2" from its number, as checked
        // after loading.
        auto t = std::make_unique<TLayoutTrackObject>(n, n == 1 ? "Violin" : "");
        t->Instrument = std::make_unique<TInstrDef>("Synth", "Strings", "Violin");
        t->KeyType = 12;
        t->Value11 = 7;
        t->Channel = uint8_t(n + 3);
        t->NormalNotes = false;
        t->ToNextFlag = true;
        t->Value12 = 9;
        t->Volume = 80 + n;
        t->Pan = 10 + n;
        t->Reverb = 40;
        t->Transposition = -12;
        a.Tracks.push_back(std::move(t));
    }
    a.SaveToFile(Path("waltz"));

    // Page orientation and paper are read but never written.
    TConfigFile raw(Path("waltz"), TemplateFileVersion);
    raw.Load();
    EXPECT_EQ(raw.FindItem(1037, ckBoolean), nullptr);
    EXPECT_EQ(raw.FindItem(1038, ckInteger), nullptr);

    TLayout b;
    b.LoadFromFile(Path("waltz"), FDefaults);
    EXPECT_TRUE(b.FileExists);
    EXPECT_EQ(b.Name, "waltz");
    EXPECT_EQ(b.Titel, "Waltz");
    EXPECT_EQ(b.MeterNum, 3);
    EXPECT_EQ(b.MeterDen, 8);
    EXPECT_EQ(b.Key, 5);
    EXPECT_EQ(b.Tempo, 90);
    EXPECT_EQ(b.Scale, 120);
    EXPECT_EQ(b.Spacing, 3);
    EXPECT_TRUE(b.ViewFlag2);
    EXPECT_EQ(std::vector<int32_t>({b.TM, b.BM, b.LM, b.RM, b.FirstHH, b.FoodHigh, b.NextHH}),
              std::vector<int32_t>({1, 2, 3, 4, 5, 6, 7}));
    EXPECT_TRUE(b.PageFlag); // the setting's value, not the saved one
    EXPECT_EQ(b.PageValue4, Setting::PagePaperType.Default);
    EXPECT_EQ(b.FontName, "Arial");
    EXPECT_TRUE(b.FontFlag1);
    EXPECT_TRUE(b.FontFlag2);
    EXPECT_EQ(b.PPQ, 480);
    ASSERT_EQ(b.Tracks.size(), 2u);
    for (int n = 0; n < 2; ++n) {
        const TLayoutTrackObject &x = *a.Tracks[std::size_t(n)], &y = *b.Tracks[std::size_t(n)];
        EXPECT_EQ(y.Name, x.Name);
        // Compares the contents, as the two templates own separate instrument objects.
        EXPECT_EQ(*y.Instrument, *x.Instrument);
        EXPECT_EQ(y.KeyType, 12);
        EXPECT_EQ(y.MapIndex, 0);
        EXPECT_EQ(y.Flag3, x.Flag3);
        EXPECT_EQ(y.Flag4, x.Flag4);
        EXPECT_EQ(y.Channel, x.Channel);
        EXPECT_FALSE(y.NormalNotes);
        EXPECT_TRUE(y.ToNextFlag);
        EXPECT_EQ(y.Value11, 7);
        EXPECT_EQ(y.Value12, 9);
        EXPECT_EQ(y.Volume, x.Volume);
        EXPECT_EQ(y.Pan, x.Pan);
        EXPECT_EQ(y.Reverb, 40);
        EXPECT_EQ(y.Transposition, -12);
    }
    EXPECT_EQ(b.Tracks[1]->Name, "Instrument 2");

    // Create keeps the template but not its font, flags and resolution.
    auto c = TLayout::Create(FDir.string(), "waltz", FDefaults);
    EXPECT_EQ(c->Titel, "Waltz");
    EXPECT_EQ(c->FontName, Setting::DefaultTextFont.Default);
    // The file holds true here, and LoadFromFile above did return it, so it is Create that resets
    // the flag.
    EXPECT_FALSE(c->FontFlag1);
    EXPECT_EQ(c->PPQ, 96);
}

TEST_F(TemplateFile, BadValuesTakeTheDefaults)
{
    // Key 1006 is the number of tracks. Track keys start at 2000 and move up by 50 for each track,
    // so 2009 and 2059 are the channels of the first two. 16 is outside the channels 0 to 15 and
    // becomes 0, while 15 is just allowed.
    WriteKeys("bad", {{1006, 1000}, {1002, 0}, {1003, 3}, {1005, 0}, {1007, -4}, {1039, 100}, {2009, 16},
                      {2059, 15}, {2002, 3}});
    TLayout t;
    t.LoadFromFile(Path("bad"), FDefaults);
    // A count of 1000 is cut to the maximum instead of being refused.
    EXPECT_EQ(t.Tracks.size(), std::size_t(TemplateMaxTracks));
    EXPECT_EQ(TemplateMaxTracks, 58);
    EXPECT_EQ(t.MeterNum, 4);
    // 3 cannot be the lower number of a meter, so the default 4 is used.
    EXPECT_EQ(t.MeterDen, 4);
    EXPECT_EQ(t.Tempo, 120);
    EXPECT_EQ(t.Scale, Setting::NoteScale.Default);
    EXPECT_EQ(t.PPQ, 96);
    EXPECT_EQ(t.Tracks[0]->Channel, 0);
    EXPECT_EQ(t.Tracks[1]->Channel, 15);
    EXPECT_EQ(t.Tracks[0]->MapIndex, 0); // no note maps

    WriteKeys("neg", {{1006, -3}});
    t.LoadFromFile(Path("neg"), FDefaults);
    // The object still held 58 tracks from the first file, so loading must drop the old tracks as
    // well as treat a negative count as none.
    EXPECT_TRUE(t.Tracks.empty());
}

TEST_F(TemplateFile, MapIndexMustNameANoteMap)
{
    TNotenMapList maps;
    maps.AddNew<TNotenMap>();
    maps.AddNew<TNotenMap>();
    // Without this list no index is valid, as the test before shows with the same key.
    FDefaults.NoteMaps = &maps;
    // Two maps have the indexes 0 and 1, so 1 is kept for the first track and 2 becomes 0 for the
    // second.
    WriteKeys("maps", {{1006, 2}, {2002, 1}, {2052, 2}});
    TLayout t;
    t.LoadFromFile(Path("maps"), FDefaults);
    EXPECT_EQ(t.Tracks[0]->MapIndex, 1);
    EXPECT_EQ(t.Tracks[1]->MapIndex, 0);
}

TEST_F(TemplateFile, DamagedFileAndUnwritableFolderAreErrors)
{
    const std::string bad = Path("damaged");
    TConfigFile f(bad, TemplateFileVersion);
    f.ResetToHeader();
    f.AddString(1001, "Title");
    TBytes bytes = f.SaveToBytes();
    // Three bytes short, the title at the end is incomplete, and loading must report that instead
    // of using defaults as it does for a missing file.
    bytes.resize(bytes.size() - 3);
    WriteFileAtomically(bad, bytes);
    TLayout t;
    EXPECT_THROW(t.LoadFromFile(bad, FDefaults), EReadError);
    // The folder "no" does not exist, and saving does not create it.
    EXPECT_THROW(t.SaveToFile((FDir / "no" / "x.lot").string()), EFileError);
}

} // namespace

} // namespace t_layout_test
