#pragma once
// Memory for an offscreen picture whose size follows a widget: a new size
// that fits the memory of the last one paints on pages the system has
// already handed out.  Fresh pages cost a fault each on their first touch,
// which made the first repaint after a resize several times slower than the
// next one.

#include <QImage>
#include <QSize>

#include <cstddef>
#include <memory>

class TImageStore {
public:
    // An RGB32 image of the size.  Its memory is reused when it is large
    // enough and no copy of an image made before still uses it; such a copy
    // keeps its own memory alive, so it never shows pixels painted later.
    QImage Make(QSize size);
    std::size_t Capacity() const { return FBytes; }

private:
    std::shared_ptr<uchar[]> FBuffer;
    std::size_t FBytes = 0;
};
