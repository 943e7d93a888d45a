// The style player's tempo slider and its readout against a song's tempo.

#include "styles/ui/TSTYPlayerDialog.h"

#include "styles/TStyleOutput.h"

#include <QLabel>
#include <QSlider>

#include <gtest/gtest.h>

namespace {

struct TQuietOutput : TStyleOutput {
    void Send(uint8_t, uint8_t, uint8_t) override {}
    void AllNotesOff(uint8_t) override {}
};

} // namespace

// A song faster than the slider's own range is shown as it is: the slider
// reaches that tempo and its readout says it; a song within the range gives
// the slider its range back.
TEST(STYPlayerDialog, TheTempoSliderShowsTheSongsTempoAsItIs)
{
    TQuietOutput out;
    TSTYPlayerDialog dialog(nullptr, out);
    auto *slider = dialog.findChild<QSlider *>(QStringLiteral("TempoScroll"));
    auto *readout = dialog.findChild<QLabel *>(QStringLiteral("TempoValueLabel"));
    ASSERT_NE(slider, nullptr);
    ASSERT_NE(readout, nullptr);
    const int standardMax = slider->maximum();
    const struct {
        int Tempo, Max;
    } cases[] = {{250, 250}, {500, 500}, {120, standardMax}};
    for (const auto &c : cases) {
        dialog.SetStyleBytes({}, c.Tempo);
        EXPECT_EQ(slider->value(), c.Tempo);
        EXPECT_EQ(slider->maximum(), c.Max) << c.Tempo;
        EXPECT_EQ(readout->text(), QString::number(c.Tempo));
    }
}
