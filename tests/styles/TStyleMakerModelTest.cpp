// The style maker's model: the working song, the pattern in its part, the
// pattern codes, the preview's tracks and chords.

#include <gtest/gtest.h>

#include "song/TPart.h"
#include "song/TTapeSong.h"
#include "song/TTrackHeader.h"
#include "song/TUndoContainer.h"
#include "styles/TStyleMakerModel.h"
#include "devices/TInstrLib.h"

namespace t_style_maker_model_test {

namespace {

// Note-on and note-off status bytes for channel 0. KeysOf masks the low nibble, so it would match
// a note on any channel against On.
constexpr uint8_t On = 0x90;
constexpr uint8_t Off = 0x80;

// A 4/4 style whose instrument i has i + 1 patterns, pattern p holding one
// note of key 40 + 10 i + p at tick 0.
std::unique_ptr<TStyleObject> TestStyle(uint8_t meterCode = 4)
{
    auto style = std::make_unique<TStyleObject>("Test.sty", meterCode, 1);
    for (int i = 0; i < style->Instruments.Count(); ++i) {
        TStyleInstr &instr = *style->Instruments.Items(i);
        // Each added pattern is a copy of pattern 0, so the new style must already give each
        // instrument one. The loop only lengthens the list until instrument i has i + 1 patterns.
        while (instr.Patterns.Count() < i + 1)
            instr.Patterns.Add(TPattern::CreateCopy(*instr.Patterns.Items(0)));
        for (int p = 0; p < instr.Patterns.Count(); ++p) {
            TPattern &pattern = *instr.Patterns.Items(p);
            // The copies bring along the notes of pattern 0; emptying them first leaves each
            // pattern with just its own key.
            pattern.Notes->FreeItems();
            // Pattern 1 of instrument 2 gets key 40 + 20 + 1 = 61. Instruments are ten keys apart,
            // so a key names exactly one pattern as long as no instrument has more than ten.
            pattern.Notes->InsertEvent(0, On, uint8_t(40 + 10 * i + p), 100);
            pattern.Notes->InsertEvent(48, Off, uint8_t(40 + 10 * i + p), 0);
        }
    }
    return style;
}

// Gives the keys of the note-ons in list order. A note-on with velocity 0 counts as a note-off in
// MIDI and is skipped, and no matching note-off is needed, so the tests can insert a lone note-on.
std::vector<int> KeysOf(const TNoteCounterColl &notes)
{
    std::vector<int> keys;
    for (const auto &entry : notes)
        for (const TMidiMsg &m : entry.Messages)
            if ((m.Status & 0xF0) == On && m.Data2 > 0)
                keys.push_back(m.Data1);
    return keys;
}

} // namespace

TEST(StyleMakerModel, BarLengthFollowsTheMeter)
{
    // Lengths are at 96 ticks a quarter: 5/4 is 5 * 96 = 480, and 6/8 is six eighths of 48 ticks,
    // 288, the same as 3/4.
    struct TCase {
        uint8_t MeterCode;
        int32_t Length;
    };
    // 5/4, 4/4, 3/4, 2/4, 6/8, 3/8.
    const std::vector<TCase> cases{{5, 480}, {4, 384}, {3, 288}, {2, 192}, {24, 288}, {21, 144}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(int(c.MeterCode));
        TStyleMakerModel model;
        model.LoadStyle(*TestStyle(c.MeterCode));
        EXPECT_EQ(model.PatternLength(), c.Length);
        // Tracks count from 1. The part of every track has to end with the pattern, not only the
        // part being edited.
        for (int n = 1; n <= StyleMakerTracks; ++n)
            EXPECT_EQ(model.Song().GetPart(n, 0)->PartEnd, c.Length);
    }
    // The new-style menu's six meters.
    const std::vector<int32_t> lengths{480, 384, 288, 192, 288, 144};
    // The index is the menu row, in the same order as the lengths above. The vector is indexed
    // unchecked, so it needs an entry for each row below NewStyleMeters.
    for (int i = 0; i < TStyleMakerModel::NewStyleMeters; ++i) {
        TStyleMakerModel model;
        model.LoadStyle(*TStyleMakerModel::NewStyle(i));
        EXPECT_EQ(model.PatternLength(), lengths[std::size_t(i)]) << i;
    }
    auto broken = TestStyle();
    // A denominator of 0 gives no usable bar length. The model is expected to put 4/4 into its own
    // copy of the style and to leave the other settings, here the tempo, as they were.
    broken->Denominator = 0;
    broken->Tempo = 97;
    TStyleMakerModel model;
    model.LoadStyle(*broken);
    EXPECT_EQ(model.Style().Tempo, 97) << "the copy Save writes keeps the style's tempo";
    EXPECT_EQ(model.Style().Numerator, 4);
    EXPECT_EQ(model.Style().Denominator, 4);
    // The working song is separate from the style: its tempo here is 120 although the style's is
    // 97.
    EXPECT_EQ(model.Song().SongName, "Sylte");
    EXPECT_EQ(model.Song().TempoAtTick(0), 120);
}

TEST(StyleMakerModel, EditsGoBackIntoTheirPattern)
{
    // Notes are edited in the part, which holds the chosen pattern's notes. Choosing another
    // pattern first stores the part's notes in the pattern being left and then fills the part
    // anew, so the style has the edit only after such a step.
    TStyleMakerModel model;
    model.LoadStyle(*TestStyle());
    model.ChooseInstrument(2);
    // Instruments count from 0 and tracks from 1, so instrument 2 is edited on track 3.
    EXPECT_EQ(model.EditedTrack(), 3);
    EXPECT_EQ(KeysOf(*model.EditedPart()->Notes), std::vector<int>{60});
    // The note goes straight into the part without a call to the model, so the model has to pick
    // it up by itself at the next switch.
    model.EditedPart()->Notes->InsertEvent(96, On, 72, 90);
    model.ChoosePattern(1);
    EXPECT_EQ(KeysOf(*model.EditedPart()->Notes), std::vector<int>{61});
    EXPECT_EQ(KeysOf(*model.Style().Instruments.Items(2)->Patterns.Items(0)->Notes), (std::vector<int>{60, 72}));
    // Inserting a copy keeps what the part holds, in both.
    model.EditedPart()->Notes->InsertEvent(192, On, 73, 90);
    // Instrument 2 has rows 0 to 2 and row 1 is chosen. Row 2 as the answer means the copy goes
    // right behind the chosen pattern; appended at the end it would be row 3.
    const int row = model.InsertCopyPattern();
    EXPECT_EQ(row, 2);
    model.ChoosePattern(row);
    EXPECT_EQ(KeysOf(*model.EditedPart()->Notes), (std::vector<int>{61, 73}));
    EXPECT_EQ(KeysOf(*model.Style().Instruments.Items(2)->Patterns.Items(1)->Notes), (std::vector<int>{61, 73}));
    // The last pattern of an instrument stays.
    model.ChooseInstrument(0);
    // Instrument 0 has a single pattern. The delete is refused, and the row returned is the one
    // that stays chosen.
    EXPECT_EQ(model.DeletePattern(), 0);
    EXPECT_EQ(model.EditedInstrument()->Patterns.Count(), 1);
}

TEST(StyleMakerModel, PatternCodesByRows)
{
    struct TCase {
        int Instrument; // 0 is the drums
        TPatternRows Rows;
        uint8_t Family, RangeCode, UseCode;
    };
    // In the tonal cases the range code is a base for the range plus the second number: 40 + 7 =
    // 47, 0 + 4 = 4 and 20 + 9 = 29, while the use code repeats the third number. In the drum case
    // the range code is 1 and the use code takes the second number, 11.
    const std::vector<TCase> cases{
        {2, {grRepeat, 7, 3, 5}, PatternFamilyTonal, 47, 3},
        {2, {grIntro, 4, 0, 10}, PatternFamilyTonal, 4, 0},
        {1, {grFirstLast, 9, 5, 1}, PatternFamilyTonal, 29, 5},
        {0, {grFirstLast, 11, 0, 7}, PatternFamilyDrum, 1, 11},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(int(c.RangeCode));
        TStyleMakerModel model;
        model.LoadStyle(*TestStyle());
        model.ChooseInstrument(c.Instrument);
        model.UpdatePatternKind(c.Rows);
        const TPattern &p = *model.EditedPattern();
        EXPECT_EQ(p.Family, c.Family);
        EXPECT_EQ(p.RangeCode, c.RangeCode);
        EXPECT_EQ(p.UseCode, c.UseCode);
        EXPECT_EQ(p.Priority, c.Rows.Priority);
        // The way back: the rows are worked out again from the codes, so the two conversions must
        // stay inverse to each other.
        const TPatternRows back = model.RowsOfPattern();
        EXPECT_EQ(back.Range, c.Rows.Range);
        EXPECT_EQ(back.Application, c.Rows.Application);
        // A drum pattern's use code is taken up by its application, so the chord rhythm is
        // compared for tonal patterns only.
        if (c.Family == PatternFamilyTonal) {
            EXPECT_EQ(back.ChordRhythm, c.Rows.ChordRhythm);
        }
    }
}

TEST(StyleMakerModel, ApplicationRowsByRange)
{
    struct TCase {
        bool Drum;
        int Range;
        std::size_t Rows;
        const char *Last;
    };
    // Drums and tonal instruments have equally many rows for the intro range, but drums have two
    // more in the other ranges: 12 against 10 and 10 against 8. The last row is the same text for
    // both, so a row added at the end breaks this table.
    const std::vector<TCase> cases{
        {true, grIntro, 7, "to Part"},          {false, grIntro, 7, "to Part"},
        {false, grFirstLast, 10, "to Fine"},    {true, grFirstLast, 12, "to Fine"},
        {false, grRepeat, 8, "last in Chorus"}, {true, grRepeat, 10, "last in Chorus"},
    };
    for (const TCase &c : cases) {
        const std::vector<std::string> rows = TStyleMakerModel::ApplicationRows(c.Drum, c.Range);
        EXPECT_EQ(rows.size(), c.Rows) << c.Drum << c.Range;
        EXPECT_EQ(rows.back(), c.Last);
        // Row 5 exists in every case, as the shortest list has 7 rows. It is a place where the
        // drum and the tonal texts differ.
        EXPECT_EQ(rows[5], c.Drum ? "pre Part" : "Akkord/Bass");
    }
}

TEST(StyleMakerModel, PreviewChordsAndTempo)
{
    struct TChord {
        int Type, Degree;
        bool German;
        const char *Name;
    };
    // The preview name has its root on C, and the degree moves it up in semitones: Cm7 by 10 is
    // Bbm7. The German flag turns B into H but leaves Bb alone, as degrees 11 and 10 show. The
    // unknown type 99 falls back to a plain major chord, D at degree 2.
    for (const TChord c : {TChord{4, 10, true, "Bbm7"}, TChord{4, 10, false, "Bbm7"}, TChord{4, 0, true, "Cm7"},
                           TChord{0, 7, false, "G"}, TChord{12, 11, true, "H7#9"}, TChord{12, 11, false, "B7#9"},
                           TChord{99, 2, true, "D"}})
        EXPECT_EQ(
            TStyleMakerModel::TransposePreviewChord(TStyleMakerModel::PreviewChordName(c.Type), c.Degree, c.German),
            c.Name);
    struct TDrag {
        int Dx, Tempo;
    };
    // Two pixels make one beat per minute: 120 + 100 / 2 = 170. Halves are cut towards zero, so 3
    // gives 121 and -3 gives 119, not 118. The result is then held within 30 to 240, as the drags
    // of 400 and -300 show.
    for (const TDrag d : {TDrag{100, 170}, TDrag{400, 240}, TDrag{-300, 30}, TDrag{3, 121}, TDrag{-3, 119}})
        EXPECT_EQ(TStyleMakerModel::DraggedTempo(120, d.Dx), d.Tempo) << d.Dx;
    // A style's preview starts at the style's own tempo, inside the range
    // the panel offers; a style without a tempo at 120.
    struct TStart {
        int32_t StyleTempo, Shown;
    };
    // A tempo of 0 means none and must be told apart before the range is applied, or it would come
    // out as 30, as 20 does.
    for (const TStart t : {TStart{150, 150}, TStart{66, 66}, TStart{0, 120}, TStart{300, 240}, TStart{20, 30}}) {
        TStyleObject style("s", 3, 1);
        style.Tempo = t.StyleTempo;
        EXPECT_EQ(TStyleMakerModel::PreviewTempoOf(style), t.Shown) << t.StyleTempo;
    }
}

TEST(StyleMakerModel, PatternBoxesChooseTheOtherTracks)
{
    TStyleMakerModel model;
    model.LoadStyle(*TestStyle());
    model.ChooseInstrument(2);
    // The four boxes stand for the tracks other than the edited one, in rising order; the values
    // given to SetupPreviewTracks follow this order.
    EXPECT_EQ(model.PreviewBoxTracks(), (std::array<int, 4>{1, 2, 4, 5}));
    // Track 1 its first pattern, track 2 none ("..."), 4 its third, 5 its second.
    model.SetupPreviewTracks({1, 0, 3, 2});
    TTapeSong &song = model.Song();
    // Condition 0 marks a track that sounds, NTC_None one whose box is set to no pattern. The
    // edited track sounds without having a box.
    EXPECT_EQ(song.Track(3)->Condition, 0);
    EXPECT_EQ(song.Track(1)->Condition, 0);
    EXPECT_EQ(song.Track(2)->Condition, NTC_None);
    // Box values count from 1, so 3 for track 4 is pattern 2 of instrument 3: 40 + 30 + 2 = 72.
    // Track 5 with value 2 gives 40 + 40 + 1 = 81.
    EXPECT_EQ(KeysOf(*song.GetPart(1, 0)->Notes), std::vector<int>{40});
    EXPECT_EQ(KeysOf(*song.GetPart(4, 0)->Notes), std::vector<int>{72});
    EXPECT_EQ(KeysOf(*song.GetPart(5, 0)->Notes), std::vector<int>{81});
    // The edited part keeps its pattern.
    EXPECT_EQ(KeysOf(*song.GetPart(3, 0)->Notes), std::vector<int>{60});
    // The current chord stays on C while the next one is moved up ten semitones to Bb. The bar
    // length comes from the loaded 4/4 style.
    const TPreviewSetup s = model.PreviewSetup(4, 4, 10, true, false);
    EXPECT_EQ(s.CurrentChord, "Cm7");
    EXPECT_EQ(s.NextChord, "Bbm7");
    EXPECT_EQ(s.BarTicks, 384);
    EXPECT_EQ(s.Kinds[0], gtDrum);
}

// Records what the preview's set-up sends to the devices.
class TSentToDevices : public TTrackOutput {
public:
    // SetTrackOutput returns the output it replaces. It is kept, not owned, and put back by the
    // destructor, so the recorder works just for its own scope and several of them would have to
    // be nested.
    TSentToDevices() : FBefore(SetTrackOutput(this)) {}
    ~TSentToDevices() override { SetTrackOutput(FBefore); }
    void SendShort(int, uint8_t, uint8_t, uint8_t) override {}
    void PlayNote(int, uint8_t, uint8_t, uint8_t, uint8_t, int) override {}
    void SetThruInstrument(const TThruInstr &) override {}
    void SelectInstrument(const TOutDevice &, const TInstrFamily &, const TFamilyMember &member,
                          uint8_t channel) override
    {
        Selected.emplace_back(channel, member.GetName());
    }
    void SendController(int, uint8_t channel, uint8_t controller, uint8_t value) override
    {
        Controllers.push_back({channel, controller, value});
    }
    void SilenceDevice(const TOutDevice &, uint8_t) override {}
    std::vector<std::pair<int, std::string>> Selected;
    std::vector<std::array<int, 3>> Controllers;

private:
    TTrackOutput *FBefore;
};

// Each sounding preview track is heard as its style instrument: the
// instrument selected and the volume sent on its channel; a silent box
// sends nothing.
TEST(StyleMakerModel, PreviewTracksSelectTheirInstrumentsAndSendTheirVolumes)
{
    auto library = std::make_unique<TInstrLib>("Test", 1);
    auto device = std::make_unique<TOutDevice>(OutputDeviceName, true, dtGeneralMidi, 0);
    for (const char *family : {"Piano", "Organ"})
        device->AddFamily(family, 1, fkInstruments)->AddMember(std::string(family) + " 1");
    device->EnsureDefaultControllers();
    // AddDevice gets a named pointer to the base type, so the finished device is moved into one
    // first; device is empty from here on.
    std::unique_ptr<TDevice> d = std::move(device);
    library->AddDevice(d);
    // The device library is shared by the whole program, so the replaced one is held here until
    // the end of the test.
    std::unique_ptr<TInstrLib> before = SetDeviceLibrary(std::move(library));

    auto style = TestStyle();
    const char *const families[] = {"Piano", "Organ", "Piano", "Organ", "Piano"};
    for (int i = 0; i < style->Instruments.Count(); ++i) {
        TStyleInstr &instr = *style->Instruments.Items(i);
        // The definition has to use the same device, family and member names as the library built
        // above for the instrument to be found there.
        instr.InstrDef = TInstrDef(OutputDeviceName, families[i], std::string(families[i]) + " 1");
        instr.Channel = uint8_t(i + 1);
        // Channel i + 1 gets volume 90 + i, so the volume expected later can be worked out from
        // the channel alone: 92 on channel 3.
        instr.Volume = uint8_t(90 + i);
    }
    TStyleMakerModel model;
    model.LoadStyle(*style);
    model.ChooseInstrument(2);
    // Created after the style is loaded and the instrument chosen, so that anything those steps
    // send is not recorded.
    TSentToDevices sent;
    // Track 3 is edited; boxes: track 1 its first pattern, 2 none, 4 and 5 a pattern.
    model.SetupPreviewTracks({1, 0, 3, 2});
    // The edited track comes first, then the boxes in track order. Channel 2 is missing because
    // its box is set to none.
    const std::vector<std::pair<int, std::string>> selected{
        {3, "Piano 1"}, {1, "Piano 1"}, {4, "Organ 1"}, {5, "Piano 1"}};
    EXPECT_EQ(sent.Selected, selected);
    std::vector<int> volumeChannels;
    // Controller 7 is the MIDI channel volume; other controllers may be sent as well and are
    // passed over.
    for (const auto &c : sent.Controllers)
        if (c[1] == 7) {
            volumeChannels.push_back(c[0]);
            EXPECT_EQ(c[2], 90 + c[0] - 1) << "channel " << c[0];
        }
    EXPECT_EQ(volumeChannels, (std::vector<int>{3, 1, 4, 5}));
    SetDeviceLibrary(std::move(before));
}

TEST(StyleMakerModel, UndoNeverCrossesAPatternSwitch)
{
    TStyleMakerModel model;
    model.LoadStyle(*TestStyle());
    model.ChooseInstrument(1);
    // An assertion that stops the test, as the next line would otherwise use a null pointer.
    ASSERT_TRUE(model.Song().Undo);
    // The step is pushed by hand, without an edit. What matters is that the list is not empty
    // before the switch: a step kept beyond it would be undone on the notes of a different
    // pattern.
    model.Song().Undo->Push(std::make_unique<TUndoBasisObject>(13312, 1, 1));
    ASSERT_EQ(model.Song().Undo->UndoList.Count(), 1);
    model.ChoosePattern(1);
    EXPECT_TRUE(model.Song().Undo->UndoList.Empty());
    // A second step, since changing the instrument is a separate way of leaving a pattern and has
    // to clear the list too.
    model.Song().Undo->Push(std::make_unique<TUndoBasisObject>(13312, 1, 1));
    model.ChooseInstrument(3);
    EXPECT_TRUE(model.Song().Undo->UndoList.Empty());
}

} // namespace t_style_maker_model_test
