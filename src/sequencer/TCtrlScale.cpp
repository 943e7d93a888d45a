/*
 * Computes where the lines and labels of a controller scale lie and draws them. TCtrlScale::Of
 * takes the step rule of a kind, picks the column for the control height and turns values into
 * pixel rows; PaintCtrlScale only draws the finished result, so both users of a scale get the same
 * rows. A kind without a scale yields a default object whose HasBaseline is false, and painting
 * that does nothing.
 */
#include "sequencer/TCtrlScale.h"

#include <QFont>
#include <QPainter>

namespace {

// Heights from which a scale shows its middle and its dense set of steps.
constexpr int32_t MiddleHeight = 201;
constexpr int32_t DenseHeight = 392;
constexpr int32_t LabelPixelSize = 9;
// Labels of the scales whose labels are short start a little right.
constexpr int32_t IndentedLabelX = 3;
const QColor BaselineColour(0xFF, 0, 0);

// Steps holds the value distance between step lines and Counts how many are drawn, for each half
// on a bipolar scale. Both are indexed by the result of BandOf.
struct TStepRule {
    double Range = 0;
    int32_t Steps[3] = {0, 0, 0};
    int32_t Counts[3] = {0, 0, 0};
    const char *Top = "";
    const char *Bottom = "";
};

// The step lines of each kind for heights below 201, 201-391, 392 and more.
TStepRule RuleOf(uint8_t kind)
{
    // Signed7 at height 300 falls in the second column: step 20, count 2, giving lines at +20,
    // +40, -20 and -40.
    switch (kind) {
    case TCtrlScale::Unsigned14: return {16383, {5000, 2750, 1500}, {2, 5, 10}, "16383", ""};
    case TCtrlScale::OffOn: return {0, {0, 0, 0}, {0, 0, 0}, "On", "Off"};
    case TCtrlScale::Signed7: return {127, {40, 20, 10}, {1, 2, 5}, "+63", "-64"};
    case TCtrlScale::Signed14: return {16383, {4000, 2750, 1500}, {1, 2, 5}, "+8191", "-8192"};
    case TCtrlScale::Signed24: return {48, {12, 8, 5}, {1, 2, 4}, "+24", "-24"};
    case TCtrlScale::Unsigned24: return {24, {8, 4, 2}, {2, 5, 11}, "24", ""};
    case TCtrlScale::Tempo: return {240, {80, 40, 20}, {2, 5, 11}, "240", ""};
    default: return {127, {40, 20, 10}, {2, 5, 11}, "127", ""};
    }
}

int BandOf(int32_t height) { return height >= DenseHeight ? 2 : height >= MiddleHeight ? 1 : 0; }

} // namespace

bool TCtrlScale::IsBipolar(uint8_t kind)
{
    return kind == OffOn || kind == Signed7 || kind == Signed14 || kind == Signed24;
}

bool TCtrlScale::HasScale(uint8_t kind) { return kind != NoScale && kind != NoScale7 && kind != NoScale8; }

// Integer division drops an odd pixel: height 201 gives 191 / 2 + 5 = 100.
int32_t TCtrlScale::Middle(int32_t height) { return (height - 2 * Margin) / 2 + Margin; }

int32_t TCtrlScale::TempoTopFor(int32_t fastestTempo)
{
    if (fastestTempo <= TempoTop)
        return TempoTop;
    // Rounds up to a whole multiple: 500 gives 2 with a remainder, so 3 * 240 = 720, while 480
    // stays 480.
    return (fastestTempo / TempoTop + (fastestTempo % TempoTop != 0 ? 1 : 0)) * TempoTop;
}

TCtrlScale TCtrlScale::Of(uint8_t kind, int32_t height, int32_t tempoTop)
{
    TCtrlScale s;
    if (!HasScale(kind))
        return s;
    TStepRule rule = RuleOf(kind);
    QString top = QString::fromLatin1(rule.Top);
    if (kind == Tempo && tempoTop > TempoTop) {
        // tempoTop should come from TempoTopFor, as a remainder would be lost here. For 480 the
        // steps 80, 40, 20 become 160, 80, 40, so the pixel distances stay the same.
        const int32_t times = tempoTop / TempoTop;
        rule.Range = tempoTop;
        for (int32_t &step : rule.Steps)
            step *= times;
        top = QString::number(tempoTop);
    }
    const int band = BandOf(height);
    const int32_t step = rule.Steps[band];
    const int32_t count = rule.Counts[band];
    // The step distance is cut to whole pixels once and then multiplied. For 0..127 at height 110,
    // 100 / 127 * 40 gives 31, so the lines lie at 74 and 43. OffOn has range 0 and must not be
    // divided by.
    const int32_t pixels = rule.Range > 0 ? int32_t(double(height - 2 * Margin) / rule.Range * step) : 0;
    s.HasBaseline = true;
    const int32_t bottom = height - Margin;
    if (IsBipolar(kind)) {
        const int32_t middle = Middle(height);
        s.BaselineY = middle;
        s.Lines.push_back({Margin, rule.Top, Margin});
        s.Lines.push_back({bottom, rule.Bottom, bottom - MinusLabelRise});
        for (int32_t k = 1; k <= count; ++k) {
            const QString value = QString::number(k * step);
            s.Lines.push_back({middle - k * pixels, QStringLiteral("+") + value, middle - k * pixels});
            s.Lines.push_back({middle + k * pixels, QStringLiteral("-") + value, middle + k * pixels - MinusLabelRise});
        }
        return s;
    }
    s.BaselineY = bottom;
    // The bottom of a unipolar scale gets no entry in Lines; only the baseline marks it.
    s.Lines.push_back({UnipolarTop, top, UnipolarTop});
    for (int32_t k = 1; k <= count; ++k)
        s.Lines.push_back({bottom - k * pixels, QString::number(k * step), bottom - k * pixels});
    s.LabelX = kind == Unsigned14 ? 0 : IndentedLabelX;
    return s;
}

void PaintCtrlScale(QPainter &painter, const TCtrlScale &scale, int32_t x0, int32_t x1, bool labels)
{
    if (!scale.HasBaseline)
        return;
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (const TCtrlScaleLine &line : scale.Lines)
        painter.drawRect(x0, line.Y, x1 - x0, 1);
    // Painted after the black lines, so red wins where rows coincide.
    painter.setBrush(BaselineColour);
    painter.drawRect(x0, scale.BaselineY, x1 - x0, 1);
    if (labels) {
        QFont font = painter.font();
        font.setPixelSize(LabelPixelSize);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.setBackgroundMode(Qt::TransparentMode);
        const int32_t lineHeight = painter.fontMetrics().height();
        for (const TCtrlScaleLine &line : scale.Lines)
            if (!line.Label.isEmpty())
                painter.drawText(QRect(scale.LabelX, line.LabelY, x0 + 64, lineHeight), Qt::AlignLeft | Qt::AlignTop,
                                 line.Label);
    }
    painter.restore();
}
