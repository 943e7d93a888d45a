// A part made in the line view as a user makes it: the note tool clicked on
// a staff in bars where its track has no part yet.  The arrangement above
// draws the new part at once, as the X server shows it.
#include "GuiDriver.h"
#include "TapeViewSteps.h"

#include "../common/SongBuilder.h"
#include "scoreeditor/ui/TLineEditor.h"
#include "scoreeditor/ui/TScoreEditorForm.h"
#include "scorelayout/TBarInfoObject.h"
#include "scorelayout/TPageLineObject.h"
#include "scorelayout/TPrintTrackObject.h"
#include "sequencer/TPartRoll.h"
#include "sequencer/TSequenzerForm.h"
#include "shell/TScorePanel.h"
#include "shell/TSongForm.h"
#include "shell/TTapeForm.h"
#include "song/TPart.h"
#include "song/TTapeSong.h"
#include "songfiles/SongFile.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

namespace line_view_new_part_gui_test {

namespace {

constexpr int PianoTrack = 2;

// The piano plays bars 5-8 only; the bass plays bars 1-8.
QString WriteSong(const QString& path)
{
    TSongBuilder b(96, 8);
    b.Track(PianoTrack, "Piano").Part(5, 4);
    for (int n = 0; n < 4; ++n)
        b.Note(b.BarTick(5 + n), 300, 60);
    b.Track(3, "Bass").StaffType(2).Part(1, 8);
    for (int n = 0; n < 8; ++n)
        b.Note(b.BarTick(1 + n), 300, 40);
    b.Song().SongName = path.toStdString();
    SaveSongFile(path.toStdString(), b.Song());
    return path;
}

TScoreEditorForm* LineWindow(TTapeForm* tape)
{
    auto* panel = tape ? dynamic_cast<TScorePanel*>(tape->ScorePanel()) : nullptr;
    return panel ? dynamic_cast<TScoreEditorForm*>(panel->Editor()) : nullptr;
}

// A pixel on the track's staff in the view's first bar, a third along it.
bool SpotOnStaff(TLineEditor& v, int trackNr, QPoint& at)
{
    const TPageLineObject& line = *v.Line();
    if (line.BarCount() < 1)
        return false;
    const TBarInfoObject& bar = *line.BarInfos->Items(0);
    for (int i = 0; i < line.Staves.Count(); ++i) {
        const TPageLineTrackObject& staff = *line.Staves[i];
        if (!staff.PrintTrack || staff.PrintTrack->TrackNr != trackNr)
            continue;
        const int sy = int(v.ScrollUnits().y() * v.Scale());
        const int32_t x = bar.XStart + bar.TotalWidth / 3;
        const int y = int((staff.FirstLine + 20) * v.Scale()) - sy + 1;
        at = QPoint(int(x * v.Scale()) + 1, y);
        return y > TLineEditor::RulerPixels && y < v.height();
    }
    return false;
}

// What the X server shows of the widget: no repaint is asked for.
QImage OnScreen(QWidget* w)
{
    QCoreApplication::processEvents();
    QGuiApplication::sync();
    const QPoint topLeft = w->mapToGlobal(QPoint(0, 0));
    return w->screen()->grabWindow(0, topLeft.x(), topLeft.y(), w->width(), w->height()).toImage();
}

TPart* PartAtBar(TTapeSong& song, int trackNr, int32_t bar)
{
    TPart* part = nullptr;
    int index = -1;
    return song.Track(trackNr)->PartAtTick(song.TaktArtList->BarToTick(bar), &part, index) ? part : nullptr;
}

} // namespace

TEST_F(TGuiTest, APartMadeInTheLineViewIsDrawnInTheArrangementAtOnce)
{
    OpenWithFileMenu(WriteSong(UserFile(QStringLiteral("Piano enters late.tsn"))));
    TSongForm* song = WaitForWidget<TSongForm>();
    ASSERT_NE(song, nullptr);
    Trigger(QStringLiteral("SequenzerMenu"));
    TTapeForm* tape = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (tape = song->TapeView()) && Arrangement(song); }));
    TPartRoll* area = Arrangement(song)->PartArea();
    ASSERT_TRUE(WaitFor([&] { return area->isVisible() && area->height() > 4 * TPartRoll::RowPixels; }));
    TTapeSong& s = *song->Song();
    ASSERT_EQ(PartAtBar(s, PianoTrack, 1), nullptr);

    ClickButton(Arrangement(song)->ShowScoreBttn);
    TScoreEditorForm* window = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (window = LineWindow(tape)) && window->LineView(); }));
    TLineEditor& view = *window->LineView();
    ASSERT_TRUE(WaitFor([&] { return view.isVisible() && view.width() > 200 && view.Bound() && view.Line(); }));
    ASSERT_TRUE(area->isVisible()) << "the arrangement stays above the line view";

    // Inside bar 2 of the piano's row, and inside the bass part for comparison.
    const int barWidth = area->XOfTick(s.TaktArtList->BarToTick(2)) - area->XOfTick(s.TaktArtList->BarToTick(1));
    const QPoint inBar2(barWidth + barWidth / 2, (PianoTrack - 1) * TPartRoll::RowPixels + 17);
    const QPoint inBass(barWidth + barWidth / 2, 2 * TPartRoll::RowPixels + 17);
    const QImage before = OnScreen(area);
    ASSERT_NE(before.pixelColor(inBar2), before.pixelColor(inBass)) << "the piano's bar 2 is empty";

    // The note tool's quarter, clicked on the piano's staff in bar 1.
    constexpr int QuarterButton = 8;
    ClickButton(*window->Grid(pgNotes), QuarterButton);
    QPoint at;
    ASSERT_TRUE(SpotOnStaff(view, PianoTrack, at));
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, at);
    TPart* made = PartAtBar(s, PianoTrack, 1);
    ASSERT_NE(made, nullptr) << "the click made a part";
    EXPECT_EQ(made->PartName, "New") << "the song keeps the same part name in every interface language";

    // Nothing else: the arrangement already shows the part's face there.
    const QImage after = OnScreen(area);
    after.save(QStringLiteral(MV_BINARY_DIR "/line_view_new_part_arrangement.png"));
    EXPECT_EQ(after.pixelColor(inBar2), after.pixelColor(inBass)) << "the new part is drawn";

    // Edit > Undo takes the note and the part back, in the picture too.
    Trigger(QStringLiteral("UndoMenu"));
    EXPECT_TRUE(WaitFor([&] { return PartAtBar(s, PianoTrack, 1) == nullptr; }));
    EXPECT_EQ(OnScreen(area).pixelColor(inBar2), before.pixelColor(inBar2)) << "the part is gone from the picture";
}

} // namespace line_view_new_part_gui_test
