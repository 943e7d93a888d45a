#pragma once
// The notes of a clip pasted repeat after repeat may lie over or against
// each other where they share a key: a note held into the next repeat, two
// notes of one key in the clip itself.  Inserted one by one, each note
// would cut the one it meets, and the paste's records would still hold the
// notes uncut, so that undo left stray messages behind and redo put back
// notes the paste never made.  The meetings are settled here, before
// anything goes into the part, so that the records hold the notes as the
// part gets them.

#include "actions/NoteActions.h"

#include <vector>

// Per repeat, its notes in paste order (Start relative to the part).  The
// notes of a key are taken by their start, in paste order where two start
// together, each against the note of its key before it, as the overlap-
// resolving insert settles them:
//  - a note that ends before the next one starts stays;
//  - two notes starting together become one: the first one's note-on
//    with the second one's end and release velocity (one stays also
//    where both are alike, which the insert would take out together);
//  - a note starting within a 128th note after the start of the one
//    before takes its place;
//  - otherwise the note before ends a tick before the next one starts,
//    and goes when nothing of it is left.
// Afterwards no two notes of a key overlap or touch.
void SettleClipNoteOverlaps(std::vector<std::vector<TClipNotesPaste::TNote>> &repeats);
