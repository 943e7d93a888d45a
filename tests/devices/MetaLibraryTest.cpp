/*
 * Tests described bytes and the library of meta events built on them. The first group covers a
 * single described byte and its list in binary and text form. The second loads events from lines
 * of an ini-like file, edits them, copies them and saves them. Apart from the save test, which
 * uses a file in the temporary directory, the events come from lines or constructor text in
 * memory.
 */
#include "devices/TMetaLibrary.h"

#include "base/FileFields.h"
#include "base/FileIO.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace meta_library_test {

namespace {

TEST(ExtendetInfo, StreamRecordBytes)
{
    TExtendetInfo info("Len", 5, false, "7f");
    EXPECT_EQ(info.Value, 0x7F);
    {
        TWriter w(5);
        info.WriteToStream(w);
        // In format 5 the name is stored with its length in front: 3, then the letters. The last
        // three bytes are the value 0x7F, the range 5 and the hex flag 0.
        EXPECT_EQ(w.Data(), (TBytes{219, 0, 6, 3, 'L', 'e', 'n', 0x7F, 5, 0}));
    }
    {
        TWriter w(2);
        info.WriteToStream(w);
        // Format 2 keeps the name in a fixed field of 31 bytes behind a two-byte start, followed
        // by value, range and flag: 36 bytes in all. The name begins at offset 2, and its three
        // letters are ended by the zero at offset 5.
        ASSERT_EQ(w.Data().size(), 2u + 31 + 3);
        EXPECT_EQ(w.Data()[2], 'L');
        EXPECT_EQ(w.Data()[5], 0);
        // The reader needs the writer's format, since the bytes alone would be parsed by the wrong
        // layout.
        TReader r(w.Data(), w.Format());
        auto back = TExtendetInfo::CreateFromReader(r);
        EXPECT_EQ(back->Name, "Len");
        EXPECT_EQ(back->Range, 5);
        EXPECT_FALSE(back->IsHex);
        EXPECT_TRUE(r.AtEnd());
    }
}

TEST(ExtendetInfo, ListStreamRoundTrip)
{
    TExtendetInfoList list;
    list.Add(std::make_unique<TExtendetInfo>("Status", 1, true, "F0"));
    list.Add(std::make_unique<TExtendetInfo>("Vol", 5, false, "64"));
    TWriter w(5);
    list.WriteToStream(w);
    EXPECT_EQ(TBytes(w.Data().begin(), w.Data().begin() + 6), (TBytes{2, 0, 2, 0, 8, 0}));
    TReader r(w.Data(), w.Format());
    auto back = TExtendetInfoList::CreateFromReader(r);
    EXPECT_EQ(back->HexText(), "F0 64");
    EXPECT_EQ(back->Items(1)->Name, "Vol");
    // This header announces five entries, but no record follows. Reading has to throw instead of
    // returning a shorter list.
    TReader shortList(TBytes{5, 0, 5, 0, 8, 0});
    EXPECT_THROW(TExtendetInfoList::CreateFromReader(shortList), EReadError);
}

TEST(ExtendetInfo, TextForm)
{
    TLines lines;
    // A default entry writes nothing between its tags, because fields at their default are left
    // out. Reading such an entry back must therefore restore the defaults, which the check of
    // back[1] below relies on.
    TExtendetInfo().WriteText(lines, "  ");
    EXPECT_EQ(lines, (TLines{"  <ExtInfo>", "  </ExtInfo>"}));

    TExtendetInfoList list;
    list.Add(std::make_unique<TExtendetInfo>("Channel", 5, false, "0A"));
    list.Add(std::make_unique<TExtendetInfo>());
    lines.clear();
    list.WriteText(lines, " ");
    EXPECT_EQ(lines, (TLines{" <ExtInfoList>", "  <ExtInfo>", "   Name='Channel'", "   Value=10", "   Range=5",
                             "   IsHex=FALSE", "  </ExtInfo>", "  <ExtInfo>", "  </ExtInfo>", " </ExtInfoList>"}));
    // The extra line after the list shows that reading stops in time: the index must end on the
    // closing tag, not behind it, so the caller can go on from there.
    lines.push_back("</Sysex>");
    TExtendetInfoList back;
    std::size_t i = 0;
    back.ReadText(lines, i, "</ExtInfoList>");
    EXPECT_EQ(back.Count(), 2);
    EXPECT_EQ(back[0]->Name, "Channel");
    EXPECT_FALSE(back[0]->IsHex);
    EXPECT_TRUE(back[1]->IsHex);
    EXPECT_EQ(lines[i], " </ExtInfoList>");
    // IsHex is true only for TRUE in any case.
    std::size_t j = 0;
    EXPECT_TRUE(TExtendetInfo::CreateFromText({"<ExtInfo>", " IsHex=tRuE", "</ExtInfo>"}, j)->IsHex);
    j = 0;
    EXPECT_FALSE(TExtendetInfo::CreateFromText({"<ExtInfo>", " IsHex=1", "</ExtInfo>"}, j)->IsHex);
}

TEST(ExtendetInfo, DisplayKinds)
{
    TExtendetInfo info;
    // The calls act on the same object, so the order counts. Kind 3 moves the range to 5 first,
    // which lets kind 2 prove that it sets the range back to 1.
    info.SetDisplayKind(1);
    EXPECT_FALSE(info.IsHex);
    info.SetDisplayKind(3);
    EXPECT_EQ(info.Range, 5);
    info.SetDisplayKind(2);
    EXPECT_EQ(info.Range, 1);
    info.SetDisplayKind(0);
    EXPECT_TRUE(info.IsHex);
}

TEST(MetaLibrary, LinesAndEdgeCases)
{
    TMetaLibrary lib("");
    // A line has the form name=type, then hex bytes, each followed by its label in brackets. The
    // blank line gives no event, so five lines make four events and the plain text lands at index
    // 1 with an empty name and type 0.
    lib.LoadFromLines({"Text=1,FF[Status]01[Type]03[Length]41[A]42[B]43[C]", "", "plain text line",
                       "Big=300,FF[Status]", "Tail=5,FF[Status]7F[Type]rest"});
    ASSERT_EQ(lib.Count(), 4);
    const auto *text = lib[0];
    EXPECT_EQ(text->Name, "Text");
    EXPECT_EQ(text->MetaType, 1);
    EXPECT_EQ(text->Infos.Count(), 6);
    EXPECT_EQ(text->HexText, "FF 01 03 41 42 43");
    EXPECT_EQ(text->Infos[2]->Name, "Length");
    EXPECT_EQ(lib[1]->Name, "");
    EXPECT_EQ(lib[1]->MetaType, 0);
    EXPECT_EQ(lib[1]->ByteText, "plain text line");
    // A type above 127 is limited, not masked: 300 becomes 127, whereas keeping the low seven bits
    // would give 44.
    EXPECT_EQ(lib[2]->MetaType, 127);
    EXPECT_EQ(lib[3]->ByteText, "rest");
    const TLines saved = lib.SaveToLines();
    EXPECT_EQ(saved[3], "Tail=5,FF[Status]7F[Type]") << "text after the last ] is dropped by a save";
    EXPECT_EQ(saved[0], "Text=1,FF[Status]01[Type]03[Length]41[A]42[B]43[C]");
}

TEST(MetaLibrary, EditingKeepsTheFirstThreeBytes)
{
    TMetaEvent e("E", 1, "FF[S]01[T]02[L]41[A]42[B]");
    // Index 2 is the length byte, so nothing is removed and all five bytes stay. Index 4 can go;
    // since it was the last byte, the returned selection moves back to 3.
    EXPECT_EQ(e.DeleteInfo(2), 2);
    EXPECT_EQ(e.Infos.Count(), 5);
    EXPECT_EQ(e.DeleteInfo(4), 3);
    EXPECT_EQ(e.Infos.Count(), 4);
    // An insert at 0 is moved to 3, behind status, type and length. An event without these bytes
    // refuses the insert with -1, as seen below.
    EXPECT_EQ(e.InsertInfo(0, std::make_unique<TExtendetInfo>()), 3);
    TMetaEvent small("S", 1, "FF[S]01[T]00[L]");
    EXPECT_EQ(small.DeleteInfo(2), -1);
    TMetaEvent none("N", 1, "");
    EXPECT_EQ(none.InsertInfo(0, std::make_unique<TExtendetInfo>()), -1);
    // The type is held both in the event and in its second described byte, so one call has to
    // update both.
    e.SetMetaType(6);
    EXPECT_EQ(e.MetaType, 6);
    EXPECT_EQ(e.Infos[1]->Value, 6);
    EXPECT_EQ(e.Infos[1]->Range, 6);
    // Deleting through the list bypasses the protection in DeleteInfo, which is how the test gets
    // an event with just two bytes.
    small.Infos.DeleteAndFree(2);
    small.SetMetaType(9);
    EXPECT_EQ(small.MetaType, 1) << "fewer than three bytes: unchanged";
}

TEST(MetaLibrary, CopyKeepsNamesAndValuesOnly)
{
    TMetaLibrary lib("/x/Metas.ini");
    lib.LoadFromLines({"M=2,FF[S]02[T]"});
    // Both display fields are moved off their defaults here, so the checks can tell a reset in the
    // copy from a value carried over.
    lib[0]->Infos[1]->IsHex = false;
    lib[0]->Infos[1]->Range = 5;
    auto copy = lib.CreateCopy();
    EXPECT_EQ(copy->FileName, "/x/Metas.ini");
    ASSERT_EQ(copy->Count(), 1);
    EXPECT_EQ(copy->Items(0)->Infos[1]->Value, 2);
    EXPECT_TRUE(copy->Items(0)->Infos[1]->IsHex);
    EXPECT_EQ(copy->Items(0)->Infos[1]->Range, 1);
}

TEST(MetaLibrary, SaveCreatesAMissingFile)
{
    // Mended: the library was saved only when its file already existed, so
    // the user's first edits were lost silently.
    const std::string path = testing::TempDir() + "/Metas_test.ini";
    // A file left from an earlier run would be loaded by the constructor and break the check for
    // an empty library.
    std::filesystem::remove(path);
    TMetaLibrary lib(path);
    EXPECT_EQ(lib.Count(), 0);
    lib.LoadFromLines({"Marker=6,FF[Status]06[Type]01[Length]4D[Text]"});
    lib.Save();
    ASSERT_TRUE(FileExists(path));
    const TBytes raw = ReadWholeFile(path);
    // The raw bytes are compared so that the line end is checked exactly: a carriage return and
    // line feed after the line, and nothing more.
    EXPECT_EQ(std::string(raw.begin(), raw.end()), "Marker=6,FF[Status]06[Type]01[Length]4D[Text]\r\n");
    TMetaLibrary back(path);
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(back[0]->HexText, "FF 06 01 4D");
    std::filesystem::remove(path);
}

} // namespace

} // namespace meta_library_test
