/*
 * Holds a style pattern's notes, controllers and code bytes, builds its display name from the
 * codes, and reads and writes it as a stream record. SetKind is the route by which codes and name
 * change together; reading and copying set the name directly, so a stored name survives even if it
 * differs from the built one. Tonal names use the shared chord-rhythm texts, so
 * LoadChordRhythmTexts must run before such names are built. CreateFromReader and WriteToStream
 * must keep the same field order.
 */
#include "styles/TPattern.h"

#include "base/FileFields.h"
#include "base/LanguageTexts.h"

namespace {

constexpr int32_t FirstChordRhythmText = 9880;
constexpr uint8_t SlashChordUse = 5;

const char *const DrumRangePrefixes[] = {"Intro-", "first-", "rep.-"};
const char *const DrumUseTexts[] = {"1,2,3--",  "1,3,5--",  "2,4,6--", "4,8,12-", "5,9,13-", "pPart--",
                                    "tPart---", "1inPart-", "fiC-",    "liC-",    "pFine--", "tFine---"};
const char *const TonalApplicationTexts[] = {"1,2-", "1,3-", "2,4-", "4,8-", "5,9-"};

// The priority right-aligned in two characters.
std::string PriorityText(uint8_t priority)
{
    std::string text = std::to_string(priority);
    // Pads a single digit, so priority 7 gives " 7" and names keep their length up to 99.
    return text.size() < 2 ? " " + text : text;
}

std::string TonalApplicationText(uint8_t rangeCode, int index)
{
    // Indexes 0 to 4 mean the same in the three groups and come from the table. Higher ones depend
    // on the full code, since some exist in certain groups alone: code 27 has a text, code 7 has
    // none and gives an empty string.
    if (index < int(std::size(TonalApplicationTexts)))
        return TonalApplicationTexts[index];
    switch (rangeCode) {
    case 5:
    case 25:
    case 45: return "A/B";
    case 6:
    case 26:
    case 46: return "tP-";
    case 27:
    case 47: return "liC-";
    case 28: return "pF-";
    case 29: return "tF-";
    default: return {};
    }
}

uint8_t TonalGroup(uint8_t rangeCode)
{
    // Tests the highest group first, because a code of 40 or more also passes the test for 20.
    // Codes 0 to 19 fall to the intro group, and codes far above 40 stay in the repeat group.
    return rangeCode >= TonalGroupRepeat  ? TonalGroupRepeat
           : rangeCode >= TonalGroupFirst ? TonalGroupFirst
                                          : TonalGroupIntro;
}

std::string TonalRangeText(uint8_t group)
{
    return group == TonalGroupRepeat ? "Re-" : group == TonalGroupFirst ? "FL-" : "In-";
}

// Class-version slot of the pattern record: from 2 on with controllers.
constexpr TClassSlot PatternSlot = TClassSlot(1);

} // namespace

std::array<std::string, 5> &ChordRhythmTexts()
{
    // Built on the first call, so it can be used whatever the order in which other static objects
    // are set up.
    static std::array<std::string, 5> texts;
    return texts;
}

void LoadChordRhythmTexts()
{
    // Text 9880 goes to entry 0 and 9884 to entry 4. Names built earlier are not renewed.
    for (std::size_t i = 0; i < ChordRhythmTexts().size(); ++i)
        ChordRhythmTexts()[i] = GetLangText(FirstChordRhythmText + int32_t(i), "");
}

