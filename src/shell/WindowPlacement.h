#pragma once
// Where the main window opens: the stored placement when its whole
// rectangle lies inside one screen's available area, else 0, 0, 1250, 760
// maximised.

#include <QList>
#include <QRect>

struct TStoredPlacement {
    int Left, Top, Width, Height;
    bool Maximised;
};

struct TPlacement {
    QRect Bounds;
    bool Maximised;
};

TPlacement ChoosePlacement(const TStoredPlacement& stored, const QList<QRect>& availableScreens);
