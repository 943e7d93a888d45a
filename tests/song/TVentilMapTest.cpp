/*
 * Checks how valve maps are read from the lines of an ini file and how that file is loaded from a
 * folder. ReadValveMaps turns bracket lines into named maps and the number=text lines below them
 * into entries of Texts, while LoadValveMapsFile adds the file handling and hands its list back
 * through a reference. The two load tests clear their own folder under the build directory first,
 * so that a file from an earlier run cannot decide the result.
 */
#include "song/TVentilMap.h"

#include "base/QorErrors.h"
#include "base/IniFileLines.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace t_ventil_map_test {

TEST(ValveMaps, DefaultFileReadsAsFiveMaps)
{
    const auto maps = ReadValveMaps(DefaultValveMapLines());
    ASSERT_EQ(maps->Count(), 5);
    EXPECT_EQ((*maps)[0]->Name, "Trompet Bb");
    // The reader drops only the last character: the text after the bracket
    // stays, less its last letter.
    EXPECT_EQ((*maps)[1]->Name, "Trombone Violin] Bb-Notier");
    EXPECT_EQ((*maps)[2]->Name, "Trombone Bass] C-Notier");
    EXPECT_EQ((*maps)[3]->Name, "Notation] C-Notier");
    EXPECT_EQ((*maps)[4]->Name, "C chrom. Mundharmonika] C-Notier");

    const TVentilMap &trumpet = *(*maps)[0];
    // The trumpet map has texts from 54 to 84. The positions just outside, 53 and 85, show the "-"
    // that an entry keeps when no line sets it.
    EXPECT_EQ(trumpet.Texts[53], "-");
    EXPECT_EQ(trumpet.Texts[54], "123");
    EXPECT_EQ(trumpet.Texts[60], "0");
    EXPECT_EQ(trumpet.Texts[84], "0");
    EXPECT_EQ(trumpet.Texts[85], "-");

    const TVentilMap &names = *(*maps)[3];
    EXPECT_EQ(names.Texts[41], "F");
    EXPECT_EQ(names.Texts[58], "Bb");
    EXPECT_EQ(names.Texts[59], "H");
    EXPECT_EQ(names.Texts[61], "C#");
    EXPECT_EQ(names.Texts[91], "G");

    const TVentilMap &harp = *(*maps)[4];
    EXPECT_EQ(harp.Texts[60], "1");
    // The text here is itself a quote character, so the reader must not take it for an empty pair
    // of quotes.
    EXPECT_EQ(harp.Texts[65], "\"");
    EXPECT_EQ(harp.Texts[69], "-");
    EXPECT_EQ(harp.Texts[71], "$");
    EXPECT_EQ(harp.Texts[97], "M");
    EXPECT_EQ((*maps)[1]->Texts[70], "-");
    EXPECT_EQ((*maps)[2]->Texts[41], "6");
}

TEST(ValveMaps, EntryLines)
{
    // A "$" with a number gives the character of that code, so "$65" becomes "A", and what follows
    // the closing quote is dropped. A "$" without digits stays a plain dollar sign.
    const std::vector<std::string> lines = {
        "0=\"x\"",          // before the first map: ignored
        "[Test]",
        "60=\"$65\"   // the letter A",
        "61=\"$\"",
        "62=\"$999\"",      // no 8-bit character: kept as written
        "200=\"y\"",
        "-5=\"z\"",
        "99999999999999999999=\"w\"",
        "63=no quotes",
        "64=\"open",
        "k65=\"5\"",
        "plain line",
    };
    const auto maps = ReadValveMaps(lines);
    ASSERT_EQ(maps->Count(), 1);
    const TVentilMap &m = *(*maps)[0];
    EXPECT_EQ(m.Texts[60], "A");
    EXPECT_EQ(m.Texts[61], "$");
    EXPECT_EQ(m.Texts[62], "$999");
    // A value without quotes still sets the entry, but to an empty text, unlike an untouched
    // entry, which holds "-".
    EXPECT_EQ(m.Texts[63], "");
    EXPECT_EQ(m.Texts[64], "open");
    // The "k" before the number does not hinder the reading: "k65" sets entry 65.
    EXPECT_EQ(m.Texts[65], "5");
    // The key -5 must neither be read as 5 nor end up at 0, and the key too long for an integer
    // must not land in the table either.
    EXPECT_EQ(m.Texts[5], "-");
    EXPECT_EQ(m.Texts[0], "-");
    EXPECT_EQ(ReadValveMaps({"["})->First()->Name, "");
}

TEST(ValveMaps, LoadWritesTheDefaultFileWhenMissing)
{
    const std::string folder = std::string(MV_BINARY_DIR) + "/valve-test/";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::unique_ptr<TVentilMapList> list;
    LoadValveMapsFile(folder, list);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->Count(), 5);
    EXPECT_TRUE(std::filesystem::exists(folder + "Ventil.ini"));
    EXPECT_EQ(ReadIniFileLines(folder + "Ventil.ini"), DefaultValveMapLines());
    // The file shipped with the program is the default file.
    EXPECT_EQ(ReadIniFileLines(std::string(MV_SOURCE_DIR) + "/data/ini/Ventil.ini"), DefaultValveMapLines());
}

TEST(ValveMaps, UnreadableFileLeavesAnEmptyList)
{
    const std::string folder = std::string(MV_BINARY_DIR) + "/valve-dir-test/";
    std::filesystem::remove_all(folder);
    // With a folder of that name in place the path exists but cannot be read as a file. The caller
    // gets the exception and also a valid list with no maps, so code that catches the error can go
    // on using the list.
    std::filesystem::create_directories(folder + "Ventil.ini"); // a folder, not a file
    std::unique_ptr<TVentilMapList> list;
    EXPECT_THROW(LoadValveMapsFile(folder, list), EFileError);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->Count(), 0);
}

} // namespace t_ventil_map_test
