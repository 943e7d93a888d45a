/*
 * Checks the symbol library against literal values: the picture names it builds, the strings it
 * returns by number, and the one binary resource looked up here. The tests share no state and can
 * run in any order. The picture test also reads the disk, so MV_SOURCE_DIR must name a source tree
 * that has data/symbols in it.
 */
#include "symbols/SymbolLib.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace symbol_lib_test {

namespace {

TEST(SymbolNames, PrefixesAndNumbers)
{
    EXPECT_EQ(FamSymbolBitmapName(3), "FamSymb3");
    EXPECT_EQ(DevSymbolBitmapName(12), "DevSymb12");
    EXPECT_EQ(GMSymbolBitmapName(0), "GMSymb0");
    EXPECT_EQ(GSSymbolBitmapName(14), "GSSymb14");
    EXPECT_EQ(WavSymbolBitmapName(0), "WavSymb0");
    EXPECT_EQ(DrumSymbolBitmapName(4), "DrumSymb4");
    EXPECT_EQ(WaveFamSymbolBitmapName(1), "WaveFamSymb1");
    EXPECT_EQ(CtrlSymbolBitmapName(6), "CtrlSymb6");
    // Device pictures have no name for a negative number; the others keep
    // the minus sign.
    EXPECT_EQ(DevSymbolBitmapName(-1), "");
    EXPECT_EQ(GMSymbolBitmapName(-3), "");
    EXPECT_EQ(GSSymbolBitmapName(-1), "");
    EXPECT_EQ(WavSymbolBitmapName(-1), "");
    EXPECT_EQ(FamSymbolBitmapName(-1), "FamSymb-1");
    EXPECT_EQ(CtrlSymbolBitmapName(-2), "CtrlSymb-2");
    // The first argument picks the prefix: 0 to 3 give DevSymb, GMSymb, GSSymb and WavSymb. The
    // other kinds tried here, 5 and 8, fall back to DevSymb.
    EXPECT_EQ(DeviceSymbolBitmapName(0, 5), "DevSymb5");
    EXPECT_EQ(DeviceSymbolBitmapName(1, 5), "GMSymb5");
    EXPECT_EQ(DeviceSymbolBitmapName(2, 5), "GSSymb5");
    EXPECT_EQ(DeviceSymbolBitmapName(3, 0), "WavSymb0");
    EXPECT_EQ(DeviceSymbolBitmapName(8, 1), "DevSymb1");
    EXPECT_EQ(DeviceSymbolBitmapName(5, 1), "DevSymb1");
}

TEST(SymbolNames, EveryRequiredPictureIsOfferedAndDrawn)
{
    std::set<std::string> required;
    // The last index is included, so 12 adds thirteen names, 0 to 12, and 0 adds a single one.
    auto add = [&](auto fn, int last) {
        for (int i = 0; i <= last; ++i)
            required.insert(fn(i));
    };
    add(DevSymbolBitmapName, 12);
    add(GMSymbolBitmapName, 12);
    add(GSSymbolBitmapName, 14);
    add(WavSymbolBitmapName, 0);
    add(FamSymbolBitmapName, 16);
    add(DrumSymbolBitmapName, 4);
    add(CtrlSymbolBitmapName, 6);
    // Two steps make the proof: required names must be in the table, and the loop below wants both
    // files for whatever the table lists.
    for (const auto &name : required)
        EXPECT_TRUE(HasSymbolPicture(name)) << name;
    const std::filesystem::path folder = std::filesystem::path(MV_SOURCE_DIR) / "data" / "symbols";
    for (const auto &name : SymbolPictureNames()) {
        EXPECT_TRUE(std::filesystem::exists(folder / SymbolPictureFileName(name))) << name;
        EXPECT_TRUE(std::filesystem::exists(folder / (name + "@2x.png"))) << name;
    }
}

TEST(SymbolStrings, TableForms)
{
    // Programs start at 10001, so the number after "=" is the id minus 10001. An id past the end
    // of a block gives an empty string.
    EXPECT_EQ(LoadSymbolString(10001), "acoustic Grand Piano=0");
    EXPECT_EQ(LoadSymbolString(10128), "Gunshot=127");
    EXPECT_EQ(LoadSymbolString(10129), "");
    EXPECT_EQ(LoadSymbolString(10203), "Side Stick=37");
    EXPECT_EQ(LoadSymbolString(10248), "Shaker=82");
    EXPECT_EQ(LoadSymbolString(10306), "Volume=7");
    EXPECT_EQ(LoadSymbolString(10315), "Chorus Depth=93");
    EXPECT_EQ(LoadSymbolString(10400), "GM Reset=F0 7E 7F 09 01 F7");
    // A family entry holds its program count and its first program: the sixteenth, 10515, starts
    // at 15 * 8 = 120.
    EXPECT_EQ(LoadSymbolString(10500), "Piano=8,0");
    EXPECT_EQ(LoadSymbolString(10515), "Sound Effects=8,120");
    EXPECT_EQ(LoadSymbolString(10516), "");
    EXPECT_EQ(LoadSymbolString(0), "");

    // Every GM entry is a name, "=" and a number; the names are unique.
    std::set<std::string> names;
    for (int id = 10001; id <= 10128; ++id) {
        const TSymbolEntry e = SplitSymbolString(LoadSymbolString(id));
        EXPECT_EQ(e.Number, id - 10001);
        // insert reports false in second for a name already seen, which catches duplicates.
        EXPECT_TRUE(names.insert(e.Name).second) << e.Name;
        EXPECT_LE(e.Name.size(), 30u) << "fits a 31-byte instrument reference";
    }
    // Drum keys start at 35, so 10203 gives 35 + 2 = 37, the Side Stick above.
    for (int id = 10201; id <= 10248; ++id)
        EXPECT_EQ(SplitSymbolString(LoadSymbolString(id)).Number, 35 + id - 10201);
}

TEST(SymbolStrings, SplitEntries)
{
    const TSymbolEntry e = SplitSymbolString("Lead 1 (Square)=80");
    EXPECT_EQ(e.Name, "Lead 1 (Square)");
    EXPECT_EQ(e.Rest, "80");
    EXPECT_EQ(e.Number, 80);
    // Text without "=" becomes the name as a whole.
    EXPECT_EQ(SplitSymbolString("no equals").Name, "no equals");
    EXPECT_EQ(SplitSymbolString("x=").Number, 0);
    // A number too large for 32 bits stops at the largest positive value instead of wrapping.
    EXPECT_EQ(SplitSymbolString("x=99999999999999").Number, 0x7FFFFFFF);
}

TEST(SymbolResources, GeneralMidiDeviceFile)
{
    const auto dev = FindSymbolResource(GeneralMidiDeviceResource);
    ASSERT_GT(dev.size(), 80u);
    // The low byte comes first: 400 is stored as 0x90, 0x01.
    EXPECT_EQ(dev[0] | (dev[1] << 8), 400) << "file header magic";
    EXPECT_EQ(dev[2], 8) << "library file kind";
    EXPECT_EQ(dev[80] | (dev[81] << 8), 214) << "one output-device record with its tag";
    EXPECT_TRUE(FindSymbolResource("OTHER").empty());
}

} // namespace

} // namespace symbol_lib_test
