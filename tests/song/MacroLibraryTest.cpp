// The symbol macro library and the one-line macro text: reading, writing,
// copying, the colour texts and the shipped "Macros.ini".
#include "base/ColorText.h"
#include "base/SettingIds.h"
#include "base/IniFileLines.h"
#include "song/ProgramGlobals.h"
#include "song/TGraficLibrary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace macro_library_test {

namespace {

// The library is read from the source tree, so these tests check the very file kept there.
const std::string ShippedLibrary = std::string(MV_SOURCE_DIR) + "/data/ini/Macros.ini";

// Writes the content unchanged, binary mode keeping the "\r\n" line ends, and returns the full
// path. The stream is a temporary that closes at the end of its statement, so the file is complete
// before a caller opens it.
std::string WriteTempFile(const std::string &name, const std::string &content)
{
    const std::string folder = std::string(MV_BINARY_DIR) + "/macro-test/";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + name, std::ios::binary) << content;
    return folder + name;
}

// Builds a library from lines in memory, so the parsing can be tested without a file.
TGraficLibrary LibraryOf(std::vector<std::string> lines)
{
    TGraficLibrary library;
    library.LoadLines(lines);
    return library;
}

} // namespace

// Colours keep red in the lowest byte: 0x0000FF is red and 0xFF0000 is blue. A colour without a
// name is written as "$" and eight hex digits, and the first table has to hold in both directions.
TEST(ColorText, NamesHexAndDecimal)
{
    struct Case {
        uint32_t Color;
        const char *Text;
    };
    for (const Case &c : {Case{0, "clBlack"}, Case{0xFF0000, "clBlue"}, Case{0x0000FF, "clRed"},
                          Case{0xFFFFFF, "clWhite"}, Case{0x123456, "$00123456"}, Case{0xFF000010, "$FF000010"}}) {
        EXPECT_EQ(ColorToText(c.Color), c.Text);
        EXPECT_EQ(TextToColor(c.Text), c.Color) << c.Text;
    }
    struct ReadCase {
        const char *Text;
        uint32_t Color;
    };
    // Reading takes more forms than writing: names in any case, decimal, "$" and "0x". Text that
    // cannot be read, or a number beyond 32 bits, gives 0, which is also black, so the result
    // alone does not tell a failure. "-1" wraps to 0xFFFFFFFF.
    for (const ReadCase &c : {ReadCase{"CLBLUE", 0xFF0000}, ReadCase{"255", 255}, ReadCase{"-1", 0xFFFFFFFF},
                              ReadCase{"$ff", 255}, ReadCase{"0x10", 16}, ReadCase{"clMauve", 0},
                              ReadCase{"", 0}, ReadCase{"$", 0}, ReadCase{"$-5", 0}, ReadCase{"12ab", 0},
                              ReadCase{"99999999999", 0}, ReadCase{"4294967295", 0xFFFFFFFF}})
        EXPECT_EQ(TextToColor(c.Text), c.Color) << c.Text;
}

// These texts are in the exact form the writer produces: width and height are there each time,
// other settings only when they differ from the default, and keys in a fixed order. Changing the
// order or leaving out an empty "ca=" would break the comparison.
TEST(MacroText, WellFormedTextsRoundTrip)
{
    for (const char *text : {
             "X@[m;mw=30;mh=30;<l;x=0;y=0;x=30;y=30;>]",
             "@[m;mw=20;mh=20;]",
             "R@[m;mw=5;mh=6;mm=-3;mf=12;mr=1;ml=0;mc=255;mt=1;]",
             "T@[m;mw=20;mh=20;<t;x=1;y=-2;ca=Fine;fn=Times New Roman;fh=28;fc=clRed;fs=bi;>]",
             "T@[m;mw=20;mh=20;<t;x=0;y=0;ca=;fn=;fh=20;fs=i;>]",
             "P@[m;mw=20;mh=20;<p;x=0;y=0;x=5;y=9;x=10;y=0;lw=3;lc=$00123456;>]",
             "F@[m;mw=20;mh=20;<f;x=0;y=0;x=5;y=9;x=10;y=0;lw=0;bc=clBlack;>]",
             "S@[m;mw=20;mh=20;<r;x=0;y=9;x=9;y=0;bc=clYellow;><c;x=0;y=9;x=9;y=0;lw=2;lc=clBlue;>]",
             "B@[m;mw=40;mh=60;<b;x=8;y=54;x=32;y=30;x=290;y=180;lw=4;><l;x=6;y=4;x=34;y=56;>]",
         }) {
        const auto m = TMacroObject::CreateFromText(text);
        EXPECT_EQ(m->ToText(), text);
    }
}

