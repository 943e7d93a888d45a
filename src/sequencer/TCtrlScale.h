#pragma once
// The value scales of the controller lane and of the scale beside it: where
// the baseline, the top and bottom lines and the step lines of a scale kind
// lie at a given control height, and their labels.  The lane draws the
// lines across its width without labels; the scale draws them from x 20 to
// x 35 with labels.
//
// Kinds: 1 (and any kind not listed) 0..127, 2 0..16383, 3/7/8 no scale,
// 4 off/on, 5 -64..+63, 6 -8192..+8191, 9 -24..+24, 10 0..24, 11 0..240
// (tempo).  4, 5, 6 and 9 are bipolar: their zero lies in the middle.
// The tempo scale reaches higher, in whole multiples of 240 with its steps
// widened alike, when the song holds a faster tempo: a tempo is shown as it
// is, never cut at the top of the lane.

#include <QString>

#include <cstdint>
#include <vector>

class QPainter;

struct TCtrlScaleLine {
    int32_t Y = 0;
    QString Label;
    // The top of the label's text.
    int32_t LabelY = 0;
};

struct TCtrlScale {
    static constexpr uint8_t Unsigned7 = 1;
    static constexpr uint8_t Unsigned14 = 2;
    static constexpr uint8_t NoScale = 3;
    static constexpr uint8_t OffOn = 4;
    static constexpr uint8_t Signed7 = 5;
    static constexpr uint8_t Signed14 = 6;
    static constexpr uint8_t NoScale7 = 7;
    static constexpr uint8_t NoScale8 = 8;
    static constexpr uint8_t Signed24 = 9;
    static constexpr uint8_t Unsigned24 = 10;
    static constexpr uint8_t Tempo = 11;
    // The margin above the top and below the bottom line.
    static constexpr int32_t Margin = 5;
    // The top line of the unipolar scales.
    static constexpr int32_t UnipolarTop = 10;
    // How far a "-" label sits above its line.
    static constexpr int32_t MinusLabelRise = 12;
    // The scale beside the lane draws its lines between these columns.
    static constexpr int32_t MetricLineLeft = 20;
    static constexpr int32_t MetricLineRight = 35;

    static bool IsBipolar(uint8_t kind);
    static bool HasScale(uint8_t kind);
    // The zero row of a bipolar scale: (height - 10) div 2 + 5.
    static int32_t Middle(int32_t height);
    static constexpr int32_t TempoTop = 240;
    // The top of the tempo scale that shows every tempo up to the fastest:
    // 240, or the next multiple of 240.
    static int32_t TempoTopFor(int32_t fastestTempo);
    // The lines of a scale kind at a control height (the tempo scale up to
    // tempoTop).
    static TCtrlScale Of(uint8_t kind, int32_t height, int32_t tempoTop = TempoTop);

    bool HasBaseline = false;
    int32_t BaselineY = 0;
    // The top and bottom lines, then the step lines; all black.
    std::vector<TCtrlScaleLine> Lines;
    // Where the labels start.
    int32_t LabelX = 0;
};

// Draws the lines from x0 to x1 (baseline red, the others black), with the
// labels when asked; text is drawn transparently.
void PaintCtrlScale(QPainter &painter, const TCtrlScale &scale, int32_t x0, int32_t x1, bool labels);
