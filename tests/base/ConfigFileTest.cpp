/*
 * Exercises TConfigFile as an in-memory list of typed settings and as a tagged byte format. Most
 * tests start from a header-only store, set or get values, and compare SaveToBytes with literal
 * bytes or feed bytes back through LoadFromBytes. A stream is a header holding version and item
 * count, followed by items made of a kind byte, an id and a value. The later tests cover damaged
 * input, deep copies, and loading, replacing and saving real files in a scratch folder.
 */
#include "base/SettingIds.h"
#include "base/TConfigFile.h"
#include "base/TextHelpers.h"

#include "TestUtil.h"
#include "../common/UnprivilegedUser.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace config_file_test {

namespace {

TConfigFile FreshStore(int32_t version = 998)
{
    // The file name is never opened by the tests using this store; they stay in memory.
    // ResetToHeader leaves one item, the header, which Items.Count() includes.
    TConfigFile s("unused", version);
    s.ResetToHeader();
    return s;
}

std::unique_ptr<TConfigFile> LoadBytes(const TBytes &bytes, int32_t version = 998)
{
    auto s = std::make_unique<TConfigFile>("unused", version);
    s->LoadFromBytes(bytes);
    return s;
}

TEST(ConfigFile, HeaderOnlyFile)
{
    TConfigFile s = FreshStore();
    // Kind 03, then tag 03 with the two-byte little-endian integer 0x03E6 = 998 as version, then
    // tag 02 with the one-byte item count 0.
    EXPECT_EQ(s.SaveToBytes(), Bytes({0x03, 0x03, 0xE6, 0x03, 0x02, 0x00}));
}

TEST(ConfigFile, GetAddsTheDefaultOnFirstAccess)
{
    TConfigFile s = FreshStore();
    EXPECT_EQ(s.GetInteger(1013, 9), 9);
    EXPECT_EQ(s.GetInteger(1013, 5), 9); // stored now; the second default is ignored
    // The header plus the new setting make 2, while the count written to the file leaves the
    // header out and is 1.
    EXPECT_EQ(s.Items.Count(), 2);
    EXPECT_EQ(s.SaveToBytes(),
              Bytes({0x03, 0x03, 0xE6, 0x03, 0x02, 0x01, // header, count 1
                     0x03, 0x03, 0xF5, 0x03, 0x02, 0x09}));
}

TEST(ConfigFile, SameIdOfTwoKindsAreTwoSettings)
{
    TConfigFile s = FreshStore();
    s.SetString(5, "x");
    s.SetInteger(5, 7);
    // A setting is identified by id and kind together, so id 5 exists once as text and once as
    // integer, beside the header.
    EXPECT_EQ(s.Items.Count(), 3);
    EXPECT_EQ(s.GetString(5, "y"), "x");
    EXPECT_EQ(s.GetInteger(5, 0), 7);
    s.SetInteger(5, 8);
    EXPECT_EQ(s.Items.Count(), 3);
    EXPECT_EQ(s.GetInteger(5, 0), 8);
}

TEST(ConfigFile, OtherVersionDropsEveryItem)
{
    TConfigFile old = FreshStore(997);
    old.SetInteger(1, 2);
    old.SetString(3, "abc");
    // The bytes carry version 997 and the reader expects 998, so what is left is a fresh header
    // with the reader's version.
    auto s = LoadBytes(old.SaveToBytes(), 998);
    ASSERT_EQ(s->Items.Count(), 1);
    EXPECT_EQ(s->SaveToBytes(), Bytes({0x03, 0x03, 0xE6, 0x03, 0x02, 0x00}));
}

TEST(ConfigFile, BoolArrayPacksEightIntegers)
{
    TConfigFile s = FreshStore();
    TBoolArray256 flags{};
    // Flag 33 is bit 33 - 32 = 1 of the second 32-bit group, so the second integer is 2 and the
    // other seven are 0.
    flags[33] = true;
    s.SetBoolArray(40, flags);
    const TBytes bytes = s.SaveToBytes();
    const TBytes item(bytes.begin() + 6, bytes.end());
    EXPECT_EQ(item, Bytes({0x08, 0x02, 40, 0x02, 0, 0x02, 2, 0x02, 0, 0x02, 0, 0x02, 0, 0x02, 0, 0x02, 0, 0x02, 0}));

    // 32 set flags are the integer -1: tag 2 and FF.
    TBoolArray256 all{};
    SetAllFlags256(all);
    TConfigFile t = FreshStore();
    t.SetBoolArray(1, all);
    const TBytes b = t.SaveToBytes();
    // The header takes bytes 0 to 5, the kind byte 6 and the id 7 and 8, so the tag of integer k
    // is at 9 + 2k and its value right after.
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(b[9 + 2 * k], 0x02);
        EXPECT_EQ(b[10 + 2 * k], 0xFF);
    }
    EXPECT_EQ(LoadBytes(b)->GetBoolArray(1, {}), all);
    EXPECT_EQ(LoadBytes(bytes)->GetBoolArray(40, {}), flags);
}

