/*
 * Checks the loading of translated texts by number, the choice of the language file by the letter
 * in setting 1007, and the names, files and help pages that belong to a letter. The fixture points
 * the global data folder, settings and text store at a scratch folder; a test lays down the files
 * it needs, sets the letter and then loads or asks. The last test needs none of this and compares
 * the two built language files directly.
 */
#include "base/LanguageTexts.h"
#include "base/ProgramFolders.h"
#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "base/TextHelpers.h"

#include "TestUtil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace language_texts_test {

namespace {

// The build has to make these files before the tests run; they are only read or copied from here.
const std::string BuiltLangDir = std::string(MV_BINARY_DIR) + "/data/lang/";

// A data folder of its own with the wanted language files, fresh program
// settings, and no language store.
class LanguageTest : public ::testing::Test {
protected:
    // The store and the file name are globals, so what an earlier test loaded would otherwise
    // answer this one's lookups.
    void SetUp() override
    {
        FSavedData = ProgramDataFolder;
        ProgramDataFolder = FDir.Path();
        ProgramSettings = std::make_unique<TConfigFile>(FDir / "ZE6.cfd", ProgramSettingsVersion);
        ProgramSettings->ResetToHeader();
        LanguageTexts.reset();
        LanguageFileName.clear();
    }
    // The data folder is put back, but the settings and the store are only dropped: a test that
    // follows must make its own.
    void TearDown() override
    {
        ProgramDataFolder = FSavedData;
        ProgramSettings.reset();
        LanguageTexts.reset();
    }
    // A language file holding no texts.
    void Touch(const std::string &name) { WriteFileAtomically(FDir / name, EmptyLanguageFile()); }
    // The first four bytes are the header BuiltFilesStartWithTheirHeader expects. FallbackOrder
    // relies on this content loading without a problem.
    static TBytes EmptyLanguageFile() { return Bytes({0x03, 0x03, 0xBC, 0x04, 0x02, 0x00}); }
    void CopyBuilt(const std::string &name)
    {
        // Throws if the name is already in the folder, so a test can copy each file only once.
        std::filesystem::copy_file(BuiltLangDir + name, FDir / name);
    }
    TScratchDir FDir;
    std::string FSavedData;
};

TEST_F(LanguageTest, BuiltFilesStartWithTheirHeader)
{
    for (const char *name : {"s_mv_d.cfd", "s_mv_gb.cfd"}) {
        const TBytes b = ReadWholeFile(BuiltLangDir + name);
        ASSERT_GT(b.size(), 6u) << name;
        EXPECT_EQ(TBytes(b.begin(), b.begin() + 4), Bytes({0x03, 0x03, 0xBC, 0x04})) << name;
        TConfigFile store(BuiltLangDir + name, LanguageStoreVersion);
        store.Load();
        EXPECT_GT(store.Items.Count(), 1000) << name;
        // The first item is the store's header, not a text, and is told apart by its pointer. That
        // all others are strings is what lets BothLanguagesHoldEveryNumber cast them unchecked.
        for (const auto &item : store.Items)
            if (item != *store.Items.begin()) {
                EXPECT_EQ(item->Kind, ckString);
            }
    }
}

TEST_F(LanguageTest, LookupsWithoutAndWithStore)
{
    // Without a store a lookup gives the default and must not make a store.
    EXPECT_EQ(GetLangText(12160, ".E."), ".E.");
    EXPECT_FALSE(LanguageTexts);

    CopyBuilt("s_mv_d.cfd");
    EXPECT_EQ(LoadLanguageTexts(), "");
    ASSERT_TRUE(LanguageTexts);
    EXPECT_EQ(LanguageFileName, FDir / "s_mv_d.cfd");
    EXPECT_EQ(GetLangText(1000, "x"), "Melvado");
    EXPECT_NE(OpenDialogTitle, ".E.");
    // A missing number is added to the store with its default at the first lookup. Asking twice
    // for 99999 adds one item and asking for 99998 another, hence before + 2.
    const int before = LanguageTexts->Items.Count();
    EXPECT_EQ(GetLangText(99999, "Vorgabe"), "Vorgabe");
    EXPECT_EQ(GetLangText(99999, "Vorgabe"), "Vorgabe");
    EXPECT_EQ(GetLangTextOrMarker(99998), ".E.");
    EXPECT_EQ(LanguageTexts->Items.Count(), before + 2);
}

TEST_F(LanguageTest, EnglishTextsDifferFromGerman)
{
    CopyBuilt("s_mv_d.cfd");
    CopyBuilt("s_mv_gb.cfd");
    ProgramSettings->SetString(1007, "e");
    LoadLanguageTexts();
    EXPECT_EQ(LanguageFileName, FDir / "s_mv_gb.cfd");
    // Kept as a copy, because the next load replaces the store it came from.
    const std::string english = GetLangText(1002, "?");
    ProgramSettings->SetString(1007, "d");
    LoadLanguageTexts();
    EXPECT_EQ(GetLangText(1002, "?"), "Datei");
    EXPECT_NE(english, "Datei");
}

TEST_F(LanguageTest, FallbackOrder)
{
    struct Case {
        std::vector<std::string> files;
        std::string setting;
        std::string opened;
        std::string letterAfter;
    };
    // The letter's own file comes first, then the English one, then another that is there. The
    // setting follows the file opened: "f" with only gb and nl present opens gb and becomes "e".
    // It stays as it was when the German name is used, so "x" remains "x", and with no file at all
    // "e" remains "e".
    const Case cases[] = {
        {{"s_mv_d.cfd"}, "x", "s_mv_d.cfd", "x"},
        {{"s_mv_gb.cfd", "s_mv_nl.cfd"}, "f", "s_mv_gb.cfd", "e"},
        {{"s_mv_nl.cfd", "s_mv_u.cfd"}, "f", "s_mv_nl.cfd", "n"},
        {{"s_mv_pl.cfd"}, "d", "s_mv_pl.cfd", "l"},
        {{}, "e", "s_mv_d.cfd", "e"},
        {{"s_mv_d.cfd"}, "", "s_mv_d.cfd", ""}, // an empty letter reads as German
    };
    // The number keeps one case's files out of the next one's search. The folder name ends in a
    // slash because file names are appended to it directly.
    int n = 0;
    for (const auto &c : cases) {
        // A data folder of its own per case.
        ProgramDataFolder = FDir / ("case" + std::to_string(++n) + "/");
        std::filesystem::create_directory(ProgramDataFolder);
        LanguageTexts.reset();
        for (const auto &f : c.files)
            WriteFileAtomically(ProgramDataFolder + f, EmptyLanguageFile());
        ProgramSettings->SetString(1007, c.setting);
        // No language file at all is told; any one of them is enough.
        EXPECT_EQ(LoadLanguageTexts().empty(), !c.files.empty()) << c.setting;
        EXPECT_EQ(LanguageFileName, ProgramDataFolder + c.opened) << c.setting;
        EXPECT_EQ(ProgramSettings->GetString(1007, "?"), c.letterAfter) << c.setting;
        // An empty file is a store of only its header: every text is its default.
        EXPECT_EQ(GetLangText(1000, "dflt"), "dflt");
    }
}

TEST_F(LanguageTest, DamagedFileKeepsDefaultsAndReports)
{
    // The header is good and the damage lies behind it. The load has to return a message and still
    // leave a store, so that lookups give their defaults.
    WriteFileAtomically(FDir / "s_mv_d.cfd", Bytes({0x03, 0x03, 0xBC, 0x04, 0x02, 0x05, 0x02, 0x03, 0xE8, 0x03, 0x06}));
    const std::string problem = LoadLanguageTexts();
    EXPECT_FALSE(problem.empty());
    ASSERT_TRUE(LanguageTexts);
    EXPECT_EQ(GetLangText(1000, "Melvado"), "Melvado");
}

TEST_F(LanguageTest, LettersNamesAndFiles)
{
    // Each letter must survive the way to its name and back. For "d" this says little, since an
    // unknown name gives "d" as well.
    for (char letter : std::string("cefghiklnopstuwd"))
        EXPECT_EQ(LanguageNameToLetter(LanguageLetterToName(letter)), letter) << letter;
    // The letter is not always the initial of the name: "t", "h" and "l" here.
    EXPECT_EQ(LanguageNameToLetter("Czech"), 't');
    EXPECT_EQ(LanguageNameToLetter("Greek"), 'g');
    EXPECT_EQ(LanguageNameToLetter("Danish"), 'h');
    EXPECT_EQ(LanguageNameToLetter("Polnisch"), 'l');
    EXPECT_EQ(LanguageNameToLetter("Klingon"), 'd');
    EXPECT_EQ(LanguageLetterToName('x'), "Deutsch");
    // Only the first letter of the setting counts, so "english" works like "e".
    EXPECT_EQ(LanguageLetterToFileName("english"), "s_mv_gb.cfd");
    EXPECT_EQ(LanguageLetterToFileName("x"), "s_mv_d.cfd");
    EXPECT_EQ(LanguageFileByIndex(2).second, "e");
    EXPECT_EQ(LanguageFileByIndex(15).second, "l");
    // Index 11 is a gap between valid ones: 15 still names a language.
    for (int i : {0, 11, 16, 17, -1})
        EXPECT_EQ(LanguageFileByIndex(i).first, "ERROR") << i;

    Touch("s_mv_gb.cfd");
    Touch("s_mv_c.cfd");
    Touch("s_mv_d.cfd");
    std::vector<std::string> names;
    // Only languages whose file is present are listed, in a fixed order and not in the order the
    // files were made or by the alphabet.
    ListAvailableLanguages(FDir.Path(), names);
    EXPECT_EQ(names, (std::vector<std::string>{"Deutsch", "English", "Chinese"}));

    // The letter is read from the settings at each call, so no reload is needed in between.
    ProgramSettings->SetString(1007, "c");
    EXPECT_EQ(FontCharsetForLanguage(*ProgramSettings), 134);
    ProgramSettings->SetString(1007, "u");
    EXPECT_EQ(FontCharsetForLanguage(*ProgramSettings), 238);
    EXPECT_EQ(NewsPageSuffix(), "news_u.htm");
}

TEST_F(LanguageTest, HelpPages)
{
    // The folders must come first, as a save into a missing folder throws. What Touch writes into
    // the pages does not matter here, only that they exist.
    std::filesystem::create_directories(FDir / "HelpD");
    std::filesystem::create_directories(FDir / "HelpGB");
    Touch("HelpD/Help_D.htm");
    ProgramSettings->SetString(1007, "f");
    // With only the German page there, HelpFile falls back to it and the letter stays "f".
    // HelpPageForTopic goes by the letter and not by HelpFile, so it finds nothing.
    SetHelpFileForLanguage();
    EXPECT_EQ(HelpFile, FDir / "HelpD/Help_D.htm");
    EXPECT_EQ(ProgramSettings->GetString(1007, ""), "f");
    EXPECT_EQ(HelpPageForTopic(), ""); // the English page is missing

    Touch("HelpGB/Help_Gb.htm");
    // Now the English page exists and is preferred to the German one, and this time the letter is
    // rewritten to "e".
    SetHelpFileForLanguage();
    EXPECT_EQ(HelpFile, FDir / "HelpGB/Help_Gb.htm");
    EXPECT_EQ(ProgramSettings->GetString(1007, ""), "e");
    EXPECT_EQ(HelpPageForTopic(), FDir / "HelpGB/Help_Gb.htm");
    for (const char *letter : {"d", "m", "a", "z"}) {
        ProgramSettings->SetString(1007, letter);
        EXPECT_EQ(HelpPageForTopic(), FDir / "HelpD/Help_D.htm") << letter;
    }
    // Both pages exist by now, yet these letters get neither of them.
    for (const char *letter : {"c", "n", "u"}) {
        ProgramSettings->SetString(1007, letter);
        EXPECT_EQ(HelpPageForTopic(), "") << letter;
    }
}

TEST(LanguageTables, BothLanguagesHoldEveryNumber)
{
    TConfigFile de(BuiltLangDir + "s_mv_d.cfd", LanguageStoreVersion);
    TConfigFile gb(BuiltLangDir + "s_mv_gb.cfd", LanguageStoreVersion);
    de.Load();
    gb.Load();
    // Equal counts make the shared index below valid. The loop starts at 1 to pass over the
    // header, and a differing Id stops the test, because the pairs after it would no longer match.
    ASSERT_EQ(de.Items.Count(), gb.Items.Count());
    for (int i = 1; i < de.Items.Count(); ++i) {
        auto *d = static_cast<TConfigString *>(de.Items[i]);
        auto *g = static_cast<TConfigString *>(gb.Items[i]);
        ASSERT_EQ(d->Id, g->Id);
        EXPECT_FALSE(d->Value.empty()) << d->Id;
        EXPECT_FALSE(g->Value.empty()) << g->Id;
    }
}

} // namespace

} // namespace language_texts_test
