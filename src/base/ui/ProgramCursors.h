#pragma once
// The editors' mouse cursors, selected by number: 1 "MOVE", 2 "COPY",
// 3 "PLUSMINUSKLEIN", 5 "COPYIN", 6 "CUT", 7 "DELETE", 8 "STAMP",
// 9 "DELETEGOM", 10 "MELT", 11 "MULTISELECT", 12 "SELECT", 13 "INSERTPEN",
// 14 "PLUSMINUS", -20 "INSERT" in place of the help cursor, and the score
// views' drawing tools 15 "STIFTNEU", 16 "RUBBER", 17 "LINE", 18 "BOXLEFT",
// 19 "BOXRIGHT".  The pictures are drawn here when first asked for, sharp
// at any device-pixel ratio.

#include <QCursor>
#include <QImage>
#include <QString>

// Sets the cursor table up for the screen's device-pixel ratio; call once
// after the application object exists.
void LoadProgramCursors(qreal devicePixelRatio = 1.0);
// The cursor of that number; the arrow for a number that has none.
QCursor ProgramCursor(int number);
// The picture of a cursor by resource name ("MOVE" ...), 32 x 32 logical
// pixels; a null image for an unknown name.
QImage CursorPicture(const QString &name, qreal devicePixelRatio = 1.0);

// The numbers of the score views' drawing cursors.
enum TDrawingCursor : int { CursorDrawPen = 15, CursorDrawEraser, CursorDrawLine, CursorBoxLeft, CursorBoxRight };
