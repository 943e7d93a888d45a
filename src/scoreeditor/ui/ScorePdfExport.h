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
// out on a page core of its own; a layout without pages adds none.
int WriteLayoutsPdf(TTapeSong &song, const std::vector<int> &layoutIndexes, TQOR_Canvas &reference,
                    const TPrintPageSetup &pageSetup, const QString &fileName, const QString &title = QString());
