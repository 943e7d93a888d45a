/*
 * Reads and writes print-layout sets kept as plain text lines, each set running from a "[Name]"
 * header to a "[]" line. Loading collects the lines of one set and hands them one by one to a
 * table of keys that fills the score, its section and the staff defaults. Saving gathers the
 * values into one record, writes them as key lines and splices these into the lines of the whole
 * file. The work is done on line vectors in memory; thin wrappers at the end make sure that the
 * file exists, read it, call the line function and write the result back. The standard set is also
 * exchanged with the program settings.
 */
#include "scorelayout/LayoutIni.h"

#include "base/CheckedMath.h"
#include "base/FileIO.h"
#include "base/FontSettings.h"
#include "base/PrintPageMetrics.h"
#include "base/QorErrors.h"
#include "base/ProgramFolders.h"
#include "base/ScoreTextDefaults.h"
#include "base/SettingIds.h"
#include "base/TConfigFile.h"
#include "base/TextHelpers.h"
#include "scorelayout/TPrintSectionData.h"
#include "base/IniFileLines.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

// Closes a set. It begins with "[" like a header does, so code that looks for headers has to test
// for this text first or exclude it.
constexpr std::string_view EndLine = "[]";
// The closing bracket is left out on purpose of the match: "[Standard]" fits, and so does any
// header whose name merely begins with that word.
constexpr std::string_view StandardHeaderStart = "[Standard";
constexpr std::string_view StaffBlockOpen = "  {System}";
constexpr std::string_view StaffBlockClose = "  {}";
constexpr std::string_view NewSetName = "New";
constexpr std::string_view FontKeyPrefix = "  Fonts.";
// Section font sizes are the file's sizes times a divisor. With 6, a title of 36 in the file is
// 216 in the section; with 3, a 12 becomes 36.
constexpr int32_t BigFontDivisor = 6;
constexpr int32_t FontDivisor = 3;
// The file holds the note scale as a whole number, 50 times the section's value: 104 in the file
// is 2.08 in the section.
constexpr double NoteScaleFactor = 50.0;
// Far beyond any page, small enough that no sum of lengths overflows.
constexpr double MaxLengthUnits = 1.0e6;
// Limits a size before it is multiplied by the group's divisor, so the largest product is 10000 *
// 6 = 60000 and fits an int32_t.
constexpr int32_t MaxFileFontSize = 10000;
constexpr int32_t MaxBarNumberType = 3;
// Upper limit of the scale after division by NoteScaleFactor, so file numbers above 50000 are
// refused.
constexpr double MaxNoteScale = 1000.0;

// ---------------------------------------------------------------------------
// Values

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    // The carriage return is stripped at the end only, where a line with a CR LF ending would
    // leave it.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// Accepts a whole decimal number with blanks around it. Trailing text such as "12mm", an empty
// value or a number beyond int32_t gives false and leaves out as it was, which lets callers preset
// a default.
bool ParseInt(std::string_view value, int32_t &out)
{
    value = Trimmed(value);
    // std::from_chars takes a minus sign but no plus sign, so the plus has to go first.
    if (!value.empty() && value.front() == '+')
        value.remove_prefix(1);
    int32_t v = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
    // The end test is what rejects a number followed by other text; from_chars by itself would
    // stop there and report success.
    if (ec != std::errc() || end != value.data() + value.size() || value.empty())
        return false;
    out = v;
    return true;
}

// Like ParseInt, but for fractions: the whole text must be a finite number, else out keeps its
// value.
bool ParseReal(std::string_view value, double &out)
{
    std::string text(Trimmed(value));
    // Both "1,5" and "1.5" read as 1.5. from_chars knows the point only and ignores the locale.
    std::replace(text.begin(), text.end(), ',', '.');
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars also understands "inf" and "nan"; isfinite keeps these out of the layout, where
    // they would spoil later sums and roundings.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty() || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

// "True" in any case is true. All other text, an empty value or "1" included, is false, so unlike
// the number parsers this one cannot leave a field unchanged.
bool ParseBool(std::string_view value) { return IniUpper(std::string(Trimmed(value))) == "TRUE"; }

// Reads millimetres into whole print units. Text that is no number returns false and leaves units
// alone.
bool ParseMm(std::string_view value, int32_t &units)
{
    double mm = 0;
    if (!ParseReal(value, mm))
        return false;
    // The clamp has to come before the rounding: a huge number in the file would otherwise not fit
    // the integer result.
    units = RoundHalfEven(std::clamp(mm * PrintUnitsPerMm, -MaxLengthUnits, MaxLengthUnits));
    return true;
}

// Stores a number limited to lo..hi in a field of any integer width. Text that does not parse
// keeps the field's present value.
template <class T>
void SetClampedInt(std::string_view value, T &field, int32_t lo, int32_t hi)
{
    int32_t v = 0;
    if (ParseInt(value, v))
        field = static_cast<T>(std::clamp(v, lo, hi));
}

// Millimetres with one decimal and a point, whatever the locale says.
std::string MmText(int32_t units)
{
    std::string text = PrintUnitsToMmText(units);
    std::replace(text.begin(), text.end(), LocaleDecimalSeparator(), '.');
    return text;
}

// One decimal is all that the file keeps, so a width of 1.54 is written as "1.5" and comes back as
// 1.5.
std::string RealText(double value)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f", value);
    return buf;
}

// Turns the style bits into the letters of the file: 1 gives F, 2 gives K and 4 gives U, so style
// 5 becomes "F U". Style 0 gives an empty text, on which TSetWriter::Font leaves out the Style
// line.
std::string StyleLetters(uint8_t style)
{
    std::string letters;
    if (style & 1)
        letters += "F ";
    if (style & 2)
        letters += "K ";
    if (style & 4)
        letters += "U";
    return letters;
}

// File numbers of the three choice keys.
int32_t LayoutNumberOf(uint8_t layout) { return layout + 1; }
// The reverse of LayoutNumberOf for 1 and 2; any other number becomes layout 2. That covers 3, and
// also the 0 that is left when the value could not be parsed.
uint8_t LayoutOfNumber(int32_t number) { return (number == 1 || number == 2) ? uint8_t(number - 1) : 2; }
// File numbers 1, 2 and 3 stand for the values 0, 1 and 2; any other number falls back to 0.
uint8_t NoteBestOfNumber(int32_t number) { return number == 2 ? 1 : number == 3 ? 2 : 0; }
// File number 1 is the value 2; every other number, 0 for unreadable text included, becomes 3.
uint8_t NoteMinOfNumber(int32_t number) { return number == 1 ? 2 : 3; }
// A value above 2 has no file number and gives 0, which the callers take as "do not write".
int32_t NoteBestNumberOf(uint8_t noteBest) { return noteBest <= 2 ? noteBest + 1 : 0; }
// Only the values 2 and 3 have a file number (1 and 2). Any other gives 0, again meaning that
// nothing is written.
int32_t NoteMinNumberOf(uint8_t noteMin) { return noteMin == 2 ? 1 : noteMin == 3 ? 2 : 0; }

// ---------------------------------------------------------------------------
// Font groups

struct TFontGroup {
    std::string_view Name; // between "  Fonts." and Font=, Size=, Style=
    // Pointer to the member of the section that holds this font; used as section.*Field.
    TSectionFont TPrintSectionFields::*Field;
    // Section size = file size * Divisor. Reading multiplies and writing divides.
    int32_t Divisor;
    // First of five consecutive setting ids: name, size, then the style bits 1, 2 and 4 at +2, +3
    // and +4.
    int32_t SettingId;
    std::string_view BuiltInName;
    int32_t BuiltInSize; // in the file's unit
};

