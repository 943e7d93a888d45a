#pragma once
// A small page view that previews the first page of a layout: plain paper
// on a grey desk, no margins, no help lines, no host window and no mouse.
// It binds at the zoom it is given; pages are written without it.

#include "scoreeditor/ui/TScorePageView.h"

class TTapeSong;
struct TPrintPageSetup;

class TScoreThumbNailView : public TScorePageView {
    Q_OBJECT
public:
    static constexpr QRgb PaperRgb = 0xFFFFFCF7; // $F7FCFF
    TScoreThumbNailView(QWidget *owner, const TPrintPageSetup &pageSetup);

    void Place(int left, int top, int width, int height);
    void SetZoom(double zoom);
    // The zoom steps of the preview's fit.
    void SetZoomSteps(const TPageZoomTable &steps) { SetGivenZoomTable(steps); }
    // Binds to the layout and shows its first page; nothing without a song
    // or before a zoom was given.
    void ShowLayout(TTapeSong *song, int layoutIndex);
    using TScorePageView::ShowLayout;
    double GivenZoom() const { return FGivenZoom; }

protected:
    void PaintPaper(QPainter &p, int ox, int oy) override;

private:
    double FGivenZoom = 0;
    int32_t FPaperWidth = 0, FPaperHeight = 0;
};
