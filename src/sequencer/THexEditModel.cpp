/*
 * Holds the bytes being edited and a caret, and turns keys and typed characters into changes of
 * both. The end marker is never stored: it is the position just behind the last byte, so Count()
 * is one more than the data size and an empty string still has a place for the caret. SetCaret
 * puts every caret move within range, so code that shortens or replaces the data calls it
 * afterwards. The read-only flag set by a load stops each edit, while the caret still moves.
 */
#include "sequencer/THexEditModel.h"

#include "base/TextHelpers.h"

#include <algorithm>

namespace {

constexpr uint8_t SysexStart = 0xF0;
constexpr uint8_t SysexEnd = 0xF7;
constexpr uint8_t Blank = 0x20;
constexpr int MaxEditIndex = 253;
const char HexDigits[] = "0123456789ABCDEF";

} // namespace

void THexEditModel::Clear()
{
    FData.clear();
    FReadOnly = false;
    SetCaret(0, 0);
}

void THexEditModel::ClearSysex()
{
    FData = {SysexStart, SysexEnd};
    FReadOnly = false;
    SetCaret(0, 0);
}

bool THexEditModel::LoadBytes(const uint8_t* bytes, std::size_t length)
{
    FData.assign(bytes, bytes + length);
    FReadOnly = length > std::size_t(MaxLoadBytes);
    SetCaret(0, 0);
    return !FReadOnly;
}

bool THexEditModel::LoadText(std::string_view text)
{
    return LoadBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// Makes the string end in the closing byte without outgrowing a load. With 252 bytes the closing
// byte is appended, giving 253; with 253 it overwrites the last byte. Fewer than two bytes become
// the bare start and end pair.
void THexEditModel::EnsureF7()
{
    if (FReadOnly)
        return;
    if (FData.size() < 2) {
        FData = {SysexStart, SysexEnd};
    } else if (FData.back() != SysexEnd) {
        if (Count() <= MaxLoadBytes)
            FData.push_back(SysexEnd);
        else
            FData.back() = SysexEnd;
    }
    SetCaret(FByte, FDigit);
}

std::string THexEditModel::GetHexText() const
{
    return TextToHexPairs(std::string_view(reinterpret_cast<const char*>(FData.data()), FData.size()));
}

std::vector<uint8_t> THexEditModel::Data() const { return FData; }

// The marker has no second digit, so the digit falls back to 0 there.
void THexEditModel::SetCaret(int byte, int digit)
{
    FByte = std::clamp(byte, 0, Count() - 1);
    FDigit = FByte == Count() - 1 ? 0 : std::clamp(digit, 0, 1);
}

void THexEditModel::Step(int direction, bool byDigit)
{
    if (!byDigit) {
        SetCaret(FByte + direction, 0);
        return;
    }
    // Digits are counted through the whole string: byte 2, digit 1 is position 5, and one step
    // right gives 6, which is byte 3, digit 0.
    int position = FByte * 2 + FDigit + direction;
    position = std::clamp(position, 0, (Count() - 1) * 2);
    SetCaret(position / 2, position % 2);
}

void THexEditModel::VerticalStep(int lines)
{
    const int target = FByte + lines * BytesPerLine;
    if (target < 0)
        return;
    const int line = FByte / BytesPerLine;
    // Down stays put on the last line. From the line before it, a missing column lands on the
    // marker: with 7 bytes, down from byte 4 aims at 9 and stops at 7.
    if (lines > 0 && line >= LineCount() - 1)
        return;
    SetCaret(std::min(target, Count() - 1), FDigit);
}

void THexEditModel::InsertBlank()
{
    if (FReadOnly || Count() >= MaxCount || FByte > Count() - 1)
        return;
    FData.insert(FData.begin() + FByte, Blank);
}

void THexEditModel::DeleteAtCaret()
{
    if (FReadOnly || FByte >= Count() - 1)
        return;
    FData.erase(FData.begin() + FByte);
    // Erasing the last byte leaves the caret on the marker, where its digit must be 0.
    SetCaret(FByte, FDigit);
}

void THexEditModel::Keys(TKey key, bool byDigit)
{
    switch (key) {
    case TKey::Tab: SetCaret(FByte - 1, FDigit); break;
    case TKey::Enter: SetCaret(FByte + 1, FDigit); break;
    case TKey::End: SetCaret(Count() - 1, 0); break;
    case TKey::Home: SetCaret(0, 0); break;
    case TKey::Left: Step(-1, byDigit); break;
    case TKey::Right: Step(1, byDigit); break;
    case TKey::Up: VerticalStep(-1); break;
    case TKey::Down: VerticalStep(1); break;
    case TKey::Insert: InsertBlank(); break;
    case TKey::Delete: DeleteAtCaret(); break;
    }
}

void THexEditModel::HexKey(TKey key) { Keys(key, true); }

void THexEditModel::CharKey(TKey key) { Keys(key, false); }

// A hex digit counts as taken even when the string is read-only or full. At the marker the first
// digit appends a byte: A gives A0, and B then completes it to AB.
bool THexEditModel::TypeHex(char c)
{
    const int value = HexDigitValue(c);
    if (value < 0)
        return false;
    if (FReadOnly || Count() > MaxCount || FByte > MaxEditIndex)
        return true;
    const bool atMarker = FByte == Count() - 1;
    const uint8_t old = atMarker ? 0 : FData[std::size_t(FByte)];
    const uint8_t updated = FDigit == 0 ? uint8_t((value << 4) | (old & 0x0F)) : uint8_t((old & 0xF0) | value);
    if (atMarker)
        FData.push_back(updated);
    else
        FData[std::size_t(FByte)] = updated;
    Step(1, true);
    return true;
}

bool THexEditModel::TypeChar(uint8_t c)
{
    if (FReadOnly)
        return true;
    const bool atMarker = FByte == Count() - 1;
    if (atMarker && Count() < MaxCount)
        FData.push_back(c);
    else if (!atMarker && FByte <= MaxEditIndex)
        FData[std::size_t(FByte)] = c;
    else
        return true;
    SetCaret(FByte + 1, 0);
    return true;
}

// Each position takes three characters, the marker included; THexForm's painting and mouse
// handling count on that width.
std::string THexEditModel::HexLine(int line) const
{
    std::string text;
    for (int i = line * BytesPerLine; i < std::min(Count(), (line + 1) * BytesPerLine); ++i) {
        if (i == Count() - 1) {
            text += ">> ";
        } else {
            const uint8_t b = ByteAt(i);
            text += HexDigits[b >> 4];
            text += HexDigits[b & 15];
            text += ' ';
        }
    }
    return text;
}

std::string THexEditModel::CharLine(int line) const
{
    std::string text;
    for (int i = line * BytesPerLine; i < std::min(Count(), (line + 1) * BytesPerLine); ++i) {
        const uint8_t b = ByteAt(i);
        text += b == 0 ? '.' : (b < 0x20 || b >= 0x7F ? '.' : char(b));
        text += ' ';
    }
    return text;
}
