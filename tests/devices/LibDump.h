/*
 * Turns a library into text so that two libraries can be compared with a single string comparison.
 * DumpLibrary joins the devices in list order, DumpDevice writes a device with its families and
 * members, and DumpInfos adds the described bytes of a sysex. The options pass down from library
 * to device and leave out fields that a given round trip cannot keep. Both sides of a comparison
 * need the same options, or they differ for that reason alone.
 */
#pragma once
// A full textual picture of a library, for comparing round trips field by
// field (the text form itself leaves fields out).

#include "devices/TInstrLib.h"

#include <sstream>
#include <string>

struct TDumpOptions {
    bool Ports = true;      // DevPort
    bool CtrlText = true;   // kept in binary files only
    bool Waves = true;      // wave and combined members
    bool WaveFormat = true; // lost in layouts without it
};

// Numbers go through int because a byte-sized field would be streamed as a character: 65 would
// come out as A.
inline std::string DumpInfos(const TExtendetInfoList &list)
{
    std::ostringstream s;
    for (const auto &i : list)
        s << "[" << i->Name << "," << int(i->Value) << "," << int(i->Range) << "," << i->IsHex << "]";
    return s.str();
}

inline std::string DumpDevice(const TDevice &d, const TDumpOptions &o = {})
{
    std::ostringstream s;
    s << "dev " << d.DevName << " type " << int(d.DevType) << " pname " << d.DevSzPName;
    if (o.Ports)
        s << " port " << d.DevPort;
    s << "\n";
    // An input device has filters and a channel but no families, so it is finished here and
    // returns early.
    if (auto *in = dynamic_cast<const TInDevice *>(&d)) {
        for (auto b : in->InSet.Bits)
            s << int(b) << ".";
        s << " / ";
        for (auto b : in->ThruSet.Bits)
            s << int(b) << ".";
        s << " ch " << in->InDevCh << "\n";
        return s.str();
    }
    // The cast is to a reference, so a device that is neither input nor output throws
    // std::bad_cast instead of giving a partial dump.
    auto &od = dynamic_cast<const TOutDevice &>(d);
    s << " sy " << od.OutDev_SyId << " flag " << od.OutDev_Flag << " chn " << od.OutDev_InstrChn << " drum "
      << od.OutDev_DrumCh << "\n";
    for (const auto &f : od.Families) {
        s << " fam " << f->FamName << " kind " << int(f->FamType) << " sym " << f->FamSymId << " flags "
          << f->FamFlags << "\n";
        for (const auto &m : f->Members) {
            // The tests run in order, and the check of Waves sits after the first three kinds.
            // With Waves off, instruments, controllers and sysex are still written, while wave and
            // combined members are skipped.
            if (auto *i = dynamic_cast<const TInstrument *>(m.get()))
                s << "  instr " << i->Name << " p" << int(i->PatchNr) << " k" << int(i->KeyNr) << " b" << i->BankNr
                  << " v" << int(i->Vol) << " f" << int(i->Flag) << "\n";
            else if (auto *c = dynamic_cast<const TController *>(m.get()))
                s << "  ctrl " << c->Name << " t'" << (o.CtrlText ? c->CtrlText : "") << "' n" << int(c->CtrlNr)
                  << " f" << int(c->CtrlFlag) << " r" << c->CtrlRPN << " ty" << int(c->CtrlType) << " ra"
                  << int(c->CtrlRange) << "\n";
            else if (auto *x = dynamic_cast<const TSysex *>(m.get()))
                s << "  sysex " << x->SysexName << " f" << x->SysexFlag << " d'" << x->SysexData << "' "
                  << DumpInfos(x->Infos) << "\n";
            else if (!o.Waves)
                continue;
            else if (auto *w = dynamic_cast<const TWave *>(m.get())) {
                s << "  wave " << w->Name << " n" << int(w->Number) << " file " << w->FileName << " len "
                  << w->DataLength << " " << w->Reserved0a << "," << w->Reserved0b << "," << w->Reserved64a << ","
                  << w->Reserved64b;
                // The tag and the sample rate stand for the whole format; a difference in another
                // format field would not show in the dump.
                if (o.WaveFormat)
                    s << " fmt " << w->WaveFormat.FormatTag << "/" << w->WaveFormat.SamplesPerSec;
                s << "\n";
            } else if (auto *k = dynamic_cast<const TCombiControl *>(m.get())) {
                s << "  combi " << k->Name;
                for (auto p : k->Params)
                    s << " " << int(p);
                s << "\n";
            }
        }
    }
    return s.str();
}

// Devices appear in list order, so two libraries with the same devices in a different order give
// different texts.
inline std::string DumpLibrary(const TInstrLib &lib, const TDumpOptions &o = {})
{
    std::string s;
    for (const auto &d : lib.Devices)
        s += DumpDevice(*d, o);
    return s;
}
