#pragma once
// The page view's export choices (EMF file, clipboard, SVG), added to
// whichever menu offers them, so the window's view menu and any other
// opener share one set of items.

class QMenu;
class TScorePageView;

void AddScoreExportItems(QMenu &menu, TScorePageView &view);
