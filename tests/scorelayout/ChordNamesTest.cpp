/*
 * Checks the way of a chord name through the program: text is parsed into a ChordRecord, which can
 * then be spelled in a chosen style, transposed, turned into an XF chord body, or given a scale
 * kind from its key and neighbours. Parsing and formatting share one string, which holds the full
 * text going in, the bare root between the two steps and the finished name at the end. Most cases
 * sit in tables run by one loop. The last test works on the program settings and the current
 * style, which are global and put back at its end.
 */
#include "scorelayout/ChordNameMarks.h"
#include "scorelayout/ChordNames.h"

#include "base/ProgramSettings.h"
#include "base/QorErrors.h"
#include "base/SettingIds.h"

#include <gtest/gtest.h>

namespace chord_names_test {

namespace {

// The parser overwrites the string it is given with the root name, so it works on a copy and the
// caller gets that root on request. The record is returned even when the text was refused; callers
// have to look at ok or NoChord.
ChordRecord Parse(const std::string &text, bool german, std::string *root = nullptr, bool *ok = nullptr)
{
    ChordRecord r;
    std::string t = text;
    const bool result = ParseChordName(r, t, german);
    if (root)
        *root = t;
    if (ok)
        *ok = result;
    return r;
}

std::string Spell(const std::string &text, bool german, const TChordNameStyle &style = {}, bool font = false)
{
    ChordRecord r;
    std::string t = text;
    if (!ParseChordName(r, t, german) || r.NoChord)
        return "<none>";
    FormatChordName(r, t, font, style);
    return t;
}

// Fifth is the alteration: -1 flat, 0 plain, 1 sharp. RootSemitone counts from C and is not
// wrapped into one octave, so Cb is -1 and H# is 12.
struct TParseCase {
    const char *Text;
    bool German;
    const char *Root;
    int RootSemitone;
    bool Minor, Seventh, Maj7, Sixth, Dim, Sus4, Ninth;
    int Fifth;
};

// B and H are both read as B natural under either naming; the flag picks the letter that comes
// back, so Bm7 gives root H in German. B flat is Bb in both. Cj7 and Cmaj7 are major, while Cmj7
// is minor with a major seventh. The three ways to write a diminished chord give the same fields,
// with the sixth set and the fifth lowered.
TEST(ChordNames, ParsesChordTextsIntoRootKindAndBass)
{
    const TParseCase cases[] = {
        {"Hm7", true, "H", 11, true, true, false, false, false, false, false, 0},
        {"Bm7", true, "H", 11, true, true, false, false, false, false, false, 0},
        {"Bm7", false, "B", 11, true, true, false, false, false, false, false, 0},
        {"Hm7", false, "B", 11, true, true, false, false, false, false, false, 0},
        {"Hb", true, "Bb", 10, false, false, false, false, false, false, false, 0},
        {"Bb", true, "Bb", 10, false, false, false, false, false, false, false, 0},
        {"F#m7b5", true, "F#", 6, true, true, false, false, false, false, false, -1},
        {"Cmaj7", true, "C", 0, false, false, true, false, false, false, false, 0},
        {"Cj7", true, "C", 0, false, false, true, false, false, false, false, 0},
        {"Cmj7", true, "C", 0, true, false, true, false, false, false, false, 0},
        {"Csus4", true, "C", 0, false, false, false, false, false, true, false, 0},
        {"C7sus4", true, "C", 0, false, true, false, false, false, true, false, 0},
        {"Cdim", true, "C", 0, true, false, false, true, true, false, false, -1},
        {"C07", true, "C", 0, true, false, false, true, true, false, false, -1},
        {"Cdim7", true, "C", 0, true, false, false, true, true, false, false, -1},
        {"Caug", true, "C", 0, false, false, false, false, false, false, false, 1},
        {"C+", true, "C", 0, false, false, false, false, false, false, false, 1},
        {"Cadd9", true, "C", 0, false, false, false, false, false, false, true, 0},
        {"Dmoll", true, "D", 2, true, false, false, false, false, false, false, 0},
        {"Emin7", true, "E", 4, true, true, false, false, false, false, false, 0},
        {"C69", true, "C", 0, false, false, false, true, false, false, true, 0},
        {"Cb", true, "Cb", -1, false, false, false, false, false, false, false, 0},
        {"H#", true, "H#", 12, false, false, false, false, false, false, false, 0},
        {"c7", true, "C", 0, false, true, false, false, false, false, false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Text);
        std::string root;
        bool ok = false;
        const ChordRecord r = Parse(c.Text, c.German, &root, &ok);
        EXPECT_TRUE(ok);
        EXPECT_FALSE(r.NoChord);
        EXPECT_EQ(root, c.Root);
        EXPECT_EQ(r.Root, c.RootSemitone);
        EXPECT_EQ(r.Minor, c.Minor);
        EXPECT_EQ(r.Seventh, c.Seventh);
        EXPECT_EQ(r.Maj7, c.Maj7);
        EXPECT_EQ(r.Sixth, c.Sixth);
        EXPECT_EQ(r.Dim, c.Dim);
        EXPECT_EQ(r.Sus4, c.Sus4);
        EXPECT_EQ(r.Ninth, c.Ninth);
        EXPECT_EQ(r.Fifth, c.Fifth);
    }
}

// BassName holds the bare letter and BassAccidental the sign, while Bass is the resulting
// semitone. For C/Bb that is letter H, sign -1 and semitone 11 - 1 = 10. Code that shows the bass
// has to use letter and sign together.
TEST(ChordNames, SlashBassAndAlterations)
{
    ChordRecord r = Parse("F#m7b5/E", true);
    EXPECT_FALSE(r.NoChord);
    EXPECT_EQ(r.BassName, "E");
    EXPECT_EQ(r.Bass, 4);
    EXPECT_EQ(r.BassAccidental, 0);

    r = Parse("C/Bb", true);
    EXPECT_EQ(r.BassName, "H");
    EXPECT_EQ(r.Bass, 10);
    EXPECT_EQ(r.BassAccidental, -1);
    r = Parse("C/H", false);
    EXPECT_EQ(r.BassName, "B");

    r = Parse("C7#9", true);
    EXPECT_TRUE(r.Ninth);
    EXPECT_EQ(r.NinthAlt, 1);
    // The seventh and the ninth both count as extensions.
    EXPECT_EQ(r.ExtensionCount, 2);
    r = Parse("Cj7#11", true);
    EXPECT_TRUE(r.Eleventh);
    EXPECT_EQ(r.EleventhAlt, 1);
    r = Parse("C7b13", true);
    EXPECT_TRUE(r.Thirteenth);
    EXPECT_EQ(r.ThirteenthAlt, -1);
    EXPECT_EQ(r.Reserved3, 3);
}

// A refused text leaves nothing half read to the caller: the root comes back empty and the record
// says NoChord, even where the first letters were fine, as in C/ or Cmm.
TEST(ChordNames, RejectsBrokenChordsAsNoChord)
{
    const char *bad[] = {"Xm",  "Cmm",    "C7m",   "Cb9m", "Cb11", "Cm7b13", "C77", "C/", "C/Dxx/E", "C7#13",
                         "C/Q", "C+11#5", "C#x9q", "C67",  "Cmb9", "Csus7m", "C0m", "C1", "?"};
    for (const char *text : bad) {
        SCOPED_TRACE(text);
        std::string root;
        bool ok = true;
        const ChordRecord r = Parse(text, true, &root, &ok);
        EXPECT_FALSE(ok);
        EXPECT_TRUE(r.NoChord);
        EXPECT_EQ(root, "");
    }
    // Empty and "x" are "no chord" without being errors.
    for (const char *text : {"", "x"}) {
        // Unlike a refused text, the string is left as it was, so x comes back as x.
        std::string root;
        bool ok = false;
        const ChordRecord r = Parse(text, true, &root, &ok);
        EXPECT_TRUE(ok);
        EXPECT_TRUE(r.NoChord);
        EXPECT_EQ(root, text);
    }
}

// Why a name is refused, for the message that tells the user: the common
// lead-sheet names the grammar does not read among them.
TEST(ChordNames, RefusalsSayWhyANameIsNotRead)
{
    struct TCase {
        const char *text;
        TChordRefusal why;
    } const cases[] = {
        {"C", TChordRefusal::None},         {"x", TChordRefusal::None},          {"", TChordRefusal::None},
        {"Bb/D", TChordRefusal::None},      {"xyz", TChordRefusal::Root},        {"N.C.", TChordRefusal::None},
        {"?", TChordRefusal::Root},         {"C/", TChordRefusal::SlashBass},    {"C/X", TChordRefusal::SlashBass},
        {"Am/7", TChordRefusal::SlashBass}, {"Cmaj13#11", TChordRefusal::Quality}, {"C6/9", TChordRefusal::SlashBass},
        {"C13#11", TChordRefusal::Quality}, {"Cadd2", TChordRefusal::Quality}, {"Cm7b9", TChordRefusal::Quality},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ChordNameRefusal(c.text, true), c.why);
    }
}

// A sheet's rest is "x", or "N.C." as lead sheets write it; nothing else.
TEST(ChordNames, NoChordMarks)
{
    for (const char *text : {"x", "N.C.", "NC", "n.c.", "N. C.", "N.C"})
        EXPECT_TRUE(IsNoChordMark(text)) << text;
    // Case matters for x, and one character too many spoils a mark: NCC and N.C.7 are refused. An
    // empty text is no mark either, although the parser accepts it as "no chord".
    for (const char *text : {"", "X", "C", "NCC", "N.C.7", "xyz", "Nc7"})
        EXPECT_FALSE(IsNoChordMark(text)) << text;
}

// B natural takes the naming's letter, as root and as slash bass; B flat,
// the other letters and texts that are no chord keep theirs.
TEST(ChordNames, BNaturalIsNamedAsTheNamingChooses)
{
    struct TCase {
        const char *text, *german, *english;
    } const cases[] = {
        {"B7", "H7", "B7"},   {"H7", "H7", "B7"},       {"Bb7", "Bb7", "Bb7"}, {"G/B", "G/H", "G/B"},
        {"Hm7/B", "Hm7/H", "Bm7/B"}, {"C/Bb", "C/Bb", "C/Bb"}, {"Bass", "Bass", "Bass"}, {"x", "x", "x"},
    };
    // Root and bass are renamed independently, so Hm7/B becomes Hm7/H or Bm7/B. Bass starts with a
    // B but is no chord, and stays whole.
    for (const TCase &c : cases) {
        EXPECT_EQ(NameBNatural(c.text, true), c.german) << c.text;
        EXPECT_EQ(NameBNatural(c.text, false), c.english) << c.text;
    }
}

// The plain style has the default values, the other two set different choices. For the minor sign
// 0 gives m, 2 gives min and 3 gives a minus; for the augmented chord 0 gives #5, 1 gives + and 2
// gives aug. With AddWord a ninth without a seventh is written add9, and an altered one after a
// seventh add#9.
TEST(ChordNames, SpellsInTheChosenNotation)
{
    TChordNameStyle plain;
    TChordNameStyle words;
    words.Maj7Style = 1;
    words.MinorStyle = 2;
    words.SusStyle = 1;
    words.DimStyle = 1;
    words.AugStyle = 2;
    words.AddWord = true;
    TChordNameStyle signs;
    signs.Maj7Style = 2;
    signs.MinorStyle = 3;
    signs.DimStyle = 2;
    signs.AugStyle = 1;

    struct {
        const char *Text;
        const TChordNameStyle *Style;
        // With Font on, signs are replaced by other characters: b becomes %, # becomes $ and the 0
        // of a diminished chord becomes o. Such a text reads properly only in a matching font, so
        // it must not be parsed again as a chord name.
        bool Font;
        const char *Expected;
    } cases[] = {
        {"Cmaj7", &plain, false, "Cj7"},
        {"Cmaj7", &words, false, "Cmaj7"},
        {"Cmaj7", &signs, false, "C?7"},
        {"Cmaj7", &signs, true, "C,7"},
        {"Am7", &plain, false, "Am7"},
        {"Am7", &words, false, "Amin7"},
        {"Am7", &signs, false, "A-7"},
        {"Csus4", &plain, false, "Csus"},
        {"Csus4", &words, false, "Csus4"},
        {"Cdim", &plain, false, "C0"},
        {"Cdim", &plain, true, "Co"},
        {"Cdim", &words, false, "Cdim"},
        {"Cdim", &signs, false, "C07"},
        {"Cdim", &signs, true, "Co7"},
        {"Caug", &plain, false, "C#5"},
        {"Caug", &plain, true, "C$5"},
        {"Caug", &words, false, "Caug"},
        {"Caug", &signs, false, "C+"},
        {"C9", &plain, false, "C9"},
        {"C9", &words, false, "Cadd9"},
        {"C7b9", &plain, false, "C7b9"},
        {"C7b9", &plain, true, "C7%9"},
        {"C7#9", &words, false, "C7add#9"},
        {"Cm7b5", &plain, false, "Cm7b5"},
        {"Cm7b5", &plain, true, "Cm7%5"},
        {"C5", &plain, false, "C5"},
        {"F#m7b5/E", &plain, false, "F#m7b5/E"},
        {"C/Bb", &plain, false, "C/Hb"},
        {"Hm7", &plain, false, "Hm7"},
        {"C7b13", &plain, false, "C7b13"},
        {"Cj7#11", &plain, false, "Cj7#11"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(Spell(c.Text, true, *c.Style, c.Font), c.Expected);
    }
}

// The body is three fixed bytes, then root, chord type, bass and bass type. The rows show how a
// note is packed: C is 0x31, B is 0x37, Bb is 0x27 and F# is 0x44, so the low half counts letters
// from C and the high half holds the sign, with 3 for a natural. The @3 of Am7@3 has no effect on
// the bytes.
TEST(ChordNames, XFChordBodies)
{
    struct {
        const char *Text;
        uint8_t Root, Type, Bass;
        // Stands for "none" and is filled in for rows that leave it out, so only slash chords
        // whose bass has its own chord type need a fourth value.
        uint8_t BassType = 0x7F;
    } cases[] = {
        {"Hm7", 0x37, 10, 0x7F},
        {"Bm7", 0x37, 10, 0x7F},
        {"C7#9", 0x31, 27, 0x7F},
        {"Csus4", 0x31, 32, 0x7F},
        {"C7sus4", 0x31, 20, 0x7F},
        {"F/C", 0x34, 0, 0x31},
        {"Bb", 0x27, 0, 0x7F},
        {"F#m7b5/E", 0x44, 11, 0x33},
        {"Am7@3", 0x36, 10, 0x7F},
        {"Cmaj7", 0x31, 2, 0x7F},
        {"Cmj7", 0x31, 15, 0x7F},
        {"C69", 0x31, 6, 0x7F},
        {"Cdim", 0x31, 17, 0x7F},
        {"Caug", 0x31, 7, 0x7F},
        {"Cm711", 0x31, 14, 0x7F},
        {"C7b5", 0x31, 21, 0x7F},
        {"Cj7#5", 0x31, 28, 0x7F},
        {"C5", 0x31, 0, 0x7F},
        {"G/F#", 0x35, 0, 0x44},
        // A bass note with a chord type of its own keeps it.
        {"C/E7", 0x31, 0, 0x33, 19},
        {"C/Em7", 0x31, 0, 0x33, 10},
        {"C/Cm", 0x31, 0, 0x31, 8},
        {"Am/G#0", 0x36, 8, 0x45, 17},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Text);
        const TBytes body = ChordTextToXFChord(c.Text, true);
        EXPECT_EQ(body, (TBytes{0x43, 0x7B, 0x01, c.Root, c.Type, c.Bass, c.BassType}));
    }
    // No chord, no text, a suffix without a name and an unreadable name all give an empty body, so
    // a caller can test for empty before writing an event.
    EXPECT_TRUE(ChordTextToXFChord("x", true).empty());
    EXPECT_TRUE(ChordTextToXFChord("", true).empty());
    EXPECT_TRUE(ChordTextToXFChord("@2", true).empty());
    EXPECT_TRUE(ChordTextToXFChord("Qm7", true).empty());
}

// The bodies here begin at the root byte, without the three fixed bytes that writing puts in
// front. A bass equal to the root is dropped, giving C, unless it has a chord type of its own, as
// in C/Cm. A type without a suffix, such as 200, reads as the plain chord, and a note byte out of
// range still gives a letter: 0x7A reads as C.
TEST(ChordNames, XFChordBodiesReadBack)
{
    struct {
        TBytes Body;
        const char *Expected;
    } cases[] = {
        {{0x31, 32, 0x7F, 0x7F}, "Csus"},     {{0x31, 20, 0x7F, 0x7F}, "C7sus"}, {{0x34, 0, 0x31, 0x7F}, "F/C"},
        {{0x31, 0, 0x31, 0x7F}, "C"},         {{0x37, 10, 0x7F, 0x7F}, "Bm7"},   {{0x27, 0, 0x7F, 0x7F}, "Bb"},
        {{0x44, 11, 0x33, 0x7F}, "F#m7b5/E"}, {{0x31, 27, 0x7F, 0x7F}, "C7#9"},  {{0x31, 30, 0x7F, 0x7F}, "C"},
        {{0x31, 200, 0x7F, 0x7F}, "C"},       {{0x05, 0, 0x7F, 0x7F}, "Gbbb"},   {{0x69, 8, 0x7F, 0x7F}, "C###m"},
        {{0x7A, 1, 0x7F, 0x7F}, "C6"},        {{0xF7, 1, 0xFF, 0x7F}, "B6/C"},   {{0x31, 0, 0x31, 8}, "C/Cm"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(XFChordToChordText(c.Body), c.Expected);
    // These two bytes are the characters of a chord name and come back as they are, not as a root
    // and a type.
    EXPECT_EQ(XFChordToChordText(TBytes{'A', 'm'}), "Am");
    EXPECT_EQ(XFChordToChordText(TBytes{}), "");
    EXPECT_EQ(XFChordSuffix(32), "sus");
    // Suffix to type accepts more than type to suffix gives: 32 is written sus, but sus4 is found
    // as well. An unknown suffix gives 0, the same as a plain major chord, so 0 does not show that
    // a suffix was found.
    EXPECT_EQ(XFChordTypeOfSuffix("sus4"), 32);
    EXPECT_EQ(XFChordTypeOfSuffix("nothing"), 0);
}

TEST(ChordNames, VariantSuffix)
{
    std::string suffix;
    EXPECT_TRUE(GetChordVariantSuffix("Am7@3", suffix));
    EXPECT_EQ(suffix, "3");
    EXPECT_EQ(StripChordVariantSuffix("Am7@3"), "Am7");
    // The string still holds 3 from the call before, so this also checks that it is emptied when
    // there is no suffix.
    EXPECT_FALSE(GetChordVariantSuffix("Am7", suffix));
    EXPECT_EQ(suffix, "");
    // The cut is made at the first @, so several suffixes go at once.
    EXPECT_EQ(StripChordVariantSuffix("Dsus4@2@1"), "Dsus4");
}

// Key is an index into a list of keys and not a distance in semitones: with tonic 0, index 6 and
// index 7 both lead to Gb (semitone 6), and index 11 leads to Bb (semitone 10). Roots are wrapped,
// so Bb up by two is 12 and becomes C. A bass moves as far as its root: C/E at index 7 goes from 4
// to 10, written as letter H or B with a flat.
TEST(ChordNames, Transposition)
{
    struct {
        const char *Text;
        int Tonic;
        bool Sharps, German;
        int Key;
        const char *Name;
        int Root;
        const char *Bass;
        int BassAcc;
    } cases[] = {
        // C major chords into D major (key index 2).
        {"C", 0, true, true, 2, "D", 2, "", 0},
        {"F", 0, true, true, 2, "G", 7, "", 0},
        {"G", 0, true, true, 2, "A", 9, "", 0},
        {"Bb", 0, true, true, 2, "C", 0, "", 0},
        {"G", 0, true, false, 4, "B", 11, "", 0},
        {"G", 0, true, true, 4, "H", 11, "", 0},
        // Into Eb (index 3) flats; the sharps flag re-spells them.
        {"E", 0, false, true, 3, "G", 7, "", 0},
        {"D", 0, false, true, 3, "F", 5, "", 0},
        {"C#", 0, false, true, 3, "E", 4, "", 0},
        {"A", 0, false, true, 3, "C", 0, "", 0},
        {"Ab", 0, true, true, 1, "A", 9, "", 0},
        {"C", 0, true, true, 1, "C#", 1, "", 0},
        {"C", 0, false, true, 6, "Gb", 6, "", 0},
        // Negative key indices count from 12: -10 is D.
        {"C", 0, true, true, -10, "D", 2, "", 0},
        // Slash basses follow the root at the same distance.
        {"C/E", 0, true, true, 2, "D", 2, "F", 1},
        {"C/E", 0, false, true, 3, "Eb", 3, "G", 0},
        {"C/G", 0, true, true, 2, "D", 2, "A", 0},
        {"C/Bb", 0, true, true, 2, "D", 2, "C", 0},
        {"C/E", 0, true, true, 1, "C#", 1, "F", 0},
        {"C/D", 0, false, false, 1, "Db", 1, "E", -1},
        {"C/E", 0, false, true, 7, "Gb", 6, "H", -1},
        {"C/E", 0, false, false, 7, "Gb", 6, "B", -1},
        {"C/Eb", 0, true, true, 2, "D", 2, "F", 0},
        {"C/Eb", 0, false, true, 11, "Bb", 10, "D", -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Text) + " -> " + std::to_string(c.Key));
        ChordRecord r = Parse(c.Text, c.German);
        ASSERT_FALSE(r.NoChord);
        const std::string name = TransposeChordRecord(r, c.Tonic, c.Sharps, c.German, c.Key);
        EXPECT_EQ(name, c.Name);
        // The new name is returned and also stored in the record, so the record no longer holds
        // the text it was parsed from.
        EXPECT_EQ(r.Text, c.Name);
        EXPECT_EQ(r.Root, c.Root);
        EXPECT_EQ(r.BassName, c.Bass);
        // Without a slash bass the accidental says nothing, so it is left unchecked.
        if (*c.Bass) {
            EXPECT_EQ(r.BassAccidental, c.BassAcc);
        }
    }
    ChordRecord r = Parse("C", true);
    // 12 and -12 are the outermost indices that may be used; one step further on either side
    // raises the error.
    EXPECT_THROW(TransposeChordRecord(r, 0, true, true, 13), ERangeError);
    EXPECT_THROW(TransposeChordRecord(r, 0, true, true, -13), ERangeError);
}

// A chord symbol shown where it stands keeps the root and bass it was typed
// or read with; moved into another key it takes that key's sharps or
// flats, and a chord asked for its other spelling names a black root the
// other way round.
TEST(ChordNames, RespelledForTheScore)
{
    struct {
        const char *Text;
        int Code;
        bool Sharps, Other;
        const char *Shown;
    } cases[] = {
        {"Bb", 0, true, false, "Bb"},
        {"A#", 0, false, false, "A#"},
        {"Ab", 0, true, false, "Ab"},
        {"C7b13", 0, true, false, "C7b13"},
        {"Db/Ab", 0, true, false, "Db/Ab"},
        {"F#m7", 0, false, false, "F#m7"},
        {"G7@x32010", 0, true, false, "G7"},
        {"Bb", 0, true, true, "A#"},
        {"A#", 0, true, true, "Bb"},
        {"E", 0, false, true, "E"},
        {"Bb", 2, true, false, "C"},
        {"C", 1, true, false, "C#"},
        {"C", 1, false, false, "Db"},
        {"C", 1, false, true, "C#"},
        {"Created by X", 0, true, false, "Created by X"},
        {"", 0, true, false, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Text) + " " + std::to_string(c.Code));
        EXPECT_EQ(RespellChordText(c.Text, c.Code, c.Sharps, c.Other, false, false), c.Shown);
    }
}

// The flag decides whether a hyphen at the end of a syllable is kept. A hyphen alone becomes "- "
// or disappears. An empty syllable gives a blank and not an empty text, and a blank at the end of
// a syllable stays.
TEST(ChordNames, LyricSyllables)
{
    EXPECT_EQ(FormatLyricSyllable("", false), " ");
    EXPECT_EQ(FormatLyricSyllable("la ", false), "la ");
    EXPECT_EQ(FormatLyricSyllable("la-", false), "la");
    EXPECT_EQ(FormatLyricSyllable("la-", true), "la-");
    EXPECT_EQ(FormatLyricSyllable("-", true), "- ");
    EXPECT_EQ(FormatLyricSyllable("-", false), "");
    EXPECT_EQ(FormatLyricSyllable("la", true), "la");
}

// Reads with German naming. An unreadable text fails the test here but does not stop it, so the
// record still goes on to the caller.
ChordRecord Chord(const char *text)
{
    ChordRecord r = Parse(text, true);
    EXPECT_FALSE(r.NoChord) << text;
    return r;
}

// Keys are semitones above C, so C to D7 gives 7, the key of G. The c in the row notes is the
// distance from the first root up to the second: 2 from C to D, 9 from C to A. An expected key of
// 99 means that the pair fixes no key.
TEST(ChordScale, ProgressionKinds)
{
    struct {
        const char *P, *C;
        int Key, PKind, CKind;
    } cases[] = {
        {"Dm7", "G7", 0, 3, 99},    // ii-V: Dorian, key C (C keeps its kind)
        {"G7", "C", 0, 99, 1},      // V-I
        {"Am", "Dm", 0, 7, 3},      // vi-ii in C
        {"Bm7b5", "E7", 9, 9, 99},  // half-diminished ii of A minor
        {"C", "F", 0, 99, 5},       // I-IV: Lydian
        {"C", "D7", 7, 5, 99},      // c = 2: C is IV of G
        {"Cdim", "G7", 99, 99, 99}, // diminished: nothing
        {"C7", "F7", 99, 99, 99},   // dominant chain: no key
        {"C", "Am", 0, 1, 7},       // c = 9
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.P) + " " + c.C);
        ChordRecord p = Chord(c.P);
        ChordRecord q = Chord(c.C);
        // 99 is no result of the cases below, so a record still holding it was left alone. ii-V,
        // for example, sets the kind of the first chord and not of the second.
        p.ScaleKind = 99;
        q.ScaleKind = 99;
        EXPECT_EQ(ProgressionKind(p, q), c.Key);
        EXPECT_EQ(p.ScaleKind, c.PKind);
        EXPECT_EQ(q.ScaleKind, c.CKind);
    }
    // The alteration alone decides here, without a key or a neighbour: a dominant with a flat
    // ninth gets kind 10, one with a sharp ninth kind 13.
    ChordRecord alt = Chord("G7b9");
    ApplyAlterationOverrides(alt);
    EXPECT_EQ(alt.ScaleKind, 10);
    alt = Chord("C7#9");
    ApplyAlterationOverrides(alt);
    EXPECT_EQ(alt.ScaleKind, 13);
}

