#pragma once
// The painter's record of one staff of the line it paints; shared by the
// page painter and the voice pass.

#include "engraving/TScoreBase.h"

// What the painter knows of one staff of the line while it paints it.
struct TScoreBase::TPaintStaff {
    TPrintTrackObject *Track = nullptr;
    TPageLineTrackObject *LineStaff = nullptr; // nullptr on a line built without staves
    int SectionIndex = 0;
    TStaffCorrection Correction;
    int32_t T = 0, Y1 = 0, Y2 = 0;
    bool JoinedAbove = false, JoinedBelow = false;
    int32_t BracketTop = 0, BracketBottom = 0;
};
