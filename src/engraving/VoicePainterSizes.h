#pragma once
// Sizes the voice, chord, rest and group painters share, in staff units.

#include "engraving/NoteGroupRecord.h"
#include "scorelayout/TPrintTrackObject.h"

#include <cstdint>

// Notes stand this far left of their tick's x.
constexpr int32_t NotesLead = 10;
// A staff of small notes draws at this share of the zoom.
constexpr double SmallStaffFactor = 0.7;
// Stems start this far above the base line of the staff kind.
constexpr int32_t StemBaseLift = 20;

inline double StaffScaleOf(const TPrintTrackObject &staff, double scale)
{
    return staff.SmallNote ? scale * SmallStaffFactor : scale;
}

inline int StemBaseOf(int staffPartKind) { return StaffKindGeometry(staffPartKind).Y0 - StemBaseLift; }
