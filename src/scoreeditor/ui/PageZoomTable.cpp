/*
 * Works out scale factors in pixels per print unit by comparing the shape of the view with that of
 * the page plus its edge. Both functions find the fit in each direction and derive the larger
 * steps from the less restrictive one. The page view's table is then put in order and capped,
 * while the preview's keeps LastIndex at 10.
 */
#include "scoreeditor/ui/PageZoomTable.h"

#include <utility>

namespace {

// Step 1 and steps 3 to 10 as multiples of step 2.
constexpr std::array<double, PageZoomSteps> StepOverFill = {0, 1 / 1.3, 1, 1.5, 2, 3, 5, 8, 12, 16, 20};
constexpr double HalfPixel = 0.5;
constexpr int FirstCappedIndex = 2, LastCappedIndex = 4;
// The preview's steps 2 to 10 as multiples of the other direction's fit.
constexpr std::array<double, PageZoomSteps - 2> FitMultiples = {1, 1.5, 2, 3, 5, 8, 12, 16, 20};
constexpr double FitStepOneDivisor = 1.3;

} // namespace

TPageZoomTable UpdatePageZoomTable(int viewWidth, int viewHeight, int32_t pageWidth, int32_t pageHeight)
{
    TPageZoomTable table;
    table.Factors.fill(1.0);
    if (viewWidth <= 0 || viewHeight <= 0 || pageWidth <= 0 || pageHeight <= 0)
        return table;
    const double pw = double(pageWidth) + PageDeskUnits, ph = double(pageHeight) + PageDeskUnits;
    const double w = viewWidth, h = viewHeight;
    double whole = 0, fill = 0;
    if (h / w >= ph / pw) {
        whole = w / pw;
        fill = h / ph;
    } else {
        whole = h / ph;
        fill = w / pw;
    }
    for (int i = 1; i < PageZoomSteps; ++i)
        table.Factors[std::size_t(i)] = fill * StepOverFill[std::size_t(i)];
    table.Factors[0] = whole;
    // In a 500 x 600 view a 970 x 1470 page gives whole 0.4 and fill 0.5; 0.5 / 1.3 is about 0.38,
    // so the two swap to keep the first steps ascending.
    if (table.Factors[0] > table.Factors[1])
        std::swap(table.Factors[0], table.Factors[1]);
    // Only steps 2 to 4 can end the table early; if none exceeds 0.5, step 10 stays last and is
    // set to 1.0. Factors of 0.5, 0.75 and 1 end it at step 3.
    for (int i = FirstCappedIndex; i <= LastCappedIndex; ++i)
        if (table.Factors[std::size_t(i)] > HalfPixel) {
            table.LastIndex = i;
            break;
        }
    table.Factors[std::size_t(table.LastIndex)] = 1.0;
    return table;
}

// The page size comes before the view size here, the reverse of UpdatePageZoomTable.
TPageZoomTable FitPageZoomTable(int32_t pageWidth, int32_t pageHeight, int viewWidth, int viewHeight, int32_t edgeUnits)
{
    TPageZoomTable table;
    const double w = double(pageWidth) + edgeUnits, h = double(pageHeight) + edgeUnits;
    if (viewWidth <= 0 || viewHeight <= 0 || w <= 0 || h <= 0)
        return table;
    const double W = viewWidth, H = viewHeight;
    // A view taller than the page fits its width; the other direction is
    // the height's, and the other way round.
    const bool byWidth = H / W >= h / w;
    const double fit = byWidth ? W / w : H / h;
    const double other = byWidth ? H / h : W / w;
    table.Factors[0] = fit;
    table.Factors[1] = other / FitStepOneDivisor;
    for (std::size_t i = 0; i < FitMultiples.size(); ++i)
        table.Factors[i + 2] = FitMultiples[i] * other;
    return table;
}
