/*
 * Answers lookups for metres, key signatures, transpositions and step offsets from small fixed
 * tables, and holds the state of a staff beginning. The two grouping functions share one table
 * that is searched by metre numerator. TBarHeader takes its geometry and flags first, because
 * storing the content hands the whole object to the installed painter at once. V and H divide
 * distances by the two scales chosen with the geometry.
 */
#include "song/NotationTables.h"

#include "base/CheckedMath.h"
#include "base/LanguageTexts.h"
#include "base/QorErrors.h"

#include <cstdlib>

namespace {

struct TGroupingSet {
    int Numerator;
    std::vector<const char *> Texts;
};

const std::vector<TGroupingSet> &Groupings()
{
    // The order of the texts matters: a grouping index is the position in this row, so inserting
    // or moving a text changes what an index means. The table is built once and lives until the
    // program ends, which keeps the pointers from GroupingsOf valid.
    static const std::vector<TGroupingSet> sets = {
        {5, {"3-2", "2-3"}},
        {6, {"3-3", "2-2-2"}},
        {7, {"3-3-1", "3-1-3", "1-3-3", "2-2-2-1", "2-2-3", "3-2-2"}},
        {9, {"3-3-3", "4-4-1", "4-3-2"}},
        {10, {"4-4-2", "3-3-3-1"}},
        {11, {"3-3-3-2", "4-4-3"}},
    };
    return sets;
}

const TGroupingSet *GroupingsOf(int numerator)
{
    for (const auto &set : Groupings())
        if (set.Numerator == numerator)
            return &set;
    return nullptr;
}

} // namespace

std::string GetMeterGroupingText(int numerator, int groupingIndex)
{
    const TGroupingSet *set = GroupingsOf(numerator);
    // The test for a negative index comes before the cast, which would turn it into a huge
    // unsigned number. Numerator 7 with index 3 gives "2-2-2-1"; numerator 9 with index 3 gives an
    // empty text, as that row has three entries.
    if (!set || groupingIndex < 0 || std::size_t(groupingIndex) >= set->Texts.size())
        return {};
    return set->Texts[std::size_t(groupingIndex)];
}

bool FillMeterGroupingList(std::vector<std::string> &list, int meterIndex)
{
    list.clear();
    switch (meterIndex) {
    // The indices let through here must have a numerator with a row in Groupings, because the set
    // found below is used without a null test. Change this list and that table together.
    case 7: case 17: case 8: case 18: case 9: case 19:
    case 11: case 21: case 12: case 22: case 13: case 23:
        break;
    default:
        return false;
    }
    const TGroupingSet *set = GroupingsOf(MeterList[meterIndex].Numerator);
    for (const char *t : set->Texts)
        list.emplace_back(t);
    return true;
}

int KeySignatureWidth(uint8_t key)
{
    int k = key;
    // Keys 17 to 31 share the widths of 1 to 15, and 16 becomes 0 and has no width. The three
    // special widths below are reached by keys 32 to 34: key 33 becomes 17 and gives 209.
    if (k >= 16)
        k -= 16;
    switch (k) {
    case 16: return 234;
    case 17: return 209;
    case 18: return 259;
    default: break;
    }
    if (k < 1 || k > 15)
        return 0;
    // Indexed by the number of accidentals, which must stay within 0 to 7.
    static const int widths[8] = {0, 30, 55, 80, 105, 134, 159, 184};
    return widths[KeyAccidentalCount(k)];
}

uint8_t ConvertOldKeyIndex(uint8_t oldKey)
{
    // Old keys 1 to 12 move up by one to 2 to 13; anything else becomes 0.
    return (oldKey >= 1 && oldKey <= 12) ? uint8_t(oldKey + 1) : 0;
}

int OffsetForStepCount(int steps)
{
    const long n = std::labs(long(steps));
    // The size depends on the distance alone. Distances 0 to 3 and those above 24 fall through to
    // the final 10.
    int offset;
    if (n == 4) offset = 20;
    else if (n == 5 || n == 6) offset = 30;
    else if (n == 7 || n == 8) offset = 40;
    else if (n == 9 || n == 10) offset = 50;
    else if (n == 11) offset = 60;
    else if (n == 12) offset = 70;
    else if (n >= 13 && n <= 15) offset = 80;
    else if (n == 16) offset = 90;
    else if (n == 17 || n == 18) offset = 100;
    else if (n == 19 || n == 20) offset = 110;
    else if (n == 21 || n == 22) offset = 120;
    else if (n == 23 || n == 24) offset = 130;
    else offset = 10;
    // Positive steps give a negative offset: 7 steps give -40, while -12 steps give 70. Zero
    // counts with the negative side and gives 10.
    return steps >= 1 ? -offset : offset;
}

