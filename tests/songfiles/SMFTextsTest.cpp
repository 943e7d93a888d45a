// The MIDI file reader's and writer's messages are numbered texts: both
// language files hold each of them with the same value marks, and with the
// German texts loaded a damaged file is reported in German.
#include "SMFBytes.h"
#include "SongFixture.h"
#include "base/LanguageTexts.h"
#include "base/QorErrors.h"
#include "base/QorStream.h"
#include "base/SettingIds.h"
#include "song/TTapeSong.h"
#include "songfiles/SMFTexts.h"
#include "songfiles/TSMFReader.h"
#include "songfiles/TSaveSMFObject.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

namespace smf_texts_test {

using namespace smf;

namespace {

// The first test walks every number from FirstId to LastId and demands a text for each, so the
// numbering must have no gap between the two, and a message numbered outside them is not checked.
constexpr int32_t FirstId = static_cast<int32_t>(TSMFText::NoHeader);
constexpr int32_t LastId = static_cast<int32_t>(TSMFText::ValueTooLarge);

// A line is a number, a tab and the text. A line without a tab is skipped, and of two lines with
// one number the later wins. A file that cannot be opened gives an empty map, which shows at the
// caller as a missing number.
std::map<int32_t, std::string> LanguageTable(const char *name)
{
    std::map<int32_t, std::string> texts;
    std::ifstream in(std::string(MV_SOURCE_DIR) + "/data/lang/" + name);
    std::string line;
    while (std::getline(in, line)) {
        const auto tab = line.find('\t');
        if (tab != std::string::npos)
            texts[std::stoi(line.substr(0, tab))] = line.substr(tab + 1);
    }
    return texts;
}

int Marks(const std::string &text)
{
    int n = 0;
    // The search goes on behind the mark just found, so marks do not overlap: "xxxx" counts as one
    // and "xxxxxx" as two.
    for (auto p = text.find("xxx"); p != std::string::npos; p = text.find("xxx", p + 3))
        ++n;
    return n;
}

// The German table as the program's language store, for the test's span.
class GermanTexts : public ::testing::Test {
protected:
    void SetUp() override
    {
        LanguageTexts = std::make_unique<TConfigFile>("", LanguageStoreVersion);
        for (const auto &[id, text] : LanguageTable("de.tsv"))
            LanguageTexts->AddString(id, text);
    }
    // The store has to be empty again afterwards, because the first test requires LanguageTexts to
    // be null.
    void TearDown() override { LanguageTexts.reset(); }
};

// Gives the message of the EReadError, or an empty string when the file was read. An exception of
// another type passes through and fails the test.
std::string ReadError(const TBytes &file)
{
    TResolutionGuard guard;
    TTestDefaults defaults;
    TTapeSong song("import");
    TSMFReader reader(song, {}, {}, nullptr, defaults.Get());
    try {
        reader.ReadFromBytes(file.data(), file.size(), "test.mid");
    } catch (const EReadError &e) {
        return e.what();
    }
    return "";
}

} // namespace

TEST(SMFTexts, EveryMessageIsInBothLanguagesWithItsValueMarks)
{
    // The fallback words are wanted here, so no language store may be loaded when SMFText is
    // asked.
    ASSERT_EQ(LanguageTexts, nullptr);
    const auto german = LanguageTable("de.tsv");
    const auto english = LanguageTable("gb.tsv");
    for (int32_t id = FirstId; id <= LastId; ++id) {
        SCOPED_TRACE(id);
        // Without a language file the reader speaks the English file's words.
        const std::string fallback = SMFText(TSMFText(id));
        ASSERT_NE(fallback, MissingTextMarker);
        ASSERT_TRUE(german.contains(id));
        ASSERT_TRUE(english.contains(id));
        EXPECT_EQ(english.at(id), fallback);
        EXPECT_EQ(Marks(german.at(id)), Marks(fallback));
        // A German line that merely repeats the English words counts as untranslated.
        EXPECT_NE(german.at(id), fallback);
    }
}

TEST(SMFTexts, ValuesFillTheMarksInOrder)
{
    EXPECT_EQ(SMFText(TSMFText::UnknownTimeCode, {"23", "4"}),
              "the header gives an unknown time code division (23 frames, 4 ticks per frame)");
    // A value that holds the mark itself is not filled again.
    EXPECT_EQ(SMFText(TSMFText::ForeignChunkSkipped, {"xxxx", "9"}),
              "the chunk \"xxxx\" (9 bytes) was skipped: this program does not read it");
}

TEST_F(GermanTexts, DamagedFilesAreReportedInTheInterfaceLanguage)
{
    const TBytes shortHeader{'M', 'T', 'h', 'd', 0, 0, 0, 2, 0, 0};
    EXPECT_EQ(ReadError(shortHeader), "test.mid: Der „MThd“-Kopfblock ist beschädigt (Länge 2)");
    EXPECT_EQ(ReadError(Text("hello, this is text")),
              "test.mid: kein „MThd“-Kopfblock: Dies ist keine Standard-MIDI-Datei");
    // The delta time takes five bytes, four of them with the continuation bit: 1 * 128^4 = 2^28,
    // one more than four groups of seven bits can hold.
    EXPECT_EQ(ReadError(Format0(96, {0x81, 0x80, 0x80, 0x80, 0x00, 0x90, 60, 1})),
              "test.mid: Eine Deltazeit länger als vier Bytes (ein Wert ab 2^28) in Spurblock 1");

    try {
        uint8_t out[4];
        EncodeSMFVarLen(1u << 28, out);
        ADD_FAILURE() << "a value of 2^28 has no MIDI length";
    } catch (const ERangeError &e) {
        EXPECT_EQ(std::string(e.what()),
                  "Der Wert 268435456 ist für eine MIDI-Datei zu groß (eine Zeit oder Länge muss unter 268435456 "
                  "bleiben)");
    }
    try {
        TReader stream(TBytes{1});
        stream.ReadUInt32();
        ADD_FAILURE() << "four bytes read from one";
    } catch (const EReadError &e) {
        EXPECT_EQ(std::string(e.what()), "unerwartetes Ende der Daten");
    }
}

} // namespace smf_texts_test
