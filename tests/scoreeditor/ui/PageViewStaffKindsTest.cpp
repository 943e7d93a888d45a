// Every kind of staff on the page view at the first zoom steps, written to
// the build folder to be looked at: a treble staff, a drum staff, a
// tablature, accordion tablature and a grand staff, each with its notes.

#include "FakeScoreHost.h"

#include "base/NotationCodes.h"
#include "scoreeditor/ui/TScorePageView.h"
#include "scorelayout/TPageList.h"

#include <gtest/gtest.h>

namespace page_view_staff_kinds_test {

namespace {

struct TStaffKind {
    const char *Name;
    uint8_t KeyType;
    uint8_t LowKey;
};

constexpr TStaffKind Kinds[] = {
    {"Treble", ck_Treble, 60},       {"Drums", ck_Drums, 36}, {"Tab", ck_Tab, 45},
    {"Accordion", ck_Accordion, 60}, {"Grand", ck_Grand, 48},
};

// Dark pixels in the rows of the view that a staff covers.
int InkInRows(const QImage &image, int top, int bottom)
{
    int ink = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
    return ink;
}

} // namespace

TEST(PageViewStaffKinds, EveryStaffKindIsDrawnAtTheFirstZoomSteps)
{
    constexpr int32_t Bars = 8;
    TPageViewRig rig(Bars, 0);
    int track = 2;
    for (const TStaffKind &kind : Kinds) {
        rig.Build.Track(track++, kind.Name).StaffType(kind.KeyType);
        for (int32_t bar = 1; bar <= Bars; ++bar)
            for (int q = 0; q < 4; ++q)
                rig.Build.Note(rig.Build.BarTick(bar) + q * rig.Build.Quarter(), rig.Build.Quarter(),
                               uint8_t(kind.LowKey + (bar * 3 + q * 5) % 14));
    }
    auto layout = rig.Build.Layout(rig.Store);
    TTapeSong &song = rig.Build.Song();
    EnsureArrangeList(song).Add(std::make_unique<TRegisterObject>("Arrange", std::move(layout), rtScoreLayout));
    TFakeHost host;
    TScorePageView view(nullptr, host);
    view.resize(1000, 800);
    view.SetSongAndRestoreTools(&song, 0, true);
    const TPageObject &page = *view.Core()->ScoreData()->CurrentPage;
    ASSERT_TRUE(page.HasLines());
    const TPageLineObject &line = *page.Lines->First();
    ASSERT_EQ(line.Staves.Count(), int(std::size(Kinds)));

    for (int zoom = 0; zoom <= std::min(3, view.MaxZoomIndex()); ++zoom) {
        while (view.ZoomStep() < zoom)
            view.ZoomIn();
        view.SetScroll(0, line.Top - 100);
        const QImage &image = view.PageImage();
        image.save(QStringLiteral(MV_BINARY_DIR "/staff_kinds_zoom%1.png").arg(zoom));
        const double z = view.Zoom();
        const int scrollY = view.ScrollUnits().y();
        for (int s = 0; s < line.Staves.Count(); ++s) {
            const TPageLineTrackObject &staff = *line.Staves[s];
            const int top = int((staff.StaffTop - scrollY) * z), bottom = int((staff.StaffBottom - scrollY) * z);
            if (top >= image.height())
                continue; // below the view at this zoom
            EXPECT_GT(InkInRows(image, top, bottom), 20) << Kinds[s].Name << " at zoom index " << zoom;
        }
    }
}

} // namespace page_view_staff_kinds_test
