#pragma once
// What a score view asks of the window around it: undo steps to hand up,
// the page count for its page tabs, the bar selection for the bar
// commands, menus, and the scroll bars a followed play cursor moves.

#include <QPoint>

#include <cstdint>
#include <memory>

class TUndoBasisObject;

class IScoreViewHost {
public:
    virtual ~IScoreViewHost() = default;
    // The step goes on to the song window's undo list, which owns it.
    virtual void AddUndo(std::unique_ptr<TUndoBasisObject> step) = 0;
    virtual void SetPageCount(int count) = 0;
    // The page tab moves to the page (0-based) and the view shows it.
    virtual void ShowPage(int pageIndex) = 0;
    // Scroll bars moved by print units; the view takes the new place.
    virtual void ScrollBy(int32_t dx, int32_t dy) = 0;
    virtual void ZoomChanged(int zoomIndex) = 0;
    virtual void BarSelectionChanged(bool barsSelected) = 0;
    virtual void UpdateLayoutMenus(int voiceCount, bool deletable) = 0;
    virtual void OpenArrangeMenu(QPoint globalPos) = 0;
};
