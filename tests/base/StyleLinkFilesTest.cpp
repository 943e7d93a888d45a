/*
 * Checks how lists of style links and groups are read from lines of "name=path" and "[group]" and
 * written back, first in memory, then through files in scratch folders. The lists hold UTF-8 while
 * the files hold ANSI bytes. The file kind given to the reader decides whether lines ahead of the
 * first group are links or are skipped. Shape flattens a list to strings, so a whole result is
 * compared at once.
 */
#include "base/IniFileLines.h"
#include "base/StyleLinkFiles.h"

#include "TestUtil.h"

#include <gtest/gtest.h>

namespace style_link_files_test {

namespace {

// Goes through the same splitting and ANSI conversion as a file's bytes, so a test may mix line
// ends and single-byte letters.
std::vector<std::string> Lines(std::string_view text) { return SplitIniLines(Bytes(text)); }

// Each list as "name>path" entries: a link as "link:", a group as "[name]".
std::vector<std::string> Shape(const TStyleLinkList &list)
{
    // A link has a path and no files of its own, a group the reverse, so each list entry gives one
    // string or a heading with its files.
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i) {
        const TStyleDir *d = list.Items(i);
        if (d->IsLink) {
            out.push_back("link:" + d->Name + ">" + d->Path);
            continue;
        }
        out.push_back("[" + d->Name + "]");
        for (int j = 0; j < d->Count(); ++j)
            out.push_back(d->Items(j)->Name + ">" + d->Items(j)->Path);
    }
    return out;
}

using V = std::vector<std::string>;

TEST(StyleLinkFilesTest, ReadsGroupsLinksAndBrokenLinesByKind)
{
    // Mixes all three line ends. A line without "=" stays as "-error-" and its text, with the path
    // of the entry before it. Only the first "=" splits, so "/s/sw.sty=x" stays whole, and the
    // blank line gives no entry.
    const std::string text = "A=/a.tsn\r\nloose\r\n\r\n[Pop]\nHits=/s/hits.sty\nnoequals\r[Jazz]\nSwing=/s/sw.sty=x\n";
    struct Case {
        TLinkFileKind Kind;
        V Expected;
    } cases[] = {
        {TLinkFileKind::Favourites,
         {"link:A>/a.tsn", "link:-error-loose>/a.tsn", "[Pop]", "Hits>/s/hits.sty", "-error-noequals>/s/hits.sty",
          "[Jazz]", "Swing>/s/sw.sty=x"}},
        // Lines before the first group are not style links.
        {TLinkFileKind::Styles,
         {"[Pop]", "Hits>/s/hits.sty", "-error-noequals>/s/hits.sty", "[Jazz]", "Swing>/s/sw.sty=x"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Shape(*ReadStyleLinkLines(Lines(text), c.Kind, "/docs/")), c.Expected);
    // A group name loses its last character, however many bytes it takes.
    EXPECT_EQ(
        Shape(*ReadStyleLinkLines(SplitIniLines(Bytes("[Caf\xe9]\r\n[Ab\xdd\r\n")), TLinkFileKind::Styles, "/docs/")),
        (V{"[Caf\xc3\xa9]", "[Ab]"}));
    // The first entry's broken line takes the documents folder.
    EXPECT_EQ(Shape(*ReadStyleLinkLines(Lines("[G]\nbroken\n"), TLinkFileKind::Styles, "/docs/")),
              (V{"[G]", "-error-broken>/docs/"}));
}

TEST(StyleLinkFilesTest, LinksAfterAGroupAreWrittenFirstSoTheyStayLinks)
{
    TStyleLinkList list;
    list.AddNew<TStyleDir>("Band")->AddNew<TStyleFile>("Blues", "/s/blues.sty");
    // Written in list order this link would stand below "[Band]" and be read back as a file of
    // that group.
    list.Add(TStyleDir::Link("Mine", "/songs/mine.tsn"));
    EXPECT_EQ(StyleLinkLines(list), (V{"Mine=/songs/mine.tsn", "[Band]", "Blues=/s/blues.sty", ""}));
    const auto back = ReadStyleLinkLines(StyleLinkLines(list), TLinkFileKind::Favourites, "/docs/");
    EXPECT_EQ(Shape(*back), (V{"link:Mine>/songs/mine.tsn", "[Band]", "Blues>/s/blues.sty"}));
}

TEST(StyleLinkFilesTest, FilesKeepAnsiTextAndTheFavouritesFolderOrder)
{
    // The documents folder is looked in first; the other one supplies the list only when the first
    // has no file.
    TScratchDir docs, config;
    // Neither file: an empty list and an empty file in the documents folder.
    EXPECT_EQ(LoadFavourites(docs.Path(), config.Path())->Count(), 0);
    EXPECT_TRUE(FileExists(docs / FavouritesFileName));
    // The load above left an empty file here, which would be found before the shared one.
    std::filesystem::remove(docs / FavouritesFileName);
    WriteFileAtomically(config / FavouritesFileName, Bytes("Shared=/x.tsn\r\n"));
    EXPECT_EQ(Shape(*LoadFavourites(docs.Path(), config.Path())), (V{"link:Shared>/x.tsn"}));

    TStyleLinkList list;
    list.Add(TStyleDir::Link("Caf\xc3\xa9", "/m\xc3\xbcsik/a.tsn"));
    SaveFavourites(docs.Path(), list);
    // Each accented letter takes two bytes in the list and one in the file: C3 A9 becomes E9.
    EXPECT_EQ(ReadWholeFile(docs / FavouritesFileName), Bytes("Caf\xe9=/m\xfcsik/a.tsn\r\n"));
    EXPECT_TRUE(LoadFavourites(docs.Path(), config.Path())->SameAs(list));

    // A missing "Styles.ini" is an empty list; what is saved reads back.
    EXPECT_EQ(LoadStylesIni(docs / StylesIniFileName, docs.Path())->Count(), 0);
    TStyleLinkList styles;
    TStyleDir *pack = styles.AddNew<TStyleDir>("Pack 1");
    // "&" and "-" in a name must come back unchanged.
    pack->AddNew<TStyleFile>("Eas&y-Funk", "/s/EasyFunky.sty");
    styles.AddNew<TStyleDir>("User");
    // SaveStylesIni only updates a file that exists; WriteStylesIni makes one. The order of the
    // calls here shows both sides of that.
    SaveStylesIni(docs / StylesIniFileName, styles);
    EXPECT_FALSE(FileExists(docs / StylesIniFileName)) << "saving makes no file where there was none";
    WriteStylesIni(docs / StylesIniFileName, styles);
    EXPECT_TRUE(LoadStylesIni(docs / StylesIniFileName, docs.Path())->SameAs(styles));
    styles.AddNew<TStyleDir>("Pack 2");
    // The same call as before now takes effect, because the file exists.
    SaveStylesIni(docs / StylesIniFileName, styles);
    EXPECT_TRUE(LoadStylesIni(docs / StylesIniFileName, docs.Path())->SameAs(styles));
}

} // namespace

} // namespace style_link_files_test
