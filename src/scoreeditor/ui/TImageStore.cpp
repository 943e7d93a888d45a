#include "scoreeditor/ui/TImageStore.h"

namespace {

constexpr int BytesPerPixel = 4;
// Room beyond the asked size, so that a window growing a little keeps its
// memory: a half more.
constexpr std::size_t SlackNumerator = 3;
constexpr std::size_t SlackDenominator = 2;

using TBuffer = std::shared_ptr<uchar[]>;

// Each image made on a buffer holds it until its last copy is gone.
void ReleaseBuffer(void *holder) { delete static_cast<TBuffer *>(holder); }

} // namespace

QImage TImageStore::Make(QSize size)
{
    const QSize s = size.expandedTo(QSize(1, 1));
    const std::size_t needed = std::size_t(s.width()) * std::size_t(s.height()) * BytesPerPixel;
    // Our own reference is the only one left: no image shows this memory.
    if (!FBuffer || FBuffer.use_count() > 1 || FBytes < needed) {
        FBytes = needed * SlackNumerator / SlackDenominator;
        FBuffer = TBuffer(new uchar[FBytes]);
    }
    return QImage(FBuffer.get(), s.width(), s.height(), qsizetype(s.width()) * BytesPerPixel, QImage::Format_RGB32,
                  ReleaseBuffer, new TBuffer(FBuffer));
}
