#pragma once
// A sheet of paper in miniature: size, orientation, margins, headline and
// footline, one page or a pair of facing pages; or one of three sketches on
// it (a staff sketch, the track layout of the song wizard, guide lines).
// Lengths of the page are in print units of 1/600 inch.

#include "drawing/QorTypes.h"

#include <QString>
#include <QWidget>
#include <array>
#include <memory>
#include <vector>

class TQOR_Canvas;

struct TTrackItem {
    QString Name;
    int Kind = 0;
    int Lines = 5;
    bool Joined = false;
};

// A guide line of the preview; the score's help lines are THelpLine.
struct TPaperHelpLine {
    int Pos = 0;
    uint8_t PageRelative = 0;
    uint8_t Vertical = 0;
    TColor LineColor = 0;
};

class TPrintPaper : public QWidget {
    Q_OBJECT
public:
    explicit TPrintPaper(QWidget* parent = nullptr);

    TColor BorderColor = 0;
    TColor Color = 0xF0F0F0;

    void SetPageOrientation(bool portrait, bool repaint);
    void SetAllValues(bool portrait, int topMargin, int bottomMargin, int leftMargin, int rightMargin,
                      int systemDistance, int headHeight, int headNextHeight, int footHeight, int pageWidth,
                      int pageHeight, int layoutMode, int instruments, bool repaint, bool userSize);
    void SetPageSize(int width, int height, int scale);
    void SetLayoutMode(int mode);
    void SetPageModus(int modus, bool repaint);
    void SetInstruments(int count, bool repaint);

    void InsertFirstTrack(const QString& name, int kind, int lines, double staffSize, bool joined);
    void InsertNextTrack(const QString& name, int kind, int lines, bool joined);
    void SetTrack(int index, const QString& name, int kind, bool joined);

    void ClearHelpLines();
    void AddHelpLine(int pos, bool vertical, bool pageRelative, TColor lineColor);

    // Draws the control onto any surface of the control's size.
    void PaintTo(TQOR_Canvas& c, int W, int H);

    bool FPortrait = false;
    int FTopMargin = 10, FBottomMargin = 10, FLeftMargin = 10, FRightMargin = 10;
    int FSystemDistance = 10;
    int FHeadHeight = 100, FHeadNextHeight = 100, FFootHeight = 100;
    int FPageWidth = 1000, FPageHeight = 1900;
    int FPageModus = 3;
    int FInstruments = 1;
    int FScale = 1;
    std::vector<std::unique_ptr<TTrackItem>> FTracks;
    double FStaffSize = 1.0;
    int FLayoutMode = 1;
    std::array<TPaperHelpLine, 500> FHelpLines{};
    int FHelpLineCount = 0;
    bool FUserSize = false;
    QString FInstrumentText = QStringLiteral("Instrument");
    QString FInstrumentsText = QStringLiteral("Instrumente");

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void DrawPage(TQOR_Canvas& c, int x, int y, int s, bool boundLeft, bool details, int number);
    void DrawStaffSketch(TQOR_Canvas& c, int H);
    void DrawTrackLayout(TQOR_Canvas& c);
    int TrackLayoutBottom() const;
    static constexpr int TrackLayoutTop = 20;
    static constexpr int TrackLayoutPaperGap = 5; // below the last staff
    static constexpr int TrackNameHeight = 10;
    void DrawHelpLineSketch(TQOR_Canvas& c);
    void DrawSongTitle(TQOR_Canvas& c, int pageWidth);
};
