#pragma once
// A notehead as a small picture for buttons: the music font's glyph the
// score draws for a head type (black values), centred on transparent
// ground.

#include <QPixmap>

// side: the picture's width and height in device-independent pixels;
// ratio: the screen's device pixel ratio.
QPixmap NoteheadPicture(int headType, int side, qreal ratio = 1.0);
