#pragma once
// What the controller pane (TGraficCtrlForm) asks of the editor frame that
// holds it: its edits leave through the frame to the host, which applies
// each as one undo step, and the questions about the grid window's notes
// (marked notes, the drum key) are answered by the frame from the grid
// window above the pane.  Tests install a recording frame.

#include "sequencer/TGridHost.h"
#include "song/TCtrlMsg.h"

#include <cstdint>
#include <vector>

class TPart;

// The pane's code in edit reports: the host repaints the other views.
constexpr int EditKindControllerPane = 9;
// Note edit kinds of EditEvents.
constexpr int NoteEditInsert = 1;
constexpr int NoteEditDelete = 2;
constexpr int NoteEditChange = 3;
// Operations of EditControllerList.
constexpr int CtrlListInsert = 1;
constexpr int CtrlListDeleteRange = 2;

class TCtrlPaneFrame {
public:
    virtual ~TCtrlPaneFrame() = default;

    // Notes with part-relative ticks; keepMarks leaves the grid's marks.
    virtual void EditEvents(int kind, int sourcePane, bool keepMarks, TNoteMsgList notes, TPart *part,
                            int32_t trackNo) = 0;
    // Records of one status with part-relative ticks; from source 9 with
    // more than one record, the events of that status (and, with
    // matchNumber, the first record's controller number) between the first
    // and the last record's tick are replaced.
    virtual void EditControllerList(int operation, int sourcePane, int32_t firstTick,
                                    const std::vector<TCtrlMsg> &records, bool matchNumber, TPart *part,
                                    int32_t trackNo) = 0;
    // The grid window's answers; false, -1 or 0 without a grid window.
    virtual bool CollectMarkedNotes(TNoteMsgList &notes) = 0;
    virtual bool CollectPartNotes(TNoteMsgList &notes) = 0;
    virtual int CurrentDrumKey() const = 0;
    virtual int FirstMarkedKey() const = 0;
    // The key of the one marked note with its part tick and length; -1
    // unless exactly one note is marked.
    virtual int SingleMarkedNote(int32_t &tick, int32_t &length) const = 0;
    virtual void SetInsertVelocity(int velocity) = 0;
};
