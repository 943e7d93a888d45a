/*
 * Pins the results of the text, number and bit helpers, mostly as input and expected output side
 * by side. Functions that look alike differ in what they do when a key or separator is missing, or
 * when a number is out of range: some fall back to a value, some throw, and callers depend on
 * which. The decimal separator, the beep handler and LC_ALL are shared by the whole process, so a
 * test that changes one resets it before the next test runs.
 */
#include "base/AnsiText.h"
#include "base/QorErrors.h"
#include "base/TextHelpers.h"
#include "base/TextMarks.h"

#include <gtest/gtest.h>

namespace text_helpers_test {

namespace {

// Sets the decimal separator for one block and puts the old one back however the block is left.
class SeparatorScope {
public:
    // The old value is read in the initialiser, which runs before the body changes it.
    explicit SeparatorScope(char c) : FOld(LocaleDecimalSeparator()) { SetLocaleDecimalSeparator(c); }
    ~SeparatorScope() { SetLocaleDecimalSeparator(FOld); }

private:
    char FOld;
};

TEST(TextHelpers, KeyReaders)
{
    EXPECT_EQ(GetKeyInt("  CtrlNr=5", "CtrlNr="), 5);
    // A missing key gives 0, which the caller cannot tell from a stored 0.
    EXPECT_EQ(GetKeyInt("  Other=5", "CtrlNr="), 0);
    EXPECT_EQ(GetKeyInt("CtrlNr=-12", "CtrlNr="), -12);
    EXPECT_EQ(GetKeyInt("CtrlNr=7.9", "CtrlNr="), 7); // the whole part of a decimal text
    EXPECT_THROW(GetKeyInt("CtrlNr=99999999999", "CtrlNr="), EConvertError);
    EXPECT_EQ(GetKeyQuotedText("Name='Piano'", "Name="), "Piano");
    EXPECT_EQ(GetKeyQuotedText("Nome='Piano'", "Name="), "");
    // A value out of range is replaced by the last argument, not moved to the nearest limit: 14
    // gives 0, not 13.
    EXPECT_EQ(GetKeyIntInRange("Val=14", "Val=", 0, 13, 0), 0);
    EXPECT_EQ(GetKeyIntInRange("Val=13", "Val=", 0, 13, 0), 13);
    EXPECT_EQ(GetKeyIntInRange("X=13", "Val=", 0, 13, 4), 4);
    EXPECT_TRUE(GetKeyBool("Hex=true", "Hex="));
    EXPECT_FALSE(GetKeyBool("Hex=yes", "Hex="));
    // The last point is the decimal one and earlier points are dropped as grouping.
    EXPECT_DOUBLE_EQ(GetKeyFloat("Scale=1.234.5", "Scale="), 1234.5);
    EXPECT_DOUBLE_EQ(GetKeyFloat("Other=1", "Scale="), 0.0);
    EXPECT_EQ(StripFirstAndLastChar("'a'"), "a");
    // One character cannot be both the first and the last quote, so it stays.
    EXPECT_EQ(StripFirstAndLastChar("a"), "a");
    EXPECT_EQ(QuoteText("x"), "'x'");
    EXPECT_EQ(BoolToText(false), "FALSE");
}

TEST(TextHelpers, ValueReaders)
{
    std::string line = "Name=a=b";
    // The argument is changed as well: the key and the first "=" are cut off, later ones belong to
    // the value.
    EXPECT_EQ(ReadKeyValueText(line), "a=b");
    EXPECT_EQ(line, "a=b");
    std::string none = "Name";
    EXPECT_EQ(ReadKeyValueText(none), "");
    EXPECT_EQ(ReadKeyValueByte("B=200"), 200);
    // Unlike GetKeyIntInRange this reader has no default to fall back on, so a value too large for
    // a byte throws.
    EXPECT_THROW(ReadKeyValueByte("B=300"), ERangeError);
    EXPECT_EQ(ReadKeyValueByte("B"), 0);
    EXPECT_EQ(ReadKeyValueTimes("T=12", 10), 120);
    // The product, not the number read, exceeds 32 bits.
    EXPECT_THROW(ReadKeyValueTimes("T=2000000000", 10), ERangeError);
    EXPECT_DOUBLE_EQ(ReadKeyValueFloat("F=0,5"), 0.5);
    EXPECT_TRUE(ReadKeyValueBool("B=TRUE"));
    EXPECT_EQ(ReadKeyValueMm("M=10"), 236);
    // The letters add up as bits: F is 1, U is 4, and the unknown X adds nothing.
    EXPECT_EQ(ReadKeyValueFontStyle("S=F U X"), 5);
}

TEST(TextHelpers, Tokenisers)
{
    std::string t = "a;b";
    EXPECT_EQ(CutToken(t, ";"), "a");
    EXPECT_EQ(t, "b");
    // Without a separator CutToken takes the whole rest and leaves the text empty, so a loop over
    // tokens gets the last one too.
    EXPECT_EQ(CutToken(t, ";"), "b");
    EXPECT_EQ(t, "");
    t = "ab";
    // SplitAtText instead returns nothing and leaves the text alone when the separator is missing.
    EXPECT_EQ(SplitAtText(t, ";"), "");
    EXPECT_EQ(t, "ab");
    t = "x,y,z";
    EXPECT_EQ(CutTokenAtChar(t, ','), "x");
    EXPECT_EQ(SplitAtChar(t, ','), "y");
    // CutTokenAtChar also leaves the text alone, unlike CutToken; the last piece has to be taken
    // from what remains.
    EXPECT_EQ(CutTokenAtChar(t, ','), "");
    EXPECT_EQ(t, "z");
}

TEST(TextHelpers, TextHelpers)
{
    // A blank is put on each side of the value in addition to those around the mark, hence two on
    // either side.
    EXPECT_EQ(JoinAroundXxxMarker("Datei xxx fehlt", "a.tsn"), "Datei  a.tsn  fehlt");
    EXPECT_EQ(TextBeforeXxxMarker("no marker"), "");
    EXPECT_EQ(TextAfterFirst("a=b=c", "="), "b=c");
    // Without the separator the whole text comes back, not an empty one.
    EXPECT_EQ(TextAfterFirst("abc", "="), "abc");
    // Removal goes on until nothing matches: taking "ab" from the middle of "aabb" forms a new
    // "ab", which goes too.
    EXPECT_EQ(DeleteAllOccurrences("aabb", "ab"), "");
    EXPECT_EQ(DeleteLeadingRepeats("  x ", " "), "x ");
    EXPECT_EQ(DeleteFirstOccurrence("a-b-c", "-"), "ab-c");
    EXPECT_TRUE(HasTabOrLineBreak("a\tb"));
    EXPECT_FALSE(HasTabOrLineBreak("ab"));
    EXPECT_FALSE(EndsWithBlank(""));
    EXPECT_TRUE(EndsWithBlank("a "));
    EXPECT_EQ(RemoveBlanks(" a b "), "ab");
    EXPECT_EQ(KeepDigitsOnly("a1-2b3"), "123");
    EXPECT_EQ(ReplaceAll("a.b.c", ".", "::"), "a::b::c");
    char buf[4];
    // The position counts from 1. Ten characters are asked for, but the buffer takes three and the
    // closing zero.
    CopyToCharArray("abcdef", 2, 10, buf, sizeof buf);
    EXPECT_STREQ(buf, "bcd");
    EXPECT_EQ(FontStyleLetters(true, false, true, true), "F U R ");
    // The flags are bits 1, 2, 4 and 8 in order, so the second and fourth give 2 + 8 = 10.
    EXPECT_EQ(FontStyleFromFlags(false, true, false, true), 10);
}

TEST(TextHelpers, HexPairs)
{
    EXPECT_EQ(HexPairsToText("F0 43 10 "), std::string("\xF0\x43\x10"));
    // A pair counts only with the blank after it, so the last one is lost here. TextToHexPairs
    // writes that blank, which lets its output be read back.
    EXPECT_EQ(HexPairsToText("F0 43"), std::string("\xF0"));
    EXPECT_EQ(HexPairsToText(""), "");
    EXPECT_THROW(HexPairsToText("G0 "), EConvertError);
    EXPECT_EQ(TextToHexPairs(std::string("\xF0\x0a", 2)), "F0 0A ");
    EXPECT_EQ(TextToHexPairs(""), "");
}

TEST(TextHelpers, NumberFilters)
{
    SeparatorScope comma(',');
    // Keeps the first separator and drops later ones, giving 1,2345; CleanDecimalText below keeps
    // the last and gives 1234,5 from the same text.
    EXPECT_EQ(FilterDecimalText("1.234.5"), "1,2345");
    EXPECT_EQ(FilterDecimalText("05"), "5");
    EXPECT_EQ(FilterDecimalText("abc"), "0");
    EXPECT_EQ(FilterDecimalText("-0,5"), "-0,5");
    EXPECT_EQ(CleanDecimalText("1.234.5"), "1234,5");
    EXPECT_EQ(CleanDecimalText("."), "0,");
    EXPECT_EQ(CleanDecimalText("05"), "05");
    EXPECT_EQ(FilterIntegerText("-"), "0");
    // A minus counts only as the very first character; after another one it is dropped.
    EXPECT_EQ(FilterIntegerText("a-12b"), "12");
    EXPECT_EQ(FilterIntegerText("-12"), "-12");
    EXPECT_EQ(NormalizeDecimalSeparator("1.2,3"), "1,2,3");
    EXPECT_EQ(DecimalTextToIntText("12,7"), "12");
    EXPECT_EQ(ParseByteOrDefault("255", 7), 255);
    EXPECT_EQ(ParseByteOrDefault("256", 7), 7);
    EXPECT_EQ(FormatDecimalText("3,14159", 2, true), "3.14");
    // With the flag set the number is rounded and written with a point, whatever the separator in
    // force.
    EXPECT_EQ(FormatDecimalText("3,7", 0, true), "4");
    // Without the flag nothing is rounded: the leading zero goes and the separator becomes the one
    // in force.
    EXPECT_EQ(FormatDecimalText("03.7", 0, false), "3,7");
}

TEST(TextHelpers, Formats)
{
    EXPECT_EQ(FormatThousands(999), "999");
    EXPECT_EQ(FormatThousands(1000), "1'000");
    EXPECT_EQ(FormatThousands(1500000), "1'500'000");
    // Above the 32-bit range, so the argument has to be 64 bits wide.
    EXPECT_EQ(FormatThousands(9999999999), "9'999'999'999");
    EXPECT_EQ(MillisecondsToClockText(5), "00:00:005 ");
    // 83456 = 1 * 60000 + 23 * 1000 + 456.
    EXPECT_EQ(MillisecondsToClockText(83456), "01:23:456 ");
    // There is no hours field; the minutes simply grow a third digit.
    EXPECT_EQ(MillisecondsToClockText(100 * 60000), "100:00:000 ");
    EXPECT_NEAR(TanDegrees(45), 1.0, 1e-12);
}

// What an integer field of the option pages keeps while it is typed into,
// the program's (0..500) and the score's (bars per line 1..40, spacing
// values 1..250).
TEST(TextHelpers, ClampIntegerTextKeepsTheLeadingDigitsThatFit)
{
    // Other characters are dropped first, then digits from the end until the number fits: 9999
    // becomes 999, then 99 for a limit of 500. Where no digit can stay, the nearer limit is used,
    // so 7 in 1..5 gives 5. The twenty nines show that the length of the text must not overflow
    // the check.
    struct Case {
        const char *Typed;
        int Min, Max;
        const char *Kept;
    } cases[] = {
        {"600", 0, 500, "60"},   {"5000", 0, 500, "500"},
        {"5001", 0, 500, "500"}, {"9999", 0, 500, "99"},
        {"-3", 0, 500, "0"},     {"", 0, 500, "0"},
        {"12a3", 0, 500, "123"}, {"-", 0, 500, "0"},
        {"250", 0, 500, "250"},  {"99999999999999999999", 0, 500, "99"},
        {"7", 1, 5, "5"},        {"0", 1, 100, "1"},
        {"-20", -10, 10, "-2"},  {"1-2", 0, 500, "12"},
        {"99", 1, 40, "9"},      {"40", 1, 40, "40"},
        {"7x", 1, 40, "7"},      {"", 1, 40, "1"},
        {"300", 1, 250, "30"},   {"0", 1, 250, "1"},
        {"-5", -100, 300, "-5"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ClampIntegerText(c.Typed, c.Min, c.Max), c.Kept) << c.Typed << " in " << c.Min << ".." << c.Max;
}

TEST(TextHelpers, LimitTypedNumber)
{
    int beeps = 0;
    // The handler refers to a local counter, so it has to be removed before the test ends.
    SetBeepHandler([&] { ++beeps; });
    std::string t = "12";
    EXPECT_EQ(LimitTypedNumber(t, 0, 127, 2, 0), 12);
    EXPECT_EQ(beeps, 0);
    t = "1289"; // the 8 was typed before the 9: the caret stands after the 8
    EXPECT_EQ(LimitTypedNumber(t, 0, 127, 2, 0), 129);
    EXPECT_EQ(t, "129");
    t = "130";
    EXPECT_EQ(LimitTypedNumber(t, 0, 127, 3, 0), 13);
    EXPECT_EQ(t, "13");
    t = "9";
    // The only digit is too large and nothing would remain, so the maximum takes its place.
    EXPECT_EQ(LimitTypedNumber(t, 0, 5, 1, 0), 5);
    EXPECT_EQ(t, "5");
    t = "0";
    EXPECT_EQ(LimitTypedNumber(t, 3, 5, 1, 0), 3);
    // Four of the five calls return another number than the one typed, but only three of them
    // beep.
    EXPECT_EQ(beeps, 3);
    SetBeepHandler({});
}

TEST(TextHelpers, Bits)
{
    uint32_t v = 0;
    SetBit(v, 31, true);
    EXPECT_TRUE(TestBit(v, 31));
    EXPECT_EQ(SetBitInPlace(v, 0, true), 0x80000001u);
    EXPECT_TRUE(BitEquals(v, 1, false));
    // Shifting a 32-bit value by 32 is undefined in C++, so the index is checked first.
    EXPECT_THROW(TestBit(v, 32), ERangeError);
    uint16_t w = 0xFFFF;
    // 0x15 is 10101 in binary; the four-bit field keeps 0101, so the second hex digit from the
    // right becomes 5 and the others stay F.
    SetWordBits(w, 4, 7, 0x15); // only the low four bits count
    EXPECT_EQ(w, 0xFF5F);
    EXPECT_EQ(GetWordBits(w, 4, 7), 5);
    EXPECT_EQ(GetWordBits(w, 0, 15), 0xFF5F);
    SetWordBit(w, 15, false);
    EXPECT_TRUE(WordBitEquals(w, 15, false));
    // A first bit above the last is refused rather than swapped.
    EXPECT_THROW(GetWordBits(w, 8, 4), ERangeError);
    EXPECT_THROW(SetWordBit(w, 16, true), ERangeError);
    int32_t a = 1, b = 2;
    SwapIntegers(a, b);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
}

TEST(TextHelpers, SystemLanguageName)
{
    const char *old = std::getenv("LC_ALL");
    // Copied because setenv may make the pointer from getenv invalid.
    const std::string saved = old ? old : "";
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    EXPECT_EQ(SystemLanguageName("x"), "Deutsch");
    setenv("LC_ALL", "ko_KR.UTF-8", 1);
    // A language without a name of its own gives back the caller's text.
    EXPECT_EQ(SystemLanguageName("x"), "x");
    // A variable that was not set has to be removed again; an empty one is not the same.
    if (old)
        setenv("LC_ALL", saved.c_str(), 1);
    else
        unsetenv("LC_ALL");
}

} // namespace

TEST(TextHelpers, ValueMarksAndEllipses)
{
    // Marks are filled from left to right, one value each.
    EXPECT_EQ(FillXxxMarkers("xxx von xxx", {"3", "7"}), "3 von 7");
    EXPECT_EQ(FillXxxMarkers("Takt xxx", {}), "Takt xxx");            // no value: the mark stays
    EXPECT_EQ(FillXxxMarkers("ohne Marke", {"9"}), "ohne Marke");     // no mark: the value is dropped
    EXPECT_EQ(FillXxxMarkers("xxx und xxx", {"xxx"}), "xxx und xxx"); // a value is not filled again

    // A caption whose language text brings its dots gets no second ones.
    struct {
        const char *Text;
        const char *Caption;
    } dots[] = {
        {"Spureinstellungen", "Spureinstellungen..."},
        {"Spureinstellungen...", "Spureinstellungen..."},
        {"Optionen\xE2\x80\xA6", "Optionen\xE2\x80\xA6"},
        {"", "..."},
    };
    // Three points and the single ellipsis character both count as dots already there.
    for (const auto &d : dots)
        EXPECT_EQ(WithEllipsis(d.Text), d.Caption) << d.Text;
}

// A prefix counts characters as the file conversion writes bytes: one per
// character, a broken sequence one too, never cut inside a character.
TEST(TextHelpers, Utf8PrefixCountsWhatTheFileConversionWrites)
{
    const struct {
        std::string_view Text;
        std::size_t Characters;
        std::string_view Prefix;
    } cases[] = {
        {"Cmaj7", 3, "Cma"},
        {"Cmaj7", 9, "Cmaj7"},
        {"F\xC3\xA4r", 2, "F\xC3\xA4"},           // a two-byte character kept whole
        {"A\xE2\x82\xAC" "7", 2, "A\xE2\x82\xAC"}, // the euro sign, three bytes
        {"\xC3G7", 1, "\xC3"},                    // a broken sequence is one character
        {"", 4, ""},
    };
    for (const auto &c : cases) {
        const std::string_view prefix = Utf8Prefix(c.Text, c.Characters);
        EXPECT_EQ(prefix, c.Prefix) << c.Text;
        // This ties the prefix to a field in the file: its converted size is the number asked for,
        // or the whole text if that is shorter. "A", the euro sign and "7" cut to 2 give four
        // bytes here but two in the file.
        EXPECT_EQ(Utf8ToAnsi(prefix).size(), std::min(c.Characters, Utf8ToAnsi(c.Text).size())) << c.Text;
    }
}

} // namespace text_helpers_test