// ASCII text up to 255 bytes takes tag 6 with a one-byte length, longer ASCII text tag 12 with a
// four-byte length. Text with non-ASCII characters takes tag 20 with a four-byte length, even when
// short.
TEST(ConfigFile, TextTags)
{
    struct Case {
        std::string text;
        uint8_t tag;
        std::size_t lengthBytes;
    };
    // The literal with the umlaut is split before its last letter because a hex escape would
    // otherwise take the e as another digit.
    const Case cases[] = {
        {"abc", 6, 1},
        {std::string(255, 'a'), 6, 1},
        {std::string(256, 'a'), 12, 4},
        {"Gr\xC3\xBC\xC3\x9F" "e", 20, 4}, // "Grüße" in UTF-8
    };
    for (const auto &c : cases) {
        TConfigFile s = FreshStore();
        s.SetString(7, c.text);
        const TBytes b = s.SaveToBytes();
        // header (6), kind, id (2 bytes), then the text tag
        EXPECT_EQ(b[9], c.tag) << c.text;
        // The length counts bytes, not characters: the last case has 7 bytes of text, giving 6 + 3
        // + 1 + 4 + 7 = 21.
        EXPECT_EQ(b.size(), 6 + 3 + 1 + c.lengthBytes + c.text.size()) << c.text;
        EXPECT_EQ(LoadBytes(b)->GetString(7, ""), c.text);
    }
}

TEST(ConfigFile, ReadsWideAndAnsiTexts)
{
    // Tag 18 (UTF-16) and tag 6 with a Windows-1252 umlaut (0xFC).
    const TBytes b = Bytes({0x03, 0x03, 0xE6, 0x03, 0x02, 0x02,
                            0x02, 0x02, 0x01, 0x12, 0x02, 0, 0, 0, 0xFC, 0x00, 0x41, 0x00,
                            0x02, 0x02, 0x02, 0x06, 0x01, 0xFC});
    // The length after tag 18 counts UTF-16 units: 2 units fill the four bytes FC 00 41 00. Both
    // texts come out as UTF-8 whatever their stored form.
    auto s = LoadBytes(b);
    EXPECT_EQ(s->GetString(1, ""), "\xC3\xBC" "A");
    EXPECT_EQ(s->GetString(2, ""), "\xC3\xBC");
}

TEST(ConfigFile, AllKindsRoundTripByteForByte)
{
    TConfigFile s = FreshStore();
    s.AddWindow(1001, -5, 10, 800, 600, true);
    s.AddString(1002, "Hallo");
    // 70000 does not fit in two bytes and -200 does not fit in one signed byte, so the integers
    // need different widths.
    s.AddInteger(1003, 70000);
    s.AddInteger(1004, -200);
    s.AddBoolean(1005, true);
    s.AddReal(1006, 2.5);
    s.Items.AddNew<TConfigLastFile>(1007, "/home/a/b.tsn");
    s.Items.AddNew<TConfigDate>(1008, 45000.75);
    TBoolArray256 flags{};
    flags[0] = flags[255] = flags[100] = true;
    s.AddBoolArray(1009, flags);
    const TBytes first = s.SaveToBytes();

    auto r = LoadBytes(first);
    // Nine settings and the header.
    EXPECT_EQ(r->Items.Count(), 10);
    EXPECT_EQ(r->SaveToBytes(), first);

    auto *w = r->GetWindow(1001, 0, 0, 0, 0, false);
    EXPECT_EQ(w->Left, -5);
    EXPECT_EQ(w->Height, 600);
    EXPECT_TRUE(w->NotNormal);
    EXPECT_EQ(r->GetInteger(1003, 0), 70000);
    EXPECT_EQ(r->GetInteger(1004, 0), -200);
    EXPECT_TRUE(r->GetBoolean(1005, false));
    EXPECT_DOUBLE_EQ(r->GetReal(1006, 0), 2.5);
    // FindItem matches id and kind, so the kind passed here must be the one belonging to the type
    // of the cast.
    EXPECT_EQ(static_cast<TConfigLastFile *>(r->FindItem(1007, ckLastFile))->Value, "/home/a/b.tsn");
    EXPECT_DOUBLE_EQ(static_cast<TConfigDate *>(r->FindItem(1008, ckDate))->Value, 45000.75);
    EXPECT_EQ(r->GetBoolArray(1009, {}), flags);
}

