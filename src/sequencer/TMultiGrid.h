#pragma once
// The key grid as it is shown: rows of white and black keys, beat and bar
// lines, the part's notes black and its marked notes red.  The row
// background depends only on the size, the row offset and the black-key
// colour, so it is kept as an image and repainted only when one of them
// changes; notes are found by tick from the first visible one on.
//
// The picture under the overlays (rows, beat lines, other parts, notes and
// marks) is kept as an image too, so that a repaint with nothing changed,
// or one for a rubber band, copies pixels instead of walking the notes.
// It is made again when a repaint of everything is asked for (every edit,
// undo, reload, scroll and zoom asks for one), when a view setting or the
// number of notes or marks differs from when it was made, and for the area
// of a RepaintRect (a mark or a step note); overlay repaints keep it.

#include "sequencer/RectUnionFill.h"
#include "sequencer/TKeyGrid.h"

#include <QImage>
#include <QRegion>

#include <array>
#include <unordered_map>
#include <vector>

class TMidiMsg;
class TNoteCounterColl;
class TPart;

class TMultiGrid : public TKeyGrid {
    Q_OBJECT
public:
    explicit TMultiGrid(QWidget *owner);

    // 1 silver, 2 green, 3 gray, 4 blue, any other teal.
    void SetBlackKeyColour(int choice);
    int32_t GetBlackKeyColour() const { return BlackKeyColour; }
    // Draws the other selected parts of note tracks behind the part, silver.
    void SetShowOtherParts(bool on);
    bool GetShowOtherParts() const { return FShowOtherParts; }
    static bool IsWhiteKeyRow(int32_t rowPlusOffset);
    static QColor BlackKeyRowColour(int choice);

protected:
    void Paint(QPainter &painter) override;
    void RepaintAll() override;
    void RepaintRect(const QRect &rect) override;
    void RepaintOverlay(const QRect &rect) override;
    void PaintOverlays(QPainter &painter) override;
    void DrawNoteMark(bool marked, int32_t onTick, int key, int32_t offTick) override;
    void DrawNoteOutline(QPainter &painter, int32_t onTick, int32_t offTick, int32_t rowShift, int key) override;
    void CallMouseRUp(int32_t x, int32_t y) override;

private:
    // What the kept picture was made from; any difference makes it anew.
    struct TPictureState {
        QSize Size;
        qreal PixelRatio = 1;
        int32_t VertOffset = 0;
        int32_t RowHeight = 0;
        int32_t FirstTick = 0;
        double TicksPerPixel = 0;
        int32_t BlackKeyColour = 0;
        bool ShowOtherParts = false;
        const void *Song = nullptr;
        const void *Part = nullptr;
        int Marks = 0;
        // The parts drawn and the sizes of their note lists, folded.
        std::size_t Notes = 0;
        bool operator==(const TPictureState &) const = default;
    };
    TPictureState CurrentPictureState() const;
    const QImage &Picture();
    void PaintPicture(const QRect &area);
    const QImage &RowBackground();
    void PaintBeatLines(QPainter &painter, const QRect &area);
    void PaintNotes(const QRect &area);
    // The rectangles of a part's notes in the area, plain and marked.
    void CollectNoteRects(const TPart &part, const QRect &area, std::vector<QRect> &plain, std::vector<QRect> *marked);
    void PaintOtherParts(const QRect &area);

    // A part's notes paired once and kept in order of their start, so that
    // a repaint after a scroll reads compact arrays instead of walking the
    // list again.  Each note-on holds the first note-off of its key at a
    // later tick; per key, the ticks of the note-ons and note-offs, and the
    // note-ons a search backwards from a note-off would find, answer the
    // notes that began before the view.
    struct TPairedNote {
        int32_t On = 0;
        int32_t Off = 0;
        int32_t Key = 0;
        const TMidiMsg *OnMsg = nullptr;
    };
    struct TBackOn {
        int32_t Tick = 0;
        const TMidiMsg *Msg = nullptr;
    };
    static constexpr std::size_t KeyCount = 128;
    struct TPairedNotes {
        const TNoteCounterColl *List = nullptr;
        int Count = 0;
        std::vector<TPairedNote> Notes;
        std::array<std::vector<int32_t>, KeyCount> OnTicks, OffTicks;
        std::array<std::vector<TBackOn>, KeyCount> BackOns;
    };
    const TPairedNotes &PairedNotes(const TPart &part);
    template <typename TPut>
    static void PutNoteAcrossTheView(const std::vector<int32_t> &offs, const std::vector<TBackOn> &backOns,
                                     int32_t firstVisible, int32_t lastVisible, int key, TPut &put);
    template <typename TPut>
    static void DrawFromPairs(const TPairedNotes &paired, int32_t firstVisible, int32_t lastVisible, int bottomKey,
                              int topKey, TPut &put);
    static void PairNotes(TNoteCounterColl &list, TPairedNotes &paired);
    // What the last repaint of everything showed: when it shows the same
    // again, something other than the view changed and the pairs go.
    struct TViewState {
        int32_t FirstTick = 0;
        double TicksPerPixel = 0;
        int32_t VertOffset = 0;
        int32_t RowHeight = 0;
        QSize Size;
        const void *Song = nullptr;
        const void *Part = nullptr;
        bool operator==(const TViewState &) const = default;
    };
    TViewState FLastView;
    std::unordered_map<const TPart *, TPairedNotes> FPairedNotes;
    // The rectangles filled with the colour inside a black frame, in the
    // picture.
    void FillFramed(const QRect &area, std::vector<QRect> &rects, const QColor &colour);

    QImage FPicture;
    TPictureState FPictureState;
    bool FPictureValid = false;
    QRegion FPictureStale;
    // Kept between paints so that a repaint allocates nothing.
    std::vector<QRect> FPlainRects, FMarkedRects, FInnerRects;
    TRectUnionScratch FFillScratch;
    QImage FBackground;
    int32_t FBackgroundOffset = -1;
    int32_t FBackgroundColour = -1;
    bool FShowOtherParts = false;
};
