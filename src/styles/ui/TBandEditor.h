#pragma once
// The chord sheet on paper, page by page, as a printed lead sheet: one
// staff of bars with the chords above and the form marks.  A click on the
// staff selects bars (Shift extends), a click above it opens the chord edit
// at the nearest quarter; Enter stores the chord through the band actions
// and moves on.  The pages are laid out by a page core of its own in the
// engine's band-sheet mode.

#include "base/PrintPageMetrics.h"
#include "drawing/QorCanvas.h"
#include "drawing/QorDC.h"
#include "scorelayout/TSelectedBarList.h"

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>

class QLineEdit;
class QMenu;
class TPageLineObject;
class TQOR_Canvas;
class TScoreData;
class TScoreEditor;
class TTapeSong;
class TUndoBasisObject;

// What the editor asks of the band window.
class TBandEditorHost {
public:
    virtual ~TBandEditorHost() = default;
    virtual void EditorActivated() = 0;
    virtual void AddBandUndo(std::unique_ptr<TUndoBasisObject> step) = 0;
    // The question of the last bar (Yes/No/Cancel): the message box result.
    virtual int AskAppendBars() = 0;
    virtual void PagesChanged() = 0;
    // A stored chord name the band cannot read: what and why (two lines
    // parted by "#").
    virtual void TellUnreadableChord(const std::string &message) = 0;
    // The single selected bar (0-based), -1 for none or several.
    virtual void SelectedBarChanged(int32_t barIndex) = 0;
    virtual void OpenToolPalette(QPoint globalPos) = 0;
};

class TBandEditor : public QWidget {
    Q_OBJECT
public:
    TBandEditor(QWidget *parent, TBandEditorHost &host);
    ~TBandEditor() override;

    void SetSong(TTapeSong *song, int semitones);
    void SetTransposition(int semitones);
    void RecomputeLayout();
    // The sheet changed: its symbols and chords again, the page kept.
    void RebuildFromSheet();

    int PageCount() const;
    int CurrentPage() const; // 1-based
    void ShowPage(int page);
    void NextPage() { ShowPage(CurrentPage() + 1); }
    void PreviousPage();

    void SetScrollTop(int32_t top);
    int32_t ScrollTop() const { return FScrollTop; }
    int32_t ScrollMax() const;
    int32_t VisibleUnits() const;
    double ViewScale() const { return FViewScale; }

    // Selection: 0-based sheet bars; false without one.
    bool SelectionRange(int32_t &first, int32_t &last) const;
    int32_t SelectedBar() const;
    void SelectBars(int32_t first, int32_t last);
    void ClearSelection();
    // Start (true) or end mark of the first selected bar, set or cleared.
    void SetBarMark(bool startMark, int markIndex, bool set);

    // The chord edit.
    bool IsChordEditing() const;
    void OpenChordEdit(int32_t tick);
    void CommitChordEdit();
    void CancelChordEdit();
    int32_t EditTick() const { return FEditTick; }
    uint16_t EditMask() const { return FEditMask; }
    void SetEditMask(uint16_t mask) { FEditMask = mask; }
    QLineEdit *ChordEdit() const { return FChordEdit; }

    // The play cursor follows the song position (x -1: none shown).
    void FollowPlayPosition(int32_t tick);
    QRect PlayCursor() const { return FPlayCursor; }

    // The pixel of a sheet tick's chord position on the shown page; false
    // when the page does not hold it.
    bool ChordPixel(int32_t tick, QPoint &pixel) const;
    // The pixel of a sheet bar's staff middle on the shown page.
    bool BarPixel(int32_t barIndex, QPoint &pixel) const;

    // The view as drawn.
    QImage RenderImage();
    // The pages for printing onto a surface of another resolution.
    TScoreEditor *Core() const { return FView.get(); }
    // Printing: the pages as shown are counted; between BeginPrinting and
    // EndPrinting a second view lays the sheet out for the printer's page.
    int PrintPageCount() const;
    void BeginPrinting(const TPrintPageSetup &printerSetup);
    void PrintPage(TQOR_Canvas &canvas, int pageIndex);
    void EndPrinting();

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct THit {
        TPageLineObject *Line = nullptr;
        int32_t BarIndex = -1; // the sheet bar (0-based)
        int32_t BarLeft = 0, BarRight = 0;
        bool OnStaff = false;
        int32_t StaffTop = 0;
    };
    THit HitAt(QPoint unitPoint) const;
    QPoint UnitPoint(QPoint pixel) const;
    QPoint PixelOf(int32_t x, int32_t y) const;
    int32_t LinePageX(const TPageLineObject &line, int32_t x) const;
    int32_t ChordBaseline(const TPageLineObject &line) const;
    int32_t BarTickAt(const THit &hit, int32_t x) const;
    bool PlaceEditAtTick(int32_t tick);
    void AdvanceChordEdit();
    void WidenEdit();
    void HideEdit();
    void RepaintAll();
    void PaintView(QPainter &p);
    void PaintPaper(QPainter &p);
    void ClickBar(const THit &hit, bool shift);
    void BuildMaskMenu();
    void ApplyScale();
    std::unique_ptr<TScoreEditor> MakeSheetView(const TPrintPageSetup &setup, TScoreData *layout);

    TBandEditorHost &FHost;
    TTapeSong *FSong = nullptr;
    int FSemitones = 0;
    TQorDC FMeasureDC{nullptr, 600};
    TScreen_Canvas FReference{&FMeasureDC};
    std::unique_ptr<TScoreEditor> FView;
    std::unique_ptr<TScoreEditor> FPrintView;
    QImage FPaper; // null: white paper
    double FViewScale = 0.1;
    int32_t FScrollTop = 0;
    TSelectedBarList FSelected;
    int FDragState = 0;
    QLineEdit *FChordEdit = nullptr;
    QMenu *FMaskMenu = nullptr;
    int32_t FEditTick = -1;
    int32_t FLastEditTick = -1;
    uint16_t FEditMask = 31;
    QRect FPlayCursor{-1, 0, 0, 0};
};
