#pragma once
// The staff list beside the score editor's line view: one column of blocks
// per staff of the shown score layout, scaled like the line view, with the
// staff's track number and clef signs.  Handles between the blocks drag a
// staff's spacings (one undo step each); a click on a staff's top block
// highlights its track, a click lower down switches the track's solo.
//
// The score editor window creates the list and feeds it; the list reports
// back through TScoreTrackRollHost, declared here so that the score editor
// builds on the sequencer and never the other way round.

#include "sequencer/TFirstWindow.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class TConfigFile;
class TPrintTrackObject;
class TScoreData;
class TUndoBasisObject;

class TScoreTrackRollHost {
public:
    virtual ~TScoreTrackRollHost() = default;
    // Every press in the list makes the line view's pane the active one.
    virtual void ActivatePane() = 0;
    virtual void HighlightTrack(int trackNr) = 0;
    // The step of a spacing drag, for the window's undo list.
    virtual void AddUndo(std::unique_ptr<TUndoBasisObject> step) = 0;
    // Lays the line view out again after a spacing changed (or the staff
    // dragged was gone) and repaints it.
    virtual void RelayoutLineView() = 0;
};

class TScoreTrackRoll : public TFirstWindow {
    Q_OBJECT
public:
    static constexpr int32_t RowPixels = 19;
    static constexpr int ZoomSteps = 5;
    static constexpr std::array<double, ZoomSteps> ZoomTable{0.2, 0.3, 0.4, 0.5, 0.7};
    // A handle reacts this many pixels above and below its line.
    static constexpr int HandleReach = 3;
    // The block of a staff's top shows the track number from this height on.
    static constexpr int NumberMinHeight = 12;
    // The handles of a staff: the line under the block each one ends.
    enum THandle : int {
        hdNone = -1,
        hdFirst = 0,  // the space above the staff (yFirst)
        hdSecond = 1, // the upper staff of the two-staff kinds (ySec)
        hdNext = 2,   // the end of the staff (yNext)
        hdChord = 3,  // the chord line, in edit mode (yChord)
        hdText = 4,   // the text line, in edit mode (yText)
    };

    // The zoom index comes from the store given, else the program settings.
    explicit TScoreTrackRoll(QWidget* owner, TConfigFile* store = nullptr);

    void SetHost(TScoreTrackRollHost* host) { Host = host; }
    // layoutIndex is the layout's register, handed to the edit action.
    void SetSongAndLayout(TTapeSong* song, TScoreData* layout, int32_t layoutIndex, int firstStaff);
    void SetEditMode(bool on);
    void SetHighlightedTrack(int trackNr);
    // The index of the first staff of the track; 0 when there is none.
    int LineOfTrack(int trackNr) const;
    void ZoomIn();
    void ZoomOut();

    // A stored index outside the table falls back to its nearest end.
    static int ClampZoomIndex(int32_t index);
    // The value a spacing drag of the handle by delta layout units gives,
    // kept within the handle's limits.
    static int32_t SpacingValue(const TPrintTrackObject& staff, int handle, int32_t delta);

    bool HasData() const { return FHasData; }
    TScoreData* GetLayout() const { return Layout; }
    int GetFirstStaff() const { return FirstStaff; }
    int GetZoomIndex() const { return ZoomIndex; }
    double GetZoom() const { return Zoom; }
    bool GetEditMode() const { return EditMode; }
    int GetHighlightedTrack() const { return HighlightedTrack; }
    int GetHandleKind() const { return HandleKind; }
    int32_t GetPressLineY() const { return PressLineY; }
    int32_t GetDragLineY() const { return DragLineY; }

protected:
    void Paint(QPainter& painter) override;
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int32_t x, int32_t y) override;
    void HoverMove(int32_t x, int32_t y) override;
    void MouseMoveMode3(int32_t x, int32_t y) override;
    void MouseUpMode3(int32_t x, int32_t y) override;
    void MouseUpPlain(int32_t x, int32_t y) override;
    void DoubleClickUp(int32_t x, int32_t y) override;

private:
    // A shown staff in window pixels: where its blocks begin and end.
    struct TStaffPlace {
        TPrintTrackObject* Staff = nullptr;
        int Top = 0;
        int ChordY = 0;    // the chord line inside the top block
        int FirstEnd = 0;  // end of the top block (yFirst)
        int SecondEnd = 0; // end of the upper staff; FirstEnd for one staff
        int TextY = 0;     // the text line
        int Bottom = 0;    // end of the staff (yNext)
    };

    int Scaled(int32_t value) const;
    // The shown staves from the first one on while they begin in the window.
    std::vector<TStaffPlace> PlacedStaves() const;
    int HandleY(const TStaffPlace& place, int handle) const;
    // The staff and handle within reach of y, into HandleLine and HandleKind.
    void HitHandle(int32_t y);
    void SetZoomIndex(int index);
    void EndSpacingDrag();
    int StaffIndexOf(const TPrintTrackObject* staff) const;
    void ToggleSolo(int trackNr);
    QRect LineRect(int32_t y) const;

    TScoreTrackRollHost* Host = nullptr;
    TConfigFile* Store = nullptr;
    TScoreData* Layout = nullptr;
    int32_t LayoutIndex = -1;
    int FirstStaff = 0;
    bool FHasData = false;
    int HighlightedTrack = -1;
    int ZoomIndex = 1;
    double Zoom = ZoomTable[1];
    bool EditMode = false;
    int32_t PressLineY = -1;
    int32_t DragLineY = -1;
    TPrintTrackObject* HandleLine = nullptr;
    int HandleKind = hdNone;
};
