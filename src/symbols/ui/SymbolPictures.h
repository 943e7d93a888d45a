#pragma once
// The symbol pictures of the device lists, family and controller lists as
// images: PNG files from data/symbols compiled in as the resources
// ":/symbols/<name>.png" (20 x 20) and "<name>@2x.png" (40 x 40).

#include <QImage>
#include <string_view>

// A new picture for a symbol name ("FamSymb3"), at the resolution for the
// given device-pixel ratio (the sharper picture from a ratio above 1, its
// ratio set so it paints at the logical 20 x 20).  A null image for an empty
// or unknown name.
QImage CreateSymbolBitmap(std::string_view name, qreal devicePixelRatio = 1.0);
