#pragma once
// How many pixels of a button's picture have a given caption colour: a
// disabled button whose caption is drawn in the enabled colour still has
// them, one drawn grey has none.

#include <QAbstractButton>
#include <QColor>
#include <QImage>

#include <cstdlib>

inline int CaptionColourPixels(QAbstractButton& button, QColor caption)
{
    constexpr int Tolerance = 12;
    const QImage image = button.grab().toImage();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int distance = std::abs(c.red() - caption.red()) + std::abs(c.green() - caption.green()) +
                                 std::abs(c.blue() - caption.blue());
            n += distance < Tolerance ? 1 : 0;
        }
    return n;
}