// The same chord type gets another kind by its place in the key: Cj7 is 1 in C and Fj7 is 5.
// Extensions can change it as well: Em is 0 but Em9 is 3, and G7 is 6 but G7#11 is 11. Without a
// known key the chord alone decides.
TEST(ChordScale, ScaleKindsAndAnalysis)
{
    EXPECT_EQ(ChordScaleKind(Chord("Am"), UnknownChordKey), 7);
    EXPECT_EQ(ChordScaleKind(Chord("Dm"), 0), 3);
    EXPECT_EQ(ChordScaleKind(Chord("Em"), 0), 0);
    EXPECT_EQ(ChordScaleKind(Chord("Em9"), 0), 3);
    EXPECT_EQ(ChordScaleKind(Chord("Hm7b5"), 0), 8);
    EXPECT_EQ(ChordScaleKind(Chord("Cdim"), 0), 15);
    EXPECT_EQ(ChordScaleKind(Chord("G7"), 0), 6);
    EXPECT_EQ(ChordScaleKind(Chord("G7#11"), 0), 11);
    EXPECT_EQ(ChordScaleKind(Chord("Cj7"), 0), 1);
    EXPECT_EQ(ChordScaleKind(Chord("Fj7"), 0), 5);
    EXPECT_EQ(ChordScaleKind(Chord("F"), 0), 5);
    EXPECT_EQ(ChordScaleKind(Chord("Gsus4"), UnknownChordKey), 6);

    // Kind 7 on A has its tonic three semitones up, 9 + 3 = 12, which wraps to 0. The key passed
    // in makes no difference here, whether unknown or 5.
    ChordRecord am = Chord("Am");
    am.ScaleKind = 7;
    EXPECT_EQ(ScaleTonic(UnknownChordKey, am), 0);
    EXPECT_EQ(ScaleTonic(5, am), 0);

    // A chord sheet in C: the first chord fixes the local key, later ones
    // follow the key and their predecessor.
    int key = UnknownChordKey, local = UnknownChordKey;
    // The analysis takes the chord before as a record, so the first chord of a sheet gets one
    // marked NoChord.
    ChordRecord none;
    none.NoChord = true;
    ChordRecord first, second, third;
    ASSERT_TRUE(AnalyseChordScale("Am", key, local, true, none, first));
    EXPECT_EQ(first.ScaleKind, 7);
    EXPECT_EQ(local, 0);
    // The key and the local key are carried from call to call and updated by them, so the chords
    // have to be analysed in sheet order. Am alone settles the local key; the step from Am to Dm7
    // then settles the key itself as C.
    ASSERT_TRUE(AnalyseChordScale("Dm7", key, local, true, first, second));
    EXPECT_EQ(key, 0);
    EXPECT_EQ(second.ScaleKind, 3);
    ASSERT_TRUE(AnalyseChordScale("C", key, local, true, second, third));
    EXPECT_EQ(third.ScaleKind, 1);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(local, 0);
    ChordRecord bad;
    EXPECT_FALSE(AnalyseChordScale("Q7", key, local, true, third, bad));
}

} // namespace