TEST(MacroText, ReadsNameSettingsAndItems)
{
    const auto m = TMacroObject::CreateFromText("X@[m;mw=30;mh=30;mr=1;<l;x=0;y=0;x=30;y=30;>]");
    EXPECT_EQ(m->Name(), "X");
    EXPECT_EQ(m->Settings.Width, 30);
    EXPECT_EQ(m->Settings.Height, 30);
    EXPECT_TRUE(m->Settings.MrFlag);
    ASSERT_EQ(m->Items.size(), 1u);
    const TGraficItem &line = *m->Items[0];
    EXPECT_EQ(line.Kind, gkLine);
    EXPECT_EQ(line.Points[1], (TGraficPoint{30, 30}));
    // The x values are counted on their own; two "x=" keys make 2.
    EXPECT_EQ(line.XCount, 2);

    // Without the full code: an empty macro with every setting 0.
    for (const char *text : {"Coda", "X@[m", "X@[mw=3;"}) {
        // The full opening code is "@[m;" with its semicolon. Without it even the name before the
        // "@" is dropped, and the settings are all 0 instead of the defaults that a bare "@[m;"
        // gets, such as width 20.
        const auto e = TMacroObject::CreateFromText(text);
        EXPECT_EQ(e->Name(), "") << text;
        EXPECT_EQ(e->Settings, (TMacroSettings{0, 0, 0, 0, false, 0, 0, false})) << text;
        EXPECT_TRUE(e->Items.empty());
    }
}

// Bad values fall into two groups. A function, flag or colour that is not recognised leaves the
// default standing, while a size that cannot be read becomes 0: "mw=" gives 0, not 20. Characters
// other than digits inside a number are skipped, so "1a2" reads as 12, and an unknown key does not
// stop the keys after it.
TEST(MacroText, SettingValues)
{
    struct Case {
        const char *Text;
        TMacroSettings Expected;
    };
    const TMacroSettings d;
    // Copies the defaults and changes only what the case is about, so each comparison also shows
    // that the other settings stayed untouched.
    const auto with = [&](auto change) {
        TMacroSettings s = d;
        change(s);
        return s;
    };
    for (const Case &c : {
             Case{"@[m;mf=12;]", with([](auto &s) { s.Function = 12; })},
             Case{"@[m;mf=13;]", d},       // beyond the function list
             Case{"@[m;mf=-1;]", d},
             Case{"@[m;mr=TRUE;mt=true;]", with([](auto &s) { s.MrFlag = s.MtFlag = true; })},
             Case{"@[m;mr=yes;]", d},
             Case{"@[m;mc=clRed;]", with([](auto &s) { s.Color = 0xFF; })},
             Case{"@[m;mc=purple;]", d},   // unknown colour text
             Case{"@[m;mw=1a2;]", with([](auto &s) { s.Width = 12; })},
             Case{"@[m;mw=;mh=x;]", with([](auto &s) { s.Width = s.Height = 0; })},
             Case{"@[m;mw=99999999999;]", with([](auto &s) { s.Width = 0; })}, // beyond 32 bits
             Case{"@[m;mw=-2147483648;]", with([](auto &s) { s.Width = INT32_MIN; })},
             Case{"@[m;zz=5;mh=7;]", with([](auto &s) { s.Height = 7; })},
         })
        EXPECT_EQ(TMacroObject::CreateFromText(c.Text)->Settings, c.Expected) << c.Text;
}

// A bow takes three points where a line takes two, so the reader has to use up the third pair and
// the width before the next item starts. Were one key left over, the line and circle after it
// would be misread or lost.
TEST(MacroText, BowAndFollowingItemsAreRead)
{
    const auto m = TMacroObject::CreateFromText(
        "S@[m;mw=40;mh=60;<b;x=8;y=54;x=32;y=30;x=290;y=180;lw=4;><l;x=1;y=2;x=3;y=4;><c;x=0;y=6;x=6;y=0;>]");
    ASSERT_EQ(m->Items.size(), 3u);
    EXPECT_EQ(m->Items[0]->Kind, gkBow);
    EXPECT_EQ(m->Items[0]->Points[2], (TGraficPoint{290, 180}));
    EXPECT_EQ(m->Items[0]->LineWidth, 4);
    EXPECT_EQ(m->Items[1]->Kind, gkLine);
    EXPECT_EQ(m->Items[2]->Kind, gkCircle);
}

