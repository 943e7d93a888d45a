#pragma once
// Page measures in print units of 1/600 inch, independent of the printer,
// the paper sizes, and the program-wide page setup filled from the settings
// and the current printer.  The printer itself is reached through a
// provider that the UI layer installs; without one (or without a printer)
// the figures of a 600-dpi page with the usual offsets are taken.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/SettingIds.h"

constexpr double PrintUnitsPerMm = 23.62204724;

struct TPaperSize {
    int32_t Width;
    int32_t Height;
};
// A5, A4, A3, US letter, US legal.
constexpr std::array<TPaperSize, 5> PaperSizes = {
    {{3496, 4961}, {4960, 7016}, {7016, 9921}, {5100, 6600}, {5100, 8400}}};

// Until loaded, the page settings' defaults.
struct TPrintPageSetup {
    int32_t LeftBorder = Setting::PageLeftBorder.Default;
    int32_t RightBorder = Setting::PageRightBorder.Default;
    int32_t TopBorder = Setting::PageTopBorder.Default;
    int32_t BottomBorder = Setting::PageBottomBorder.Default;
    int32_t PageHeight = 7016;
    int32_t PageWidth = 4960;
    bool Portrait = Setting::PagePortrait.Default;
    int32_t Header = Setting::PageHeader.Default;
    int32_t NextHeader = Setting::PageNextHeader.Default;
    int32_t Footer = Setting::PageFooter.Default;
    bool PageNumber = Setting::PageNumber.Default;
    int32_t SystemDist = Setting::PageSystemDist.Default;
    int32_t OffsetX = 124;
    int32_t OffsetY = 100;
    int32_t PrintableWidth = 4836;
    int32_t PrintableHeight = 6916;
    double Scale = 1.0;
    int32_t Dpi = 600;
};

// What the current printer reports, in its own device dots.
struct TPrinterDeviceMetrics {
    int32_t Dpi;
    int32_t OffsetXDots;
    int32_t OffsetYDots;
};
// Returns nothing when no printer is installed.
using TPrinterMetricsProvider = std::function<std::optional<TPrinterDeviceMetrics>()>;
void SetPrinterMetricsProvider(TPrinterMetricsProvider provider);

// The measures a score page keeps, in print units: each side of the paper
// from 50 mm to 1 m; a margin leaves at least 20 mm of paper between itself
// and the opposite margin; a header, a footer and the distances of titles
// and comments take at most half the page's height; systems stand at most
// 500 units apart (the staff system page's range of the same setting).
constexpr int32_t MinPageSide = 1181;
constexpr int32_t MaxPageSide = 23622;
constexpr int32_t MaxSystemDistance = 500;
int32_t MaxMarginOf(int32_t side);
int32_t MaxHeaderOf(int32_t height);

// The program-wide record.
extern TPrintPageSetup PrintPageSetup;

// One decimal with the locale separator: 590 -> "25.0".
std::string PrintUnitsToMmText(int32_t units);
// A typed millimetre text ("12,5" or "12.5") in print units, rounded half
// to even.
int32_t MmTextToPrintUnits(std::string_view text);
int32_t MmToPrintUnits(int32_t mm);

// Fills PrintPageSetup from the store (missing settings are added with their
// defaults) and the printer, and returns a copy.
TPrintPageSetup LoadPrintPageSetup(TConfigFile &store);
void ReadPrinterPageMetrics(TPrintPageSetup &setup);
