/*
 * Converts the members of a device family to text lines and back. Member text goes line by line
 * through ReadMemberLine, which cuts off one field at a time and checks it; ImportMembersText then
 * swaps the finished set in. Message text is read with at most one open message, which collects
 * lines until its closing key and is completed by FinishMessage. Errors travel as
 * ETextImportError: the member readers let it reach the caller, while ReadSysexText catches it and
 * turns it into StopLine and Problem.
 */
#include "devices/DeviceTextExchange.h"

#include "base/TextHelpers.h"

#include <array>
#include <charconv>
#include <limits>

namespace {

constexpr int MaxBankByte = 255;
constexpr int MaxSysexFlags = 65535;
constexpr int BankByteMask = 127;
constexpr int DeviceTextExchangeBankMsbFactor = 128;

// Fields before the last end at a comma, the last one at the semicolon.
constexpr int MemberFieldCount = 6;

// Removes spaces only, so a tab stays in the field and is later refused as not a number. For " 12
// " first is 1 and last is 2, which gives a length of 2.
std::string Trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

// An empty field reads as 0; anything but an optional sign and decimal
// digits is refused.
int ReadMemberField(std::string_view field, std::size_t lineNumber)
{
    std::string text = Trimmed(field);
    if (text.empty())
        return 0;
    // std::from_chars takes a minus sign but no plus sign, so the plus is removed first.
    if (text.front() == '+')
        text.erase(0, 1);
    int value = 0;
    const char *end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // ec reports a missing number or one too large for int; ptr short of the end reports text
    // after the digits, as in "12x".
    if (ec != std::errc() || ptr != end)
        throw ETextImportError(lineNumber, "\"" + std::string(field) + "\" is not a number");
    return value;
}

// The text up to the delimiter, which is removed with it; a missing
// delimiter leaves the rest for the next field and gives an empty field.
std::string NextField(std::string &rest, char delimiter)
{
    const auto p = rest.find(delimiter);
    if (p == std::string::npos)
        return {};
    std::string field = rest.substr(0, p);
    rest.erase(0, p + 1);
    return field;
}

// Values from 128 to 255 pass here, but ReadMemberLine keeps only their low seven bits: 129 counts
// as 1.
int ReadBankByte(std::string_view field, std::size_t lineNumber)
{
    const int value = ReadMemberField(field, lineNumber);
    if (value < 0 || value > MaxBankByte)
        throw ETextImportError(lineNumber, "bank byte " + std::to_string(value) + " is outside 0 to 255");
    return value;
}

// The "// " header line that ExportMembersText writes is passed over here, so an exported file can
// be read back.
bool IsSkippedMemberLine(std::string_view line)
{
    return line.empty() || line.front() == ' ' || line.front() == '/';
}

std::unique_ptr<TInstrument> ReadMemberLine(const std::string &line, uint8_t kind, std::size_t lineNumber)
{
    // The first '=' ends the name. A line without one gives an unnamed member, and the whole line
    // is read as fields.
    const auto eq = line.find('=');
    std::string name = eq == std::string::npos ? std::string() : line.substr(0, eq);
    std::string rest = eq == std::string::npos ? line : line.substr(eq + 1);
    std::array<int, MemberFieldCount> fields{};
    for (int i = 0; i < MemberFieldCount; ++i) {
        const char delimiter = i + 1 < MemberFieldCount ? ',' : ';';
        const std::string field = NextField(rest, delimiter);
        // Fields 2 and 3 are the two bank bytes and have a range check. The fields that are not
        // stored must still be numbers, or the line is refused.
        fields[i] = (i == 2 || i == 3) ? ReadBankByte(field, lineNumber) : ReadMemberField(field, lineNumber);
    }
    // Joins two 7-bit halves into one bank number: "1,2" gives 1 * 128 + 2 = 130, and the highest
    // result is 16383.
    const auto bank =
        uint16_t((fields[2] & BankByteMask) * DeviceTextExchangeBankMsbFactor + (fields[3] & BankByteMask));
    auto member = std::make_unique<TInstrument>(std::move(name), uint8_t(fields[0] & 0xFF), 0, bank, 0);
    if (kind == fkDrumSet)
        member->KeyNr = uint8_t(fields[1] & 0xFF);
    else
        member->Vol = int8_t(uint8_t(fields[4] & 0xFF));
    return member;
}


// The text after the key's position plus skip characters; the message file
// puts its keys at the start of their lines.
std::string TextAfter(const std::string &line, std::size_t keyPos, std::size_t skip)
{
    return keyPos + skip < line.size() ? line.substr(keyPos + skip) : std::string();
}

// std::stoi reports text without a number and a number too large for int with different
// exceptions. Both become an ETextImportError, the only type ReadSysexText catches to keep the
// messages already complete.
uint16_t ReadSysexFlags(const std::string &text, std::size_t lineNumber)
{
    int32_t value = 0;
    try {
        value = std::stoi(DecimalTextToIntText(text));
    } catch (const std::exception &) {
        throw ETextImportError(lineNumber, "the flags \"" + text + "\" are not a number from 0 to 65535");
    }
    if (value < 0 || value > MaxSysexFlags)
        throw ETextImportError(lineNumber, "the flags " + std::to_string(value) + " are outside 0 to 65535");
    return uint16_t(value);
}

// The length test comes first: it keeps line[4] within the line, and the substr(2) in ReadByteLine
// too.
bool IsByteLine(const std::string &line)
{
    return line.size() > 9 && line[4] == ';';
}

std::unique_ptr<TExtendetInfo> ReadByteLine(const std::string &line, std::size_t lineNumber)
{
    // The first two characters are indentation. After them come the value, the constant mark, the
    // range and the name, each ended by a semicolon, as in "  F0;1;+;Start".
    std::string rest = line.substr(2);
    const std::string valueText = SplitAtText(rest, ";");
    const std::string constant = SplitAtText(rest, ";");
    const std::string range = SplitAtText(rest, ";");
    std::string name = SplitAtText(rest, ";");
    if (valueText.size() != 2 || HexDigitValue(valueText[0]) < 0 || HexDigitValue(valueText[1]) < 0)
        throw ETextImportError(lineNumber, "the byte value \"" + valueText + "\" is not hexadecimal");
    constexpr uint8_t RangeUnsigned = 1;
    constexpr uint8_t RangeSigned = 5;
    // Only a range of exactly "+" counts as unsigned; any other text, an empty one included, gets
    // the signed code.
    return std::make_unique<TExtendetInfo>(std::move(name), range == "+" ? RangeUnsigned : RangeSigned,
                                           constant == "1", valueText);
}

// The data line and the byte lines describe the same bytes; the byte lines
// win, as they do in the binary library, and a message typed with only a
// data line gets its bytes from it.
void FinishMessage(TSysex &message)
{
    if (message.Infos.Count() == 0)
        message.SplitDataText(message.SysexData);
    else
        message.RebuildDataText();
}

} // namespace