TEST(ConfigFile, RealAndDateAcceptIntegers)
{
    // The value's own tag decides how it is read: 10 27 is little-endian 0x2710 = 10000, stored as
    // a two-byte integer.
    const TBytes b = Bytes({0x03, 0x03, 0xE6, 0x03, 0x02, 0x02,
                            0x05, 0x02, 0x01, 0x02, 0x07,    // real item holding integer 7
                            0x07, 0x02, 0x02, 0x03, 0x10, 0x27}); // date item holding 10000
    auto s = LoadBytes(b);
    EXPECT_DOUBLE_EQ(s->GetReal(1, 0), 7.0);
    EXPECT_DOUBLE_EQ(static_cast<TConfigDate *>(s->FindItem(2, ckDate))->Value, 10000.0);
}

TEST(ConfigFile, UnknownKindByteCountsAsAnItemAndIsDropped)
{
    // Kind 0x63 uses up one of the two counted items but just its single byte; the next byte, 03,
    // already starts the integer with id 1 and value 5.
    const TBytes b = Bytes({0x03, 0x03, 0xE6, 0x03, 0x02, 0x02, 0x63, 0x03, 0x02, 0x01, 0x02, 0x05});
    auto s = LoadBytes(b);
    ASSERT_EQ(s->Items.Count(), 2);
    EXPECT_EQ(s->GetInteger(1, 0), 5);
    // The rewritten file counts what it holds.
    auto again = LoadBytes(s->SaveToBytes());
    EXPECT_EQ(again->GetInteger(1, 0), 5);
}

TEST(ConfigFile, DamagedFilesRaiseReadErrorAndKeepWhatWasRead)
{
    const TBytes good = Bytes({0x03, 0x03, 0xE6, 0x03, 0x02, 0x02, 0x03, 0x02, 0x01, 0x02, 0x05});
    const TBytes cases[] = {
        Bytes({0x03}),                                           // header cut short
        Bytes({0x03, 0x03, 0xE6, 0x03, 0x02, 0x7F}),             // more items counted than held
        Bytes({0x03, 0x03, 0xE6, 0x03, 0x02, 0x01, 0x03, 0x02, 0x01, 0x06, 0x01, 0x41}), // text for an integer
        Bytes({0x03, 0x03, 0xE6, 0x03, 0x02, 0x01, 0x02, 0x02, 0x01, 0x0C, 0xFF, 0xFF, 0xFF, 0x7F}), // length beyond
        Bytes({0x03, 0x03, 0xE6, 0x03, 0x04, 0xFF, 0xFF, 0xFF, 0x7F}), // huge count, nothing follows
    };
    // Each case gets a new store, so nothing read from one input can influence the next.
    for (const auto &c : cases) {
        TConfigFile s("unused", 998);
        EXPECT_THROW(s.LoadFromBytes(c), EReadError);
    }
    TBytes cut = good;
    cut.insert(cut.end(), {0x03, 0x02});
    // Byte 5 is the item count. It now promises three items, while the data holds one complete
    // integer and the first two bytes of another.
    cut[5] = 0x03;
    TConfigFile s("unused", 998);
    EXPECT_THROW(s.LoadFromBytes(cut), EReadError);
    EXPECT_EQ(s.Items.Count(), 2); // header and the one complete item
}

TEST(ConfigFile, CopyIsDeep)
{
    TConfigFile s = FreshStore();
    s.SetString(1, "a");
    TBoolArray256 flags{};
    flags[7] = true;
    s.SetBoolArray(2, flags);
    s.Items.AddNew<TConfigDate>(3, 1.0);
    auto copy = s.CreateCopy();
    EXPECT_EQ(copy->SaveToBytes(), s.SaveToBytes());
    copy->SetString(1, "b");
    // An empty array clears the flags in the copy; had the two stores shared the item, flag 7
    // would vanish from the original as well.
    copy->SetBoolArray(2, {});
    EXPECT_EQ(s.GetString(1, ""), "a");
    EXPECT_EQ(s.GetBoolArray(2, {}), flags);
    EXPECT_NE(copy->FindItem(3, ckDate), nullptr);
}