// Reading stops at the first thing that does not fit and keeps the settings and items read so far.
// In the second case the item before "junk" stays and the "<l;>" after it is never reached.
TEST(MacroText, MalformedTextsEndTheReadingAndKeepWhatWasRead)
{
    struct Case {
        const char *Text;
        std::size_t Items;
        int32_t Width;
    };
    for (const Case &c : {
             Case{"@[m;mw=3;<l;x=1;y=1;x=2;y=2;", 1, 3},       // item not closed
             Case{"@[m;mw=3;<l;x=1;y=1;>junk;<l;>]", 1, 3},    // text after an item
             Case{"@[m;mw=3;<l;>mw=9;]", 1, 3},                // settings only before the first item
             Case{"@[m;mw=3;<q;x=1;><l;>]", 0, 3},             // unknown tag drops the rest
             Case{"@[m;mw=3;a;mh=5;<l;>]", 0, 3},              // a token of one character ends it
             Case{"@[m;mw=3;]<l;>", 0, 3},                     // nothing after the closing bracket
             Case{"@[m;mw=3", 0, 3},
             Case{"@[m;", 0, 20},
         }) {
        // The width shows that settings read before the break survive: 3 where "mw=3" was seen,
        // even without a closing semicolon, and the default 20 where nothing was given.
        const auto m = TMacroObject::CreateFromText(c.Text);
        EXPECT_EQ(m->Items.size(), c.Items) << c.Text;
        EXPECT_EQ(m->Settings.Width, c.Width) << c.Text;
        // Whatever was made writes a text that reads back to the same text.
        EXPECT_EQ(TMacroObject::CreateFromText(m->ToText())->ToText(), m->ToText()) << c.Text;
    }
}

TEST(MacroText, PointsBeyondTheLastAreDropped)
{
    std::string text = "@[m;<p;";
    // Point i is (i, -i), so a shifted or overwritten point would show in its values.
    for (int i = 0; i < 40; ++i)
        text += "x=" + std::to_string(i) + ";y=" + std::to_string(-i) + ";";
    const auto m = TMacroObject::CreateFromText(text + ">]");
    ASSERT_EQ(m->Items.size(), 1u);
    // The counters must stop at MaxPoints along with the points, for a count of 40 would send
    // later loops past the stored points. Point 30 shows that the first points are the ones kept.
    EXPECT_EQ(m->Items[0]->XCount, TGraficItem::MaxPoints);
    EXPECT_EQ(m->Items[0]->YCount, TGraficItem::MaxPoints);
    EXPECT_EQ(m->Items[0]->Points[30], (TGraficPoint{30, -30}));
}

// In the one-line text "bc=" alone makes the brush solid, while an item without it stays clear.
// Black has the value 0, so the writer cannot take a colour of 0 to mean that no brush was given.
TEST(MacroText, BrushColourMakesARectSolidAndASolidBlackBrushSurvives)
{
    const auto m = TMacroObject::CreateFromText("@[m;<r;x=0;y=9;x=9;y=0;bc=clBlack;><c;x=0;y=9;x=9;y=0;>]");
    EXPECT_EQ(m->Items[0]->BrushStyle, gbSolid);
    EXPECT_EQ(m->Items[1]->BrushStyle, gbClear);
    // A solid black brush keeps its "bc=" so the copy is solid too.
    EXPECT_NE(m->ToText().find("bc=clBlack"), std::string::npos);
    EXPECT_TRUE(TMacroObject::CreateFromText(m->ToText())->SameAs(*m));
}

TEST(MacroText, CopyIsDeep)
{
    const auto m = TMacroObject::CreateFromText("X@[m;mw=30;mh=30;mf=6;<l;x=0;y=0;x=30;y=30;>]");
    const auto copy = TMacroObject::CreateCopy(*m);
    // Equality is checked before the original is changed below; afterwards the two differ on
    // purpose.
    EXPECT_TRUE(copy->SameAs(*m));
    EXPECT_NE(copy->Items[0].get(), m->Items[0].get());
    // Were the items shared, this change would show up in the copy as well.
    m->Items[0]->Points[0].X = 5;
    EXPECT_EQ(copy->Items[0]->Points[0].X, 0);
}