constexpr std::string_view TimesFont = "Times New Roman";
// The position in this table is used as a number by SavedFontOrder, StandardFontOrder and
// LyricsFontGroup. Inserting or moving a row means adjusting all three.
const std::array<TFontGroup, 14> FontGroups = {{
    {"Titel", &TPrintSectionFields::TitleFont, BigFontDivisor, 3010, TimesFont, 36},
    {"Comment", &TPrintSectionFields::CommentFont, BigFontDivisor, 3020, TimesFont, 12},
    {"Track", &TPrintSectionFields::TrackNameFont, FontDivisor, 3030, TimesFont, 12},
    {"Chord", &TPrintSectionFields::ChordFont, FontDivisor, 3040, "DA5d Odizav", 14},
    {"Karaoke", &TPrintSectionFields::KaraokeFont, FontDivisor, 3050, TimesFont, 10},
    {"Lyrics", &TPrintSectionFields::LyricsFont, FontDivisor, 3110, TimesFont, 10},
    {"Part", &TPrintSectionFields::PartFont, FontDivisor, 3120, TimesFont, 12},
    {"BarNr", &TPrintSectionFields::BarNumberFont, FontDivisor, 3060, TimesFont, 7},
    {"FreeTrackText", &TPrintSectionFields::FreeTrackTextFont, FontDivisor, 3070, TimesFont, 10},
    {"FreeText", &TPrintSectionFields::FreeTextFont, FontDivisor, 3080, TimesFont, 10},
    {"FingerSet", &TPrintSectionFields::FingerFont, FontDivisor, 3130, TimesFont, 8},
    {"Harmonika", &TPrintSectionFields::HarmFont, FontDivisor, 3160, "ZI6 Rudirirur", 10},
    {"MHE", &TPrintSectionFields::AccordionFont, FontDivisor, 3140, "ZE6 Ordel", 10},
    {"GuitarTab", &TPrintSectionFields::TabFont, FontDivisor, 3150, "Arial", 8},
}};
// Indexes into FontGroups: the order a saved set has, and the order of the
// standard set (where the lyrics line factor follows the lyrics font).
constexpr std::array<int, 14> SavedFontOrder = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
// Differs from the saved order in one entry: index 3, the chord font, comes after index 10 instead
// of after index 2. Each order must hold every index once, or a font would be missing or written
// twice.
constexpr std::array<int, 14> StandardFontOrder = {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 3, 11, 12, 13};
// Has to stay the index of the "Lyrics" row in FontGroups, as the line factor is written right
// after that font.
constexpr int LyricsFontGroup = 5;

// ---------------------------------------------------------------------------
// Key lines: the keys of the file, with how each fills a layout.

struct TApplyTarget {
    TScoreData &Score;
    TPrintSectionData *Section; // null when the layout has none
    TStaffDefaults &Staff;
};
using TApplyFn = void (*)(std::string_view value, TApplyTarget &to);
struct TKeyRule {
    std::string_view Key;
    TApplyFn Apply;
};

// Wraps a statement into a rule that works on the section as s and the value as v, and does
// nothing when the layout has no section. A comma outside parentheses would split the macro
// argument, so bodies declare one variable per statement.
#define MV_SECTION(body)                                                                                     \
    [](std::string_view v, TApplyTarget &to) {                                                               \
        if (to.Section) {                                                                                    \
            TPrintSectionData &s = *to.Section;                                                              \
            body;                                                                                            \
        }                                                                                                    \
    }
// The same for page values, which live in the score itself and are therefore applied even without
// a section.
#define MV_PAGE(body) [](std::string_view v, TApplyTarget &to) { TScoreData &p = to.Score; body; }
// The same for the staff defaults, which the caller of ApplyLayoutSetLine supplies and which need
// no section either.
#define MV_STAFF(body) [](std::string_view v, TApplyTarget &to) { TStaffDefaults &d = to.Staff; body; }

