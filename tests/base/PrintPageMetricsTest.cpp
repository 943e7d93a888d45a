/*
 * Checks the conversion between millimetres and print units, 600 to the inch, and the page setup
 * with and without a printer. The decimal separator and the metrics provider are global, so the
 * tests set them before use and the changed values are put back.
 */
#include "base/PrintPageMetrics.h"
#include "base/SettingIds.h"
#include "base/TConfigFile.h"
#include "base/TextHelpers.h"

#include <gtest/gtest.h>

namespace print_page_metrics_test {

namespace {

// Sets the decimal separator for one block and restores the old one at its end, also when the
// block is left early.
class SeparatorScope {
public:
    explicit SeparatorScope(char c) : FOld(LocaleDecimalSeparator()) { SetLocaleDecimalSeparator(c); }
    ~SeparatorScope() { SetLocaleDecimalSeparator(FOld); }

private:
    char FOld;
};

TEST(PrintPageMetrics, MillimetresAndUnits)
{
    EXPECT_EQ(MmToPrintUnits(10), 236);
    EXPECT_EQ(MmToPrintUnits(15), 354);
    EXPECT_EQ(MmToPrintUnits(25), 591); // 590.55
    // 590 / 600 * 25.4 is 24.98, shown with one decimal.
    EXPECT_EQ(PrintUnitsToMmText(590), "25.0");
    for (char sep : {'.', ','}) {
        SeparatorScope scope(sep);
        // Both separators are read whatever the locale says, and a unit behind the number is
        // ignored.
        EXPECT_EQ(MmTextToPrintUnits("12,5"), 295);
        EXPECT_EQ(MmTextToPrintUnits("12.5"), 295);
        EXPECT_EQ(MmTextToPrintUnits("12,5 mm"), 295);
    }
    SeparatorScope comma(',');
    EXPECT_EQ(PrintUnitsToMmText(590), "25,0");
}

TEST(PrintPageMetrics, LoadWithoutPrinter)
{
    SetPrinterMetricsProvider({});
    TConfigFile store("unused", ProgramSettingsVersion);
    store.ResetToHeader();
    // Only this border is stored; the other values must come from defaults.
    store.SetInteger(1600, 300);
    const TPrintPageSetup s = LoadPrintPageSetup(store);
    EXPECT_EQ(s.LeftBorder, 300);
    EXPECT_EQ(s.TopBorder, 236);
    EXPECT_EQ(s.SystemDist, 100);
    EXPECT_EQ(s.Header, 590);
    EXPECT_TRUE(s.Portrait);
    EXPECT_EQ(s.PrintableWidth, 4836);
    EXPECT_EQ(s.PrintableHeight, 6916);
    EXPECT_DOUBLE_EQ(s.Scale, 1.0);
    EXPECT_EQ(s.Dpi, 600);
    EXPECT_EQ(store.GetInteger(1605, 0), 590); // the default was stored
}

TEST(PrintPageMetrics, PrinterOffsetsInPrintUnits)
{
    // 1200 dpi is twice the print unit, so an offset of 250 dots becomes 125.
    SetPrinterMetricsProvider([] { return std::optional<TPrinterDeviceMetrics>({1200, 250, 199}); });
    TPrintPageSetup s;
    ReadPrinterPageMetrics(s);
    SetPrinterMetricsProvider({});
    EXPECT_EQ(s.Dpi, 1200);
    EXPECT_DOUBLE_EQ(s.Scale, 2.0);
    EXPECT_EQ(s.OffsetX, 125);
    EXPECT_EQ(s.OffsetY, 100); // 99.5 rounds to even
    EXPECT_EQ(s.PrintableWidth, 4960 - 125);
}

} // namespace

} // namespace print_page_metrics_test