// The file form nests groups in braces, macros in square brackets and items in angle brackets, one
// key to a line. Keys are matched in any case and with spaces around them. Lines that fit nowhere
// are skipped.
TEST(MacroLibrary, ReadsGroupsMacrosAndItems)
{
    const TGraficLibrary lib = LibraryOf({
        "<!macro version=\"1\">",
        "stray line",
        "{macrogroup=Signs}",
        "  [Box]",
        "    mw=50 ",
        "    MF=6",
        "    mr=true",
        "    mc=clRed",
        "    <rect>",
        "      X=1",
        "      y=9",
        "      x=8",
        "      y=2",
        "      bc=clYellow",
        "      le=arrow",
        "    <>",
        "    < >",
        "      <form>",
        "      x=0",
        "      bs=solid",
        "    <>",
        "    <text>",
        "      ca=Fix=1",
        "      fs=BI",
        "    <>",
        "  []",
        "  [Second]",
        "  []",
        "{}",
        "[Outside]",
        "{macrogroup=Empty}",
    });
    // "[Outside]" comes after the group was closed and belongs to none, so it vanishes. The last
    // group is never closed and still counts.
    ASSERT_EQ(lib.Groups.size(), 2u);
    EXPECT_EQ(lib.Groups[0]->Name, "Signs");
    EXPECT_EQ(lib.Groups[1]->Name, "Empty");
    // A macro without settings or items is kept, so its index stays usable.
    ASSERT_EQ(lib.Groups[0]->Macros.size(), 2u);
    const TMacroObject &box = *lib.GetMacro(0, 0);
    EXPECT_EQ(box.Name(), "Box");
    EXPECT_EQ(box.Settings.Width, 50);
    EXPECT_EQ(box.Settings.Function, 6);
    EXPECT_TRUE(box.Settings.MrFlag);
    EXPECT_EQ(box.Settings.Color, 0xFFu);
    ASSERT_EQ(box.Items.size(), 3u);
    const TGraficItem &rect = *box.Items[0];
    EXPECT_EQ(rect.Kind, gkRect);
    EXPECT_EQ(rect.Points[0], (TGraficPoint{1, 9}));
    EXPECT_EQ(rect.Points[1], (TGraficPoint{8, 2}));
    // Yellow is red plus green, the two low bytes.
    EXPECT_EQ(rect.BrushColor, 0x00FFFFu);
    EXPECT_EQ(rect.BrushStyle, gbClear); // "bc=" alone leaves the brush clear here
    EXPECT_EQ(rect.LineEnd, "arrow");
    EXPECT_EQ(box.Items[1]->Kind, gkForm); // the tag may follow the item's first line
    EXPECT_EQ(box.Items[1]->BrushStyle, gbSolid);
    // Keys stand anywhere in the line: the caption's "x=" is taken as a point.
    EXPECT_EQ(box.Items[2]->Caption, "");
    EXPECT_EQ(box.Items[2]->FontStyle, gfBold | gfItalic);
    EXPECT_EQ(lib.GetMacro(0, 1)->Name(), "Second");
}

TEST(MacroLibrary, GetMacroOutsideTheListsAnswersNone)
{
    // The group gets the macros M0 to M4, so 4 is the last valid index and 5 the first beyond it.
    // An index outside either list, negative ones included, gives null instead of an exception,
    // and a caller has to check for it.
    std::vector<std::string> lines{"<!macro version=1", "{macrogroup=G}"};
    for (int i = 0; i < 5; ++i)
        lines.insert(lines.end(), {"[M" + std::to_string(i) + "]", "[]"});
    const TGraficLibrary lib = LibraryOf(lines);
    EXPECT_NE(lib.GetMacro(0, 4), nullptr);
    EXPECT_EQ(lib.GetMacro(0, 5), nullptr);
    EXPECT_EQ(lib.GetMacro(0, -1), nullptr);
    EXPECT_EQ(lib.GetMacro(1, 0), nullptr);
    EXPECT_EQ(lib.GetMacro(-1, 0), nullptr);
}

