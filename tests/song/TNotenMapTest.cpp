/*
 * Checks the note maps, which give MIDI keys a staff position and a notehead, as settings lines,
 * as binary records and as tagged text. A map holds a list of entries beside KeyTable, which has a
 * position byte and a head byte for each key; RebuildKeyTable brings the table in line with the
 * entries. ReadNoteMaps and NoteMapLines convert between lines and maps, and the file functions
 * build on the same line format. The tests therefore check both the entries and the lookups by
 * key.
 */
#include "song/TNotenMap.h"

#include "base/FileFields.h"
#include "base/IniFileLines.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace t_noten_map_test {

namespace {

// Empties the folder first, so files of an earlier run cannot change the result. File names are
// appended directly, hence the slash at the end.
std::string TempFolder(const char *name)
{
    const std::string folder = std::string(MV_BINARY_DIR) + "/" + name + "/";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

} // namespace

TEST(NoteMapFile, DefaultFileReadsBackAsTheGMDrumMap)
{
    const auto maps = ReadNoteMaps(DefaultDrumMapLines());
    ASSERT_EQ(maps->Count(), 1);
    const TNotenMap &m = *(*maps)[0];
    EXPECT_EQ(m.MapName, "GMDrumset");
    EXPECT_EQ(m.Kind, nmDrum);
    EXPECT_EQ(m.Entries->Count(), 128);
    EXPECT_EQ(m.nLines, 5);
    EXPECT_TRUE(m.DrumSound);
    EXPECT_FALSE(m.Sign);
    EXPECT_EQ(m.StaffPositionOfKey(36), 62);
    EXPECT_EQ(m.StaffPositionOfKey(42), 77);
    EXPECT_EQ(m.NoteheadOfKey(39), 6);
    // Keys without a drum of their own have an entry too: 0 and 127 lie at position 80, and key 20
    // is called "Key 20".
    EXPECT_EQ(m.StaffPositionOfKey(0), 80);
    EXPECT_EQ(m.StaffPositionOfKey(127), 80);
    ASSERT_NE(m.ValueForKey(49), nullptr);
    EXPECT_EQ(m.ValueForKey(49)->Name, "crash Cymbal 1");
    EXPECT_EQ(m.ValueForKey(20)->Name, "Key 20");
    // Keys 35 and 36 share position 62, and the search returns the lower one.
    EXPECT_EQ(m.KeyForStaffPosition(62), 35);
    EXPECT_EQ(NoteMapLines(*maps), DefaultDrumMapLines()) << "saving the default map gives the default file";
}

TEST(NoteMapFile, SectionSettingsCarryOver)
{
    // A section starts with settings left by the one before it, and its own lines replace only
    // what they name. That makes the order of the sections part of their meaning.
    const std::vector<std::string> lines = {
        "[Drums]",
        "type=Drum",
        "nLines=1",
        "Sign=0",
        "Steam=0",
        "DrumSound=1",
        "36=62,0,255,16777215,Kick,1",
        "38=72,4,0,0,Snare",
        "garbage line",
        "[Second]",           // no type line: the type of the section before
        "Sign=x",
        "40=70,1,",
        "[Diatonic]",
        "type=Diatonic",
        "60=1,2,3,4,name,0",
        "[Colours]",
        "type=ColorNote",
        "60=62,1,",
        "61",                  // no "=": an error entry with the previous key
        "[Plain]",
        "type=whatever",
        "62=5,6,7,8,x,9",
    };
    const auto maps = ReadNoteMaps(lines);
    // Five sections give four maps, because the Diatonic one is not kept.
    ASSERT_EQ(maps->Count(), 4);

    const TNotenMap &drums = *(*maps)[0];
    EXPECT_EQ(drums.Kind, nmDrum);
    EXPECT_EQ(drums.nLines, 1);
    EXPECT_FALSE(drums.Sign);
    EXPECT_FALSE(drums.Steam);
    EXPECT_FALSE(drums.DrumSound) << "DrumSound=1 in the file means the flag is clear";
    ASSERT_EQ(drums.Entries->Count(), 2);
    // The fields after the key are position, value, two colours, name and voice; 16777215 is
    // 0xFFFFFF.
    const TMapValue &kick = *(*drums.Entries)[0];
    EXPECT_EQ(kick.Key, 36);
    EXPECT_EQ(kick.MapKey, 62);
    EXPECT_EQ(kick.Color, 255);
    EXPECT_EQ(kick.NColor, 0xFFFFFF);
    EXPECT_EQ(kick.Name, "Kick");
    EXPECT_EQ(kick.Voice, 1);
    EXPECT_EQ((*drums.Entries)[1]->Name, "Snare");

    const TNotenMap &second = *(*maps)[1];
    EXPECT_EQ(second.MapName, "Second");
    EXPECT_EQ(second.Kind, nmDrum);
    // This section has no nLines line, so the 1 of the section before still holds.
    EXPECT_EQ(second.nLines, 1);
    EXPECT_TRUE(second.Sign) << "a sign line with another character than 0 or 1 sets it";
    const TMapValue &e = *(*second.Entries)[0];
    EXPECT_EQ(e.MapKey, 70);
    EXPECT_EQ(e.Value, 1);
    // The line ends after its second field. The colours missing from it become 0 and the name
    // stays empty.
    EXPECT_EQ(e.Color, 0);
    EXPECT_EQ(e.NColor, 0);
    EXPECT_EQ(e.Name, "");

    const TNotenMap &colours = *(*maps)[2];
    EXPECT_EQ(colours.MapName, "Colours");
    EXPECT_EQ(colours.Kind, nmColorNote);
    ASSERT_EQ(colours.Entries->Count(), 2);
    EXPECT_EQ((*colours.Entries)[0]->MapKey, 62);
    // The line "61" does not become key 61. It repeats key 60 of the line before and keeps its own
    // text in the name, so the bad line can be found.
    EXPECT_EQ((*colours.Entries)[1]->Key, 60);
    EXPECT_EQ((*colours.Entries)[1]->Name, "-error-61");
    EXPECT_EQ((*colours.Entries)[1]->NColor, 0xFFFFFF);

    const TNotenMap &plain = *(*maps)[3];
    EXPECT_EQ(plain.Kind, nmUntyped);
    EXPECT_EQ((*plain.Entries)[0]->Key, 62);
    // In a map of unknown type only the key is taken from the line; the position is 0 and the name
    // is that of the section.
    EXPECT_EQ((*plain.Entries)[0]->MapKey, 0);
    EXPECT_EQ((*plain.Entries)[0]->Name, "Plain");
}

TEST(NoteMapFile, ShortAndBadLines)
{
    const std::vector<std::string> lines = {
        "[Short]", "type=Drum", "Steam=", "DrumSound=", "ShortNeck=", "Text=", "Sign=", "type=",
        "[Drums]", "type=Drum",
        "1=999,300,0,0,out of range,0", // no place in the key table
        "2=5,6",                        // no comma after the value
        "3=,,,,,",
        "200=1,1,0,0,key too high,0",
    };
    const auto maps = ReadNoteMaps(lines);
    // The section with the empty type line gives no map, so only Drums is left.
    ASSERT_EQ(maps->Count(), 1);
    const TNotenMap &m = *(*maps)[0];
    // 999 does not fit the table's byte, so the key counts as having no position.
    EXPECT_EQ(m.StaffPositionOfKey(1), NoStaffPosition);
    // The last field is read even without a comma after it.
    EXPECT_EQ(m.StaffPositionOfKey(2), 5);
    EXPECT_EQ(m.NoteheadOfKey(2), 6);
    // Empty fields read as 0, which is a position and must not be confused with NoStaffPosition.
    EXPECT_EQ(m.StaffPositionOfKey(3), 0);
    // MIDI keys end at 127. For a higher key the lookups return their "nothing there" values and
    // do not read past the table.
    EXPECT_EQ(m.StaffPositionOfKey(200), NoStaffPosition);
    EXPECT_EQ(m.NoteheadOfKey(200), 0);
    EXPECT_EQ(m.ValueForKey(200), nullptr);
    EXPECT_TRUE(m.Steam) << "a flag line cut short keeps the setting's default";

    // A number too large for 32 bits ends the reading with an exception, unlike the bad lines
    // above.
    EXPECT_THROW(ReadNoteMaps({"[A]", "type=Drum", "1=99999999999,1,0,0,x,0"}), EConvertError);
}

TEST(NoteMapFile, SaveAndLoad)
{
    const std::string folder = TempFolder("notemap-test");
    const std::string file = folder + "MidiMap.ini";
    // A null list writes nothing, not even an empty file.
    SaveNoteMapFile(file, nullptr);
    EXPECT_FALSE(std::filesystem::exists(file));

    std::unique_ptr<TNotenMapList> list;
    // The file does not exist yet, so loading writes the default map to disk and returns it.
    LoadNoteMapFile(file, list);
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(ReadIniFileLines(file), DefaultDrumMapLines());
    // The shipped file and the built-in default must stay identical; a change to one needs the
    // same change to the other.
    EXPECT_EQ(ReadIniFileLines(std::string(MV_SOURCE_DIR) + "/data/ini/MidiMap.ini"), DefaultDrumMapLines());

    TNotenMap &m = *(*list)[0];
    m.DrumSound = true;
    m.Poly = true;
    m.Kind = nmDrumOld;
    (*m.Entries)[36]->Name = "Kick, loud"; // a comma in the name: the rest goes to the voice
    SaveNoteMapFile(file, list.get());
    const auto lines = ReadIniFileLines(file);
    // nmDrumOld is written under a type name that reads back as nmDrum, so this kind does not
    // survive saving and loading.
    EXPECT_EQ(lines[1], "type=ColorDrum");
    EXPECT_EQ(lines[6], "Poly=1");
    // The file holds this flag inverted: true in memory is written as 0.
    EXPECT_EQ(lines[7], "DrumSound=0");
    std::unique_ptr<TNotenMapList> back;
    LoadNoteMapFile(file, back);
    EXPECT_TRUE((*back)[0]->DrumSound);
    EXPECT_TRUE((*back)[0]->Poly);
    EXPECT_EQ((*back)[0]->Kind, nmDrum);
    EXPECT_EQ((*(*back)[0]->Entries)[36]->Name, "Kick");
}

TEST(NoteMapList, Lookups)
{
    TNotenMapList list;
    // The 1 near the end is the inverted drum-sound flag, as in the file, so this map has
    // DrumSound false and the two others have it true.
    list.AddNew<TNotenMap>("A Kuvelo map", "ColorNote", 5, 1, 1, 0, 0, 1, 0);
    list.AddNew<TNotenMap>("B", "Drum", 5, 1, 1, 0, 0, 0, 0);
    list.AddNew<TNotenMap>("C", "Drum", 5, 1, 1, 0, 0, 0, 0);
    // An index outside the list gives kind 1, while MapAt gives null.
    EXPECT_EQ(list.KindAt(-1), 1);
    EXPECT_EQ(list.KindAt(3), 1);
    EXPECT_EQ(list.KindAt(0), nmColorNote);
    EXPECT_EQ(list.MapAt(-1), nullptr);
    EXPECT_EQ(list.MapAt(2)->MapName, "C");
    EXPECT_EQ(list.GetNthByDrumSound(0, false)->MapName, "A Kuvelo map");
    // Only maps with the wanted flag are counted: the second one with drum sound is C, although
    // its list index is 2.
    EXPECT_EQ(list.GetNthByDrumSound(1, true)->MapName, "C");
    EXPECT_EQ(list.GetNthByDrumSound(2, true), nullptr);
    EXPECT_EQ(list.GetNthByDrumSound(-1, true), nullptr);
    EXPECT_EQ(list.FindKuveloMap(), list[0]);
    EXPECT_TRUE(list[0]->Sign);
    EXPECT_TRUE(list[0]->Steam);

    std::string text = "a,b";
    EXPECT_EQ(TakeCommaField(text), "a");
    EXPECT_EQ(text, "b");
    // Without a comma the result is "0" and the text stays as it is, so a caller must not loop
    // until the text is empty.
    EXPECT_EQ(TakeCommaField(text), "0");
    EXPECT_EQ(text, "b");
}

TEST(NoteMap, RebuildKeepsNoteheadsAndDrumMap)
{
    std::array<uint8_t, 256> table{};
    table.fill(NoStaffPosition);
    // Key k has its position at 2 * k and its notehead at 2 * k + 1.
    table[2 * 36] = 62;
    table[2 * 36 + 1] = 3;
    table[2 * 38 + 1] = 7; // key 38 without a position keeps its head byte
    auto m = TNotenMap::CreateDrumMap(table, 1);
    EXPECT_EQ(m->MapName, "DrumMap");
    // Only a key with a position gets an entry, so key 38 has none. The entry's name is its
    // position as text.
    ASSERT_EQ(m->Entries->Count(), 1);
    EXPECT_EQ((*m->Entries)[0]->Name, "62");
    EXPECT_TRUE(m->DrumSound);
    // Rebuilding takes the positions from the entries but must keep the head bytes, since the 7 of
    // key 38 is stored nowhere else.
    m->RebuildKeyTable();
    EXPECT_EQ(m->StaffPositionOfKey(38), NoStaffPosition);
    EXPECT_EQ(m->NoteheadOfKey(38), 7);
    EXPECT_EQ(m->NoteheadOfKey(36), 3);

    auto copy = TNotenMap::CreateCopy(*m);
    (*m->Entries)[0]->Name = "changed";
    // The copy has entries of its own, so renaming one in the source does not reach it.
    EXPECT_EQ((*copy->Entries)[0]->Name, "62");
    EXPECT_EQ(copy->KeyTable, m->KeyTable);
}

TEST(NoteMap, StreamRecords)
{
    auto maps = ReadNoteMaps(DefaultDrumMapLines());
    TNotenMap &m = *(*maps)[0];
    (*m.Entries)[35]->Name = "Bassdrum groß"; // stored as UTF-8, tag 20
    // Each format version must read back to the same map; the reader is given the writer's format
    // so that both use one layout.
    for (int16_t version : {int16_t(2), int16_t(5)}) {
        TWriter w(version);
        m.WriteToStream(w);
        // The record starts with tag 480, 0x01E0, low byte first.
        EXPECT_EQ(w.Data()[0], 0xE0);
        EXPECT_EQ(w.Data()[1], 0x01);
        TReader r(w.Data(), w.Format());
        auto back = TNotenMap::CreateFromReader(r);
        // Bytes left over here would mean that reader and writer disagree about the layout.
        EXPECT_TRUE(r.AtEnd());
        EXPECT_EQ(back->MapName, m.MapName);
        EXPECT_EQ(back->KeyTable, m.KeyTable);
        EXPECT_EQ(back->Entries->Count(), 128);
        EXPECT_EQ((*back->Entries)[35]->Name, "Bassdrum groß");
        EXPECT_EQ((*back->Entries)[49]->MapKey, 79);
        EXPECT_TRUE(back->DrumSound);
        EXPECT_FALSE(back->ShortNeck);
    }
    // One entry record, pinned: tag, five 4-byte integers, tagged text, voice.
    TWriter w;
    // The constructor takes the name before the two colours and the voice, while the record stores
    // it after the colours. In the bytes below, 6 is the text tag and 2 the length of "HH".
    TMapValue v("42", "77", "1", "HH", 2, 3, 4);
    v.WriteToStream(w);
    const TBytes expected = {0xE1, 0x01, 42, 0, 0, 0, 77, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0,
                             6, 2, 'H', 'H', 4};
    EXPECT_EQ(w.Data(), expected);
    TBytes cut = expected;
    // This removes the voice and the last letter, so the text is shorter than its length byte
    // says.
    cut.resize(cut.size() - 2);
    TReader r(cut);
    EXPECT_THROW(TMapValue::CreateFromReader(r), EReadError);
}

TEST(NoteMap, TextForm)
{
    const std::vector<std::string> lines = {
        "<NoteMap>",
        " MapName='Kit'",
        " Type=3",
        " nLines=1",
        " NoSign=TRUE",
        " DrumSound=true",
        " PolyOn=FALSE",
        " <MapList>",
        "  <Item>", "   Key=36", "   MapKey=62", "   Value=2", "   Name='Kick'", "   Color=255",
        "   NColor=65280", "   Voice=1", "  </Item>",
        "  <Item>", "   Key=38", "  </Item>",
        " </MapList>",
        "</NoteMap>",
    };
    TNotenMap m;
    int index = 0;
    m.ReadText(lines, index, "</NoteMap>");
    // The index stops on the line with the closing tag, not after it.
    EXPECT_EQ(index, int(lines.size()) - 1);
    EXPECT_EQ(m.MapName, "Kit");
    EXPECT_EQ(m.Kind, 3);
    EXPECT_EQ(m.nLines, 1);
    EXPECT_TRUE(m.Sign);
    EXPECT_TRUE(m.DrumSound) << "taken directly, not inverted";
    EXPECT_FALSE(m.Poly);
    ASSERT_EQ(m.Entries->Count(), 2);
    const TMapValue &kick = *(*m.Entries)[0];
    EXPECT_EQ(kick.Name, "Kick");
    EXPECT_EQ(kick.NColor, 65280);
    EXPECT_EQ(kick.Voice, 1);
    // The second item names only its key, and 60 is the position an entry has until a line sets
    // another.
    EXPECT_EQ((*m.Entries)[1]->MapKey, 60);
    EXPECT_EQ(m.StaffPositionOfKey(36), 62);
    EXPECT_EQ(m.StaffPositionOfKey(38), 60);
    EXPECT_EQ(m.StaffPositionOfKey(40), NoStaffPosition);
}

TEST(NoteMapFile, BrokenNumberLeavesAnEmptyList)
{
    const std::string file = TempFolder("notemap-broken") + "MidiMap.ini";
    WriteIniFileLines(file, {"[A]", "type=Drum", "1=99999999999,1,0,0,x,0"});
    std::unique_ptr<TNotenMapList> list;
    EXPECT_THROW(LoadNoteMapFile(file, list), EConvertError);
    // The list is created before the lines are parsed, so after the exception the caller holds an
    // empty list and not a null pointer.
    ASSERT_TRUE(list);
    EXPECT_EQ(list->Count(), 0);
}

} // namespace t_noten_map_test
