// What the track dialog sets on a track survives saving and opening the
// song again, also when the song carries a sequencer layout (every opened
// or imported song does), whose staves were copied from the tracks before
// the change.  Track records with values out of range are read errors.
#include "SongFixture.h"

#include "base/QorErrors.h"
#include "songfiles/SongFile.h"
#include "songfiles/SongLayouts.h"

#include <gtest/gtest.h>

namespace track_dialog_fields_test {

namespace {

// The fields the track dialog stores (TTrackDialog::StoreTrack).
struct TDialogFields {
    const char *Name;
    std::string TrackName;
    std::string Device, Family, Instrument;
    uint8_t KeyTyp;
    uint8_t Volume;
    uint8_t Channel;
    uint8_t TrackType;
};

void Store(TTrackHeader &t, const TDialogFields &f)
{
    t.TrackName = f.TrackName;
    t.Instrument = std::make_unique<TInstrDef>(f.Device, f.Family, f.Instrument);
    t.KeyTyp = f.KeyTyp;
    t.HdrVolume = f.Volume;
    t.MidiChannel = f.Channel;
    t.TrackType = f.TrackType;
}

void ExpectFields(const TTrackHeader &t, const TDialogFields &f)
{
    EXPECT_EQ(t.TrackName, f.TrackName);
    EXPECT_EQ(t.Instrument->DeviceName, f.Device);
    EXPECT_EQ(t.Instrument->FamilyName, f.Family);
    EXPECT_EQ(t.Instrument->InstrName, f.Instrument);
    EXPECT_EQ(int(t.KeyTyp), int(f.KeyTyp));
    EXPECT_EQ(int(t.HdrVolume), int(f.Volume));
    EXPECT_EQ(int(t.MidiChannel), int(f.Channel));
    EXPECT_EQ(int(t.TrackType), int(f.TrackType));
}

// A song as it stands once opened: three used tracks, the default layout
// and the sequencer layout built from them.
std::unique_ptr<TTapeSong> OpenedSong(const TLayoutDefaults &defaults)
{
    auto song = std::make_unique<TTapeSong>("/tmp/dialog.tsn");
    AddTrackPart(*song, 2, 0, 0, 2, {60, 64, 67});
    AddTrackPart(*song, 3, 1, 0, 2, {40, 45, 47});
    AddTrackPart(*song, 4, 2, 0, 2, {72, 76});
    BuildScoreLayout(*song, false, defaults);
    BuildScoreLayout(*song, true, defaults);
    return song;
}

std::unique_ptr<TTapeSong> SavedAndOpened(TTapeSong &song)
{
    std::unique_ptr<TTapeSong> opened;
    EXPECT_TRUE(LoadSongBytes(SongFileBytes(song), "/tmp/dialog.tsn", opened, false));
    return opened;
}

} // namespace

TEST(TrackDialogFields, SurviveSavingAndOpeningTwice)
{
    TResolutionGuard guard;
    TTestDefaults defaults;
    const TDialogFields cases[] = {
        {"drum staff chosen for a drum set", "Drums", OutputDeviceName, "GM Drumset", "", 8, 110, 9, 1},
        {"bass clef", "Bass", OutputDeviceName, "Strings", "Strings 2", 2, 90, 3, 2},
        {"alto clef", "Viola", OutputDeviceName, "Strings", "Strings 1", 6, 80, 4, 2},
        {"tablature", "Guitar", OutputDeviceName, "Organ", "Organ 1", 11, 100, 5, 2},
        {"accordion staff", "Accordion", OutputDeviceName, "Organ", "Organ 2", 12, 100, 6, 2},
        {"grand staff, silent, last channel", "Grand \xc3\xa4", OutputDeviceName, "Piano", "acoustic Grand Piano", 1, 0,
         15, 2},
        {"treble staff, loudest", "", "Other device", "Other family", "Other", 0, 127, 0, 2},
    };
    for (const TDialogFields &c : cases) {
        SCOPED_TRACE(c.Name);
        auto song = OpenedSong(defaults.Get());
        Store(*song->Track(3), c);
        auto opened = SavedAndOpened(*song);
        ASSERT_NE(opened, nullptr);
        ExpectFields(*opened->Track(3), c);
        auto again = SavedAndOpened(*opened);
        ASSERT_NE(again, nullptr);
        ExpectFields(*again->Track(3), c);
        // The tracks the dialog did not touch keep theirs.
        EXPECT_EQ(again->Track(2)->TrackName, song->Track(2)->TrackName);
        EXPECT_EQ(again->Track(4)->MidiChannel, 2);
    }
}

TEST(TrackDialogFields, OutOfRangeValuesInATrackRecordAreReadErrors)
{
    TResolutionGuard guard;
    struct {
        const char *Name;
        void (*Damage)(TTrackHeader &);
    } cases[] = {
        {"staff type 13", [](TTrackHeader &t) { t.KeyTyp = 13; }},
        {"channel 16", [](TTrackHeader &t) { t.MidiChannel = 16; }},
        {"track kind 5", [](TTrackHeader &t) { t.TrackType = 5; }},
        {"condition 64", [](TTrackHeader &t) { t.Condition = 64; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // No sequencer layout: the writer stores the values as they stand.
        TTapeSong song("/tmp/damaged.tsn");
        AddTrackPart(song, 2, 0, 0, 2, {60});
        c.Damage(*song.Track(2));
        const TBytes bytes = SongFileBytes(song);
        std::unique_ptr<TTapeSong> opened;
        try {
            LoadSongBytes(bytes, "/tmp/damaged.tsn", opened, false);
            ADD_FAILURE() << "read without an error";
        } catch (const EReadError &e) {
            EXPECT_NE(std::string(e.what()).find("track record"), std::string::npos) << e.what();
        }
        EXPECT_EQ(opened, nullptr);
    }
}

} // namespace track_dialog_fields_test
