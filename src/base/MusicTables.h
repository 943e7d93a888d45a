#pragma once
// Plain music tables that the song model and the drawing both use: the
// metres the metre boxes offer, the two-character key names and the
// accidentals of each key's signature.

#include <cstdint>
#include <string>

constexpr int MeterListCount = 25;
constexpr int KeyNameCount = 19;
// Keys 0..15 carry a signature; 16..18 are the extra sharp names.
constexpr int SignatureKeyCount = 16;

struct TMeterEntry {
    uint8_t Numerator;
    uint8_t Denominator;
};

// The metre list, index 0..24.
extern const TMeterEntry MeterList[MeterListCount];

// Numerator and denominator of metre index 0..24; ERangeError outside.
TMeterEntry MeterFromComboIndex(int index);
// The metre index of a metre; anything off the list gives 5 (3/4).
int MeterToComboIndex(int numerator, int denominator);

// The two-character name of key index 0..18; other indexes leave the text.
void GetKeyName(int key, std::string &name);
std::string GetKeyName(int key);

// Accidentals in the signature of key index 0..15 (0 for any other index)
// and whether they are flats.
int KeyAccidentalCount(int key);
bool IsFlatKey(int key);
