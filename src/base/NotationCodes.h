#pragma once
// Small code sets of the notation that files, settings and the drawing code
// share: staff (clef) kinds and note-head types.  The values are stored in
// songs and settings, so they never change.

// Clef kind of a staff, the key type of a print track: which clefs a staff
// header draws and where the key signature stands.
enum TClefKind : int {
    ck_Treble = 0,
    ck_Grand = 1,             // treble staff over a bass staff
    ck_Bass = 2,
    ck_TrebleOctaveDown = 3,  // small 8 below the clef
    ck_TrebleOctaveUp = 4,    // small 8 above the clef
    ck_BassOctaveDown = 5,
    ck_Alto = 6,              // C clef on the middle line
    ck_Tenor = 7,             // C clef on the fourth line; its sharps use the other row
    ck_Drums = 8,
    ck_TrebleOverTab = 9,     // a staff (treble, octave down) with a tablature below
    ck_BassOverTab = 10,
    ck_Tab = 11,
    ck_Accordion = 12,        // accordion tablature
};

// Staves that carry no key signature.
constexpr bool ClefKindHasKeySignature(int kind) { return kind != ck_Drums && kind >= 0 && kind <= ck_BassOverTab; }

// Two systems, the upper one's clef and a lower staff of its own.
constexpr bool ClefKindHasSecondStaff(int kind)
{
    return kind == ck_Grand || kind == ck_TrebleOverTab || kind == ck_BassOverTab;
}

// How far a clef's glyph reaches above its staff's top line, in layout
// units (a staff space is 20): a G clef's curl, and the "8" over one.
constexpr int ClefReachAboveStaff(int kind)
{
    constexpr int GClefCurl = 30, OctaveMark = 30;
    switch (kind) {
    case ck_Treble:
    case ck_Grand:
    case ck_TrebleOctaveDown:
    case ck_TrebleOverTab: return GClefCurl;
    case ck_TrebleOctaveUp: return GClefCurl + OctaveMark;
    default: return 0;
    }
}

// Note-head type of a note (0 = the head of its value).
enum THeadType : int {
    ht_Normal = 0,
    ht_Cross = 1,
    ht_Diamond = 2,
    ht_Triangle = 3,
    ht_Struck = 4, // a black head struck through
    ht_CircledCross = 5,
    ht_OpenDiamond = 6,
    ht_Harmonic = 7,
    ht_Square = 8,
    ht_OpenTriangle = 9,
    ht_OpenSlash = 10,
    ht_NoHead = 11,
    ht_Round = 12,
    ht_OpenCross = 13,
    ht_LargeCross = 14,
};

// Score symbol codes of bar lines and what a bar carries with them (repeat
// signs, double and final bars, endings, the marked bar stroke, the boxed
// marker): the painter draws them, the page view hits them where drawn.
enum TBarSymbolCode : int {
    scCircleA = 110,
    scCircleB = 111,
    scRepeatStart = 126,
    scRepeatEnd = 127,
    scDoubleBar = 130,
    scFinalBar = 131,
    scFirstEnding = 132,
    scSecondEnding = 133,
    scEndingBracket = 134,
    scEndingLine = 135,
    scEndingClose = 136,
    scMarkedBar = 153,
    scBoxedMarker = 160,
    scBoxedMarkerB = 242,
};