ETextImportError::ETextImportError(std::size_t lineNumber, const std::string &reason)
    : EConvertError("Line " + std::to_string(lineNumber) + ": " + reason)
    , LineNumber(lineNumber)
{
}

// Writes all six fields whatever the family kind; the reader later picks those that apply. Bank
// 130 is written as "1,2", which ReadMemberLine joins to 130 again.
TLines ExportMembersText(const TInstrFamily &family)
{
    TLines lines{"// " + family.FamName};
    for (int i = 0; i < family.Count(); ++i) {
        const TInstrument *m = family.Instrument(i);
        if (!m)
            continue;
        lines.push_back(m->Name + "=" + std::to_string(m->PatchNr) + "," + std::to_string(m->KeyNr) + ","
                        + std::to_string(m->BankNr >> 7) + "," + std::to_string(m->BankNr & BankByteMask) + ","
                        + std::to_string(m->Vol) + "," + std::to_string(m->Flag) + ";");
    }
    return lines;
}

std::vector<std::unique_ptr<TInstrument>> ReadMembersText(const TLines &lines, uint8_t kind)
{
    std::vector<std::unique_ptr<TInstrument>> members;
    // Skipped lines count too, so i + 1 is the line number the user sees in an editor.
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (!IsSkippedMemberLine(lines[i]))
            members.push_back(ReadMemberLine(lines[i], kind, i + 1));
    return members;
}