// All files with content share one body, so the first line alone decides whether a file counts as
// a library.
TEST(MacroLibrary, FilesWithoutTheMarkOrMissingGiveAnEmptyLibrary)
{
    const std::string body = "{macrogroup=G}\r\n[M]\r\n[]\r\n{}\r\n";
    const std::string marked = WriteTempFile("marked.ini", "<!macro version=\"1.0\">\r\n" + body);
    const std::string unmarked = WriteTempFile("unmarked.ini", "; macros\r\n" + body);
    const std::string empty = WriteTempFile("empty.ini", "");
    const std::string missing = std::string(MV_BINARY_DIR) + "/macro-test/none.ini";
    EXPECT_TRUE(IsMacroLibraryFile(marked));
    // One object serves every load below. It holds a group after the first, so the empty results
    // also prove that a failed load clears what was there before.
    TGraficLibrary lib;
    lib.Load(marked);
    EXPECT_EQ(lib.Groups.size(), 1u);
    // The last name is a folder, not a file; it has to be refused like a missing file.
    for (const std::string &f : {unmarked, empty, missing, std::string(MV_BINARY_DIR) + "/macro-test/"}) {
        EXPECT_FALSE(IsMacroLibraryFile(f)) << f;
        lib.Load(f);
        EXPECT_TRUE(lib.Groups.empty()) << f;
        // The name is taken over even when nothing could be loaded.
        EXPECT_EQ(lib.FileName(), f);
    }
}

// Every macro in the shipped file has to survive the trip through the one-line text, both as an
// object and as text. A macro added there with a key the text form cannot carry would fail here.
TEST(MacroLibrary, ShippedLibraryHasEveryFunctionAndRoundTrips)
{
    ASSERT_TRUE(IsMacroLibraryFile(ShippedLibrary));
    TGraficLibrary lib;
    lib.Load(ShippedLibrary);
    std::vector<int> functions;
    for (const auto &group : lib.Groups)
        for (const auto &macro : group->Macros) {
            functions.push_back(macro->Settings.Function);
            EXPECT_FALSE(macro->Items.empty()) << macro->Name();
            const auto back = TMacroObject::CreateFromText(macro->ToText());
            EXPECT_TRUE(back->SameAs(*macro)) << macro->ToText();
            EXPECT_EQ(back->ToText(), macro->ToText());
        }
    std::sort(functions.begin(), functions.end());
    // The functions are sorted first since their order in the file does not matter. The comparison
    // asks for 1 to 12 exactly once each, so a second macro for a function, or one with function
    // 0, fails too.
    EXPECT_EQ(functions, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
}

TEST(MacroLibrary, ProgramLibraryLoadsFromTheSettingOrTheSettingsFolder)
{
    // The program library lives in the program's globals. A fresh set makes sure that no library
    // is loaded yet, and the old set is put back at the end for the tests that follow.
    auto saved = SetProgramGlobals(std::make_unique<TProgramGlobals>());
    const std::string folder = std::string(MV_BINARY_DIR) + "/macro-test/config/";
    // A "Macros.ini" left from an earlier run would make the first load succeed and the copy
    // further down fail, since copy_file does not overwrite by default.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    TConfigFile settings(folder + "settings.cfg", ProgramSettingsVersion);
    settings.ResetToHeader();
    // With no library named in the settings, the name falls back to "Macros.ini" in the settings
    // folder. It is returned whether or not the file exists; here it does not, so the load answers
    // false and no library is set.
    EXPECT_EQ(MacroLibraryFileName(settings, folder), folder + "Macros.ini");
    EXPECT_FALSE(LoadProgramMacroLibrary(settings, folder));
    EXPECT_EQ(ProgramMacroLibrary(), nullptr);
    std::filesystem::copy_file(ShippedLibrary, folder + "Macros.ini");
    EXPECT_TRUE(LoadProgramMacroLibrary(settings, folder));
    ASSERT_NE(ProgramMacroLibrary(), nullptr);
    EXPECT_EQ(ProgramMacroLibrary()->FileName(), folder + "Macros.ini");
    // The setting wins over the settings folder, whose copy is still there, and the second load
    // replaces the library of the first.
    settings.SetString(Setting::MacroLibraryFile.Id, ShippedLibrary);
    EXPECT_TRUE(LoadProgramMacroLibrary(settings, folder));
    EXPECT_EQ(ProgramMacroLibrary()->FileName(), ShippedLibrary);
    SetProgramGlobals(std::move(saved));
}

} // namespace macro_library_test
