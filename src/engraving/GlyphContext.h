#pragma once
// What the note glyph routines read besides their arguments: the three music
// font records, the line widths, the accordion row-notation codes and the two
// note-width entries they place heads and dots with.  A painter fills one
// context per pass and hands it to every routine with the surface, so that no
// glyph routine reads a program-wide value while it draws and several pages
// can be painted at once.

#include "base/FontSettings.h"
#include "base/SettingIds.h"

#include <array>
#include <cstdint>
#include <string>

// Roles of the six accordion row-notation codes (settings 1941-1946).
enum TNoteGlyphRole : int {
    ngHalfThirdRow = 0,  // half-value head of head type 2
    ngHalfFourthRow = 1, // half-value head of head type 1
    ngWholeThirdRow = 2,
    ngWholeFourthRow = 3,
    ngRowMarkThird = 4,  // row mark of head type 2 in the extended row notation
    ngRowMarkOther = 5,
};

struct TGlyphContext {
    TFontSetting MainFont;   // "ZE6": heads, dots, flags, accidentals
    TFontSetting SymbolFont; // "VU6 Virudaz": the slide arrow
    TFontSetting NoteFont;   // "VE6 Zerez": articulations and ornaments
    std::string TextFontName = "Times New Roman"; // tuplet numbers
    std::string LabelFontName = "Arial Black";    // note-map labels

    // Line widths in staff units: ledger lines, stems, beam thickness.
    double LineW = Setting::StaffLineWidth.Default;
    double NeckLW = Setting::StemLineWidth.Default;
    double BeamH = Setting::BeamHeight.Default;
    double BarLW = Setting::BarLineWidth.Default; // bar lines and repeat strokes

    std::array<uint8_t, 6> NoteGlyphCodes{
        uint8_t(Setting::NoteGlyphHalfThirdRow.Default),  uint8_t(Setting::NoteGlyphHalfFourthRow.Default),
        uint8_t(Setting::NoteGlyphWholeThirdRow.Default), uint8_t(Setting::NoteGlyphWholeFourthRow.Default),
        uint8_t(Setting::NoteGlyphRowMarkThird.Default),  uint8_t(Setting::NoteGlyphRowMarkOther.Default)};

    // Note-width entries 28 (room left of displaced heads for the accidental)
    // and 30 (distance between two augmentation dots).
    int DisplacedHeadRoom = 24;
    int DotDistance = 19;

    // The beam thickness the routines use: never thinner than 3 units.
    double BeamThickness() const { return BeamH < 3.0 ? 3.0 : BeamH; }
};

// A context from the program-wide font records and the default text font;
// line widths and note widths keep their defaults until the painter sets
// them from its print section.
TGlyphContext GlyphContextFromProgram();

// Reads settings 1941-1946 into the context; a stored value outside 0..255
// keeps the current code.
void LoadNoteGlyphCodes(TGlyphContext& context, TConfigFile& store);