namespace {

// The formatter works from a copy of the options, not from the settings, so a changed option has
// no effect until LoadChordNameStyle runs. The test goes through three states: empty settings,
// changed settings and no settings at all.
TEST(ChordNameStyle, CopiedFromTheProgramSettingsWhenLoaded)
{
    // The real settings are moved aside and kept in saved, so that clearing and changing options
    // below does not touch them.
    auto saved = std::exchange(ProgramSettings, std::make_unique<TConfigFile>("unused", ProgramSettingsVersion));
    // A copy, not a reference: the current style is overwritten by the loads below.
    const TChordNameStyle before = CurrentChordNameStyle();
    ProgramSettings->ResetToHeader();

    // Fresh settings: every default, and each missing id is added.
    CurrentChordNameStyle().MinorStyle = 3;
    // The minor style was set to 3 just before, so finding 0 afterwards shows that the default was
    // loaded and not merely left over.
    LoadChordNameStyle();
    EXPECT_EQ(CurrentChordNameStyle().MinorStyle, 0);
    EXPECT_TRUE(CurrentChordNameStyle().GermanNames);
    // Looking up the items shows that loading also writes to the settings: an id that was missing
    // is stored there, with its type, after the first load.
    for (int32_t id : {1720, 1721, 1722, 1723, 1724, 1725})
        EXPECT_NE(ProgramSettings->FindItem(id, ckInteger), nullptr) << id;
    EXPECT_NE(ProgramSettings->FindItem(1727, ckBoolean), nullptr);

    // Changed options reach the formatter after the next load.
    ProgramSettings->SetInteger(1720, 1);
    ProgramSettings->SetInteger(1721, 2);
    ProgramSettings->SetInteger(1722, 1);
    ProgramSettings->SetInteger(1723, 1);
    ProgramSettings->SetInteger(1724, 2);
    ProgramSettings->SetInteger(1725, 1);
    ProgramSettings->SetBoolean(1727, false);
    LoadChordNameStyle();
    const TChordNameStyle &s = CurrentChordNameStyle();
    EXPECT_EQ(s.Maj7Style, 1);
    EXPECT_EQ(s.MinorStyle, 2);
    EXPECT_EQ(s.SusStyle, 1);
    EXPECT_EQ(s.DimStyle, 1);
    EXPECT_EQ(s.AugStyle, 2);
    EXPECT_TRUE(s.AddWord);
    EXPECT_FALSE(s.GermanNames);
    ChordRecord r;
    std::string text = "Am7";
    ASSERT_TRUE(ParseChordName(r, text, s.GermanNames));
    // Called without a style, so the formatter takes the current one: minor style 2 turns Am7 into
    // Amin7.
    FormatChordName(r, text, false);
    EXPECT_EQ(text, "Amin7");

    // Without open settings the style stays as it is.
    ProgramSettings.reset();
    // A null settings pointer is a valid state for loading. The minor style remains 2 from the
    // load before and does not fall back to the default 0.
    LoadChordNameStyle();
    EXPECT_EQ(CurrentChordNameStyle().MinorStyle, 2);

    // Both globals are put back, the style by value and the settings by giving back ownership, so
    // tests that run later see what was there before.
    CurrentChordNameStyle() = before;
    ProgramSettings = std::move(saved);
}

} // namespace

} // namespace chord_names_test
