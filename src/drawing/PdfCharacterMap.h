#pragma once
// The character maps of the PDF's embedded fonts, written for a fraction of
// what Qt's writer spends on them.  For every font it embeds, Qt's PDF
// writer (Qt 6.4) finds the characters of the used glyphs by asking
// FreeType for the glyph of each of the 65,536 code points of the Basic
// Multilingual Plane, one FT_Get_Char_Index call each: about 20 million
// instructions a font, the largest part of a small score's export.  A font
// maps a few hundred to a few thousand characters, so the same answers come
// far cheaper from a table of its characters made from the list FreeType
// gives in one walk (FT_Get_First_Char, FT_Get_Next_Char): the same routine
// of the font's character map answers both ways.
//
// While a TPdfCharacterMap lives, FT_Get_Char_Index on its thread answers
// from such a table, made for each face at its first question: the
// program's own FT_Get_Char_Index stands in front of FreeType's.  When a
// face's map is switched (FT_Set_Charmap, FT_Select_Charmap: FreeType's
// autohinter does so while it first looks at a face) the table is made anew
// at the next question; a face switched again and again is left to
// FreeType, and a closed face (FT_Done_Face) loses its table.  Other
// threads, and every call while no such object lives, go to FreeType
// unchanged.  Objects may overlap in any order; the tables end with the
// last.

class TPdfCharacterMap {
public:
    TPdfCharacterMap();
    ~TPdfCharacterMap();
    TPdfCharacterMap(const TPdfCharacterMap&) = delete;
    TPdfCharacterMap& operator=(const TPdfCharacterMap&) = delete;

    // Whether a lookup on this thread now answers from the tables.
    static bool Active();
    // Faces on this thread whose table is that of their current map.
    static int ListedFaces();
};
