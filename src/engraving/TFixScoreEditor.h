#pragma once
// The read-only notation strip of the controller editor: one line of
// standard notation for one part of one track, drawn by its own notation
// engine from a private one-page, one-line score layout, so it never
// touches the song's own layouts.  It follows the controller editor's
// horizontal zoom (ticks per pixel), first visible bar and play cursor.
//
// The line is painted into a cached picture the size of the widget; the
// play cursor is overlay state drawn over that picture, so moving it never
// repaints the notes.

#include "drawing/QorCanvas.h"
#include "engraving/TScoreBase.h"

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <memory>

class TConfigFile;
class TPart;
class TScoreData;
class TTapeSong;

class TFixScoreEditor : public QWidget {
public:
    explicit TFixScoreEditor(QWidget *owner = nullptr);
    ~TFixScoreEditor() override;
    TFixScoreEditor(const TFixScoreEditor &) = delete;
    TFixScoreEditor &operator=(const TFixScoreEditor &) = delete;

    // The settings the private layout starts from; without one the
    // program settings when open, else the settings' defaults.
    void SetSettings(TConfigFile *store) { FSettings = store; }

    // The controller editor resized: the same bounds as its controller
    // lane; then binds again to what is shown.
    void SetBoundsAndRebind(int left, int top, int width, int height);
    // Binds and lays out; without song, with a negative track or without a
    // part the strip is white.  trackIndex is the track's number.
    void SetTrackView(TTapeSong *song, int32_t trackIndex, TPart *part, double ticksPerPixel);
    void SetZoom(bool repaint, double ticksPerPixel);
    // The controller editor scrolled to a song bar index.
    void SetFirstBar(int32_t bar);
    // The song changed under the strip.
    void Relayout();
    void SetPlayCursor(int32_t tick);

    // What tests and the host read.
    int32_t CursorTick() const { return FCursorTick; }
    int32_t CursorX() const { return FCursorX; }
    // The cursor is drawn: its x lies on the widget.
    bool CursorShown() const { return FCursorX >= 0 && FCursorX <= width(); }
    // How often SetPlayCursor moved the cursor.
    int CursorMoves() const { return FCursorMoves; }
    double TicksPerPixel() const { return FTicksPerPixel; }
    int32_t TickWidth() const { return FTickWidth; }
    int32_t FirstTick() const { return FFirstTick; }
    int32_t BarOffset() const { return FBarOffset; }
    int32_t FirstBarNumber() const { return FFirstBarNumber; }
    // The song bar the strip starts at (1-based) and how many it shows.
    int32_t BarsInView(int32_t &firstBar) const;
    TPageLineObject *Line() const { return FLine; }
    TScoreBase &Engine() { return FEngine; }
    TScoreData *OwnLayout() const { return FOwnLayout.get(); }
    // The line as the next paint shows it (laid out, painted once).
    const QImage &RenderedLine();

    static constexpr double StartTicksPerPixel = 2.375;
    static constexpr double StripZoom = 0.2;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    TConfigFile &Settings();
    void ChooseTickScales() const;
    void ComputeTickWidth();
    void ComputeFirstTick();
    void BuildOwnLayout();
    void LayoutStripLine();
    void Invalidate();
    int32_t CursorXOf(int32_t tick) const;
    void UpdateCursorColumn(int32_t x);

    TScoreBase FEngine;
    TConfigFile *FSettings = nullptr;
    std::unique_ptr<TConfigFile> FOwnSettings;
    // Measures texts for the layout: a context without a device.
    std::unique_ptr<TQorDC> FScreenDC;
    std::unique_ptr<TScreen_Canvas> FScreenCanvas;

    int32_t FFirstBarNumber = 1;
    int32_t FBarOffset = 1;
    TPart *FPart = nullptr;
    int32_t FCursorTick = 0;
    int32_t FCursorX = 0;
    double FTicksPerPixel = StartTicksPerPixel;
    int32_t FTickWidth = 0;
    std::unique_ptr<TScoreData> FOwnLayout;
    TPageLineObject *FLine = nullptr;
    int32_t FFirstTick = 0;

    QImage FCache;
    bool FCacheValid = false;
    int FCursorMoves = 0;
};
