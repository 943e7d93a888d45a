// The style section editor's model: list texts, value corrections, the
// name typed over, mute bits, kind conversion and the working copy.
#include "song/CasmData.h"
#include "styles/CtabConversion.h"
#include "styles/CtabListText.h"
#include "styles/CtabMuteBits.h"
#include "styles/TCtabEditor.h"

#include <gtest/gtest.h>

#include <cstring>

namespace t_ctab_editor_test {

namespace {

// Builds a classic table whose note rule is ntr, ntt, high key 3, limits 28 to 54 and rtr. The
// name is padded with spaces to eight characters and cut there, since the array holds no
// terminator.
std::unique_ptr<TCtab_Data> Classic(const char *name, uint8_t ntr, uint8_t ntt, uint8_t rtr, int section = 0)
{
    auto e = std::make_unique<TCtab_Data>();
    e->Name.fill(' ');
    std::memcpy(e->Name.data(), name, std::min<std::size_t>(8, std::strlen(name)));
    e->SourceChannel = 10;
    e->DestChannel = 10;
    e->Classic = {ntr, ntt, 3, 28, 54, rtr};
    e->SectionIndex = uint8_t(section);
    return e;
}

// The list takes ownership of the entries, which leaves the pointers in the passed vector empty.
std::unique_ptr<TCASM_CtabList> ListOf(std::vector<std::unique_ptr<TCtab_Data>> entries)
{
    auto list = std::make_unique<TCASM_CtabList>();
    for (auto &e : entries)
        list->AddRead(std::move(e));
    return list;
}

// The trailing 4 means different things in the two calls: for the bass it is the retrigger rule,
// with section 0 by default; for the chord the rule is 3 and the section is 4.
std::unique_ptr<TCASM_CtabList> BassAndChord()
{
    std::vector<std::unique_ptr<TCtab_Data>> v;
    v.push_back(Classic("Bass", 0, NttClassicBass, 4));
    v.push_back(Classic("Chord", 1, 2, 3, 4));
    return ListOf(std::move(v));
}

// An unknown heading gives "?", so a renamed column fails the comparison instead of passing
// unnoticed.
std::string Column(const TCtab_Data &e, const char *heading)
{
    const std::vector<std::string> row = CtabRowTexts(e);
    for (int c = 0; c < CtabColumnCount; ++c)
        if (std::string(CtabColumns[c].Heading) == heading)
            return row[std::size_t(c)];
    return "?";
}

// Returns all eight characters with their padding, so expected names must carry the trailing
// spaces.
std::string NameOf(const TCtab_Data &e) { return std::string(e.Name.begin(), e.Name.end()); }

} // namespace

TEST(CtabListText, NoteTextsNameTheOctaveFromMinusTwo)
{
    // The octave is the note divided by 12, less 2, and a minus sign stands before the letter: 23
    // / 12 = 1 gives octave -1 and 23 % 12 = 11 gives B, hence "-B1".
    const struct {
        int Note;
        const char *Text;
    } cases[] = {{60, "C3=60"}, {12, "-C1=12"}, {0, "-C2=0"}, {23, "-B1=23"}, {24, "C0=24"}, {127, "G8=127"}};
    for (const auto &c : cases)
        EXPECT_EQ(CtabNoteText(c.Note), c.Text) << c.Note;
}

TEST(CtabListText, RowOfAClassicAndOfAConvertedTable)
{
    auto e = Classic("Bass", 0, NttClassicBass, 4, 13);
    e->NoteMute = {15, 255};
    e->ChordMute = {7, 255, 255, 255, 255};
    // Channels are stored from 0 and shown from 1, so the stored 10 appears as "11".
    const std::vector<std::string> row = CtabRowTexts(*e);
    EXPECT_EQ(row, (std::vector<std::string>{"Fill In BA", "11",         "11", "Bass    ", "C",      "Dur", "Trans",
                                             "Bass",       "RetrToRoot", "D#", "E0=28",    "F#2=54", "-",   "-",
                                             "-",          "No",         "No", "0",        "Yes",    "Yes"}));
    ConvertToCtb2(*e);
    EXPECT_EQ(Column(*e, "NTT"), "B-Melody");
    EXPECT_EQ(Column(*e, "Ctb2-2"), "-");
    EXPECT_EQ(Column(*e, "Ctb2-3"), "-");
    EXPECT_EQ(Column(*e, "Ctb2-Ext"), "0-0-0-0-128-0");
    // The NTT name depends on the NTR of the same range: 2 reads "Arpeggio" under guitar, while 6
    // under NTR 0 below comes from the other name list.
    e->Ranges[0].NTR = NtrGuitar;
    e->Ranges[0].NTT = 2;
    e->LowMidNote = 40;
    EXPECT_EQ(Column(*e, "NTR"), "Guitar");
    EXPECT_EQ(Column(*e, "NTT"), "Arpeggio");
    EXPECT_EQ(Column(*e, "Ctb2-2"), "is set");
    e->Ranges[0].NTR = 0;
    e->Ranges[0].NTT = 6; // "Harm_min5" is cut to eight characters
    EXPECT_EQ(Column(*e, "NTT"), "Harm_min");
}

TEST(CtabListText, MuteColumnsSayYesUnlessEverythingPlays)
{
    // Twelve notes fill the low four bits of the first note byte and all of the second; 34 chord
    // types fill the low two bits of the first chord byte and the other four. Chord byte 7 still
    // gives "No" because its bit 2 is autostart, but 0x1F gives "Yes" in the note column although
    // all twelve note bits are set.
    const struct {
        std::array<uint8_t, 2> Notes;
        std::array<uint8_t, 5> Chords;
        const char *NMute, *ChMute;
    } cases[] = {
        {{15, 255}, {3, 255, 255, 255, 255}, "No", "No"},
        {{15, 254}, {7, 255, 255, 255, 255}, "Yes", "No"},
        {{14, 255}, {1, 255, 255, 255, 255}, "Yes", "Yes"},
        {{0x1F, 255}, {3, 255, 255, 127, 255}, "Yes", "Yes"},
    };
    for (const auto &c : cases) {
        auto e = Classic("x", 0, 0, 0);
        e->NoteMute = c.Notes;
        e->ChordMute = c.Chords;
        EXPECT_EQ(Column(*e, "NMute"), c.NMute);
        EXPECT_EQ(Column(*e, "ChMute"), c.ChMute);
    }
}

TEST(CtabConversion, StoredValuesOutsideTheListsAreCorrected)
{
    // A value outside its list becomes 0 instead of the nearest allowed one. In a Ctb2 table the
    // bass bit, 128, survives this: 139 is 128 + 11, the 11 is out of range and 128 remains,
    // whereas 138 is 128 + 10 and stays.
    const struct {
        const char *Name;
        bool Ctb2;
        TCtabRange In, Out;
    } cases[] = {
        {"classic NTR", false, {2, 1, 0, 0, 0, 1}, {0, 1, 0, 0, 0, 1}},
        {"classic NTT", false, {1, 6, 0, 0, 0, 5}, {1, 0, 0, 0, 0, 5}},
        {"classic RTR", false, {1, 5, 0, 0, 0, 6}, {1, 5, 0, 0, 0, 0}},
        {"classic high key", false, {1, 5, 12, 0, 0, 0}, {1, 5, 0, 0, 0, 0}},
        {"Ctb2 NTR above guitar", true, {3, 1, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0}},
        {"guitar NTT", true, {2, 3, 0, 0, 0, 0}, {2, 0, 0, 0, 0, 0}},
        {"guitar keeps arpeggio", true, {2, 2, 0, 0, 0, 0}, {2, 2, 0, 0, 0, 0}},
        {"bass above Dor_min5", true, {0, 139, 0, 0, 0, 0}, {0, 128, 0, 0, 0, 0}},
        {"bass with Dor_min5", true, {0, 138, 0, 0, 0, 0}, {0, 138, 0, 0, 0, 0}},
        {"NTT above Dor_min5", true, {0, 11, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}},
        {"Ctb2 RTR", true, {1, 10, 0, 0, 0, 9}, {1, 10, 0, 0, 0, 0}},
    };
    for (const auto &c : cases) {
        TCtab_Data e;
        e.IsCtb2 = c.Ctb2;
        if (c.Ctb2)
            e.Ranges = {c.In, c.In, c.In};
        else
            e.Classic = c.In;
        // Both values lie one above their highest allowed number, 15 for the channel and 33 for
        // the chord type.
        e.SourceChannel = 16;
        e.SourceChordType = 34;
        CorrectCtabValues(e);
        // The last range is the one compared, so a correction that stopped after the first would
        // fail here.
        EXPECT_EQ(c.Ctb2 ? e.Ranges[2] : e.Classic, c.Out) << c.Name;
        EXPECT_EQ(e.SourceChannel, 0) << c.Name;
        EXPECT_EQ(e.SourceChordType, 0) << c.Name;
    }
}

TEST(CtabConversion, ClassicBassBecomesBassMelodyInAllRangesAndComesBack)
{
    auto list = BassAndChord();
    // Tells which way ConvertCtabList will go: a classic or mixed list becomes Ctb2, a pure Ctb2
    // list becomes classic.
    ASSERT_TRUE(ConversionMakesCtb2(*list));
    ConvertCtabList(*list);
    EXPECT_EQ(list->Kind, CtabKindCtb2);
    const TCtab_Data &bass = *list->Items(0);
    ASSERT_TRUE(bass.IsCtb2);
    // Classic bass turns into 129, the bass bit 128 plus melody 1, and each range gets the same
    // rule and limits.
    for (const TCtabRange &r : bass.Ranges)
        EXPECT_EQ(r, (TCtabRange{0, 129, 3, 28, 54, 4}));
    EXPECT_EQ(bass.LowMidNote, 0);
    EXPECT_EQ(bass.HighMidNote, 127);
    EXPECT_EQ(bass.Further, (std::array<uint8_t, 7>{0, 0, 0, 0, 128, 0, 0}));
    EXPECT_EQ(list->Items(1)->Ranges[1], (TCtabRange{1, 2, 3, 28, 54, 3}));

    ASSERT_FALSE(ConversionMakesCtb2(*list));
    ConvertCtabList(*list);
    EXPECT_EQ(list->Kind, CtabKindClassic);
    EXPECT_EQ(list->Items(0)->Classic, (TCtabRange{0, NttClassicBass, 3, 28, 54, 4}));
    EXPECT_EQ(Column(*list->Items(0), "NTT"), "Bass");
    EXPECT_EQ(list->Items(1)->Classic, (TCtabRange{1, 2, 3, 28, 54, 3}));
}

TEST(CtabConversion, Ctb2RulesBecomeTheNearestClassicRule)
{
    const struct {
        uint8_t Ntr, Ntt, ClassicNtr, ClassicNtt;
    } cases[] = {
        {2, 1, 0, 1},   // guitar: melody, transposed
        {1, 130, 1, 3}, // bass bit: "Bass"
        {0, 7, 0, 5},   {0, 5, 0, 5}, {0, 4, 0, 4}, {0, 3, 0, 4}, {1, 2, 1, 2}, {0, 0, 0, 0},
    };
    for (const auto &c : cases) {
        TCtab_Data e;
        e.IsCtb2 = 1;
        // Just the first range is filled, because the classic rule is taken from it; high key,
        // limits and retrigger rule must pass through unchanged.
        e.Ranges[0] = {c.Ntr, c.Ntt, 5, 10, 100, 2};
        ConvertToClassic(e);
        EXPECT_FALSE(e.IsCtb2);
        EXPECT_EQ(e.Classic, (TCtabRange{c.ClassicNtr, c.ClassicNtt, 5, 10, 100, 2}))
            << int(c.Ntr) << "/" << int(c.Ntt);
    }
}

TEST(CtabConversion, AMixedListBecomesCtb2AndItsCtb2TablesStay)
{
    auto list = BassAndChord();
    auto ctb2 = Classic("Pad", 0, 1, 0);
    ConvertToCtb2(*ctb2);
    // Neither this rule in a single range nor the 90 below is what ConvertToCtb2 produces, so
    // converting this table a second time would overwrite them and be noticed.
    ctb2->Ranges[2].NTT = 5;
    ctb2->HighMidNote = 90;
    list->AddRead(std::move(ctb2));
    ASSERT_EQ(list->Kind, CtabKindMixed);
    TCtabEditor editor(std::move(list));
    EXPECT_TRUE(editor.KindError());
    editor.Convert();
    EXPECT_FALSE(editor.KindError());
    EXPECT_EQ(editor.List().Kind, CtabKindCtb2);
    EXPECT_EQ(editor.List().Items(2)->Ranges[2].NTT, 5);
    EXPECT_EQ(editor.List().Items(2)->HighMidNote, 90);
}

TEST(CtabMuteBits, NotesAndChordsKeepTheBitsTheyDoNotOwn)
{
    TCtab_Data e;
    // The upper four bits belong to no note, so 0xA0 must survive when all notes are switched on:
    // 0xA0 | 0x0F = 0xAF.
    e.NoteMute = {0xA0 | 15, 0};
    TCtabNoteBits all{};
    all.fill(true);
    SetNoteMuteBits(e, all);
    EXPECT_EQ(e.NoteMute, (std::array<uint8_t, 2>{0xAF, 255}));
    // Notes 0 to 7 sit in the second byte and 8 to 11 in the low half of the first, so 0x0F in the
    // second leaves 4 to 7 off.
    e.NoteMute = {15, 0x0F};
    const TCtabNoteBits bits = NoteMuteBits(e);
    EXPECT_TRUE(bits[0] && bits[3] && bits[8] && bits[11]);
    EXPECT_FALSE(bits[4] || bits[7]);
    SetNoteMuteBits(e, all);
    EXPECT_EQ(e.NoteMute, (std::array<uint8_t, 2>{15, 255}));
    EXPECT_EQ(Column(e, "NMute"), "No");

    e.ChordMute = {0x04, 0, 0, 0, 0}; // autostart only
    SetChordMuteBits(e, ChordFamilyBits(true));
    // Types 0..7 in byte 17, 19..23 in byte 15 bits 3..7, 24..31 in byte
    // 14, 32 and 33 in byte 13 beside the autostart bit.
    EXPECT_EQ(e.ChordMute, (std::array<uint8_t, 5>{0x07, 0xFF, 0xF8, 0x00, 0xFF}));
    EXPECT_TRUE(CtabAutostart(e));
    // The minor family has neither type 32 nor 33, so once it is set the first byte must fall back
    // to the autostart bit alone, 0x04.
    const TCtabChordBits minor = ChordFamilyBits(false);
    for (int t : {0, 7, 19, 33})
        EXPECT_FALSE(minor[std::size_t(t)]) << t;
    for (int t : {8, 17, 18})
        EXPECT_TRUE(minor[std::size_t(t)]) << t;
    SetChordMuteBits(e, minor);
    EXPECT_EQ(ChordMuteBits(e), minor);
    EXPECT_EQ(e.ChordMute[0], 0x04);
}

TEST(TCtabEditor, NameTypedOverTheFirstCharacters)
{
    // Typed text replaces as many leading characters as it has and leaves the rest, so "Dr" over
    // "Bass" gives "Drss"; an empty entry changes nothing and a ninth character is dropped.
    const struct {
        const char *Typed, *Stored;
    } cases[] = {{"Dr", "Drss    "}, {"", "Bass    "}, {"Drumkit99", "Drumkit9"}};
    for (const auto &c : cases) {
        TCtabEditor editor(BassAndChord());
        editor.Select(0);
        editor.OvertypeName(c.Typed);
        editor.Save();
        EXPECT_EQ(NameOf(*editor.List().Items(0)), c.Stored) << c.Typed;
    }
}

TEST(TCtabEditor, OnlySaveChangesTheListAndTheWorkingCopyIsCorrected)
{
    auto list = BassAndChord();
    list->Items(1)->Classic.NTT = 9; // damaged: outside the classic list
    TCtabEditor editor(std::move(list));
    editor.Select(1);
    // Select corrects the copy it makes: 9 is beyond the classic list and reads as 0, while the
    // stored table still holds 9.
    EXPECT_EQ(editor.Value(TCtabField::NTT), 0);
    EXPECT_EQ(editor.List().Items(1)->Classic.NTT, 9) << "only the working copy is corrected";
    editor.SetValue(TCtabField::DestChannel, 4);
    editor.SetValue(TCtabField::HighLimit, 80);
    editor.AbortEntry();
    EXPECT_EQ(editor.Selected(), -1);
    EXPECT_EQ(editor.Working(), nullptr);
    EXPECT_EQ(editor.List().Items(1)->DestChannel, 10);

    editor.Select(1);
    editor.SetValue(TCtabField::DestChannel, 4);
    editor.SetValue(TCtabField::HighLimit, 80);
    editor.SetValue(TCtabField::Cntt, 5);
    editor.SetAutostart(true);
    editor.Save();
    const TCtab_Data &e = *editor.List().Items(1);
    EXPECT_EQ(e.DestChannel, 4);
    // The NTT of 0 was never set by hand; it is the correction made on Select, which reaches the
    // list through Save.
    EXPECT_EQ(e.Classic, (TCtabRange{1, 0, 3, 28, 80, 3}));
    EXPECT_TRUE(CtabAutostart(e));
    EXPECT_EQ(e.Reserved, 0) << "the Cntt value is not saved";
    EXPECT_EQ(e.SectionIndex, 4);
    // Conversion is possible again after Save; an open entry blocks it, as the Ctb2 tab test
    // checks.
    EXPECT_TRUE(editor.CanConvert());
}

TEST(TCtabEditor, TheEditFlagIsSavedAndReadBackFromTheStyleSection)
{
    // Each pass flips the flag of the bass table, writes the section as the
    // style file holds it and reads it back.
    std::unique_ptr<TCASM_CtabList> list = BassAndChord();
    // A new table starts out editable, so the values must alternate from false for each pass to be
    // a real change.
    for (const bool editable : {false, true, false}) {
        TCtabEditor editor(std::move(list));
        editor.Select(0);
        EXPECT_EQ(editor.Editable(), !editable);
        editor.SetEditable(editable);
        EXPECT_EQ(editor.List().Items(0)->Editable, editable ? 1 : 0) << "only Save stores the flag";
        editor.Save();
        const TBytes chunk = BuildCasmChunk(editor.List());
        constexpr std::size_t ChunkHeader = 8;
        ASSERT_GT(chunk.size(), ChunkHeader);
        // The reader expects the section's contents without the chunk header, so the first eight
        // bytes are skipped. The result replaces the list that was moved into the editor and feeds
        // the next pass.
        list = TCASM_CtabList::ReadCasmData(chunk.data() + ChunkHeader, chunk.size() - ChunkHeader);
        ASSERT_EQ(list->Count(), 2);
        // The stored byte is the inverse of the editor's flag: 0 means editable and 1 means not.
        EXPECT_EQ(list->Items(0)->Editable, editable ? 0 : 1);
        EXPECT_EQ(list->Items(1)->Editable, 0) << "the other table keeps its flag";
    }
}

TEST(TCtabEditor, Ctb2TabsEditTheirRangeAndTheExtensionBytes)
{
    auto list = BassAndChord();
    ConvertCtabList(*list);
    TCtabEditor editor(std::move(list));
    editor.Select(0);
    EXPECT_FALSE(editor.CanConvert());
    ASSERT_TRUE(editor.Ctb2View());
    EXPECT_TRUE(editor.Bass());
    // The editor shows the bass bit separately, so the stored 129 appears as Bass plus NTT 1.
    EXPECT_EQ(editor.Value(TCtabField::NTT), 1);
    editor.SetTab(CtabTabMid);
    // Setting the NTT keeps the bass bit of the range, so 5 is stored as 128 + 5 = 133.
    editor.SetValue(TCtabField::NTT, 5);
    editor.SetValue(TCtabField::LowLimit, 30);
    editor.SetTab(CtabTabHigh);
    editor.SetValue(TCtabField::NTR, NtrGuitar);
    EXPECT_TRUE(editor.GuitarRange());
    EXPECT_EQ(editor.Value(TCtabField::NTT), 0) << "a bass NTT is no guitar choice";
    editor.SetBass(true);
    EXPECT_FALSE(editor.Bass()) << "a guitar range has no bass";
    editor.SetTab(CtabTabExtension);
    // On the extension tab the two limit fields write bytes 4 and 5 of Further, here 100 over the
    // earlier 128 and then 7, and leave the limits of the ranges alone.
    editor.SetValue(TCtabField::HighLimit, 100);
    editor.SetValue(TCtabField::LowLimit, 7);
    editor.SetValue(TCtabField::Byte42, 9);
    editor.SetValue(TCtabField::LowMidNote, 40);
    editor.Save();
    const TCtab_Data &e = *editor.List().Items(0);
    EXPECT_EQ(e.Ranges[0], (TCtabRange{0, 129, 3, 28, 54, 4}));
    EXPECT_EQ(e.Ranges[1], (TCtabRange{0, 133, 3, 30, 54, 4}));
    EXPECT_EQ(e.Ranges[2], (TCtabRange{2, 0, 3, 28, 54, 4}));
    EXPECT_EQ(e.Further, (std::array<uint8_t, 7>{0, 0, 9, 0, 100, 7, 0}));
    EXPECT_EQ(e.LowMidNote, 40);
}

TEST(TCtabEditor, TotalAndKindOfTheList)
{
    std::vector<std::unique_ptr<TCtab_Data>> v;
    for (int i = 0; i < 8; ++i)
        v.push_back(Classic("x", 0, 0, 0, i));
    TCtabEditor editor(ListOf(std::move(v)));
    EXPECT_EQ(CtabTotalText(editor.List().Count()), "Total 8 Ctabs");
    EXPECT_FALSE(editor.KindError());
    EXPECT_FALSE(editor.Ctb2View());
    // Index 8 is one past the last of the eight tables.
    editor.Select(8);
    EXPECT_EQ(editor.Working(), nullptr) << "outside the list nothing is selected";
    // A null list is taken as an empty one, so List() stays usable and Convert has nothing to
    // change.
    TCtabEditor empty(nullptr);
    EXPECT_EQ(empty.List().Count(), 0);
    empty.Convert();
    EXPECT_EQ(empty.List().Count(), 0);
}

} // namespace t_ctab_editor_test