// One row per key. The spelling has to match WriteSetKeys, odd words and leading blanks included,
// or a saved value would not be found on loading. The "=" belongs to the key: it keeps
// "Titel.Comment1=" apart from "Titel.Comment1QORStyle=". Rows are tried from top to bottom and
// the first hit wins. Number and length rules mostly keep the old value when the text is
// unreadable, while text rules take over the rest of the line untrimmed.
const TKeyRule KeyRules[] = {
    {"  Page.TopBorder=", MV_PAGE(ParseMm(v, p.TM))},
    {"  Page.BottomBorder=", MV_PAGE(ParseMm(v, p.BM))},
    {"  Page.LeftBorder=", MV_PAGE(ParseMm(v, p.LM))},
    {"  Page.RightBorder=", MV_PAGE(ParseMm(v, p.RM))},
    {"  Page.Orientation=", MV_PAGE(p.Portrait = ParseBool(v))},
    {"  Page.Layout=", MV_PAGE(int32_t n = 0; ParseInt(v, n); p.Layout = LayoutOfNumber(n))},
    {"  Page.Type=", MV_PAGE(SetClampedInt(v, p.PT, 0, 255))},
    {"  Page.Width=", MV_PAGE(ParseMm(v, p.PWith))},
    {"  Page.Height=", MV_PAGE(ParseMm(v, p.PHeight))},
    {"  Page.Header=", MV_SECTION(ParseMm(v, s.FirstHH))},
    {"  Page.NextHeader=", MV_SECTION(ParseMm(v, s.NextHH))},
    {"  Page.Fooder=", MV_SECTION(ParseMm(v, s.FoodHigh))},
    {"  Page.TitleDist=", MV_SECTION(ParseMm(v, s.SpaceTop))},
    {"  Page.CommentDist=", MV_SECTION(ParseMm(v, s.SpaceBottom))},
    {"  Page.SystemDist=", MV_SECTION(SetClampedInt(v, s.yToNextSys, -1000000, 1000000))},
    {"  Titel.Position=", MV_SECTION(SetClampedInt(v, s.TitelAllign, 0, 255))},
    {"  Titel.Comment1=", MV_SECTION(s.TeL1 = std::string(v))},
    {"  Titel.Comment1QORStyle=", MV_SECTION(s.TeL1QORF = ParseBool(v))},
    {"  Titel.Comment2=", MV_SECTION(s.TeL2 = std::string(v))},
    {"  Titel.Comment2QORStyle=", MV_SECTION(s.TeL2QORF = ParseBool(v))},
    {"  Titel.Comment3=", MV_SECTION(s.TeR1 = std::string(v))},
    {"  Titel.Comment4=", MV_SECTION(s.TeR2 = std::string(v))},
    {"  Titel.PageNumber=", MV_SECTION(s.PageNumOn = ParseBool(v))},
    {"  Titel.PageText=", MV_SECTION(s.PageString = std::string(v))},
    {"  Titel.Fooder=", MV_SECTION(s.Fooder = std::string(v))},
    {"  Fonts.LyricsDistanceFactor=", MV_SECTION(SetClampedInt(v, s.SLFactor, 0, 1000000))},
    {"  Notation.FillLastLine=", MV_SECTION(s.Schlussl = ParseBool(v))},
    {"  Notation.FreeDivision=", MV_SECTION(s.FreeLDiv = ParseBool(v))},
    {"  Notation.BarPerLine=", MV_SECTION(SetClampedInt(v, s.BarsPLine, 0, 1000))},
    {"  Notation.BarNumberType=", MV_SECTION(SetClampedInt(v, s.NumTyp, 0, MaxBarNumberType))},
    {"  Notation.BarNumberFrame=", MV_SECTION(s.NumFrame = ParseBool(v))},
    {"  Notation.Skale=", MV_SECTION(double n = 0;
                                     if (ParseReal(v, n) && n > 0 && n / NoteScaleFactor <= MaxNoteScale)
                                         s.NotSize = n / NoteScaleFactor)},
    {"  Notation.NoteLength=", MV_SECTION(int32_t n = 0; ParseInt(v, n); s.NoteBest = NoteBestOfNumber(n))},
    {"  Notation.MinNoteLength=", MV_SECTION(int32_t n = 0; ParseInt(v, n); s.NoteMin = NoteMinOfNumber(n))},
    {"  Notation.Compactness=", MV_SECTION(SetClampedInt(v, s.NotSpace, 0, 255))},
    {"  Notation.Ext.EasyNotesOn=", MV_SECTION(s.NEasy = ParseBool(v))},
    {"  Notation.Ext.GroupNotesOn=", MV_SECTION(s.NGroup = ParseBool(v))},
    {"  Notation.Ext.BreakInBeamOn=", MV_SECTION(s.NBInBeam = ParseBool(v))},
    {"  Notation.Ext.SplitBreakInTripple=", MV_SECTION(s.NSplit3 = ParseBool(v))},
    {"  Notation.Ext.DoubleDottedOn=", MV_SECTION(s.NDouble = ParseBool(v))},
    {"  Notation.Ext.SwingOn=", MV_SECTION(s.SwingOn = ParseBool(v))},
    {"  Notation.Ext.NoteLine=", MV_SECTION(ParseReal(v, s.LineW))},
    {"  Notation.Ext.BarLine=", MV_SECTION(ParseReal(v, s.BarLW))},
    {"  Notation.Ext.NeckLine=", MV_SECTION(ParseReal(v, s.NeckLW))},
    {"  Notation.Ext.Stave=", MV_SECTION(ParseReal(v, s.BeamH))},
    {"  Notation.Ext.PressStave=", MV_SECTION(ParseReal(v, s.PressH))},
    {"  Notation.Ext.Note2=", MV_SECTION(s.NEasy_Half = ParseBool(v))},
    {"  Notation.Ext.NotePunktBeat=", MV_SECTION(s.NEasy_P4B = ParseBool(v))},
    {"  Notation.Ext.NotePunktOff=", MV_SECTION(s.NEasy_P4O = ParseBool(v))},
    {"  Notation.Ext.NoteMid4=", MV_SECTION(s.NEasy_4M = ParseBool(v))},
    {"  Notation.Ext.NoteMid8=", MV_SECTION(s.NEasy_8M = ParseBool(v))},
    {"  Notation.Ext.Group2Beat=", MV_SECTION(s.NGroup_2B = ParseBool(v))},
    {"  Notation.Ext.BreakInBeamMid=", MV_SECTION(s.NBInMid = ParseBool(v))},
    {"  Notation.Ext.BreakInBeamEnd=", MV_SECTION(s.NBInStart = ParseBool(v))},
    {"  Notation.Ext.AllaBreve=", MV_SECTION(s.AllaBreve = ParseBool(v))},
    {"    System.ShowNameFirst=", MV_SECTION(s.TFirstPage = ParseBool(v))},
    {"    System.ShowNameNext=", MV_SECTION(s.TNextPage = ParseBool(v))},
    {"    System.ShowNameAlways=", MV_SECTION(s.TAllways = ParseBool(v))},
    {"    System.TopSpacing=", MV_STAFF(SetClampedInt(v, d.yFirst, 0, 1000000))},
    {"    System.BottomSpacing=", MV_STAFF(SetClampedInt(v, d.yNext, 0, 1000000))},
    {"    System.SplitSpacing=", MV_STAFF(SetClampedInt(v, d.ySec, 0, 1000000))},
    {"    System.ChordSpacing=", MV_STAFF(SetClampedInt(v, d.yChord, 0, 1000000))},
    {"    System.TextSpacing=", MV_STAFF(SetClampedInt(v, d.yText, 0, 1000000))},
    {"      System.Lines.GroupAllways=", MV_SECTION(s.GroupAllways = ParseBool(v))},
    {"      System.Lines.BowEnds=", MV_SECTION(s.EndRound = ParseBool(v))},
    {"      System.Lines.ConnectLineEnds=", MV_SECTION(s.EndAllays = ParseBool(v))},
    {"      System.Lines.OpenLineStart=", MV_SECTION(s.StartOpen = ParseBool(v))},
    {"    System.ShowKaraoke=", MV_STAFF(d.Lyrics = ParseBool(v))},
    {"    System.ShowChords=", MV_STAFF(d.Chords = ParseBool(v))},
    {"    System.ShowLyrics=", MV_STAFF(d.Strophen = ParseBool(v))},
    {"    System.ShowPart=", MV_STAFF(d.GlobSymb = ParseBool(v))},
    {"    System.TakePartFromMeta=", MV_STAFF(d.FromMeta = ParseBool(v))},
    {"    System.ShowVolten=", MV_STAFF(d.Volten = ParseBool(v))},
    {"    System.ShowGuitarChords=", MV_STAFF(d.GitCH = ParseBool(v))},
};

#undef MV_SECTION
#undef MV_PAGE
#undef MV_STAFF

// Finds key (upper case) in the upper-cased line; the value follows it.
bool FindKey(const std::string &upperLine, std::string_view line, std::string_view key, std::string_view &value)
{
    const std::size_t at = upperLine.find(IniUpper(std::string(key)));
    if (at == std::string::npos)
        return false;
    // The position was found in the upper-cased copy but is used on the original line, to keep the
    // case of names and texts. This relies on upper-casing not shifting any byte.
    value = line.substr(at + key.size());
    return true;
}