void ImportMembersText(TInstrFamily &family, const TLines &lines)
{
    // The reading has to finish before FreeItems: an error thrown here leaves the old members in
    // place.
    auto members = ReadMembersText(lines, family.FamType);
    family.Members.FreeItems();
    for (auto &m : members)
        family.Members.Add(std::move(m));
}

TLines ExportSysexText(const TInstrFamily &sysexFamily)
{
    TLines lines;
    for (int i = 0; i < sysexFamily.Count(); ++i)
        if (const TSysex *s = sysexFamily.Sysex(i))
            s->WriteExportBlock(lines);
    return lines;
}

namespace {

std::string MessageCount(std::size_t n) { return n == 1 ? "1 message" : std::to_string(n) + " messages"; }

// The reading stops at the error's line; the messages completed before it
// are kept.
void StopAt(TSysexTextRead &read, const ETextImportError &error)
{
    // The count goes into the sentence for the user, so the messages must still be in the list
    // when this runs.
    const std::size_t kept = read.Messages.size();
    read.StopLine = error.LineNumber;
    read.Problem = std::string(error.what()) + "; reading stopped there and the " + MessageCount(kept) +
                   " complete before it " + (kept == 1 ? "was" : "were") + " imported.";
}

} // namespace

TSysexTextRead ReadSysexText(const TLines &lines)
{
    static constexpr std::string_view OpenKey = "<Sysex";
    TSysexTextRead read;
    std::unique_ptr<TSysex> open;
    std::size_t openLine = 0;
    // An empty open pointer means the reader is between messages, where lines other than an
    // opening one are ignored.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string &line = lines[i];
        const std::size_t lineNumber = i + 1;
        try {
            // The closing key does not match this search, because its slash stands between '<' and
            // "Sysex".
            if (const auto p = line.find(OpenKey); p != std::string::npos) {
                if (open)
                    throw ETextImportError(lineNumber, "a message opens before \"" + open->SysexName + "\" (line " +
                                                           std::to_string(openLine) +
                                                           ") was closed, which was left out");
                // The extra character is the space before the name. "<Sysex GM On>" gives "GM
                // On>", and the '>' is removed below; "<Sysex>" ends right there and gives an
                // empty name.
                std::string name = TextAfter(line, p, OpenKey.size() + 1);
                if (const auto gt = name.find('>'); gt != std::string::npos)
                    name.erase(gt, 1);
                open = std::make_unique<TSysex>(std::move(name), std::string());
                openLine = lineNumber;
                continue;
            }
            if (!open)
                continue;
            if (LineHasKey(line, "</Sysex>")) {
                FinishMessage(*open);
                // Moving the message out leaves open empty, which puts the reader back between
                // messages.
                read.Messages.push_back(std::move(open));
            } else if (const auto m = line.find("Msg="); m != std::string::npos) {
                open->SysexData = TextAfter(line, m, 4);
            } else if (const auto f = line.find("Flags="); f != std::string::npos) {
                open->SysexFlag = ReadSysexFlags(TextAfter(line, f, 6), lineNumber);
            } else if (IsByteLine(line)) {
                open->Infos.Add(ReadByteLine(line, lineNumber));
            }
        } catch (const ETextImportError &e) {
            StopAt(read, e);
            return read;
        }
    }
    // The end of the text is no help in finding the unclosed message, so the line that opened it
    // is reported.
    if (open)
        StopAt(read, ETextImportError(openLine, "the message \"" + open->SysexName +
                                                    "\" has no closing \"</Sysex>\" and was left out"));
    return read;
}

TSysexImportResult ImportSysexText(TInstrFamily &sysexFamily, const TLines &lines)
{
    TSysexTextRead read = ReadSysexText(lines);
    for (auto &m : read.Messages)
        sysexFamily.Members.Add(std::move(m));
    // Moving the messages out leaves empty pointers in the vector, so its size is still the number
    // appended.
    return {read.Messages.size(), read.StopLine, std::move(read.Problem)};
}
