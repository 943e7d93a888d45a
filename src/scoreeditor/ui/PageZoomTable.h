#pragma once
// The zoom steps of the score's page view for a view size and page size:
// step 0 shows the whole page, step 2 fills the view in the other
// direction, the others are fixed fractions and multiples of step 2.  The
// last step allowed is one pixel per print unit once a step reaches past
// half that, so the page is never drawn larger than it prints at 600 dots
// per inch.

#include <array>
#include <cstdint>

constexpr int PageZoomSteps = 11;
// Print units of grey around the page in each direction.
constexpr int32_t PageDeskUnits = 30;

struct TPageZoomTable {
    std::array<double, PageZoomSteps> Factors{};
    int LastIndex = PageZoomSteps - 1;
};

// viewWidth and viewHeight in pixels, the page in print units; an empty
// view or page gives a table of 1.0 factors.
TPageZoomTable UpdatePageZoomTable(int viewWidth, int viewHeight, int32_t pageWidth, int32_t pageHeight);
