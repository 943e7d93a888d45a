#pragma once
// A part's note list: each note-on followed, later and on its own key, by
// one note-off.  The maintenance operations restore that rule after
// recording, import, old files and resolution changes; the editing
// operations change single notes for the editors and edit actions.

#include "song/TMidiCounterColl.h"
#include "song/TNoteMsg.h"

#include <functional>
#include <memory>
#include <vector>

class TNoteKeyIndex;

struct TNotePairPlace {
    int OnIndex = -1; // list indexes of the entries
    int OffIndex = -1;
    bool Placed = false;
};

struct TNoteNear {
    int32_t Position = 0; // start or end, plus the tolerance
    int32_t Length = 0;
    int32_t Start = 0;
    TMidiMsg *NoteOn = nullptr;
};

class TNoteCounterColl : public TMidiCounterColl {
public:
    static std::unique_ptr<TNoteCounterColl> CreateCopy(const TNoteCounterColl &src);
    static std::unique_ptr<TNoteCounterColl> CreateFromReader(TReader &reader);

    // ---- maintenance
    void RepairNotePairs(int channel, int32_t startTick, int32_t endTick);
    // RepairNotePairs for channels 0 to 15 in turn.
    void RepairNotePairsOfAllChannels(int32_t startTick, int32_t endTick);
    void PairNoteOffs();
    void ScaleTicks(double factor, int &lost);
    void RemoveShortNotes(bool use64ths);
    void ConvertFlagsToAttributes();
    void ResolveSlurTargets();
    int FindSlurTargetNote(int32_t tick, int key, const TMidiMsg &source, int32_t &foundTick, TMidiMsg **found,
                           int32_t part);
    void AssignVoicesBySplit(int32_t part, int splitKey);

    // ---- editing
    TNotePairPlace AddNotePair(int32_t tick, uint8_t key, int32_t length, uint8_t velocity, int32_t voice,
                               uint8_t chgPress, int32_t tabField);
    // Returns false (and inserts nothing) when the note placed on an
    // identical note removed it.
    bool InsertNoteResolvingOverlap(int32_t start, int32_t end, const TAttributeList *offAttributes,
                                    const TAttributeList *onAttributes, bool replace, uint16_t offFlags,
                                    uint16_t onFlags, uint8_t offVelocity, uint8_t onVelocity, uint8_t key,
                                    uint8_t onStatus, TMidiMsg **on = nullptr, TMidiMsg **off = nullptr);
    // The same with the searches and edits going through an index of this
    // list's keys, for many notes in a row.
    bool InsertNoteResolvingOverlap(TNoteKeyIndex &keys, int32_t start, int32_t end,
                                    const TAttributeList *offAttributes, const TAttributeList *onAttributes,
                                    bool replace, uint16_t offFlags, uint16_t onFlags, uint8_t offVelocity,
                                    uint8_t onVelocity, uint8_t key, uint8_t onStatus, TMidiMsg **on = nullptr,
                                    TMidiMsg **off = nullptr);
    void SnapNoteToGrid(int32_t &start, int32_t &end, bool fixedShort, bool halfUp, int32_t lengthGrid,
                        int32_t startGrid, int32_t offset, int key);
    // For drawing a note across existing ones: the notes of the key that
    // sound at the start or end or start between go to replaced; the merged
    // (or, inside one note, the split) notes go to fresh; the range widens
    // to the notes it touches.  The list itself is not changed.
    void MergeNotesInRange(int32_t &start, int32_t &end, const TAttributeList *attributes,
                           std::unique_ptr<std::vector<std::unique_ptr<TNoteMsg>>> &replaced,
                           std::unique_ptr<std::vector<std::unique_ptr<TNoteMsg>>> &fresh, uint8_t velocity,
                           uint8_t offVelocity, uint8_t key);
    bool IsNoteRangeFree(const TNoteMsg &note);
    // Exchanges the slur attribute of the record's part and type of the
    // note starting at the record's tick with the record's copy.
    int SwapSlurAttribute(TUndoBogenAttribut &record);
    void DeleteNoteAt(int32_t tick, int key);
    int SwapNoteProperties(TNoteMsg &record);
    // movedBack, when given, tells whether a note-off of the key went a
    // tick before the note-on of the status.
    bool MoveKeyEventBeforeTick(TMidiCounter &entry, int32_t tick, int key, uint8_t status,
                                bool *movedBack = nullptr);
    // Notes with on < tick < off; Length holds the note-off's absolute tick.
    void NotesSoundingAt(int32_t tick, std::vector<std::unique_ptr<TNoteMsg>> &notes);
    int FindNoteNear(int32_t tick, int32_t tolerance, int32_t voice, int32_t part, TNoteNear &result);
    void CopyNotesRangeTo(int32_t from, int32_t to, TMidiCounterColl &dest);
    void CopyNotesByKeyTo(int32_t from, int32_t to, const std::array<uint8_t, 256> &keys, TMidiCounterColl &dest);

    // The index of the entry at the tick, made when there is none.
    int EntryIndexAt(int32_t tick);

private:
    void RemoveMsg(int32_t tick, const TMidiMsg &m);
};

bool VoiceMatchesFilter(int32_t selection, int32_t voice, bool flag);
// Data1 + semitones where the result lies in 1..127; slur end keys follow.
void TransposeEventKeys(TMidiCounterColl &list, int semitones);
void ApplyToMsgAttributes(TMidiCounterColl &list, const std::function<void(TAttributeList &)> &op);
void RemoveMsgAttributesOfPart(TMidiCounterColl &list, int32_t part);
void RenumberMsgAttributesPart(TMidiCounterColl &list, int32_t from, int32_t to);
void ShiftMsgAttributesPart(TMidiCounterColl &list, int32_t offset);
std::unique_ptr<TNoteMsg> &CreateNoteMsgInList(int32_t start, int32_t end, uint8_t key,
                                               const TAttributeList *attributes, uint8_t offVelocity, uint8_t velocity,
                                               std::unique_ptr<std::vector<std::unique_ptr<TNoteMsg>>> &list);
