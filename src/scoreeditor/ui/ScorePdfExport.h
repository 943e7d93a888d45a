#pragma once
// Every page of a laid-out score into one PDF file, without a window.

#include <QString>

class TScoreEditor;

// Writes the pages of the view's bound layout, each page as large as the
// layout's page.  The file appears only when complete: it is written beside
// the target and renamed over it.  Throws EFileError when it cannot be
// written; an older file of that name is then left as it was.  Returns the
// page count.
int WriteScorePdf(TScoreEditor &view, const QString &fileName, const QString &title = QString());