std::string PatternName(uint8_t family, uint8_t rangeCode, uint8_t useCode, uint8_t priority)
{
    std::string name;
    if (family == PatternFamilyDrum) {
        // The table sizes guard the indexes, so an unknown code from a stream adds nothing to the
        // name. Range 1, use 0 and priority 10 give "first-1,2,3--10".
        if (rangeCode < std::size(DrumRangePrefixes))
            name = DrumRangePrefixes[rangeCode];
        if (useCode < std::size(DrumUseTexts))
            name += DrumUseTexts[useCode];
    } else {
        // The application index is the code within its group.
        const uint8_t group = TonalGroup(rangeCode);
        // Range code 42, use code 5 and priority 7: the group is 40 and the index 2, so the name
        // becomes "Re-2,4-1,3L- 7". The group never exceeds the code, so the index cannot be
        // negative.
        name = TonalRangeText(group) + TonalApplicationText(rangeCode, rangeCode - group);
        if (useCode < ChordRhythmTexts().size())
            name += ChordRhythmTexts()[useCode];
        else if (useCode == SlashChordUse)
            name += "1,3L-";
    }
    return name + PriorityText(priority);
}

TPattern::TPattern(uint8_t family, uint8_t rangeCode, uint8_t useCode, uint8_t reserved, uint8_t priority)
    : Notes(std::make_unique<TNoteCounterColl>()), Controllers(std::make_unique<TCtrlCounterColl>())
{
    SetKind(family, rangeCode, useCode, reserved, priority);
}

std::unique_ptr<TPattern> TPattern::CreateCopy(const TPattern &pattern)
{
    auto copy = std::make_unique<TPattern>(pattern.Family, pattern.RangeCode, pattern.UseCode, pattern.Reserved1,
                                           pattern.Priority);
    // The constructor has just built a name from the codes; the source's own name replaces it, as
    // the two may differ.
    copy->Name = pattern.Name;
    copy->Reserved2 = pattern.Reserved2;
    copy->Notes = TNoteCounterColl::CreateCopy(*pattern.Notes);
    copy->Controllers = TCtrlCounterColl::CreateCopy(*pattern.Controllers);
    return copy;
}

void TPattern::SetKind(uint8_t family, uint8_t rangeCode, uint8_t useCode, uint8_t reserved, uint8_t priority)
{
    Family = family;
    RangeCode = rangeCode;
    UseCode = useCode;
    Reserved1 = reserved;
    Priority = priority;
    Name = PatternName(family, rangeCode, useCode, priority);
}

std::unique_ptr<TPattern> TPattern::CreateFromReader(TReader &reader)
{
    // The codes here are placeholders, overwritten below. The constructor also creates empty
    // collections, so Controllers is not null when an older record brings none.
    auto pattern = std::make_unique<TPattern>(PatternFamilyTonal, 0, 0, 0, DefaultPatternPriority);
    reader.ReadWord(); // tag, not tested
    pattern->Notes = TNoteCounterColl::CreateFromReader(reader);
    if (reader.Format().Slot(PatternSlot) > 1)
        pattern->Controllers = TCtrlCounterColl::CreateFromReader(reader);
    pattern->Name = ReadStringFieldFixed(reader, StyleNameFieldSize);
    // Family values above 2 are read as tonal; 0 passes unchanged, and PatternName treats it as
    // tonal too.
    pattern->Family = std::min(reader.ReadByte(), PatternFamilyTonal);
    pattern->RangeCode = reader.ReadByte();
    pattern->UseCode = reader.ReadByte();
    pattern->Reserved1 = reader.ReadByte();
    pattern->Priority = reader.ReadByte();
    pattern->Reserved2 = reader.ReadByte();
    return pattern;
}

void TPattern::WriteToStream(TWriter &writer) const
{
    writer.WriteWord(PatternTag);
    Notes->WriteToStream(writer);
    // Written without a condition, so the file's class-version slot 1 must be above 1, or
    // CreateFromReader would take the controllers for the name.
    Controllers->WriteToStream(writer);
    WriteStringFieldFixed(writer, Name, StyleNameFieldSize);
    writer.WriteByte(Family);
    writer.WriteByte(RangeCode);
    writer.WriteByte(UseCode);
    writer.WriteByte(Reserved1);
    writer.WriteByte(Priority);
    writer.WriteByte(Reserved2);
}
