#pragma once
// The byte string of the hex editor pane with its caret: the data bytes,
// an end marker behind them where new bytes are appended, and a caret that
// stands on a byte (the marker included) and, in the hexadecimal pane, on
// its first or second digit.  The pane shows five bytes a line, as two
// hexadecimal digits and as a character each.
//
// A string longer than the pane can edit (254 bytes or more) is kept whole
// and shown read-only, so confirming the dialog never cuts it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class THexEditModel {
public:
    static constexpr int BytesPerLine = 5;
    static constexpr int MaxLoadBytes = 253; // a load takes at most this many
    static constexpr int MaxCount = 255;     // data bytes plus the marker
    static constexpr uint8_t Marker = '>';

    enum class TKey { Tab, Enter, End, Home, Left, Right, Up, Down, Insert, Delete };

    THexEditModel() { Clear(); }
    void Clear();
    void ClearSysex();
    // False (and the bytes kept read-only) for 254 bytes or more.
    bool LoadBytes(const uint8_t* bytes, std::size_t length);
    bool LoadText(std::string_view text);
    void EnsureF7();
    std::string GetHexText() const;
    std::vector<uint8_t> Data() const;
    int Count() const { return int(FData.size()) + 1; }
    bool ReadOnly() const { return FReadOnly; }

    // ---- caret: byte index (Count() - 1 is the marker) and digit 0 or 1
    int CaretByte() const { return FByte; }
    int CaretDigit() const { return FDigit; }
    void SetCaret(int byte, int digit);
    // Keys of either pane (hex: the digit steps; characters: whole bytes).
    void HexKey(TKey key);
    void CharKey(TKey key);
    // A typed character; hex takes 0-9 and A-F in either case.  True when taken.
    bool TypeHex(char c);
    bool TypeChar(uint8_t c);

    // ---- the shown lines
    int LineCount() const { return (Count() + BytesPerLine - 1) / BytesPerLine; }
    std::string HexLine(int line) const;
    std::string CharLine(int line) const;

private:
    void Step(int direction, bool byDigit);
    void VerticalStep(int lines);
    void Keys(TKey key, bool byDigit);
    void InsertBlank();
    void DeleteAtCaret();
    uint8_t ByteAt(int index) const { return index < int(FData.size()) ? FData[std::size_t(index)] : Marker; }

    std::vector<uint8_t> FData;
    bool FReadOnly = false;
    int FByte = 0;
    int FDigit = 0;
};
