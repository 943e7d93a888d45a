/*
 * Paints the selection marks over a score view. Texts and symbols get a frame straight from their
 * stored box, while page objects are gathered in a frame overlay that is painted after the loop.
 * The resize preview follows the same path with stretched rectangles, and the sizing handles come
 * from screen bounds kept in the list.
 */
#include "scorelayout/ui/MarkPainters.h"

#include "drawing/DrawHelpers.h"
#include "scorelayout/ui/TFreeDrawFrameOverlay.h"

namespace {

// The many frames of a big selection share one pen: the surface draws them
// together instead of line by line.
class TBatchedLines {
public:
    // Starts batching only when the surface is not batching yet. Otherwise the pointer is dropped,
    // so the destructor of an inner object does not end the batch of an outer one.
    explicit TBatchedLines(TQOR_Canvas &canvas) : FDC(canvas.GetCanvas())
    {
        if (FDC && !FDC->Batching())
            FDC->SetBatching(true);
        else
            FDC = nullptr;
    }
    ~TBatchedLines()
    {
        if (FDC)
            FDC->SetBatching(false);
    }
    // A copy would switch batching off when it is destroyed, while the first object still relies
    // on it.
    TBatchedLines(const TBatchedLines &) = delete;
    TBatchedLines &operator=(const TBatchedLines &) = delete;

private:
    TQorDC *FDC;
};

void DrawFrame(TQOR_Canvas &canvas, const TMarkArea &box, int32_t scrollX, double zoom, int32_t scrollY)
{
    const TMarkArea r = ScreenFrame(box, scrollX, zoom, scrollY);
    DrawInvertedFrame(canvas, r.X, r.Y, r.Width, r.Height, MarkFrameColour);
}

// The box of a text or symbol mark; none for the other entries.
const TMarkArea *BoxOf(const TMarkedObjBase &mark)
{
    // The returned pointer refers into the mark itself and is valid only as long as the mark
    // lives.
    if (const auto *symbol = dynamic_cast<const TMarkedSymbolObj *>(&mark))
        return &symbol->Box;
    if (const auto *text = dynamic_cast<const TMarkedStringObj *>(&mark))
        return &text->Box;
    return nullptr;
}

const TFreeDrawMainObject *PageObjectOf(const TMarkedObjBase &mark)
{
    const auto *page = dynamic_cast<const TMarkedFreeGlobalObj *>(&mark);
    return page ? page->PageObject : nullptr;
}

} // namespace

void DrawMarks(TQOR_Canvas &canvas, const TMarkedList &list, int32_t scrollX, double zoom, int32_t scrollY)
{
    const TBatchedLines batch(canvas);
    // Page objects draw their own frames, through the frame overlay.
    TFreeDrawFrameOverlay pageFrames;
    for (const auto &entry : list) {
        if (!entry)
            continue;
        if (const TFreeDrawMainObject *object = PageObjectOf(*entry))
            pageFrames.DrawFrame(*object, scrollX, scrollY, zoom);
        else if (const TMarkArea *box = BoxOf(*entry))
            DrawFrame(canvas, *box, scrollX, zoom, scrollY);
    }
    // Painted only after the loop, because two equal rectangles cancel each other in the overlay
    // and the result is not known before the last entry. The batch is still open here, so these
    // frames belong to it too.
    pageFrames.Paint(canvas);
}

void DrawRubberBand(TQOR_Canvas &canvas, const TMarkedList &list)
{
    if (list.BoundsActive)
        DrawInvertedSizeHandles(canvas, list.ScreenX, list.ScreenY, list.ScreenWidth, list.ScreenHeight,
                                list.HandleFlags);
}

void DrawRubberBandZoomed(TQOR_Canvas &canvas, TMarkedList &list, int32_t scrollX, double zoom, int32_t scrollY)
{
    if (list.BoundsActive) {
        // DrawRubberBand reads the screen position stored in the list, so it has to be brought to
        // the current scroll and zoom first.
        list.UpdateScreenBounds(scrollX, zoom, scrollY);
        DrawRubberBand(canvas, list);
    }
    DrawMarks(canvas, list, scrollX, zoom, scrollY);
}

void DrawResizePreview(TQOR_Canvas &canvas, const TMarkedList &list, int32_t scrollX, uint8_t code, double zoom,
                       int32_t pixelDx, int32_t pixelDy, int32_t scrollY)
{
    const TBatchedLines batch(canvas);
    const TResizeScale scale = list.ResizePreviewScale(code, zoom, pixelDx, pixelDy);
    // The fixed point of the resize is turned into device pixels to serve as anchor: 200 at zoom
    // 1.5 with scroll 40 becomes 300 - 40 = 260.
    const TFrameStretch stretch{scale.XScale, scale.YScale, RoundMarkValue(scale.FixedX * zoom) - scrollX,
                                RoundMarkValue(scale.FixedY * zoom) - scrollY};
    TFreeDrawFrameOverlay pageFrames;
    for (const auto &entry : list) {
        if (!entry)
            continue;
        // Page objects are stretched in device pixels, after zoom and scroll. Symbols are scaled
        // in layout units first and converted by DrawFrame afterwards.
        if (const TFreeDrawMainObject *object = PageObjectOf(*entry)) {
            pageFrames.DrawStretchedFrame(*object, scrollX, scrollY, zoom, stretch);
        } else if (const auto *symbol = dynamic_cast<const TMarkedSymbolObj *>(entry.get())) {
            // Texts keep their size; only symbols and page objects stretch.
            DrawFrame(canvas, AreaBetween(TMarkedList::ScaledRect(*symbol, scale)), scrollX, zoom, scrollY);
        }
    }
    pageFrames.Paint(canvas);
}
