/*
 * Applies the device editor's value rules directly to controllers and sysex messages, without any
 * widget. The controller functions limit numbers and ranges by type, and the bank functions look
 * up the "Bank Select" controller by name to decide which inputs apply. The sysex functions share
 * one row test that protects the first and last byte, and those that change bytes rebuild the data
 * text afterwards.
 */
#include "devices/DeviceEditRules.h"

#include <algorithm>

namespace {

constexpr int MaxSevenBit = 127;
constexpr int FirstChannelModeController = 120;
constexpr int BankMsbFactor = 128;
// Number pairs keep each half in its own byte, while bank numbers pack 7 bits each: MSB 1 and LSB
// 2 make 258 as a pair but 130 as a bank.
constexpr int PairMsbFactor = 256;
constexpr int FirstInnerByte = 1;
constexpr const char *BankSelectName = "Bank Select";

// The row is not checked, so callers must pass an existing one.
TExtendetInfo &ByteAt(TSysex &message, int row) { return *message.Infos.Items(row); }

} // namespace

// For ctSingle 200 becomes 127. For ctNoValue 64 becomes 120, 123 stays and 130 becomes 127.
int ControllerNumberForType(uint8_t type, int value)
{
    switch (type) {
    case ctSingle: return std::min(value, MaxSevenBit);
    case ctNoValue:
        return value >= FirstChannelModeController ? std::min(value, MaxSevenBit) : FirstChannelModeController;
    default: return value;
    }
}

void SetControllerType(TController &controller, uint8_t type)
{
    controller.CtrlType = type;
    switch (type) {
    case ctSingle: controller.CtrlRange = cr128; break;
    case ctPair: controller.CtrlRange = crMsbLsb; break;
    case ctNoValue: controller.CtrlRange = crNone; break;
    default: break;
    }
    // The number is fitted to the new type and the old one is not remembered: 7 becomes 120 under
    // ctNoValue and stays 120 on a return to ctSingle.
    controller.CtrlNr = uint8_t(ControllerNumberForType(type, controller.CtrlNr));
}

std::optional<std::array<bool, 6>> AllowedControllerRanges(uint8_t type)
{
    switch (type) {
    case ctSingle: // + 128, on/off, +/- 64
        return std::array<bool, 6>{true, false, false, true, true, false};
    case ctPair: return std::array<bool, 6>{true, true, true, true, true, true};
    // All six are refused here, unlike the empty optional below, which means the buttons are left
    // alone.
    case ctNoValue: return std::array<bool, 6>{};
    default: return std::nullopt;
    }
}

uint16_t ControllerPairNumber(int msb, int lsb)
{
    return uint16_t(std::clamp(msb, 0, MaxSevenBit) * PairMsbFactor + std::clamp(lsb, 0, MaxSevenBit));
}

TBankControls BankControlsFor(const TOutDevice &device, TBankControls current)
{
    // The cast gives null both when no item has that name and when the item is not a TController.
    const auto *bank = dynamic_cast<const TController *>(device.FindItemByName(fkControllers, BankSelectName));
    if (!bank)
        return current;
    switch (bank->CtrlType) {
    // A single controller with a range other than cr128 gets no slider at all.
    case ctSingle: return {false, bank->CtrlRange == cr128, false};
    case ctPair: return {false, true, true};
    default: return current;
    }
}

std::optional<TBankNumberFields> BankSelectNumberFields(const TOutDevice &device)
{
    const auto *bank = dynamic_cast<const TController *>(device.FindItemByName(fkControllers, BankSelectName));
    if (!bank)
        return std::nullopt;
    switch (bank->CtrlType) {
    case ctSingle: return TBankNumberFields{};
    case ctRpn: return TBankNumberFields{true, "RPN MSB", "RPN LSB"};
    case ctNrpn: return TBankNumberFields{true, "NRPN MSB", "NRPN LSB"};
    default: return std::nullopt;
    }
}

uint16_t BankNumberFromSliders(const TBankControls &shown, int msb, int lsb)
{
    // A hidden slider counts as 0: MSB 2 and LSB 5 give 261, or 256 with the LSB hidden. The
    // largest result is 16383.
    return uint16_t((shown.Msb ? std::clamp(msb, 0, MaxSevenBit) * BankMsbFactor : 0) +
                    (shown.Lsb ? std::clamp(lsb, 0, MaxSevenBit) : 0));
}

int SysexByteRowForClick(int byteCount, int clickedRow)
{
    // Also keeps the clamp valid, since with two bytes its upper bound 0 would lie below its lower
    // bound 1.
    if (byteCount < 3)
        return -1;
    return std::clamp(clickedRow, FirstInnerByte, byteCount - 2);
}

bool SysexByteStepAllowed(int byteCount, int from, int to)
{
    auto inner = [&](int row) { return row >= FirstInnerByte && row <= byteCount - 2; };
    return inner(from) && inner(to);
}

void StoreSysexByte(TSysex &message, int row, uint8_t value, bool constant, uint8_t range)
{
    TExtendetInfo &b = ByteAt(message, row);
    b.Value = value;
    b.IsHex = constant;
    b.Range = range;
    message.RebuildDataText();
}

// No rebuild here, because only the name changes and no byte value does.
void SetSysexByteName(TSysex &message, int row, const std::string &name) { ByteAt(message, row).Name = name; }

int InsertSysexByte(TSysex &message, int selectedRow, const std::string &name)
{
    const int row = message.InsertInfo(selectedRow, std::make_unique<TExtendetInfo>(name, 1, true, "00"));
    message.RebuildDataText();
    return row;
}

int DeleteSysexByte(TSysex &message, int row)
{
    if (!SysexByteStepAllowed(message.Infos.Count(), row, row))
        return -1;
    const int next = message.DeleteInfo(row);
    message.RebuildDataText();
    // The suggested row is clamped again because it may now be the last byte. The result is -1
    // when only two bytes remain, as it is for a refused row.
    return SysexByteRowForClick(message.Infos.Count(), next);
}

bool ExchangeSysexBytes(TSysex &message, int from, int to)
{
    if (!SysexByteStepAllowed(message.Infos.Count(), from, to))
        return false;
    message.Infos.Exchange(from, to);
    message.RebuildDataText();
    return true;
}
