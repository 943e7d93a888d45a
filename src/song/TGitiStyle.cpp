/*
 * Reads strum patterns from ini lines into styles, patterns and strokes. ReadGuitarStyles opens a
 * style at each header and passes it the lines that contain an equals sign; AddPatternLine cuts
 * out the quoted text, and Parse walks through that character by character. Letters collect flags
 * on a pending stroke until a note-value digit completes it, so letters after the last digit
 * produce no stroke.
 */
#include "song/TGitiStyle.h"

#include "base/FileIO.h"
#include "base/ProgramFolders.h"
#include "base/ShippedFiles.h"
#include "base/IniFileLines.h"

namespace {

// Indexed by the codes from DigitCode, so the order is fixed although it is not sorted. The digit
// 2 has code 2 and length 24, and "2." has code 1 and length 36.
const int CodeLengths[11] = {48, 36, 24, 16, 18, 12, 8, 9, 6, 4, 3};

// The result depends on letter order, because some letters merge with a direction set earlier.
// "DG" ends as pickDG, but "GD" ends as pickDown, since a G without a direction before it does
// nothing.
void ApplyLetter(uint16_t &f, char c)
{
    switch (c) {
    case 'P': f |= pickP; break;
    case 'I': f |= pickI; break;
    case 'M': f |= pickM; break;
    case 'A': f |= pickA; break;
    case 'L': f |= pickL; break;
    case 'U': f |= pickUp; break;
    case 'D':
        // A D after a D gives pickDD and after a U gives pickUD; in both cases the plain direction
        // bit is removed.
        if (f & pickDown) {
            f = uint16_t((f & ~pickDown) | pickDD);
        } else if (f & pickUp) {
            f = uint16_t((f & ~pickUp) | pickUD);
        } else {
            f |= pickDown;
        }
        break;
    case 'G':
        if (f & pickUp)
            f = uint16_t((f & ~pickUp) | pickUG);
        if (f & pickDown)
            f = uint16_t((f & ~pickDown) | pickDG);
        break;
    case 'H':
        // The first H joins a direction that precedes it and otherwise sets pickH. Once pickH is
        // set, a further H can still join a direction, so "HDH" gives pickH together with pickDH.
        if (f & pickH) {
            if (f & pickUp)
                f = uint16_t((f & ~pickUp) | pickUH);
            if (f & pickDown)
                f = uint16_t((f & ~pickDown) | pickDH);
        } else if (f & pickUp) {
            f = uint16_t((f & ~pickUp) | pickUH);
        } else if (f & pickDown) {
            f = uint16_t((f & ~pickDown) | pickDH);
        } else {
            f |= pickH;
        }
        break;
    default: break;
    }
}

// Code of a note-value digit; dotted is set when "." follows and a dotted
// value exists.  -1 for characters that are no note value.
int DigitCode(char c, bool dotted)
{
    switch (c) {
    case '1': return 0;
    case '2': return dotted ? 1 : 2;
    case '3': return 3;
    case '4': return dotted ? 4 : 5;
    case '5': return 6;
    case '6': return 10;
    case '8': return dotted ? 7 : 8;
    case '9': return 9;
    default: return -1;
    }
}

bool HasDottedValue(char c) { return c == '2' || c == '4' || c == '8'; }

} // namespace

// The bound keeps the index inside the table; a code above 10 counts as length 0.
int PickCodeLength(uint8_t code) { return code < 11 ? CodeLengths[code] : 0; }

// Strokes and TotalLength are added to, not reset, so each object should be parsed once, as
// AddPatternLine does. For example, "D2.V90 U4" gives a down stroke of length 36 at velocity 90
// and an up stroke of length 12 at velocity 100, 48 in total.
void TPatternObject::Parse(const std::string &text)
{
    if (text.empty())
        return;
    const std::string t = IniUpper(text);
    std::unique_ptr<TPick> current;
    std::size_t i = 0;
    while (i < t.size()) {
        if (!current)
            current = std::make_unique<TPick>();
        const char c = t[i];
        if (c == '+') {
            // A plus sign ties the pattern only as the very first character; elsewhere it is
            // skipped.
            if (i == 0)
                Tied = true;
            ++i;
            continue;
        }
        if (DigitCode(c, false) >= 0) {
            bool dotted = false;
            // A dot after any other digit is not consumed here; ApplyLetter later ignores it.
            if (HasDottedValue(c) && i + 1 < t.size() && t[i + 1] == '.') {
                dotted = true;
                ++i;
            }
            current->NoteValue = uint8_t(DigitCode(c, dotted));
            ++i;
            int velocity = 0;
            if (i < t.size() && t[i] == 'V' && i + 1 < t.size()) {
                ++i;
                while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
                    // Adding stops once the value exceeds 127, so a long number cannot overflow.
                    // The remaining digits are still consumed, as they would otherwise be read as
                    // note values.
                    if (velocity <= 127)
                        velocity = velocity * 10 + (t[i] - '0');
                    ++i;
                }
            }
            // A missing velocity and "V0" both end as 100.
            if (velocity == 0)
                velocity = 100;
            if (velocity > 127)
                velocity = 127;
            current->Velocity = uint8_t(velocity);
            TotalLength += PickCodeLength(current->NoteValue);
            Strokes.Add(std::move(current));
            continue;
        }
        ApplyLetter(current->Flags, c);
        ++i;
    }
}

void TGitiStyle::AddPatternLine(const std::string &line)
{
    const std::size_t eq = line.find('=');
    std::string name = eq == std::string::npos ? std::string() : line.substr(0, eq);
    std::string text = line;
    const std::size_t q1 = line.find('"');
    if (q1 != std::string::npos) {
        // Without a closing quote, the pattern runs to the end of the line.
        const std::size_t q2 = line.find('"', q1 + 1);
        text = line.substr(q1 + 1, q2 == std::string::npos ? std::string::npos : q2 - q1 - 1);
    }
    auto pattern = std::make_unique<TPatternObject>(name);
    pattern->Parse(text);
    Patterns.Add(std::move(pattern));
}

std::unique_ptr<TGitiStyleList> ReadGuitarStyles(const std::vector<std::string> &lines)
{
    auto list = std::make_unique<TGitiStyleList>();
    TGitiStyle *current = nullptr;
    for (const std::string &line : lines) {
        if (!line.empty() && line[0] == '[') {
            const std::string name = line.size() > 1 ? line.substr(1, line.size() - 2) : std::string();
            current = list->AddNew<TGitiStyle>(name);
        } else if (line.find('=') != std::string::npos) {
            // Pattern lines ahead of the first header have no style to go to and are dropped.
            if (current)
                current->AddPatternLine(line);
        }
    }
    return list;
}

void LoadGuitarStylesFile(const std::string &documentsFolder, std::unique_ptr<TGitiStyleList> &list)
{
    // A file that cannot be read leaves an empty list behind the error.
    list = std::make_unique<TGitiStyleList>();
    const std::string path = documentsFolder + GuitarStylesFileName;
    if (FileExists(path))
        list = ReadGuitarStyles(ReadIniFileLines(path));
}

void LoadGuitarStylesFile(std::unique_ptr<TGitiStyleList> &list)
{
    // Copying comes first so that the load below finds the new file. With an empty DocumentsFolder
    // nothing is copied, and the bare file name is looked up in the current directory.
    if (!DocumentsFolder.empty())
        SeedFromShippedFile(DocumentsFolder + GuitarStylesFileName, GuitarStylesFileName);
    LoadGuitarStylesFile(DocumentsFolder, list);
}
