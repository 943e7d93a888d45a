#pragma once
// Small MIDI byte routines shared by the event model and the dialogs.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

uint8_t StatusType(uint8_t status);
uint8_t StatusHighNibble(uint8_t status);
uint8_t StatusChannel(uint8_t status);
// The event kind of a control change: 32 for 0..31, 0 for 32..63, 64 for
// 64..94, the number itself from 95 on.
uint8_t ControllerClass(uint8_t number);
uint8_t LowSevenBits(int32_t value);
uint8_t HighSevenBits(int32_t value);
int32_t MakeBankNumber(uint8_t msb, uint8_t lsb);
int32_t MakePitchBendValue(uint8_t msb, uint8_t lsb);
uint32_t ByteSwap32(uint32_t value);
void ByteSwap32To(uint32_t value, uint32_t &out);

// Reads up to maxDigits hexadecimal digits from text[pos], skipping blanks
// before and between them.  Returns the position after the digits, or no
// position when a character that is neither a digit nor a blank is met; the
// value then holds that character's offset.
std::optional<std::size_t> HexTextToInt(std::string_view text, std::size_t pos, int maxDigits,
                                        int32_t &value);
std::optional<std::size_t> HexTextToByte(std::string_view text, std::size_t pos, uint8_t &value);

// Two-digit hex bytes separated by blanks into F0 ... F7.  A leading F0 and
// a closing F7 are added when missing; text after the first F7 is ignored.
// A bad character ends the conversion there (the F7 is still added).  The
// result never holds more than SysexTextBufferSize(text) bytes.
std::vector<uint8_t> SysexTextToBytes(std::string_view text);
// The most bytes SysexTextToBytes can make of the text.
std::size_t SysexTextBufferSize(std::string_view text);
// "F0 " then every byte after the first up to the first F7, then "F7".
std::string SysexBytesToText(const uint8_t *bytes, std::size_t count);