// Appends to the list without emptying it, unlike FillMeterGroupingList, so a caller that refills
// a list must clear it first.
void FillTransposeInstrumentList(std::vector<std::string> &list, const TTextLookup &lookup)
{
    // Entries below 0 name a language text by its number.
    struct TEntry {
        // Null when the text is to be fetched by Number; otherwise Number is not used.
        const char *Text;
        int Number;
    };
    // The position alone carries the transposition, so the order must not change and no entry may
    // be left out: index 20 is "+4  Ab", since 24 - 20 = 4.
    static const TEntry entries[TransposeInstrumentCount] = {
        {"+24 C", 0},  {"+23 Db", 0}, {"+22 D", 0},  {nullptr, 9068}, {"+20 E", 0},
        {nullptr, 9067}, {"+18 Gb", 0}, {nullptr, 9066}, {"+16 Ab", 0}, {nullptr, 9065},
        {nullptr, 9064}, {nullptr, 9063}, {nullptr, 9062}, {"+11 Db", 0}, {"+10 D", 0},
        {nullptr, 9061}, {"+8  E", 0},  {nullptr, 9060}, {"+6  Gb", 0}, {nullptr, 9059},
        {"+4  Ab", 0}, {nullptr, 9058}, {nullptr, 9057}, {"+1  ", 0},   {nullptr, 9056},
        {"-1  Db", 0}, {nullptr, 9055}, {nullptr, 9054}, {"-4  E", 0},  {"-5  F", 0},
        {"-6  Gb", 0}, {"-7  G", 0},  {"-8  Ab", 0}, {"-9  A", 0},  {"-10 Bb", 0},
        {nullptr, 9051}, {nullptr, 9053}, {"-13 Db", 0}, {"-14 D", 0}, {"-15 Eb", 0},
        {"-16 E", 0},  {"-17 F", 0},  {"-18 Gb", 0}, {"-19 G", 0},  {"-20 Ab", 0},
        {"-21 A", 0},  {"-22 Bb", 0}, {nullptr, 9050}, {"-24 C", 0},
    };
    for (const TEntry &e : entries) {
        if (e.Text)
            list.emplace_back(e.Text);
        else
            list.push_back(lookup ? lookup(e.Number, ".E.") : GetLangText(e.Number, ".E."));
    }
}

// --- TBarHeader ------------------------------------------------------------

TBarHeader::TPainter TBarHeader::Painter = nullptr;

namespace {
// Gives the divisor used by V and H, so a larger value makes a smaller drawing. Kinds other than 2
// and 3 get 1.5, and no kind gives zero.
double ScaleOfKind(int kind)
{
    switch (kind) {
    case 2: return 1.0;
    case 3: return 2.0;
    default: return 1.5;
    }
}
} // namespace

void TBarHeader::SetGeometry(TQOR_Canvas *canvas, int left, int top, int bottom, int xScaleKind,
                             int scaleKind)
{
    FCanvas = canvas;
    FLeft = left;
    FTop = top;
    FBottom = bottom;
    FXScale = ScaleOfKind(xScaleKind);
    FScale = ScaleOfKind(scaleKind);
}

void TBarHeader::SetFlags(bool showBarLine, bool flushLeft, bool barLineToTop, bool barLineToBottom,
                          bool bracketToTop, bool bracketToBottom)
{
    FShowBarLine = showBarLine;
    FFlushLeft = flushLeft;
    FBarLineToTop = barLineToTop;
    FBarLineToBottom = barLineToBottom;
    FBracketToTop = bracketToTop;
    FBracketToBottom = bracketToBottom;
}

void TBarHeader::SetContent(uint8_t key, int clefKind, int staffLines, int metreIndex,
                            bool showKeyName, bool showMetre, int allaBreve)
{
    // Looked up before any field is stored, so an index that raises an error leaves the object as
    // it was and paints nothing.
    const TMeterEntry meter = MeterFromComboIndex(metreIndex);
    FKey = key;
    FClefKind = clefKind;
    FStaffLines = staffLines;
    FMetreIndex = metreIndex;
    FTaktartHi = meter.Numerator;
    FTaktartLo = meter.Denominator;
    FShowKeyName = showKeyName;
    FShowMetre = showMetre;
    FAllaBreve = allaBreve;
    Paint();
}

void TBarHeader::Paint()
{
    if (FCanvas && Painter)
        Painter(*this);
}

int TBarHeader::V(double n) const
{
    // With a scale of 2.0, a distance of 5 becomes 2.5 and rounds to 2, while 7 becomes 3.5 and
    // rounds to 4.
    return RoundHalfEven(n / FScale);
}

int TBarHeader::H(double n) const
{
    return RoundHalfEven(n / FXScale);
}
