#pragma once
// Laid-out scores into one PDF file, without a window.

#include <QString>

#include <vector>

class TQOR_Canvas;
class TScoreEditor;
class TTapeSong;
struct TPrintPageSetup;

// Writes the pages of the view's bound layout, each page as large as the
// layout's page.  The file appears only when complete: it is written beside
// the target and renamed over it.  Throws EFileError when it cannot be
// written; an older file of that name is then left as it was.  Returns the
// page count.
int WriteScorePdf(TScoreEditor &view, const QString &fileName, const QString &title = QString());
// The same for several layouts of the song, layout after layout, each laid
// out on a page core of its own over a copy of the layout (the song's
// layouts stay as they are); a layout without pages adds none.  The next
// layout is laid out on another thread while one is painted, measuring at
// the reference surface's resolution; an error there (damaged data) is
// thrown here as it would be without the thread, and no file is written.
int WriteLayoutsPdf(TTapeSong &song, const std::vector<int> &layoutIndexes, TQOR_Canvas &reference,
                    const TPrintPageSetup &pageSetup, const QString &fileName, const QString &title = QString());
