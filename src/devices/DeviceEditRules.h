#pragma once
// Value rules of the device editor's pages that do not depend on widgets:
// controller numbers by controller type, the bank sliders a device's
// "Bank Select" controller asks for, and the byte rows of a sysex message,
// whose first (F0) and last (F7) bytes stay where they are.

#include "devices/TInstrLib.h"

#include <array>
#include <optional>
#include <string>

// ---- controllers

// The number a controller of that type keeps: one 7-bit message at most
// 127; a controller without values is one of the channel-mode numbers
// 120-127.  Other types keep the value.
int ControllerNumberForType(uint8_t type, int value);

// The type choices of the controller page (ctSingle, ctPair, ctNoValue)
// set type and range together.
void SetControllerType(TController &controller, uint8_t type);

// Which of the six range buttons (cr128 .. crPlusMinus8192) a type allows;
// nothing for types that leave the buttons as they are.
std::optional<std::array<bool, 6>> AllowedControllerRanges(uint8_t type);

// The number pair of RPN, NRPN and pair controllers.
uint16_t ControllerPairNumber(int msb, int lsb);

// ---- bank sliders

struct TBankControls {
    bool Whole = true; // one slider for the 14-bit number
    bool Msb = true;
    bool Lsb = true;
    bool operator==(const TBankControls &) const = default;
};

// The sliders the device's controller "Bank Select" asks for; a device
// without one, or with a type the sliders do not follow, keeps current.
TBankControls BankControlsFor(const TOutDevice &device, TBankControls current);

// What "Bank Select" asks of the controller page's number fields: the one
// number (a 7-bit bank select) or the number pair under the labels given
// (RPN or NRPN banks); nothing for the other types.
struct TBankNumberFields {
    bool Pair = false;
    std::string MsbLabel;
    std::string LsbLabel;
    bool operator==(const TBankNumberFields &) const = default;
};
std::optional<TBankNumberFields> BankSelectNumberFields(const TOutDevice &device);

// The bank number from the shown sliders: MSB * 128 + LSB.
uint16_t BankNumberFromSliders(const TBankControls &shown, int msb, int lsb);

// ---- sysex bytes

// The byte row a click selects: never the first or the last byte; -1 when
// the message has no byte between them.
int SysexByteRowForClick(int byteCount, int clickedRow);

// A drag step that starts or ends on the first or last row is refused.
bool SysexByteStepAllowed(int byteCount, int from, int to);

// The byte edits of the page; each leaves the data text that the engine
// sends equal to the byte list.
void StoreSysexByte(TSysex &message, int row, uint8_t value, bool constant, uint8_t range);
void SetSysexByteName(TSysex &message, int row, const std::string &name);
// A new constant byte 00 after the selected one (between F0 and F7 in a
// message of two bytes); its row.
int InsertSysexByte(TSysex &message, int selectedRow, const std::string &name);
// The row to select next, or -1 when the message keeps only F0 and F7.
int DeleteSysexByte(TSysex &message, int row);
// Refused (false) for steps that touch the first or last byte.
bool ExchangeSysexBytes(TSysex &message, int from, int to);
