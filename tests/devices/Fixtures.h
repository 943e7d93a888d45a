/*
 * Sets up the state that device tests start from. One helper puts the process-wide device names
 * and the port count back to their defaults; the other calls it first and then assembles a library
 * with three devices. Raw pointers fill in a device while its unique_ptr still holds it, and
 * AddDevice then receives that unique_ptr. The caller owns the returned library.
 */
#pragma once
// Small libraries the tests share.

#include "devices/GeneralMidiDevice.h"
#include "devices/TInstrLib.h"

#include <memory>

// The process-wide names every test starts from.
inline void ResetDeviceGlobals()
{
    OutputDeviceName = DefaultOutputDeviceName;
    InputDeviceName = DefaultInputDeviceName;
    TOutDevice::SystemOutPortCount = 0;
}

// An input device with a sysex-passing record filter, a GM device with a
// few families, and a free device holding every member kind.
inline std::unique_ptr<TInstrLib> BuildRichLibrary()
{
    ResetDeviceGlobals();
    auto lib = std::make_unique<TInstrLib>("/tmp/rich.lbr", 3);
    // A new library already holds an input device at index 0, so this one is edited in place
    // instead of being added.
    auto *in = lib->Devices.InDevice(0);
    in->DevSzPName = "USB MIDI In";
    in->InSet.Include(0xF0);
    in->InSet.Include(0xF7);
    in->ThruSet.ExcludeRange(0xA0, 0xAF);
    in->InDevCh = 3;

    std::unique_ptr<TDevice> gm = std::make_unique<TOutDevice>("General Midi", false, dtGeneralMidi, 2);
    auto *g = static_cast<TOutDevice *>(gm.get());
    g->DevSzPName = "Synth Port";
    g->OutDev_Flag = 0x0183;
    auto *piano = g->AddFamily("Piano", 1, fkInstruments);
    auto *p0 = static_cast<TInstrument *>(piano->AddMember("acoustic Grand Piano"));
    p0->BankNr = 0;
    auto *p1 = static_cast<TInstrument *>(piano->AddMember("Bright Piano"));
    p1->PatchNr = 1;
    // A bank number is the high part times 128 plus the low part: 3 * 128 + 5 = 389.
    p1->BankNr = 3 * 128 + 5;
    p1->Vol = -12;
    p1->Flag = 2;
    auto *drums = g->AddFamily("GM Drumset", 1, fkDrumSet);
    static_cast<TInstrument *>(drums->AddMember("Side Stick"))->KeyNr = 37;
    drums->FamFlags = 0x0102;
    auto *ctrl = g->AddController("Expression");
    ctrl->CtrlNr = 11;
    ctrl->CtrlText = "expression pedal";
    ctrl->CtrlType = ctPair;
    ctrl->CtrlRPN = 0x0B2B;
    ctrl->CtrlRange = crMsbLsb;
    ctrl->CtrlFlag = 5;
    auto *reset = g->AddSysex("GM Reset", "F0 7E 7F 09 01 F7");
    reset->SysexFlag = sfAtStart | sfAfterStop;
    reset->Infos[1]->Name = "Universal";
    reset->Infos[1]->Range = 5;
    reset->Infos[1]->IsHex = false;
    lib->AddDevice(gm);

    std::unique_ptr<TDevice> free = std::make_unique<TOutDevice>("Sampler", false, dtFreeMidi, 4);
    auto *f = static_cast<TOutDevice *>(free.get());
    // Channel masks use bit 0 for channel 1: 0x00FF allows channels 1 to 8 for instruments, and
    // 0x0300 marks channels 9 and 10 for drums.
    f->OutDev_InstrChn = 0x00FF;
    f->OutDev_DrumCh = 0x0300;
    auto *waves = f->AddFamily("Loops", 2, fkWave);
    auto *w = static_cast<TWave *>(waves->AddMember("Kick loop"));
    w->FileName = "kick.wav";
    w->DataLength = 44100;
    w->Reserved0a = 7;
    w->Reserved64b = 1234;
    waves->AddMember("Snare loop");
    // The combined family was made by the constructor, because the second argument is false; a
    // device built with true would have none to return here.
    auto *combis = f->GetFamilyOfKind(0, fkCombi);
    auto &k = *combis->Members.AddNew<TCombiControl>("Filter Cutoff");
    k.Params[0] = 3;
    k.Params[13] = 10;
    f->AddSysex("Tune", "F0 41 10 xx F7");
    lib->AddDevice(free);
    return lib;
}
