// Track headers: creation and copies, the track record of every layout with
// its 24-byte flag text, the text form, track files and the track
// operations on parts, controllers, volume and the output.

#include "song/TTrackHeader.h"

#include "SongTestUtil.h"
#include "base/QorErrors.h"
#include "base/TFileHeader.h"
#include "song/TTickerResolution.h"

#include <gtest/gtest.h>

#include <cstring>

namespace t_track_header_test {

namespace {

// The bytes of a part list without parts. The hand-built records below share them, so a track read
// from such a record has an empty PartList.
const TBytes EmptyList = Hex({0, 0, 0, 0, 8, 0});

// A string in stream form: the byte 6, one length byte, then the characters without a closing
// zero. Text("Bass") gives 6, 4, 'B', 'a', 's', 's'. The length has a single byte, so s must stay
// below 256 characters.
TBytes Text(const char *s)
{
    TBytes b = Hex({6, int(std::strlen(s))});
    for (const char *c = s; *c; ++c)
        b.push_back(uint8_t(*c));
    return b;
}

// Characters with neither the leading byte nor a length. This suits the flag text, whose 24-byte
// size is fixed and so is not stored.
TBytes Raw(const char *s) { return TBytes(s, s + std::strlen(s)); }

// Uses the instrument's own writer, so the track tests pin where this block stands in the record
// but not the bytes inside it.
TBytes InstrumentRecord(const TInstrDef &def)
{
    TWriter w;
    def.WriteToStream(w);
    return w.Data();
}

// The record of a version-9 track, field by field in file order.
TBytes TrackRecordV9(const TInstrDef &def)
{
    // This leading 16-bit value belongs to the form written and read with the flag false. The
    // records read with true in the other tests begin directly with the name.
    TBytes b = Le16(254);
    Append(b, Text("Bass"));
    // Track type, channel, KeyTyp, volume and condition. The condition holds NTC_Hide alone
    // although the test also sets NTC_SoloHide, because the solo state is not stored.
    Append(b, Hex({2, 3, 4, 90, NTC_Hide}));
    Append(b, Le32(-12));
    Append(b, EmptyList);
    Append(b, InstrumentRecord(def));
    // Split key 48, then chords on and lyrics off.
    Append(b, Hex({48, 1, 0}));
    // yFirst, yNext, ySec, yText and yChord, here with the values a new track starts with.
    for (int v : {85, 140, 160, 100, 25})
        Append(b, Le32(v));
    // The first character is ShowNoteType 2. The '0' in the fourth place is SmallNoten switched
    // on, because these flags are stored inverted.
    Append(b, Raw("211011111111111111111111"));
    // The tab array has a fixed nine bytes. Four are followed by four string pitches, and the
    // unused places are 0.
    Append(b, Hex({4, 43, 38, 33, 28, 0, 0, 0, 0}));
    // Voices, GitiChordsOn and ShowInMainScore, followed by MapNr and the colour as 32-bit values.
    Append(b, Hex({2, 1, 1}));
    Append(b, Le32(7));
    Append(b, Le32(0x40E0E0));
    return b;
}

// Stands in for the MIDI output and turns each call into one line of text: a number that tells the
// methods apart, a colon, then arguments. A test can so compare which calls were made, their
// values and their order in one step. "121:3,1,7,100" is controller 7 set to 100 on port 3,
// channel 1.
struct TOutputLog : TTrackOutput {
    std::vector<std::string> Calls;
    void SendShort(int port, uint8_t s, uint8_t d1, uint8_t d2) override
    {
        Calls.push_back("20:" + std::to_string(port) + "," + std::to_string(s) + "," + std::to_string(d1) + "," +
                        std::to_string(d2));
    }
    void PlayNote(int port, uint8_t ch, uint8_t key, uint8_t v, uint8_t ov, int ms) override
    {
        Calls.push_back("24:" + std::to_string(port) + "," + std::to_string(ch) + "," + std::to_string(key) + "," +
                        std::to_string(v) + "," + std::to_string(ov) + "," + std::to_string(ms));
    }
    void SetThruInstrument(const TThruInstr &thru) override
    {
        Calls.push_back("61:" + thru.Instrument.InstrName + "," + std::to_string(thru.Channel));
    }
    void SelectInstrument(const TOutDevice &, const TInstrFamily &f, const TFamilyMember &m, uint8_t ch) override
    {
        Calls.push_back("120:" + f.FamName + "," + m.GetName() + "," + std::to_string(ch));
    }
    void SendController(int port, uint8_t ch, uint8_t c, uint8_t v) override
    {
        Calls.push_back("121:" + std::to_string(port) + "," + std::to_string(ch) + "," + std::to_string(c) + "," +
                        std::to_string(v));
    }
    void SilenceDevice(const TOutDevice &d, uint8_t) override { Calls.push_back("123:" + d.DevName); }
};

// Makes Log the current track output for as long as the object lives. The output is shared by the
// whole program, so without the restore in the destructor later tests would send into a log that
// no longer exists.
class TOutputScope {
public:
    // The body runs after the members are built, so the pointer handed over already refers to a
    // finished Log.
    TOutputScope() { FPrevious = SetTrackOutput(&Log); }
    ~TOutputScope() { SetTrackOutput(FPrevious); }
    TOutputLog Log;

private:
    // The output that was set before. It is held only to be put back and is not owned here.
    TTrackOutput *FPrevious;
};

// A library with one device "Dev" on port 3 that has the default
// controllers (Volume and the others).
std::unique_ptr<TInstrLib> MakeLibrary()
{
    auto lib = std::make_unique<TInstrLib>("Test", 1);
    // Held as the base class because AddDevice takes the pointer in that type, which is why the
    // port and the instruments are reached through casts.
    std::unique_ptr<TDevice> d = std::make_unique<TOutDevice>("Dev", false, dtGeneralMidi, 0);
    // This port is the 3 that opens the arguments of the logged controller and note calls.
    static_cast<TOutDevice *>(d.get())->DevPort = 3;
    // Fills in the instruments before the library gets the device. The thru-instrument test later
    // looks up program 40 among them.
    static_cast<TOutDevice *>(d.get())->BuildGMInstruments();
    lib->AddDevice(d);
    return lib;
}

// A track in slot 2 that is in use: type 2, channel 1, volume 100. Create alone leaves the
// condition at NTC_None, for which the part lookups find nothing, so Setup has to follow.
std::unique_ptr<TTrackHeader> UsedTrack()
{
    auto t = TTrackHeader::Create(2);
    t->Setup("T", 2, 1, 0, 100, 0, nullptr, true);
    // The name is the only link between track and library. It must equal the device name in
    // MakeLibrary, or the track sends nothing.
    t->Instrument->DeviceName = "Dev";
    return t;
}

} // namespace

TEST(TTrackHeader, CreateGivesAnEmptySlot)
{
    auto t = TTrackHeader::Create(7);
    EXPECT_EQ(t->TrackNr, 7);
    EXPECT_EQ(t->Condition, NTC_None);
    EXPECT_EQ(t->SplitKey, 54);
    EXPECT_EQ(t->yFirst, 85);
    EXPECT_EQ(t->yNext, 140);
    EXPECT_EQ(t->ySec, 160);
    EXPECT_EQ(t->yText, 100);
    EXPECT_EQ(t->yChord, 25);
    EXPECT_EQ(t->TabArray, DefaultTabArray);
    EXPECT_EQ(t->FamilyColorNr, 0xFFFFFFu);
    EXPECT_EQ(t->Instrument->FamilyName, "Piano");
    // 255 lies outside the controller range 0 to 127, so an unset mixer value cannot be taken for
    // a real one. NoEvent says the same as a flag.
    EXPECT_EQ(t->MixerValues[0].Value, 255);
    EXPECT_EQ(t->MixerValues[0].NoEvent, 1);
}

// A copy takes over KeyTyp, the instrument and the parts, while SmallNoten and ShowInMainScore
// fall back to false even though the source has both set.
TEST(TTrackHeader, CreateCopyKeepsTheStaffType)
{
    auto t = UsedTrack();
    t->KeyTyp = 8;
    t->SmallNoten = true;
    t->ShowInMainScore = true;
    // Start tick 0, first bar 0, one bar, and 383 as the last tick that belongs to the part. A bar
    // has 384 ticks here, so the end is inclusive.
    t->CreatePartSorted("p", 0, 0, 1, 2, 383);
    auto c = TTrackHeader::CreateCopy(*t);
    EXPECT_EQ(c->KeyTyp, 8);
    EXPECT_FALSE(c->SmallNoten);
    EXPECT_FALSE(c->ShowInMainScore);
    EXPECT_EQ(c->PartList->Count(), 1);
    // The part is a separate object, so edits to the copy leave the source track alone.
    EXPECT_NE(c->PartList->First(), t->PartList->First());
    EXPECT_EQ(c->Instrument->DeviceName, "Dev");
}

TEST(TTrackHeader, SetupAndAssignSettings)
{
    auto t = TTrackHeader::Create(1);
    // Set to a value other than 0 first, so that the check below proves that Setup overwrites it.
    t->KeyTyp = 5;
    t->Setup("RECORD", 2, 0, 0, 100, 0, nullptr, true);
    EXPECT_EQ(t->TrackName, "RECORD");
    EXPECT_EQ(t->KeyTyp, 0);
    EXPECT_EQ(t->CurrentVolume, 100);
    EXPECT_EQ(t->FamilyColorNr, PresetTrackColor(0));
    auto u = TTrackHeader::Create(2);
    // Changed on the source only. The target keeping DefaultTabArray shows that AssignSettings
    // leaves the tab array out.
    t->TabArray[0] = 4;
    u->AssignSettings(*t);
    EXPECT_EQ(u->TrackName, "RECORD");
    EXPECT_EQ(u->TabArray, DefaultTabArray);
}

// Compares the written bytes with the hand-built record, then reads them back. A change in field
// order or width fails the first comparison even if reader and writer still agree with each other.
TEST(TTrackRecord, VersionNineIsPinnedAndRoundTrips)
{
    // The slot number 3 has no place in the record, so a reader's caller has to know which slot
    // the track belongs to.
    auto t = TTrackHeader::Create(3);
    t->TrackName = "Bass";
    t->TrackType = 2;
    t->MidiChannel = 3;
    t->KeyTyp = 4;
    t->HdrVolume = 90;
    t->Condition = NTC_Hide | NTC_SoloHide;
    t->Transpose = -12;
    t->SplitKey = 48;
    t->LyricsOn = false;
    t->ShowNoteType = 2;
    t->SmallNoten = true;
    t->TabArray = {4, 43, 38, 33, 28, 0, 0, 0, 0};
    t->Voices = 2;
    t->GitiChordsOn = true;
    t->ShowInMainScore = true;
    t->MapNr = 7;
    t->FamilyColorNr = 0x40E0E0;
    TWriter w;
    t->WriteToStream(w, false);
    EXPECT_EQ(w.Data(), TrackRecordV9(*t->Instrument));
    EXPECT_EQ(t->Condition, NTC_Hide | NTC_SoloHide); // memory keeps the solo state

    TReader r(w.Data(), FormatWith(ProgramClassVersions4));
    auto back = TTrackHeader::CreateFromReader(r, false);
    // Nothing may be left over, otherwise the next object in a song stream would start at the
    // wrong byte.
    EXPECT_TRUE(r.AtEnd());
    EXPECT_EQ(back->TrackName, "Bass");
    EXPECT_EQ(back->Condition, NTC_Hide);
    EXPECT_EQ(back->KeyTyp, 4);
    // The current volume is not stored. It starts from the header volume, 90.
    EXPECT_EQ(back->CurrentVolume, 90);
    EXPECT_EQ(back->ShowNoteType, 2);
    EXPECT_TRUE(back->SmallNoten);
    EXPECT_FALSE(back->FromLastLine);
    EXPECT_EQ(back->TabArray, t->TabArray);
    EXPECT_EQ(back->MapNr, 7);
    EXPECT_EQ(back->FamilyColorNr, 0x40E0E0u);
    // The offset for the lyrics follows from the next staff: 140 - 40 = 100.
    EXPECT_EQ(back->yText, back->yNext - 40);
    EXPECT_EQ(back->ScrollPosition, -1);
}

// The first of the 24 characters is the note type and the next four are switches where '0' means
// on and '1' means off. A new track therefore gives '0' followed by 23 times '1'.
TEST(TTrackRecord, FlagText)
{
    TTrackHeader t(1);
    const auto text = [&] {
        auto a = MakeFlagText(t);
        return std::string(a.begin(), a.end());
    };
    EXPECT_EQ(text(), "011111111111111111111111");
    // 7 is no note type the text can hold and is written as '1'.
    t.ShowNoteType = 7;
    t.FromLastLine = t.ToNextLine = t.SmallNoten = t.ShowSingleNoten = true;
    EXPECT_EQ(text(), "100001111111111111111111");
    std::array<char, 24> in;
    in.fill('1');
    // Not a known digit, so the note type becomes 0 instead of raising an error.
    in[0] = 'x';
    // Only ToNextLine stays on. FromLastLine was on before and is switched off by its '1', so
    // applying the text replaces the old flags and does not merge with them.
    in[2] = '0';
    ApplyFlagText(t, in);
    EXPECT_EQ(t.ShowNoteType, 0);
    EXPECT_FALSE(t.FromLastLine);
    EXPECT_TRUE(t.ToNextLine);
}

TEST(TTrackRecord, OlderVersions)
{
    // Version 3: old byte and program byte, nothing after the parts.
    {
        const TFileFormat format = FormatWith({{csTrack, 3}});
        TBytes b = Text("Old");
        // Type, the old byte 0x55 that the reader skips, channel, KeyTyp, volume and condition.
        Append(b, Hex({2, 0x55, 4, 0, 100, NTC_Hide}));
        Append(b, Le32(0));
        // This version has no instrument record. The program number stands alone and is kept in
        // ProgramByte.
        b.push_back(17);
        Append(b, EmptyList);
        TReader r(b, format);
        auto t = TTrackHeader::CreateFromReader(r, true);
        EXPECT_TRUE(r.AtEnd());
        EXPECT_EQ(t->MidiChannel, 4);
        EXPECT_EQ(t->ProgramByte, 17);
        EXPECT_EQ(t->SplitKey, 54);
        EXPECT_TRUE(t->ChordsOn);
        EXPECT_TRUE(t->LyricsOn);
        // Offsets for a record that stores none. They differ from those of a new track (85, 140,
        // 160), and yText again follows as 160 - 40 = 120.
        EXPECT_EQ(t->yFirst, 150);
        EXPECT_EQ(t->yNext, 160);
        EXPECT_EQ(t->ySec, 170);
        EXPECT_EQ(t->yText, 120);
        EXPECT_EQ(t->yChord, 45);
        EXPECT_EQ(t->FamilyColorNr, PresetTrackColor(0));
    }
    // Version 1: old condition codes; a drum track gets the drum set and
    // channel 9.
    struct Case {
        uint8_t Code;
        uint8_t Condition;
    };
    // Code 1 becomes NTC_Hide and code 3 becomes NTC_None. Code 2 stands for the codes with no
    // special meaning and gives 0.
    for (Case c : {Case{1, NTC_Hide}, Case{3, NTC_None}, Case{2, 0}}) {
        const TFileFormat format = FormatWith({{csTrack, 1}});
        TBytes b = Text("Drums");
        // One byte shorter than in version 3: KeyTyp is not stored and reads as 0. The stored
        // channel 2 is replaced by 9 because type 1 is a drum track.
        Append(b, Hex({1, 0, 2, 100, c.Code}));
        Append(b, Le32(0));
        b.push_back(5);
        Append(b, EmptyList);
        TReader r(b, format);
        auto t = TTrackHeader::CreateFromReader(r, true);
        EXPECT_EQ(t->Condition, c.Condition);
        EXPECT_EQ(t->MidiChannel, 9);
        EXPECT_EQ(t->Instrument->FamilyName, "GM Drumset");
        EXPECT_EQ(t->KeyTyp, 0);
    }
}

TEST(TTrackRecord, VersionFourHasNoFlagTextAndYChordZero)
{
    const TFileFormat format = FormatWith({{csTrack, 4}});
    TInstrDef def("Dev", "Strings", "Violin");
    TBytes b = Text("V4");
    // From this version on the old byte is gone, so the channel follows the type directly.
    Append(b, Hex({2, 0, 0, 100, 0}));
    Append(b, Le32(5));
    Append(b, EmptyList);
    Append(b, InstrumentRecord(def));
    Append(b, Hex({60, 0, 1}));
    // Three offsets only. yText is worked out as 130 - 40 = 90, while yChord has no source and
    // stays 0.
    for (int v : {80, 130, 150})
        Append(b, Le32(v));
    TReader r(b, format);
    auto t = TTrackHeader::CreateFromReader(r, true);
    EXPECT_TRUE(r.AtEnd());
    EXPECT_EQ(t->Transpose, 5);
    EXPECT_EQ(*t->Instrument, def);
    EXPECT_EQ(t->SplitKey, 60);
    EXPECT_FALSE(t->ChordsOn);
    EXPECT_EQ(t->yChord, 0);
    EXPECT_EQ(t->yText, 90);
    EXPECT_EQ(t->ShowNoteType, 0);
    EXPECT_EQ(t->TabArray, DefaultTabArray);
}

TEST(TTrackRecord, VersionFiveReplacesYTextAndBadYChord)
{
    const TFileFormat format = FormatWith({{csTrack, 5}});
    TInstrDef def("Dev", "Piano", "acoustic Grand Piano");
    TBytes b = Text("V5");
    Append(b, Hex({2, 0, 0, 100, 0}));
    Append(b, Le32(0));
    Append(b, EmptyList);
    Append(b, InstrumentRecord(def));
    Append(b, Hex({54, 1, 1}));
    // The stored yText 999 is ignored in favour of 130 - 40 = 90. The yChord 400 is out of range
    // and is replaced by 45.
    for (int v : {80, 130, 150, 999, 400})
        Append(b, Le32(v));
    Append(b, Raw("111111111111111111111111"));
    TReader r(b, format);
    auto t = TTrackHeader::CreateFromReader(r, true);
    EXPECT_TRUE(r.AtEnd());
    EXPECT_EQ(t->yText, 90);
    EXPECT_EQ(t->yChord, 45);
    EXPECT_EQ(t->ShowNoteType, 1);
    // This version has no field for the flag, so it is derived from whether the track has parts.
    EXPECT_FALSE(t->ShowInMainScore); // no parts
}

// In this version the lyrics form one list for the whole track, with song ticks. Reading hands
// each entry to the part that covers its tick and makes the tick relative to the part's start.
TEST(TTrackRecord, VersionSevenLyricsMoveIntoTheParts)
{
    const TFileFormat format = FormatWith({{csTrack, 7}});
    TInstrDef def("Dev", "Piano", "acoustic Grand Piano");
    TPartList parts;
    // The parts cover 0 to 383 and 768 to 1151, which leaves a gap for the entry at 500.
    parts.Add(TPart::Create("a", 0, 383, 0, 2, 1, 0));
    parts.Add(TPart::Create("b", 768, 1151, 0, 2, 1, 2));
    TWriter pw;
    parts.WriteToStream(pw);
    TStrCounterColl lyrics;
    lyrics.AddText(10, 1, false, "one");
    // No part covers tick 500, so this entry is dropped on reading.
    lyrics.AddText(500, 1, false, "lost");
    lyrics.AddText(800, 1, false, "two");
    // Out of tick order in a damaged list: the part's list comes out sorted.
    lyrics.Add(TStrCounter::CreateAt(780));
    TWriter lw;
    lyrics.WriteToStream(lw);

    TBytes b = Text("V7");
    Append(b, Hex({2, 0, 0, 100, 0}));
    Append(b, Le32(0));
    Append(b, pw.Data());
    Append(b, InstrumentRecord(def));
    Append(b, Hex({54, 1, 1}));
    for (int v : {80, 130, 150, 90, 20})
        Append(b, Le32(v));
    Append(b, Raw("011111111111111111111111"));
    Append(b, lw.Data());
    // The nine tab bytes for six strings, then one voice and GitiChordsOn off. ShowInMainScore has
    // no byte here and comes out true because there are parts.
    Append(b, Hex({6, 64, 59, 55, 50, 45, 40, 35, 31, 1, 0}));
    TReader r(b, format);
    auto t = TTrackHeader::CreateFromReader(r, true);
    EXPECT_TRUE(r.AtEnd());
    ASSERT_EQ(t->PartList->Items(0)->Lyrics->Count(), 1);
    EXPECT_EQ(t->PartList->Items(0)->Lyrics->First()->Tick, 10);
    ASSERT_EQ(t->PartList->Items(1)->Lyrics->Count(), 2);
    // 780 - 768 = 12 now stands before 800 - 768 = 32, although the file had them the other way
    // round.
    EXPECT_EQ(t->PartList->Items(1)->Lyrics->Items(0)->Tick, 12);
    EXPECT_EQ(t->PartList->Items(1)->Lyrics->Items(1)->Tick, 32);
    EXPECT_TRUE(t->ShowInMainScore);
}

// These are versions of the track file, not of the track record inside it, and are given to the
// writer as an argument.
TEST(TTrackRecord, EveryWriteFormatReadsBackAsWritten)
{
    for (int16_t version : {2, 3, 4, 5}) {
        auto t = UsedTrack();
        // The part does not start at 0, so a lyric tick shifted only one way between song and part
        // would come back as 773 or be lost instead of staying 5.
        t->CreatePartSorted("p", 768, 2, 1, 2, 1151);
        t->PartList->First()->Lyrics->AddText(5, 1, false, "la");
        t->PartList->First()->Notes->InsertEvent(0, 0x90, 64, 80);
        t->MapNr = 3;
        const TBytes file = WriteTrackFileBytes(*t, version);
        auto back = ReadTrackFileBytes(file);
        ASSERT_EQ(back->PartList->Count(), 1) << version;
        EXPECT_EQ(back->PartList->First()->PartStart, 768) << version;
        EXPECT_EQ(back->PartList->First()->Notes->Count(), 1) << version;
        ASSERT_EQ(back->PartList->First()->Lyrics->Count(), 1) << version;
        EXPECT_EQ(back->PartList->First()->Lyrics->First()->Tick, 5) << version;
        // MapNr is stored from file version 3 on. Version 2 drops it and reads back 0.
        EXPECT_EQ(back->MapNr, version >= 3 ? 3 : 0) << version;
    }
}

TEST(TTrackRecord, DamagedRecordsAreReadErrors)
{
    auto t = UsedTrack();
    t->CreatePartSorted("p", 0, 0, 1, 2, 383);
    const TBytes file = WriteTrackFileBytes(*t, 5);
    // Cuts the file at 0, 7, 14 and so on, always short of its full size. Every cut must end in
    // EReadError, the empty file included.
    for (std::size_t cut = 0; cut < file.size(); cut += 7)
        EXPECT_THROW(ReadTrackFileBytes(TBytes(file.begin(), file.begin() + std::ptrdiff_t(cut))), EReadError) << cut;
    TBytes wrongKind = file;
    TFileHeader h(2, 5);
    TWriter hw;
    h.WriteTo(hw);
    // Only the header at the front is overwritten. The body stays whole, so the error can come
    // only from the kind given in the header.
    std::copy(hw.Data().begin(), hw.Data().end(), wrongKind.begin());
    EXPECT_THROW(ReadTrackFileBytes(wrongKind), EReadError);
    // Channel 16 and an unknown layout.
    const TFileFormat format = FormatWith(ProgramClassVersions4);
    TBytes b = Text("x");
    // Channels run from 0 to 15, so 16 is the first value to be refused.
    Append(b, Hex({2, 16, 0, 100, 0}));
    Append(b, Le32(0));
    Append(b, EmptyList);
    TReader r(b, format);
    EXPECT_THROW(TTrackHeader::CreateFromReader(r, true), EReadError);
    // A staff offset whose lyrics offset (yNext - 40) has no value.
    {
        TInstrDef def("Dev", "Piano", "acoustic Grand Piano");
        TBytes v4 = Text("x");
        Append(v4, Hex({2, 0, 0, 100, 0}));
        Append(v4, Le32(0));
        Append(v4, EmptyList);
        Append(v4, InstrumentRecord(def));
        Append(v4, Hex({54, 1, 1}));
        // yNext is the lowest 32-bit number, and 40 less would be -2147483688, which no longer
        // fits. The reader has to notice this before it subtracts. The loop uses 64-bit values so
        // the number itself can be written.
        for (int64_t v : {0LL, -2147483648LL, 0LL})
            Append(v4, Le32(v));
        const TFileFormat four = FormatWith({{csTrack, 4}});
        TReader r4(v4, four);
        EXPECT_THROW(TTrackHeader::CreateFromReader(r4, true), EReadError);
    }
    const TFileFormat newer = FormatWith({{csTrack, 10}});
    TReader r2(b, newer);
    EXPECT_THROW(TTrackHeader::CreateFromReader(r2, true), EReadError);
}

// A volume or split key above the MIDI range (a damaged file, another
// program) is read as 127 in both stored forms, and such a track then writes
// and reads back unchanged.
struct TMidiRangeCase {
    uint8_t Stored;
    uint8_t Read;
};

class TrackValuesAboveTheMidiRange : public ::testing::TestWithParam<TMidiRangeCase> {};

TEST_P(TrackValuesAboveTheMidiRange, AreReadAsTheHighestValue)
{
    const TMidiRangeCase c = GetParam();
    auto t = UsedTrack();
    // Assigned directly to the fields, so that the reading side is what has to limit them.
    t->HdrVolume = c.Stored;
    t->SplitKey = c.Stored;
    const TBytes file = WriteTrackFileBytes(*t, 5);
    auto back = ReadTrackFileBytes(file);
    EXPECT_EQ(back->HdrVolume, c.Read);
    EXPECT_EQ(back->CurrentVolume, c.Read);
    EXPECT_EQ(back->SplitKey, c.Read);
    // After the first reading the values are in range, so a further write, read and write must
    // give identical bytes.
    const TBytes again = WriteTrackFileBytes(*back, 5);
    EXPECT_EQ(WriteTrackFileBytes(*ReadTrackFileBytes(again), 5), again);

    const std::string stored = std::to_string(c.Stored);
    // The text form has its own reader, so the limit is checked here a second time with just these
    // two fields.
    const TTextLines lines = {"<TrackData>", " HdrVolume=" + stored, " SplitKey=" + stored, "</TrackData>"};
    auto text = TTrackHeader::Create(2);
    std::size_t cursor = 0;
    text->ReadText(lines, cursor);
    EXPECT_EQ(text->HdrVolume, c.Read);
    EXPECT_EQ(text->SplitKey, c.Read);
}

// The lowest value, one in the middle, both sides of the limit at 127 and 128, and the largest
// byte.
INSTANTIATE_TEST_SUITE_P(TTrackRecord, TrackValuesAboveTheMidiRange,
                         ::testing::Values(TMidiRangeCase{0, 0}, TMidiRangeCase{54, 54}, TMidiRangeCase{127, 127},
                                           TMidiRangeCase{128, 127}, TMidiRangeCase{200, 127},
                                           TMidiRangeCase{255, 127}));

TEST(TTrackText, ReadsTheTrackList)
{
    // Mixes valid fields with values out of range: type 7 is read as 2, KeyTyp 13 and note type 5
    // as 0. Some fields are left out to show what they become, and the second track names a slot
    // that does not exist.
    const TTextLines lines = {
        "<TrackList>",
        "<TrackData>",
        " TrackNr=3",
        " TrackName=\"Melody\"",
        " TrackType=7",
        " KeyTyp=13",
        " Condition=NTC_Hide NTC_BoostTrack",
        " <InstrDef>",
        "  DeviceName=\"Dev\"",
        " </InstrDef>",
        " ChordsOn=TRUE",
        " ShowNoteType=5",
        " TabArray=1,2,3,4,5",
        " <PartList>",
        "<PartData>",
        " PartStart=384",
        "</PartData>",
        " </PartList>",
        "</TrackData>",
        "<TrackData>",
        " TrackNr=99",
        " TrackName=\"lost\"",
        "</TrackData>",
        "</TrackList>",
    };
    std::array<std::unique_ptr<TTrackHeader>, TrackSlotCount> tracks;
    // Slot numbers start at 1 and the array at 0, so TrackNr=3 in the text ends up in tracks[2].
    for (int i = 0; i < TrackSlotCount; ++i)
        tracks[std::size_t(i)] = TTrackHeader::Create(uint8_t(i + 1));
    std::size_t cursor = 0;
    ReadTrackListText(tracks, lines, cursor, "</TrackList>");
    // The closing line is consumed as well, so a caller goes on with the line after it.
    EXPECT_EQ(cursor, lines.size());
    const TTrackHeader &t = *tracks[2];
    EXPECT_EQ(t.TrackName, "Melody");
    EXPECT_EQ(t.TrackType, 2);
    EXPECT_EQ(t.KeyTyp, 0);
    EXPECT_EQ(t.Condition, NTC_Hide | NTC_BoostTrack);
    EXPECT_TRUE(t.ChordsOn);
    // Left out of the text and therefore off, while the volume that is also left out becomes 100.
    EXPECT_FALSE(t.LyricsOn);
    EXPECT_EQ(t.HdrVolume, 100);
    EXPECT_EQ(t.ShowNoteType, 0);
    // The last number goes to the ninth place whatever the count, and the places skipped in
    // between are 0.
    EXPECT_EQ(t.TabArray, (TTabArray{1, 2, 3, 4, 0, 0, 0, 0, 5}));
    ASSERT_EQ(t.PartList->Count(), 1);
    EXPECT_EQ(t.PartList->First()->PartStart, 384);
    // Track 99 has no slot and is read over without touching another one, so slot 1 keeps its
    // blank name.
    EXPECT_EQ(tracks[0]->TrackName, " ");
}

TEST(TTrackText, TabArrayValuesOutsideAByteAreReadErrors)
{
    TTabArray tab{};
    ParseTabArrayText(" TabArray=6,64,59,55,50,45,40,35,31", " TabArray=", tab);
    EXPECT_EQ(tab, DefaultTabArray);
    // 300 does not fit a byte and is refused rather than cut down to 44.
    EXPECT_THROW(ParseTabArrayText(" TabArray=300,1", " TabArray=", tab), EReadError);
    // A line without the key is no error. After this call and the failed one before it, tab still
    // holds the default values.
    ParseTabArrayText("nothing", " TabArray=", tab);
    EXPECT_EQ(tab, DefaultTabArray);
}

// A colour packs three bytes with the lowest first: 224, 64, 64 gives 0x4040E0. Presets have the
// numbers 0 to 15, and a number outside gives 0xFFFFFF.
TEST(TrackColors, Presets)
{
    EXPECT_EQ(PresetTrackColor(0), 224u + 256u * 64 + 65536u * 64);
    EXPECT_EQ(PresetTrackColor(15), 224u + 256u * 64 + 65536u * 224);
    EXPECT_EQ(PresetTrackColor(16), 0xFFFFFFu);
    EXPECT_EQ(PresetTrackColor(-1), 0xFFFFFFu);
}

TEST(TrackOperations, PartLookup)
{
    auto t = UsedTrack();
    // The later part is created first, to show that CreatePartSorted inserts by start tick and not
    // at the end.
    t->CreatePartSorted("b", 768, 2, 2, 2, 1535);
    t->CreatePartSorted("a", 0, 0, 1, 2, 383);
    ASSERT_EQ(t->PartList->First()->PartName, "a");
    // Bars are counted from 1 here, while the part stores its first bar from 0. Bar 3 is therefore
    // the part created with bar 2, and bar 2 falls into the gap.
    EXPECT_EQ(t->PartAtBar(3)->PartName, "b");
    EXPECT_EQ(t->PartAtBar(2), nullptr);
    // The part covers bars 3 and 4, so any bar inside it leads to the part's start.
    EXPECT_EQ(t->PartStartAtBar(4), 768);
    TPart *p = nullptr;
    int i = 0;
    // The end tick still belongs to the part.
    EXPECT_TRUE(t->PartAtTick(383, &p, i));
    EXPECT_EQ(i, 0);
    // A range may touch the parts at both borders, 383 and 768. Starting one tick earlier reaches
    // into the first part.
    EXPECT_TRUE(t->IsRangeFreeOfParts(383, 768));
    EXPECT_FALSE(t->IsRangeFreeOfParts(382, 768));
    // The range would only touch the first part at 0. It is refused because it starts below 0.
    EXPECT_FALSE(t->IsRangeFreeOfParts(-1, 0));
    // The search is strict: the part that starts exactly at 0 does not count, so the second one is
    // found.
    EXPECT_TRUE(t->FirstPartStartingAfter(0, &p, i));
    EXPECT_EQ(i, 1);
    EXPECT_TRUE(t->LastPartEndingBefore(768, &p, i));
    EXPECT_EQ(i, 0);
    t->PartList->Items(1)->Selected = 1;
    // The part at 768 is marked. With false the marked part is ignored, as when it is itself being
    // moved, and with true it blocks the range.
    EXPECT_TRUE(t->IsRangeFreeOfUnmarkedParts(800, 900, false));
    EXPECT_FALSE(t->IsRangeFreeOfUnmarkedParts(800, 900, true));
    // 384 + 384 = 768 ends where the next part starts and fits. One tick more gives 769 and
    // overlaps. The last part has no neighbour and fits anywhere.
    EXPECT_TRUE(t->PartFitsBeforeNext(t->PartList->Items(0), 384, 384));
    EXPECT_FALSE(t->PartFitsBeforeNext(t->PartList->Items(0), 384, 385));
    EXPECT_TRUE(t->PartFitsBeforeNext(t->PartList->Items(1), 5000, 0));

    // The part list keeps its two parts. The condition alone makes the lookups report nothing.
    t->Condition = NTC_None;
    EXPECT_EQ(t->PartAtBar(1), nullptr);
    EXPECT_FALSE(t->PartAtTick(0, &p, i));
    EXPECT_FALSE(t->FirstPartStartingAfter(0, &p, i));
    EXPECT_FALSE(t->LastPartEndingBefore(5000, &p, i));
    EXPECT_TRUE(TTrackHeader::Create(1)->IsRangeFreeOfParts(0, 10));
}

TEST(TrackOperations, CtrlPartIsMadeOnce)
{
    auto t = UsedTrack();
    bool created = false;
    TPart *p = t->GetOrCreateCtrlPart(384, created);
    EXPECT_TRUE(created);
    EXPECT_EQ(p->PartName, "Ctrl");
    // The argument is the length in ticks, so the last tick of the part is one less.
    EXPECT_EQ(p->PartEnd, 383);
    EXPECT_EQ(t->GetOrCreateCtrlPart(384, created), p);
    EXPECT_FALSE(created);
    EXPECT_EQ(t->PartList->Count(), 1);
}

// The position is kept in the track between calls: FirstEventFrom sets it and NextEvent moves it
// on, so the first must come before the second. Notes and controllers of a part are merged by
// tick, and reported ticks count from the song's start, so tick 0 of the second part gives 768.
TEST(TrackOperations, EventCursorOverParts)
{
    auto t = UsedTrack();
    TPart *a = t->CreatePartSorted("a", 0, 0, 1, 2, 383);
    TPart *b = t->CreatePartSorted("b", 768, 2, 1, 2, 1151);
    a->Notes->InsertEvent(10, 0x90, 60, 100);
    a->Ctrls->InsertEvent(20, 0xB0, 7, 100);
    b->Notes->InsertEvent(0, 0x90, 62, 100);
    std::vector<int32_t> ticks;
    for (bool more = t->FirstEventFrom(0); more; more = t->NextEvent(0))
        ticks.push_back(t->Cursor().Part.NextTick);
    EXPECT_EQ(ticks, (std::vector<int32_t>{10, 20, 768}));
}

TEST(TrackOperations, ControllerQueries)
{
    auto t = UsedTrack();
    TPart *a = t->CreatePartSorted("a", 0, 0, 4, 2, 1535);
    a->Ctrls->InsertEvent(1, 0xB0, 10, 20);
    a->Ctrls->InsertEvent(900, 0xB0, 10, 90);
    a->Ctrls->InsertEvent(100, 0xE0, 0, 0x50);
    int32_t at = 0;
    TMidiMsg *m = nullptr;
    TPart *p = nullptr;
    // The question is for tick 0 and the answer is the event at tick 1, so a value set just after
    // the start is still found.
    ASSERT_TRUE(t->FindCCAtTick(10, 0, at, &m, &p));
    EXPECT_EQ(at, 1);
    const TControllerInfo info = t->GetControllerInfoAtTick(10, 0);
    EXPECT_EQ(info.Value, 20);
    // Two events for controller 10 exist in the part, at 1 and 900.
    EXPECT_TRUE(info.MoreThanOne);
    EXPECT_TRUE(info.Static);
    EXPECT_FALSE(info.NoEvent);
    EXPECT_TRUE(t->GetControllerInfoAtTick(11, 0).NoEvent);
    EXPECT_EQ(t->ControllerName(nullptr, 176), "Controller");
    EXPECT_EQ(t->ControllerName(nullptr, 121), "Reset All Ctrl");
    EXPECT_EQ(t->ControllerName(nullptr, 60), "Ctrl");

    TPart *b = t->CreatePartSorted("b", 1536, 4, 1, 2, 1919);
    // The last value before tick 1536 is the 90 set at tick 900, not the first one.
    EXPECT_EQ(t->ControllerValueBeforePart(b, 10), 90);
    // No part comes before this one. -1 cannot be mistaken for a controller value.
    EXPECT_EQ(t->ControllerValueBeforePart(a, 10), -1);
    // Pitch bend has 14 bits, with the second data byte as the upper seven, and its centre at 8192
    // becomes 0. Here 80 * 128 + 0 - 8192 = 2048.
    EXPECT_EQ(t->PitchBendBeforePart(b), 0x50 * 128 - 8192);
}

TEST(TrackOperations, VolumeFormulas)
{
    auto lib = MakeLibrary();
    TOutputScope out;
    auto t = UsedTrack();
    struct Case {
        int Master, Track, Volume, Sent;
    };
    // A boosted song lowers the other tracks by 50 percent, also while the
    // master delta is 0 or smaller than the boost's change.
    for (Case c : {Case{0, 0, 100, 100}, Case{10, 10, 100, 120}, Case{-50, 0, 1, 1}, Case{50, 50, 100, 127},
                   Case{0, -50, 100, 50}, Case{20, -50, 100, 70}, Case{-20, -50, 100, 30}, Case{0, -50, 1, 1}}) {
        t->MasterVolumeChange = c.Master;
        t->TrackVolumeChange = c.Track;
        out.Log.Calls.clear();
        // False means that no volume event was stored and the header took the value. The header
        // keeps the plain volume, and only the sent value contains the changes.
        EXPECT_FALSE(t->SetVolumeAndSend(*lib, 0, uint8_t(c.Volume), true));
        ASSERT_EQ(out.Log.Calls.size(), 1u);
        EXPECT_EQ(out.Log.Calls[0], "121:3,1,7," + std::to_string(c.Sent));
        EXPECT_EQ(t->HdrVolume, c.Volume);
    }
    // With a stored volume event the event takes the value.
    TPart *a = t->CreatePartSorted("a", 0, 0, 1, 2, 383);
    a->Ctrls->InsertEvent(0, 0xB0, 7, 64);
    EXPECT_EQ(t->GetVolumeAtTick(*lib, 100), 64);
    // The event at tick 0 decides here, so the header volume is not in force.
    EXPECT_EQ(t->HdrVolumeInForce, 0);
    EXPECT_TRUE(t->SetVolumeAndSend(*lib, 100, 80, true));
    EXPECT_EQ(a->Ctrls->Items(0)->Messages.Items(0)->Data2, 80);
    // For these track types the stored event is passed over and the header volume is the answer,
    // although the event is still in the part.
    for (uint8_t kind : {0, 3, 4}) {
        t->TrackType = kind;
        EXPECT_EQ(t->GetVolumeAtTick(*lib, 100), t->HdrVolume);
    }
}

TEST(TrackOperations, SendingGoesThroughTheOutput)
{
    auto lib = MakeLibrary();
    TOutputScope out;
    auto t = UsedTrack();
    // Differs from the header volume 100, so the volume has to be sent before the message itself.
    // The log below shows this order.
    t->CurrentVolume = 0;
    t->SendShortMessage(*lib, 3, 144, 60, 100);
    // The channel is added to the status byte: 144 + 1 = 145.
    EXPECT_EQ(out.Log.Calls, (std::vector<std::string>{"121:3,1,7,100", "20:3,145,60,100"}));
    out.Log.Calls.clear();
    t->PreviewNote(*lib, 3, 60, 90, 0, 500);
    EXPECT_EQ(out.Log.Calls, (std::vector<std::string>{"121:3,1,7,100", "24:3,1,60,90,0,500"}));
    // 0xF1 + 15 is 256, which no longer fits a byte, so the call must fail instead of sending a
    // wrapped status.
    t->MidiChannel = 15;
    EXPECT_THROW(t->SendShortMessage(*lib, 3, 0xF1, 0, 0), ERangeError);

    // A track whose device is not in the library sends nothing.
    out.Log.Calls.clear();
    t->Instrument->DeviceName = "Missing";
    t->SetControllerAndSend(*lib, 0, true, 10, 10);
    t->SendInstrument(*lib, false);
    EXPECT_TRUE(out.Log.Calls.empty());
}

TEST(TrackOperations, ThruInstrumentTakesTheProgramInForce)
{
    auto lib = MakeLibrary();
    TOutputScope out;
    auto t = UsedTrack();
    TPart *b = t->CreatePartSorted("b", 1000, 2, 1, 2, 1999);
    // Event ticks count from the part's start, so this program change takes effect at 1050 and is
    // in force at tick 1100.
    b->Ctrls->InsertEvent(50, 0xC0, 40, 0);
    TThruInstr thru;
    t->ApplyToThruInstrument(*lib, thru, 1100);
    ASSERT_EQ(out.Log.Calls.size(), 1u);
    TInstrDef violin;
    // The expected name comes from the same device, so the test does not depend on how program 40
    // is spelled there.
    ASSERT_TRUE(lib->FindOutDevice("Dev")->FindInstrByProgram(40, violin));
    EXPECT_EQ(thru.Instrument.InstrName, violin.InstrName);
    EXPECT_EQ(thru.Channel, 1);
}

// Setting the split key also gives the existing notes their voices: key 40 lies below 54 and gets
// voice 4, key 70 lies above it and gets voice 0.
TEST(TrackOperations, VoicesFollowTheSplitKey)
{
    auto t = UsedTrack();
    TPart *part = t->CreatePartSorted("p", 0, 0, 1, 2, 383);
    part->Notes->InsertEvent(0, 0x90, 40, 100);
    part->Notes->InsertEvent(0, 0x90, 70, 100);
    part->Notes->InsertEvent(48, 0x80, 40, 0);
    part->Notes->InsertEvent(48, 0x80, 70, 0);
    t->SetSplitKeyAndKeyTyp(1, 54, 3);
    EXPECT_EQ(t->SplitKey, 54);
    EXPECT_EQ(t->KeyTyp, 3);
    int32_t at = 0;
    TMidiMsg *low = nullptr, *high = nullptr;
    // Both notes start at tick 0, so they are told apart by key. ASSERT stops the test before a
    // null message could be used.
    ASSERT_EQ(part->Notes->FindMsgFrom(0x90, 40, 0, at, &low), 1);
    ASSERT_EQ(part->Notes->FindMsgFrom(0x90, 70, 0, at, &high), 1);
    EXPECT_EQ(low->GetVoice(1), 4);
    EXPECT_EQ(high->GetVoice(1), 0);
}

} // namespace t_track_header_test