TEST(ConfigFile, GetCharTakesTheFirstCharacter)
{
    TConfigFile s = FreshStore();
    // The character is stored as a text setting, which is why GetString finds it under the same
    // id.
    EXPECT_EQ(s.GetChar(1007, 'd'), 'd');
    EXPECT_EQ(s.GetString(1007, ""), "d");
    s.SetString(1007, "english");
    EXPECT_EQ(s.GetChar(1007, 'd'), 'e');
    // An empty stored text gives the default and stays empty.
    s.SetString(1007, "");
    EXPECT_EQ(s.GetChar(1007, 'd'), 'd');
    // A stored empty text counts as present, so the default "x" is not used.
    EXPECT_EQ(s.GetString(1007, "x"), "");
    s.SetChar(1007, 'f');
    EXPECT_EQ(s.GetString(1007, ""), "f");
}

TEST(ConfigFile, SaveWithoutHeaderAddsOne)
{
    TConfigFile s("unused", 998);
    // An empty store saves to no bytes at all; the header appears once there is an item to save.
    EXPECT_TRUE(s.SaveToBytes().empty());
    s.SetInteger(1, 1);
    EXPECT_EQ(s.SaveToBytes(), Bytes({0x03, 0x03, 0xE6, 0x03, 0x02, 0x01, 0x03, 0x02, 0x01, 0x02, 0x01}));
}

TEST(ConfigFile, FilesLoadSaveAndReplaceSafely)
{
    TScratchDir dir;
    std::unique_ptr<TConfigFile> store;
    OpenConfigFile(store, 998, dir.Path(), "ZE6", ".cfd");
    ASSERT_TRUE(store);
    EXPECT_EQ(store->FileName, dir / "ZE6.cfd");
    EXPECT_EQ(store->Items.Count(), 1); // missing file: header only
    store->SetInteger(1013, 9);
    SaveConfigIfAssigned(store);
    EXPECT_EQ(ReadWholeFile(dir / "ZE6.cfd"),
              Bytes({0x03, 0x03, 0xE6, 0x03, 0x02, 0x01, 0x03, 0x03, 0xF5, 0x03, 0x02, 0x09}));

    // Same path: neither reloaded nor saved.
    TConfigFile *before = store.get();
    store->SetInteger(1013, 10);
    OpenConfigFile(store, 998, dir.Path(), "ZE6", ".cfd");
    EXPECT_EQ(store.get(), before);
    EXPECT_EQ(store->GetInteger(1013, 0), 10);
    // The last byte of the file is the value of setting 1013. It is still 9, so the 10 set above
    // lives in memory alone.
    EXPECT_EQ(ReadWholeFile(dir / "ZE6.cfd").back(), 0x09);

    // Another path: the old store goes without saving.
    OpenConfigFile(store, 998, dir.Path(), "other", ".cfd");
    // The new store has no setting 1013, so the default 1 comes back instead of 10 or 9.
    EXPECT_EQ(store->GetInteger(1013, 1), 1);
    OpenConfigFile(store, 998, dir.Path(), "ZE6", ".cfd");
    EXPECT_EQ(store->GetInteger(1013, 0), 9);

    // A failed write reports an error and leaves the old file.
    {
        // Permission bits do not bind root, so mode 0500 stops the write just for an ordinary
        // user. The mode goes back to 0700 before the scratch folder is used again.
        TUnprivilegedUser user({dir.Path()});
        ::chmod(dir.Path().c_str(), 0500);
        store->SetInteger(1013, 11);
        EXPECT_THROW(store->Save(), EFileError);
        ::chmod(dir.Path().c_str(), 0700);
    }
    EXPECT_EQ(ReadWholeFile(dir / "ZE6.cfd").back(), 0x09);
    // Also as root: a folder in the way of the rename.
    std::filesystem::create_directory(dir / "busy.cfd");
    TConfigFile blocked(dir / "busy.cfd", 998);
    blocked.ResetToHeader();
    EXPECT_THROW(blocked.Save(), EFileError);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "busy.cfd"));
    // The store opened as "other" was never saved, so it left no file to count.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2); // ZE6.cfd and the folder: no temporary left

    std::unique_ptr<TConfigFile> none;
    EXPECT_NO_THROW(SaveConfigIfAssigned(none));
}

TEST(ConfigFile, SettingDefinitionsShareTheirDefault)
{
    // The first GetSetting call stores the definition's default under id 1007, so the later
    // GetString returns "d" and ignores its own "e".
    TConfigFile s = FreshStore();
    EXPECT_EQ(GetSetting(s, Setting::LanguageLetter), "d");
    EXPECT_EQ(GetSetting(s, Setting::PageTopBorder), 236);
    EXPECT_TRUE(GetSetting(s, Setting::PagePortrait));
    EXPECT_EQ(s.GetString(1007, "e"), "d");
}

} // namespace

} // namespace config_file_test
