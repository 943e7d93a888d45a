#pragma once
// What the score window asks of the view it shows.  The page view and the
// line view both implement it, and the window reaches its view only through
// it: the palettes, the key commands, step entry and the score options act
// on whichever view is shown, and each view answers with its own layout.

#include <Qt>

class TScoreData;
class TScoreEditorBase;

class IScoreViewCommands {
public:
    virtual ~IScoreViewCommands() = default;

    // The editing the palettes and key commands act on.
    virtual TScoreEditorBase &Editing() = 0;
    // A key pressed in the view that is no command of the window's: the
    // arrows and Delete on what is marked, the page keys of the page view;
    // false when the view left it alone.
    virtual bool ViewKeyDown(int qtKey, Qt::KeyboardModifiers modifiers) = 0;
    // The layout the view shows and its index among the song's layouts
    // (-1: the line view's layout of the arrangement window).
    virtual TScoreData *ShownLayout() const = 0;
    virtual int ShownLayoutIndex() const = 0;
    // The score options were confirmed on the shown layout: the view lays
    // it out anew with them.
    virtual void LayoutOptionsApplied(bool layoutChanged) = 0;
};
