#pragma once
// The paper the score's pages and the band window's lead sheet lie on: a
// texture tiled under them, or the plain paper colour when the options
// switch it off or its file cannot be read.

#include <QImage>

class QPainter;

// The texture the options name (settings 1310 and 1311); a null image for
// plain paper.
QImage LoadPaperTexture();

// Tiles the top-left tileWidth x tileHeight pixels of the texture, unscaled,
// over width x height pixels starting at (ox, oy); one tile more each way,
// so an origin moved left or up by less than a tile still covers the area.
void TilePaper(QPainter &p, const QImage &paper, int tileWidth, int tileHeight, int ox, int oy, int width, int height);
