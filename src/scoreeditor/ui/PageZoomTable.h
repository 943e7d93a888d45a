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

// The preview of a layout's first page: step 0 fits the page (with its
// edge of edgeUnits print units) into the view in the direction it fills
// first, step 1 is the other direction's fit divided by 1.3, steps 2 to 10
// are 1, 1.5, 2, 3, 5, 8, 12, 16 and 20 times the other direction's fit.
// An empty view or page gives a table of zeros.
TPageZoomTable FitPageZoomTable(int32_t pageWidth, int32_t pageHeight, int viewWidth, int viewHeight,
                                int32_t edgeUnits);