// Tries the Font, Size and Style key of each group. The result tells whether the line was a font
// line, not whether its value was usable: a Size that does not parse returns true and leaves the
// size alone.
bool ApplyFontLine(const std::string &upperLine, std::string_view line, TPrintSectionData &section)
{
    for (const TFontGroup &group : FontGroups) {
        const std::string prefix = std::string(FontKeyPrefix) + std::string(group.Name);
        TSectionFont &font = section.*group.Field;
        std::string_view value;
        if (FindKey(upperLine, line, prefix + "Font=", value)) {
            font.Name = std::string(value);
            return true;
        }
        if (FindKey(upperLine, line, prefix + "Size=", value)) {
            int32_t size = 0;
            // The limit applies in the file's unit, before multiplying. "Fonts.TitelSize=36" gives
            // 36 * 6 = 216, and a negative size becomes 0.
            if (ParseInt(value, size))
                font.Size = std::clamp(size, 0, MaxFileFontSize) * group.Divisor;
            return true;
        }
        if (FindKey(upperLine, line, prefix + "Style=", value)) {
            font.Style = FontStyleOfLetters(value);
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// Writing a set

// Everything one set holds, with the three choice keys as file numbers.
struct TSetValues {
    TLayoutPageRecord Page;
    TPrintSectionFields Section;
    // When false, the staff spacings, the system line keys and the staff switches are left out of
    // the set.
    bool HasStaff = true;
    TStaffDefaults Staff;
    int32_t LayoutNumber = 0, NoteLengthNumber = 0, MinNoteLengthNumber = 0;
    int32_t NoteScale = 0;
};

enum class TSetForm {
    BuiltIn,  // table order, no line factor, no alla breve
    Standard, // table order with the line factor, no alla breve
    Saved,    // fonts in saved order, compactness before the note lengths, alla breve
};

// Appends one "key=value" line per call in the text form the parsers above read back. It keeps a
// reference to the vector, which has to outlive the writer.
class TSetWriter {
public:
    explicit TSetWriter(TLayoutIniLines &out)
        : Out(out)
    {
    }
    void Text(std::string_view key, std::string_view value) { Out.push_back(std::string(key) + std::string(value)); }
    void Mm(std::string_view key, int32_t units) { Text(key, MmText(units)); }
    void Int(std::string_view key, int32_t value) { Text(key, std::to_string(value)); }
    void Bool(std::string_view key, bool value) { Text(key, value ? "True" : "False"); }
    void Real(std::string_view key, double value) { Text(key, RealText(value)); }
    void Font(const TFontGroup &group, const TSectionFont &font)
    {
        const std::string prefix = std::string(FontKeyPrefix) + std::string(group.Name);
        Text(prefix + "Font=", font.Name);
        // Integer division drops a remainder: a section size of 40 with divisor 3 is written as 13
        // and reads back as 39.
        Int(prefix + "Size=", font.Size / group.Divisor);
        const std::string letters = StyleLetters(font.Style);
        if (!letters.empty())
            Text(prefix + "Style=", letters);
    }

private:
    TLayoutIniLines &Out;
};

// Appends the body of a set and its end line to out without clearing it. The header is not written
// here, so each caller has to push it first. The loader finds values by key and does not depend on
// the order, which differs between the forms.
void WriteSetKeys(TLayoutIniLines &out, const TSetValues &v, TSetForm form)
{
    TSetWriter w(out);
    const TPrintSectionFields &s = v.Section;
    w.Mm("  Page.TopBorder=", v.Page.TM);
    w.Mm("  Page.BottomBorder=", v.Page.BM);
    w.Mm("  Page.LeftBorder=", v.Page.LM);
    w.Mm("  Page.RightBorder=", v.Page.RM);
    w.Bool("  Page.Orientation=", v.Page.Portrait);
    w.Int("  Page.Layout=", v.LayoutNumber);
    w.Int("  Page.Type=", v.Page.PT);
    w.Mm("  Page.Width=", v.Page.PWith);
    w.Mm("  Page.Height=", v.Page.PHeight);
    w.Mm("  Page.Header=", s.FirstHH);
    w.Mm("  Page.NextHeader=", s.NextHH);
    w.Mm("  Page.Fooder=", s.FoodHigh);
    w.Mm("  Page.TitleDist=", s.SpaceTop);
    w.Mm("  Page.CommentDist=", s.SpaceBottom);
    w.Int("  Page.SystemDist=", s.yToNextSys);
    w.Int("  Titel.Position=", s.TitelAllign);
    w.Text("  Titel.Comment1=", s.TeL1);
    w.Bool("  Titel.Comment1QORStyle=", s.TeL1QORF);
    w.Text("  Titel.Comment2=", s.TeL2);
    w.Bool("  Titel.Comment2QORStyle=", s.TeL2QORF);
    w.Text("  Titel.Comment3=", s.TeR1);
    w.Text("  Titel.Comment4=", s.TeR2);
    w.Bool("  Titel.PageNumber=", s.PageNumOn);
    w.Text("  Titel.PageText=", s.PageString);
    w.Text("  Titel.Fooder=", s.Fooder);
    // BuiltIn and Standard share one font order. Both arrays must keep the same type and length
    // for this conditional expression to compile.
    for (const int g : form == TSetForm::Saved ? SavedFontOrder : StandardFontOrder) {
        w.Font(FontGroups[g], s.*FontGroups[g].Field);
        if (g == LyricsFontGroup && form == TSetForm::Standard)
            w.Int("  Fonts.LyricsDistanceFactor=", s.SLFactor);
    }
    w.Bool("  Notation.FillLastLine=", s.Schlussl);
    w.Bool("  Notation.FreeDivision=", s.FreeLDiv);
    w.Int("  Notation.BarPerLine=", s.BarsPLine);
    w.Int("  Notation.BarNumberType=", s.NumTyp);
    w.Bool("  Notation.BarNumberFrame=", s.NumFrame);
    // Taken from the record as a ready file number, such as 104, and not from s.NotSize.
    w.Int("  Notation.Skale=", v.NoteScale);
    if (form == TSetForm::Saved)
        w.Int("  Notation.Compactness=", s.NotSpace);
    // A saved set leaves out the values it has no number for; the
    // standard set writes the settings' numbers as they are.
    const bool allChoices = form != TSetForm::Saved;
    // For a saved set, 0 marks a value without a file number. A section value of 5, for example,
    // becomes 0 in NoteBestNumberOf and the line is skipped; written out, it would be read back as
    // 0.
    if (allChoices || v.NoteLengthNumber != 0)
        w.Int("  Notation.NoteLength=", v.NoteLengthNumber);
    if (allChoices || v.MinNoteLengthNumber != 0)
        w.Int("  Notation.MinNoteLength=", v.MinNoteLengthNumber);
    if (form != TSetForm::Saved)
        w.Int("  Notation.Compactness=", s.NotSpace);
    w.Bool("  Notation.Ext.EasyNotesOn=", s.NEasy);
    w.Bool("  Notation.Ext.GroupNotesOn=", s.NGroup);
    w.Bool("  Notation.Ext.BreakInBeamOn=", s.NBInBeam);
    w.Bool("  Notation.Ext.SplitBreakInTripple=", s.NSplit3);
    w.Bool("  Notation.Ext.DoubleDottedOn=", s.NDouble);
    w.Bool("  Notation.Ext.SwingOn=", s.SwingOn);
    w.Real("  Notation.Ext.NoteLine=", s.LineW);
    w.Real("  Notation.Ext.BarLine=", s.BarLW);
    w.Real("  Notation.Ext.NeckLine=", s.NeckLW);
    w.Real("  Notation.Ext.Stave=", s.BeamH);
    w.Real("  Notation.Ext.PressStave=", s.PressH);
    w.Bool("  Notation.Ext.Note2=", s.NEasy_Half);
    w.Bool("  Notation.Ext.NotePunktBeat=", s.NEasy_P4B);
    w.Bool("  Notation.Ext.NotePunktOff=", s.NEasy_P4O);
    w.Bool("  Notation.Ext.NoteMid4=", s.NEasy_4M);
    w.Bool("  Notation.Ext.NoteMid8=", s.NEasy_8M);
    w.Bool("  Notation.Ext.Group2Beat=", s.NGroup_2B);
    w.Bool("  Notation.Ext.BreakInBeamMid=", s.NBInMid);
    w.Bool("  Notation.Ext.BreakInBeamEnd=", s.NBInStart);
    if (form == TSetForm::Saved)
        w.Bool("  Notation.Ext.AllaBreve=", s.AllaBreve);
    // The brace lines hold no key, so loading passes over them. They are indented and do not start
    // with "[", hence they cannot be taken for a header or an end line.
    out.emplace_back(StaffBlockOpen);
    w.Bool("    System.ShowNameFirst=", s.TFirstPage);
    w.Bool("    System.ShowNameNext=", s.TNextPage);
    w.Bool("    System.ShowNameAlways=", s.TAllways);
    // The system line keys come from the section but still depend on a staff being there;
    // StoreLayoutSetToSettings follows the same rule.
    if (v.HasStaff) {
        const TStaffDefaults &d = v.Staff;
        w.Int("    System.TopSpacing=", d.yFirst);
        w.Int("    System.BottomSpacing=", d.yNext);
        w.Int("    System.SplitSpacing=", d.ySec);
        w.Int("    System.ChordSpacing=", d.yChord);
        w.Int("    System.TextSpacing=", d.yText);
        w.Bool("      System.Lines.GroupAllways=", s.GroupAllways);
        w.Bool("      System.Lines.BowEnds=", s.EndRound);
        w.Bool("      System.Lines.ConnectLineEnds=", s.EndAllays);
        w.Bool("      System.Lines.OpenLineStart=", s.StartOpen);
        w.Bool("    System.ShowKaraoke=", d.Lyrics);
        w.Bool("    System.ShowChords=", d.Chords);
        w.Bool("    System.ShowLyrics=", d.Strophen);
        w.Bool("    System.ShowPart=", d.GlobSymb);
        w.Bool("    System.TakePartFromMeta=", d.FromMeta);
        w.Bool("    System.ShowVolten=", d.Volten);
        w.Bool("    System.ShowGuitarChords=", d.GitCH);
    }
    out.emplace_back(StaffBlockClose);
    // Indexing, collecting and replacing the standard set all rely on this line to know where a
    // set stops.
    out.emplace_back(EndLine);
}

// Inverse of the Skale rule in KeyRules: 2.08 * 50 gives 104. The clamp keeps an extreme scale
// within the range of the rounded integer.
int32_t NoteScaleNumber(double notSize)
{
    return RoundHalfEven(std::clamp(notSize * NoteScaleFactor, -MaxLengthUnits, MaxLengthUnits));
}

// Copies the switches and spacings of one track into the form that is also used for staff
// defaults, so that writing a set and storing settings treat them alike.
TStaffDefaults StaffOfTrack(const TPrintTrackObject &t)
{
    TStaffDefaults d;
    d.Lyrics = t.Lyrics;
    d.Chords = t.Chords;
    d.Strophen = t.Strophen;
    d.GlobSymb = t.GlobSymb;
    d.FromMeta = t.FromMeta;
    d.Volten = t.Volten;
    d.GitCH = t.GitCH;
    d.yFirst = t.yFirst;
    d.yNext = t.yNext;
    d.ySec = t.ySec;
    d.yChord = t.yChord;
    d.yText = t.yText;
    return d;
}

// Returns a borrowed pointer to the first track, or null when there is no list or the list is
// empty. Callers have to test for null.
const TPrintTrackObject *FirstPrintTrack(const TPrintSectionData &section)
{
    if (!section.PrintTrackList || section.PrintTrackList->Count() == 0)
        return nullptr;
    return section.PrintTrackList->TrackAt(0);
}

// Collects what is to be saved from a live layout. The first track speaks for all staves, as a set
// has room for one group of staff values only.
TSetValues ValuesOfSection(const TPrintSectionData &section, const TLayoutPageRecord &page)
{
    TSetValues v;
    v.Page = page;
    // Copies just the TPrintSectionFields part of the section; the track list does not come along.
    v.Section = section;
    const TPrintTrackObject *first = FirstPrintTrack(section);
    v.HasStaff = first != nullptr;
    if (first)
        v.Staff = StaffOfTrack(*first);
    v.LayoutNumber = LayoutNumberOf(page.Layout);
    v.NoteLengthNumber = NoteBestNumberOf(section.NoteBest);
    v.MinNoteLengthNumber = NoteMinNumberOf(section.NoteMin);
    v.NoteScale = NoteScaleNumber(section.NotSize);
    return v;
}

// The values written when no layout file exists yet. Fields not set here keep the defaults of
// their types.
TSetValues BuiltInValues()
{
    TSetValues v;
    // Positional, in the order PageRecordOf uses: paper type, width, height, layout, portrait,
    // then the top, bottom, left and right margins. The sheet is A4 upright, with margins of 15,
    // 10, 20 and 10 mm.
    v.Page = {2, MmToPrintUnits(210), MmToPrintUnits(297), 1, true,
              MmToPrintUnits(15), MmToPrintUnits(10), MmToPrintUnits(20), MmToPrintUnits(10)};
    TPrintSectionFields &s = v.Section;
    s.FirstHH = MmToPrintUnits(25);
    s.NextHH = s.FoodHigh = s.SpaceTop = s.SpaceBottom = MmToPrintUnits(10);
    s.yToNextSys = 236;
    s.TitelAllign = 1;
    s.TeL1 = "[=60";
    s.TeL1QORF = true;
    s.TeL2 = "Tempo:";
    s.TeR1 = "Words and Music by";
    s.PageNumOn = true;
    s.PageString = "Seite";
    s.Fooder = "Printed by Melvado";
    // Built-in sizes are in the file's unit, so they are multiplied here and divided again by
    // TSetWriter::Font: 36 becomes 216 and is written as 36.
    for (const TFontGroup &g : FontGroups)
        s.*g.Field = {std::string(g.BuiltInName), 0, g.BuiltInSize * g.Divisor};
    s.Schlussl = s.FreeLDiv = s.NumFrame = true;
    s.BarsPLine = 4;
    s.NumTyp = 3;
    s.NotSpace = 3;
    s.NEasy = s.SwingOn = s.NEasy_Half = s.NEasy_P4B = true;
    s.LineW = 1.5;
    s.BarLW = 3.0;
    s.NeckLW = 2.0;
    s.BeamH = 10.0;
    s.PressH = 7.0;
    s.TFirstPage = s.TNextPage = true;
    s.GroupAllways = s.EndAllays = true;
    // Positional too: seven switches from Lyrics to GitCH, then the spacings yFirst, yNext, ySec,
    // yChord and yText. Reordering the fields of TStaffDefaults would silently shift these values.
    v.Staff = {true, true, false, true, true, true, false, 85, 140, 160, 45, 120};
    // File numbers, not section values: loading them gives layout 1, NoteBest 1, NoteMin 2 and a
    // note scale of 104 / 50 = 2.08.
    v.LayoutNumber = 2;
    v.NoteLengthNumber = 2;
    v.MinNoteLengthNumber = 1;
    v.NoteScale = 104;
    return v;
}

// The bracket must be the first character of the line. "[New]" is a header, while "[]" and
// anything that begins with it is an end line.
bool IsHeaderLine(std::string_view line) { return line.starts_with('[') && !line.starts_with(EndLine); }

// Drops the first and the last character, so "[New]" gives "New". The size test keeps the
// subtraction from wrapping on a lone "[".
std::string HeaderName(std::string_view line)
{
    return line.size() >= 2 ? std::string(line.substr(1, line.size() - 2)) : std::string();
}

std::string HeaderLine(std::string_view name) { return "[" + std::string(name) + "]"; }

} // namespace

// ---------------------------------------------------------------------------

TLayoutPageRecord PageRecordOf(const TScoreData &score)
{
    return {score.PT, score.PWith, score.PHeight, score.Layout, score.Portrait,
            score.TM, score.BM,    score.LM,      score.RM};
}

void SetPageRecord(TScoreData &score, const TLayoutPageRecord &page)
{
    score.PT = page.PT;
    score.PWith = page.PWith;
    score.PHeight = page.PHeight;
    score.Layout = page.Layout;
    score.Portrait = page.Portrait;
    score.TM = page.TM;
    score.BM = page.BM;
    score.LM = page.LM;
    score.RM = page.RM;
}

// Removes what would break the one-line "[name]" form: "A[1]" becomes "A1". Nothing may remain, so
// callers have to deal with an empty result.
std::string CleanLayoutSetName(std::string_view name)
{
    std::string clean;
    for (const char c : name)
        if (c != '\r' && c != '\n' && c != '[' && c != ']')
            clean += c;
    return clean;
}

TLayoutIniLines BuiltInLayoutSetLines()
{
    TLayoutIniLines lines{HeaderLine(StandardLayoutSetName)};
    WriteSetKeys(lines, BuiltInValues(), TSetForm::BuiltIn);
    return lines;
}

// Finds the sets by their end lines. For the lines "[A]", a key, "[]", "[B]", "[]" it gives Count
// 2, FirstLine 0 and 3, LastLine 2 and 4, and the names A and B. A last set without an end line
// adds a name but is not counted, so Names can be longer than Count.
TLayoutSetIndex IndexLayoutSetLines(const TLayoutIniLines &lines)
{
    TLayoutSetIndex index;
    // Line of the latest open header, or -1 when there is none. Delete and rename refuse a set
    // whose first line is -1.
    int first = -1;
    for (std::size_t i = 0; i < lines.size() && index.Count < MaxIndexedLayoutSets; ++i) {
        if (lines[i].starts_with(EndLine)) {
            index.FirstLine.push_back(first);
            index.LastLine.push_back(int(i));
            ++index.Count;
            first = -1; // a second end line closes no set of its own
        } else if (IsHeaderLine(lines[i])) {
            first = int(i);
            index.Names.push_back(HeaderName(lines[i]));
        }
    }
    return index;
}

// Lists every header in file order, without the limit of IndexLayoutSetLines and whether or not
// the set is closed.
std::vector<std::string> LayoutSetNamesOfLines(const TLayoutIniLines &lines)
{
    std::vector<std::string> names;
    for (const std::string &line : lines)
        if (IsHeaderLine(line))
            names.push_back(HeaderName(line));
    return names;
}

// Returns copies of the lines between header and end line, without these two. A number that
// matches no set gives an empty result.
TLayoutIniLines CollectLayoutSetLines(const TLayoutIniLines &lines, int setNumber)
{
    const bool standard = setNumber == StandardLayoutSet;
    const std::string_view header = standard ? StandardHeaderStart : std::string_view("[");
    // The standard set is looked for as the first set only: its header must begin a set before any
    // end line has passed. StandardLayoutSetLines keeps it at the front of the file.
    if (standard)
        setNumber = 0;
    TLayoutIniLines collected;
    bool collecting = false;
    // Number of end lines passed so far, which is the number of the set that a following header
    // opens.
    int closed = 0;
    for (const std::string &line : lines) {
        // This test must precede the one for "[", which an end line would pass as well.
        if (line.starts_with(EndLine)) {
            collecting = false;
            ++closed;
        } else if (line.starts_with('[')) {
            collecting = line.find(header) != std::string::npos && closed == setNumber;
        } else if (collecting) {
            collected.push_back(line);
        }
    }
    return collected;
}

// Puts one key line into the layout. A line that fits no rule and no font key is ignored, so blank
// lines, braces and unknown keys do no harm to the other values.
void ApplyLayoutSetLine(std::string_view line, TScoreData &score, TStaffDefaults &staff)
{
    const std::string upper = IniUpper(std::string(line));
    TApplyTarget target{score, score.PrintSection.get(), staff};
    for (const TKeyRule &rule : KeyRules) {
        std::string_view value;
        if (FindKey(upper, line, rule.Key, value)) {
            rule.Apply(value, target);
            return;
        }
    }
    // Font keys are built from FontGroups rather than listed in KeyRules. They come last, and they
    // need a section to write to.
    if (target.Section)
        ApplyFontLine(upper, line, *target.Section);
}

// Replaces set setNumber, or with asNew adds one at the end, and returns the name actually used.
// An empty result means that the new set was refused because setNumber exceeds the number of
// closed sets; lines is then unchanged.
std::string SaveLayoutSetLines(TLayoutIniLines &lines, std::string_view name, bool asNew, int setNumber,
                               const TPrintSectionData &section, const TLayoutPageRecord &page)
{
    const TLayoutSetIndex index = IndexLayoutSetLines(lines);
    std::string setName = CleanLayoutSetName(name);
    if (asNew) {
        if (index.Count < setNumber)
            return {};
        // Repeat until no set has the name: one pass misses "A1" listed
        // before "A".
        while (std::find(index.Names.begin(), index.Names.end(), setName) != index.Names.end())
            setName += "1";
    }
    // Lines before and after the place of the written set. When set 1 of three is replaced, set 0
    // goes to front, set 1 is dropped and set 2 goes to back.
    TLayoutIniLines front, back;
    int current = -1; // the set the line belongs to
    for (const std::string &line : lines) {
        if (IsHeaderLine(line)) {
            // Counts headers, whereas IndexLayoutSetLines counts end lines. The two numberings
            // agree as long as each header has its own end line.
            ++current;
            if (!asNew && current == setNumber)
                setName = HeaderName(line);
        }
        if (asNew)
            front.push_back(line);
        else if (current == setNumber)
            continue;
        else if (setNumber > 0 && current < setNumber)
            front.push_back(line);
        else
            back.push_back(line);
    }
    // Guarantees a non-empty name from here on, so that callers can take an empty result as a
    // refusal.
    if (setName.empty())
        setName = NewSetName;
    TLayoutIniLines out = std::move(front);
    out.push_back(HeaderLine(setName));
    WriteSetKeys(out, ValuesOfSection(section, page), TSetForm::Saved);
    if (!back.empty()) {
        out.insert(out.end(), back.begin(), back.end());
        out.emplace_back();
    }
    // Assigned at the very end, so the caller's lines stay whole until the new text is complete.
    lines = std::move(out);
    return setName;
}

// Removes a set together with its header and end line. An unknown number, or an end line without a
// header, gives false and changes nothing.
bool DeleteLayoutSetLines(TLayoutIniLines &lines, int setNumber)
{
    const TLayoutSetIndex index = IndexLayoutSetLines(lines);
    if (setNumber < 0 || setNumber >= index.Count || index.FirstLine[setNumber] < 0)
        return false;
    lines.erase(lines.begin() + index.FirstLine[setNumber], lines.begin() + index.LastLine[setNumber] + 1);
    return true;
}

// Replaces the header line alone; the body of the set and its position stay. Returns false, with
// nothing changed, for a number that has no header line.
bool RenameLayoutSetLines(TLayoutIniLines &lines, std::string_view name, int setNumber)
{
    const TLayoutSetIndex index = IndexLayoutSetLines(lines);
    if (setNumber < 0 || setNumber >= index.Count || index.FirstLine[setNumber] < 0)
        return false;
    std::string &header = lines[std::size_t(index.FirstLine[setNumber])];
    if (!header.starts_with('['))
        return false;
    const std::string clean = CleanLayoutSetName(name);
    // Cleaning can leave nothing, for instance of "[]". An empty name would produce exactly the
    // end line and destroy the set's bounds.
    header = HeaderLine(clean.empty() ? std::string(NewSetName) : clean);
    return true;
}

// Rebuilds the standard set from the settings and puts it in front of all other sets. The old one
// is cut out wherever it stands, its header line is reused as it was, and the remaining lines keep
// their order.
TLayoutIniLines StandardLayoutSetLines(const TLayoutIniLines &lines, TConfigFile &store)
{
    using namespace Setting;
    std::string header;
    TLayoutIniLines kept;
    bool found = false, dropping = false;
    for (const std::string &line : lines) {
        // Only the first match is replaced; later headers that begin alike are kept as ordinary
        // sets.
        if (!found && line.find(StandardHeaderStart) != std::string::npos) {
            found = dropping = true;
            header = line;
            continue;
        }
        if (dropping) {
            // The old end line is dropped along with the body, because WriteSetKeys writes one of
            // its own.
            if (line.starts_with(EndLine))
                dropping = false;
            continue;
        }
        kept.push_back(line);
    }
    TSetValues v;
    // Positional like PageRecordOf. The 0 for the layout is a filler: the written number is
    // v.LayoutNumber below.
    v.Page = {GetSetting(store, PagePaperType),
              GetSetting(store, PagePaperWidth),
              GetSetting(store, PagePaperHeight),
              0,
              GetSetting(store, PagePortrait),
              GetSetting(store, PageTopBorder),
              GetSetting(store, PageBottomBorder),
              GetSetting(store, PageLeftBorder),
              GetSetting(store, PageRightBorder)};
    TPrintSectionFields &s = v.Section;
    s.FirstHH = GetSetting(store, PageHeader);
    s.NextHH = GetSetting(store, PageNextHeader);
    s.FoodHigh = GetSetting(store, PageFooter);
    s.SpaceTop = GetSetting(store, HeaderSpaceTop);
    s.SpaceBottom = GetSetting(store, HeaderSpaceBottom);
    s.yToNextSys = GetSetting(store, PageSystemDist);
    // Clamped before narrowing to a byte, so that a setting of 256 becomes 255 instead of wrapping
    // to 0.
    s.TitelAllign = uint8_t(std::clamp(GetSetting(store, TitleAlign), 0, 255));
    s.TeL1 = GetSetting(store, HeaderLeft1);
    s.TeL1QORF = GetSetting(store, HeaderLeft1MusicFont);
    s.TeL2 = GetSetting(store, HeaderLeft2);
    s.TeL2QORF = GetSetting(store, HeaderLeft2MusicFont);
    s.TeR1 = HeaderRightText(store);
    s.TeR2 = GetSetting(store, HeaderRight2);
    s.PageNumOn = GetSetting(store, PageNumber);
    s.PageString = PageWordText(store);
    s.Fooder = FooterLineText(store);
    for (const TFontGroup &g : FontGroups) {
        const TFontBlock block = ConfigGetFontBlock(store, g.SettingId);
        // The size goes in undivided: settings hold section units, and TSetWriter::Font does the
        // division for the file.
        s.*g.Field = {block.Family, block.Style, block.Size};
    }
    s.SLFactor = GetSetting(store, LyricsLineFactor);
    s.Schlussl = GetSetting(store, FillLastLine);
    s.FreeLDiv = GetSetting(store, FreeLineDivision);
    s.BarsPLine = GetSetting(store, BarsPerLine);
    s.NumTyp = uint8_t(std::clamp(GetSetting(store, BarNumberKind), 0, 255));
    s.NumFrame = GetSetting(store, BarNumberFrame);
    s.NotSpace = uint8_t(std::clamp(GetSetting(store, NoteSpacingMode), 0, 255));
    s.NEasy = GetSetting(store, EasyNotation);
    s.NGroup = GetSetting(store, BeamGrouping);
    s.NBInBeam = GetSetting(store, RestsInBeams);
    s.NSplit3 = GetSetting(store, SplitTripletRests);
    s.NDouble = GetSetting(store, DoubleDots);
    s.SwingOn = GetSetting(store, SwingNotation);
    s.LineW = GetSetting(store, StaffLineWidth);
    s.BarLW = GetSetting(store, BarLineWidth);
    s.NeckLW = GetSetting(store, StemLineWidth);
    s.BeamH = GetSetting(store, BeamHeight);
    s.PressH = GetSetting(store, PressBarHeight);
    s.NEasy_Half = GetSetting(store, EasyHalf);
    s.NEasy_P4B = GetSetting(store, EasyDottedOnBeat);
    s.NEasy_P4O = GetSetting(store, EasyDottedOffBeat);
    s.NEasy_4M = GetSetting(store, EasyQuarterMid);
    s.NEasy_8M = GetSetting(store, EasyEighthMid);
    s.NGroup_2B = GetSetting(store, BeamGroupingTwoBeats);
    s.NBInMid = GetSetting(store, RestsInBeamMiddle);
    s.NBInStart = GetSetting(store, RestsInBeamStart);
    s.TFirstPage = GetSetting(store, StaffNamesFirstPage);
    s.TNextPage = GetSetting(store, StaffNamesNextPages);
    s.TAllways = GetSetting(store, StaffNamesEveryLine);
    s.GroupAllways = GetSetting(store, SystemGroupAlways);
    s.EndRound = GetSetting(store, SystemEndRound);
    s.EndAllays = GetSetting(store, SystemEndAlways);
    s.StartOpen = GetSetting(store, SystemStartOpen);
    // Must follow the field order of TStaffDefaults, as in BuiltInValues.
    v.Staff = {GetSetting(store, FirstStaffLyrics),        GetSetting(store, FirstStaffChords),
               GetSetting(store, FirstStaffVerses),        GetSetting(store, FirstStaffParts),
               GetSetting(store, FirstStaffPartsFromMeta), GetSetting(store, FirstStaffRepeatEndings),
               GetSetting(store, FirstStaffGuitarChords),  GetSetting(store, TrackYFirst),
               GetSetting(store, TrackYNext),              GetSetting(store, TrackYSec),
               GetSetting(store, TrackYChord),             GetSetting(store, TrackYText)};
    // The settings already hold file numbers, so these four go straight into the text without a
    // detour through the section's values.
    v.LayoutNumber = GetSetting(store, PageLineLayout);
    v.NoteLengthNumber = GetSetting(store, NoteBestValue);
    v.MinNoteLengthNumber = GetSetting(store, NoteMinValue);
    v.NoteScale = GetSetting(store, NoteScale);
    TLayoutIniLines out{header};
    WriteSetKeys(out, v, TSetForm::Standard);
    // The rebuilt set goes first, because CollectLayoutSetLines accepts the standard set only
    // before any end line.
    out.insert(out.end(), kept.begin(), kept.end());
    return out;
}

// The opposite direction of StandardLayoutSetLines: takes a layout over into the program settings,
// with the choice values and the note scale turned into file numbers.
void StoreLayoutSetToSettings(TConfigFile &store, const TLayoutPageRecord &page, const TPrintSectionData &section)
{
    using namespace Setting;
    const TPrintSectionData &s = section;
    store.SetInteger(PageTopBorder.Id, page.TM);
    store.SetInteger(PageBottomBorder.Id, page.BM);
    store.SetInteger(PageLeftBorder.Id, page.LM);
    store.SetInteger(PageRightBorder.Id, page.RM);
    store.SetBoolean(PagePortrait.Id, page.Portrait);
    store.SetInteger(PagePaperType.Id, page.PT);
    store.SetInteger(PagePaperWidth.Id, page.PWith);
    store.SetInteger(PagePaperHeight.Id, page.PHeight);
    store.SetInteger(PageLineLayout.Id, LayoutNumberOf(page.Layout));
    store.SetInteger(PageHeader.Id, s.FirstHH);
    store.SetInteger(PageNextHeader.Id, s.NextHH);
    store.SetInteger(PageFooter.Id, s.FoodHigh);
    store.SetInteger(HeaderSpaceTop.Id, s.SpaceTop);
    store.SetInteger(HeaderSpaceBottom.Id, s.SpaceBottom);
    store.SetInteger(PageSystemDist.Id, s.yToNextSys);
    store.SetInteger(TitleAlign.Id, s.TitelAllign);
    store.SetString(HeaderLeft1.Id, s.TeL1);
    store.SetBoolean(HeaderLeft1MusicFont.Id, s.TeL1QORF);
    store.SetString(HeaderLeft2.Id, s.TeL2);
    store.SetBoolean(HeaderLeft2MusicFont.Id, s.TeL2QORF);
    store.SetString(HeaderRight1.Id, s.TeR1);
    store.SetString(HeaderRight2.Id, s.TeR2);
    store.SetBoolean(PageNumber.Id, s.PageNumOn);
    store.SetString(PageWord, s.PageString);
    store.SetString(FooterText.Id, s.Fooder);
    for (const TFontGroup &g : FontGroups) {
        const TSectionFont &font = s.*g.Field;
        store.SetString(g.SettingId, font.Name);
        // Ids follow the scheme of TFontGroup::SettingId. The size is stored in section units, not
        // divided as in the file.
        store.SetInteger(g.SettingId + 1, font.Size);
        store.SetBoolean(g.SettingId + 2, (font.Style & 1) != 0);
        store.SetBoolean(g.SettingId + 3, (font.Style & 2) != 0);
        store.SetBoolean(g.SettingId + 4, (font.Style & 4) != 0);
    }
    store.SetBoolean(FillLastLine.Id, s.Schlussl);
    store.SetBoolean(FreeLineDivision.Id, s.FreeLDiv);
    store.SetInteger(BarsPerLine.Id, s.BarsPLine);
    store.SetInteger(BarNumberKind.Id, s.NumTyp);
    store.SetBoolean(BarNumberFrame.Id, s.NumFrame);
    store.SetInteger(NoteScale.Id, NoteScaleNumber(s.NotSize));
    store.SetInteger(NoteSpacingMode.Id, s.NotSpace);
    // A value without a file number leaves the earlier setting in place rather than storing a
    // meaningless 0.
    if (const int32_t n = NoteBestNumberOf(s.NoteBest); n != 0)
        store.SetInteger(NoteBestValue.Id, n);
    if (const int32_t n = NoteMinNumberOf(s.NoteMin); n != 0)
        store.SetInteger(NoteMinValue.Id, n);
    store.SetBoolean(EasyNotation.Id, s.NEasy);
    store.SetBoolean(EasyHalf.Id, s.NEasy_Half);
    store.SetBoolean(EasyDottedOnBeat.Id, s.NEasy_P4B);
    store.SetBoolean(EasyDottedOffBeat.Id, s.NEasy_P4O);
    store.SetBoolean(EasyQuarterMid.Id, s.NEasy_4M);
    store.SetBoolean(EasyEighthMid.Id, s.NEasy_8M);
    store.SetBoolean(BeamGrouping.Id, s.NGroup);
    store.SetBoolean(BeamGroupingTwoBeats.Id, s.NGroup_2B);
    store.SetBoolean(RestsInBeams.Id, s.NBInBeam);
    store.SetBoolean(RestsInBeamMiddle.Id, s.NBInMid);
    store.SetBoolean(RestsInBeamStart.Id, s.NBInStart);
    store.SetBoolean(SplitTripletRests.Id, s.NSplit3);
    store.SetBoolean(DoubleDots.Id, s.NDouble);
    store.SetBoolean(SwingNotation.Id, s.SwingOn);
    store.SetReal(StaffLineWidth.Id, s.LineW);
    store.SetReal(BarLineWidth.Id, s.BarLW);
    store.SetReal(StemLineWidth.Id, s.NeckLW);
    store.SetReal(BeamHeight.Id, s.BeamH);
    store.SetReal(PressBarHeight.Id, s.PressH);
    store.SetBoolean(StaffNamesFirstPage.Id, s.TFirstPage);
    store.SetBoolean(StaffNamesNextPages.Id, s.TNextPage);
    store.SetBoolean(StaffNamesEveryLine.Id, s.TAllways);
    const TPrintTrackObject *first = FirstPrintTrack(s);
    // Without a track there are no staff values to take over. The spacings, the system lines and
    // the staff switches then keep their earlier settings, while everything above has already been
    // stored.
    if (!first)
        return;
    const TStaffDefaults d = StaffOfTrack(*first);
    store.SetInteger(TrackYFirst.Id, d.yFirst);
    store.SetInteger(TrackYNext.Id, d.yNext);
    store.SetInteger(TrackYSec.Id, d.ySec);
    store.SetInteger(TrackYChord.Id, d.yChord);
    store.SetInteger(TrackYText.Id, d.yText);
    store.SetBoolean(SystemGroupAlways.Id, s.GroupAllways);
    store.SetBoolean(SystemEndRound.Id, s.EndRound);
    store.SetBoolean(SystemEndAlways.Id, s.EndAllays);
    store.SetBoolean(SystemStartOpen.Id, s.StartOpen);
    store.SetBoolean(FirstStaffLyrics.Id, d.Lyrics);
    store.SetBoolean(FirstStaffChords.Id, d.Chords);
    store.SetBoolean(FirstStaffVerses.Id, d.Strophen);
    store.SetBoolean(FirstStaffParts.Id, d.GlobSymb);
    store.SetBoolean(FirstStaffPartsFromMeta.Id, d.FromMeta);
    store.SetBoolean(FirstStaffRepeatEndings.Id, d.Volten);
    store.SetBoolean(FirstStaffGuitarChords.Id, d.GitCH);
}

// ---------------------------------------------------------------------------
// The file

bool EnsureLayoutIniFile(std::string &path)
{
    path = DocumentsFolder + std::string(LayoutIniFileName);
    return EnsureLayoutIniFileAt(path);
}

// True when the file exists on return. An existing file is not touched; a missing one is created
// with the built-in set as its only content.
bool EnsureLayoutIniFileAt(const std::string &path)
{
    if (FileExists(path))
        return true;
    try {
        WriteIniFileLines(path, BuiltInLayoutSetLines());
    } catch (const EFileError &) {
        return false;
    }
    return FileExists(path);
}

// Appends to names without clearing it. If the file cannot be made, the standard name is added so
// that there is still one entry to choose.
void ListLayoutSetNames(const std::string &path, std::vector<std::string> &names)
{
    if (!EnsureLayoutIniFileAt(path)) {
        names.emplace_back(StandardLayoutSetName);
        return;
    }
    const std::vector<std::string> found = LayoutSetNamesOfLines(ReadIniFileLines(path));
    names.insert(names.end(), found.begin(), found.end());
}

// Returns an empty index when the file cannot be made. The line numbers hold only until the file
// is next changed.
TLayoutSetIndex IndexLayoutSets(const std::string &path)
{
    if (!EnsureLayoutIniFileAt(path))
        return {};
    return IndexLayoutSetLines(ReadIniFileLines(path));
}

// Values whose key is missing in the set stay as the caller passed them, so score and staff should
// carry sensible defaults beforehand. An unknown set number or a file that cannot be made changes
// nothing.
void LoadLayoutSet(const std::string &path, int setNumber, TScoreData &score, TStaffDefaults &staff)
{
    if (!EnsureLayoutIniFileAt(path))
        return;
    for (const std::string &line : CollectLayoutSetLines(ReadIniFileLines(path), setNumber))
        ApplyLayoutSetLine(line, score, staff);
}

// Returns the name under which the set was stored, or an empty string when the file could not be
// made or the new set was refused. In both cases the sets in the file stay as they were.
std::string SaveLayoutSet(const std::string &path, std::string_view name, bool asNew, int setNumber,
                          const TPrintSectionData &section, const TLayoutPageRecord &page, TConfigFile *store)
{
    if (!EnsureLayoutIniFileAt(path))
        return {};
    TLayoutIniLines lines = ReadIniFileLines(path);
    const std::string saved = SaveLayoutSetLines(lines, name, asNew, setNumber, section, page);
    if (saved.empty())
        return {};
    // Not guarded by a try, so a write error reaches the caller; the settings below are then not
    // changed either.
    WriteIniFileLines(path, lines);
    // Replacing the standard set also updates the settings, because WriteStandardLayoutSet builds
    // that set from them and would otherwise bring back the old values. Store may be null, which
    // skips this step.
    if (!asNew && saved == StandardLayoutSetName && store)
        StoreLayoutSetToSettings(*store, page, section);
    return saved;
}

void WriteStandardLayoutSet(const std::string &path, TConfigFile &store)
{
    if (!EnsureLayoutIniFileAt(path))
        return;
    WriteIniFileLines(path, StandardLayoutSetLines(ReadIniFileLines(path), store));
}

void DeleteLayoutSet(const std::string &path, int setNumber)
{
    if (!EnsureLayoutIniFileAt(path))
        return;
    TLayoutIniLines lines = ReadIniFileLines(path);
    // The file is rewritten only if a set was really removed; RenameLayoutSet works the same way.
    if (DeleteLayoutSetLines(lines, setNumber))
        WriteIniFileLines(path, lines);
}

void RenameLayoutSet(const std::string &path, std::string_view name, int setNumber)
{
    if (!EnsureLayoutIniFileAt(path))
        return;
    TLayoutIniLines lines = ReadIniFileLines(path);
    if (RenameLayoutSetLines(lines, name, setNumber))
        WriteIniFileLines(path, lines);
}
