/*
 * Decides between the stored window rectangle and the maximised default, using only the values
 * passed in.
 */
#include "shell/WindowPlacement.h"

#include "base/SettingIds.h"

TPlacement ChoosePlacement(const TStoredPlacement& stored, const QList<QRect>& availableScreens)
{
    const TPlacement fallback{QRect(0, 0, Setting::MainWindowDefaultWidth, Setting::MainWindowDefaultHeight), true};
    // A window stored as maximised gets the default bounds, not its stored ones.
    if (stored.Maximised || stored.Width <= 0 || stored.Height <= 0) return fallback;
    const QRect wanted(stored.Left, stored.Top, stored.Width, stored.Height);
    for (const QRect& screen : availableScreens)
        if (screen.contains(wanted)) return {wanted, false};
    return fallback;
}
