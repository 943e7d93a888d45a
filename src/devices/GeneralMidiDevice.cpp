/*
 * Supplies the General MIDI output device in two ways: assembled in code from symbol strings, or
 * read from a device file held as a resource.
 */
#include "devices/GeneralMidiDevice.h"

#include "symbols/SymbolLib.h"

std::unique_ptr<TOutDevice> BuildGeneralMidiDevice()
{
    auto device = std::make_unique<TOutDevice>(DefaultOutputDeviceName, true, dtGeneralMidi, 0);
    device->OutDev_Flag = odfProgramChange;
    device->BuildGMInstruments();
    device->BuildGMDrumSet();

    TInstrFamily *ctrls = device->AddFamily("FamName_Controllers", -1, fkControllers);
    for (int i = 0; i < SymStrControllerCount; ++i) {
        // The symbol string carries both the controller's name and its number, and the number
        // selects the special cases below.
        const TSymbolEntry e = SplitSymbolString(LoadSymbolString(SymStrFirstController + i));
        auto *c = ctrls->Members.AddNew<TController>(e.Name, uint8_t(e.Number));
        switch (e.Number) {
        case 0: // bank select: MSB and LSB controllers 0 and 32
            c->CtrlType = ctPair;
            c->CtrlRange = crMsbLsb;
            // The high byte is controller 0 and the low byte controller 32 (0x20), the same
            // packing TController::CreateFromReader uses.
            c->CtrlRPN = 0x0020;
            break;
        // Balance and pan have a centre position, hence the range around zero.
        case 8:
        case 10:
            c->CtrlRange = crPlusMinus64;
            break;
        case 64:
        case 65:
        case 66:
        case 67:
            c->CtrlRange = crOnOff;
            break;
        default:
            break;
        }
    }
    device->BuildDefaultSysex();
    device->AddFamily("FamName_CombiControllers", -1, fkCombi);
    return device;
}

std::unique_ptr<TOutDevice> LoadBuiltInGMDevice()
{
    const auto data = FindSymbolResource(GeneralMidiDeviceResource);
    if (data.empty())
        return nullptr;
    return ReadDeviceFileBytes(TBytes(data.begin(), data.end()));
}
