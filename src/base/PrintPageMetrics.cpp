/*
 * Converts between millimetres and print units, bounds margins and headers, and fills the page
 * setup. LoadPrintPageSetup reads the settings into the shared PrintPageSetup, then
 * ReadPrinterPageMetrics adds resolution, offsets and printable size. The printer's figures come
 * from the installed provider, with fixed ones in its place when it is not set, returns nothing or
 * reports no positive dpi.
 */
#include "base/PrintPageMetrics.h"

#include "base/CheckedMath.h"
#include "base/SettingIds.h"
#include "base/TextHelpers.h"

#include <algorithm>
#include <cstdio>
#include <utility>

TPrintPageSetup PrintPageSetup;

namespace {

TPrinterMetricsProvider GPrinterMetrics;

} // namespace

void SetPrinterMetricsProvider(TPrinterMetricsProvider provider)
{
    GPrinterMetrics = std::move(provider);
}

std::string PrintUnitsToMmText(int32_t units)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f", double(units) / PrintUnitsPerMm);
    std::string r(buf);
    for (char &c : r)
        if (c == '.')
            c = LocaleDecimalSeparator();
    return r;
}

int32_t MmTextToPrintUnits(std::string_view text)
{
    const double mm = FilteredTextToFloat(NormalizeDecimalSeparator(FilterDecimalText(text)));
    return RoundHalfEven(mm * PrintUnitsPerMm);
}

int32_t MmToPrintUnits(int32_t mm)
{
    return RoundHalfEven(double(mm) * PrintUnitsPerMm);
}

namespace {

// 10 mm: half of the paper a page keeps between opposite margins.
constexpr int32_t HalfLeftBetweenMargins = 236;

} // namespace

int32_t MaxMarginOf(int32_t side)
{
    // For a side of 4960 this is 2480 - 236 = 2244, so two opposite margins at their maximum leave
    // 472 units, about 20 mm.
    return std::max<int32_t>(0, std::clamp(side, MinPageSide, MaxPageSide) / 2 - HalfLeftBetweenMargins);
}

int32_t MaxHeaderOf(int32_t height) { return std::clamp(height, MinPageSide, MaxPageSide) / 2; }

TPrintPageSetup LoadPrintPageSetup(TConfigFile &store)
{
    TPrintPageSetup &s = PrintPageSetup;
    s.LeftBorder = GetSetting(store, Setting::PageLeftBorder);
    s.RightBorder = GetSetting(store, Setting::PageRightBorder);
    s.TopBorder = GetSetting(store, Setting::PageTopBorder);
    s.BottomBorder = GetSetting(store, Setting::PageBottomBorder);
    s.PageHeight = PaperSizes[1].Height;
    s.PageWidth = PaperSizes[1].Width;
    s.Portrait = GetSetting(store, Setting::PagePortrait);
    s.Header = GetSetting(store, Setting::PageHeader);
    s.NextHeader = GetSetting(store, Setting::PageNextHeader);
    s.Footer = GetSetting(store, Setting::PageFooter);
    s.PageNumber = GetSetting(store, Setting::PageNumber);
    s.SystemDist = GetSetting(store, Setting::PageSystemDist);
    // Has to follow the page size, from which it subtracts the offsets.
    ReadPrinterPageMetrics(s);
    return s;
}

void ReadPrinterPageMetrics(TPrintPageSetup &setup)
{
    std::optional<TPrinterDeviceMetrics> m;
    if (GPrinterMetrics)
        m = GPrinterMetrics();
    if (m && m->Dpi > 0) {
        setup.Dpi = m->Dpi;
        setup.Scale = double(m->Dpi) / 600.0;
        // Device dots become print units: at 300 dpi the scale is 0.5, so 62 dots are 124 units.
        setup.OffsetX = RoundHalfEven(double(m->OffsetXDots) / setup.Scale);
        setup.OffsetY = RoundHalfEven(double(m->OffsetYDots) / setup.Scale);
    } else {
        setup.Dpi = 600;
        setup.Scale = 1.0;
        setup.OffsetX = 124;
        setup.OffsetY = 100;
    }
    setup.PrintableWidth = CheckedSub(setup.PageWidth, setup.OffsetX);
    setup.PrintableHeight = CheckedSub(setup.PageHeight, setup.OffsetY);
}
