#pragma once
// Value corrections and the conversion of style section tables between the
// classic "Ctab" kind and the "Ctb2" kind with its three note ranges.

#include "song/CasmData.h"

#include <cstdint>

constexpr int CtabKindClassic = 0;
constexpr int CtabKindCtb2 = 1;
constexpr int CtabKindMixed = 255;

constexpr uint8_t NtrGuitar = 2;
constexpr uint8_t NttClassicBass = 3;
constexpr uint8_t NttBassBit = 0x80;
constexpr uint8_t LowMidNoteDefault = 0;
constexpr uint8_t HighMidNoteDefault = 127;

// A Ctb2 range's NTT splits into a choice and the "Bass" bit, except on a
// guitar range, whose NTT is a guitar choice alone.
bool NttBass(const TCtabRange &range);
uint8_t NttChoice(const TCtabRange &range);
uint8_t NttValue(uint8_t choice, bool bass);

// Values outside the choice lists become the first choice: the chord and
// rule fields of the entry's kind, the channels, the root and chord type.
void CorrectCtabValues(TCtab_Data &entry);
void CorrectCtb2Range(TCtabRange &range);

// Each converts an entry of the other kind and leaves one of its own kind
// as it is.
void ConvertToCtb2(TCtab_Data &entry);
void ConvertToClassic(TCtab_Data &entry);

// Whether converting the list makes Ctb2 entries: a Ctb2 list goes to
// classic, a classic or mixed list to Ctb2 (nothing of a Ctb2 entry is
// lost that way).
bool ConversionMakesCtb2(const TCASM_CtabList &list);
// Converts every entry; the list's kind follows.
void ConvertCtabList(TCASM_CtabList &list);
