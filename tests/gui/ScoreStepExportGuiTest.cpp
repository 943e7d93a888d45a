// MIDI step entry and the SVG export of the score's page view in the running
// program, on the layouts fixture: a chord played into the loopback input
// port and stepped on with the remote key becomes a quarter chord, undone
// step by step; the view menu's SVG export writes a file an XML parser
// reads.
#include "../common/NoteLength.h"
#include "GuiDriver.h"
#include "ScorePagePixels.h"

#include "FixtureNames.h"
#include "base/CheckedMath.h"
#include "engine/TLoopbackBackend.h"
#include "engine/TMidiEngine.h"
#include "scoreeditor/ui/TScoreEditor.h"
#include "scoreeditor/ui/TScoreEditorForm.h"
#include "scoreeditor/ui/TScorePageView.h"
#include "scorelayout/TBarInfoObject.h"
#include "scorelayout/TPageList.h"
#include "scorelayout/TPageLineObject.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/TScoreData.h"
#include "shell/TMV.h"
#include "shell/TMidiSession.h"
#include "shell/TSongForm.h"
#include "song/TNoteCounterColl.h"
#include "song/TPart.h"
#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"
#include "song/TTrackHeader.h"
#include "song/TUndoContainer.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTest>
#include <QXmlStreamReader>

namespace score_step_export_gui_test {

namespace {

// High above the fixture's notes, so that none of them is in the way.
constexpr uint8_t C = 96, E = 100, G = 103;
constexpr uint8_t StepForwardKey = 94;
constexpr int QuarterValue = 8;
constexpr int InsertButton = 1, StepButton = 2;

// A staff of the page's first line whose track has a part in the line's
// second bar, and the point (page units) at that bar's start.
struct TStepSpot {
    TTrackHeader *Track = nullptr;
    int32_t BarTick = 0;
    QPoint At;
};

TStepSpot FindStepSpot(TScorePageView &view, TTapeSong &song)
{
    const TPageLineObject &line = *view.Core()->ScoreData()->CurrentPage->Lines->First();
    const TBarInfoObject &bar = *line.BarInfos->Items(1);
    for (const auto &staff : line.Staves) {
        TTrackHeader *track = staff->PrintTrack ? song.Track(staff->PrintTrack->TrackNr) : nullptr;
        TPart *part = nullptr;
        int index = 0;
        if (staff->Visible && track && track->PartAtTick(bar.StartTick, &part, index))
            return {
                track, bar.StartTick, {line.Left + bar.BarRect.Left + 4, (staff->StaffTop + staff->StaffBottom) / 2}};
    }
    return {};
}

} // namespace

TEST_F(TGuiTest, AChordPlayedInStepModeIsWrittenAndTheScoreExportsAsSvg)
{
    TScorePageView *view = OpenInScoreView(QString::fromStdString(fixtures::FixturePath(fixtures::LayoutsTsn)));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitFor([&] { return view->isVisible() && view->PrintPageCount() >= 1; }));
    TSongForm *songWindow = SongWindow();
    TTapeSong &song = *songWindow->Song();
    TMidiEngine &engine = Window().Session().Engine();
    const int undoBefore = song.Undo->UndoList.Count();

    // The note palette's quarter, then its step button (a note value chosen
    // later ends step entry); the hint is answered.
    auto *form = WaitForWidget<TScoreEditorForm>(QStringLiteral("F_ScoreEditor"));
    ASSERT_NE(form, nullptr);
    ClickButton(*form->Grid(pgNotes), QuarterValue);
    ASSERT_EQ(view->NoteValue(), QuarterValue);
    AnswerNextDialog(PressOk());
    ClickButton(*form->Grid(pgNoteMode), StepButton);
    ASSERT_TRUE(WaitFor([&] { return songWindow->StepInputOn(); }));

    const TStepSpot spot = FindStepSpot(*view, song);
    ASSERT_NE(spot.Track, nullptr) << "no staff with a part in bar 2";
    const int32_t before = engine.EngineGetPosition();
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, PixelOf(*view, spot.At));
    ASSERT_EQ(view->StepTrack(), spot.Track);
    // The click at the bar's start moves the song position there.
    ASSERT_TRUE(WaitFor([&] { return engine.EngineGetPosition() == spot.BarTick; })) << "before " << before;
    const int32_t start = spot.BarTick;

    for (uint8_t key : {C, E, G})
        ASSERT_TRUE(Ports().Inject(0, {0x90, key, 100}));
    ASSERT_TRUE(WaitFor([&] { return view->StepNotes().size() == 3; }));
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("StepChordHeld")).isEmpty());
    ASSERT_TRUE(Ports().Inject(0, {0x90, StepForwardKey, 100}));
    ASSERT_TRUE(Ports().Inject(0, {0x80, StepForwardKey, 0}));
    const int32_t quarter = TickerResolution().Quarter;
    ASSERT_TRUE(WaitFor([&] { return engine.EngineGetPosition() == start + quarter; }));
    for (uint8_t key : {C, E, G})
        ASSERT_TRUE(Ports().Inject(0, {0x80, key, 0}));
    ASSERT_TRUE(WaitFor([&] { return view->StepNotes().empty(); }));

    const int32_t written = quarter - TickerResolution().SixtyFourth;
    for (uint8_t key : {C, E, G})
        EXPECT_EQ(NoteLengthAt(*spot.Track, start, key), written) << int(key);
    EXPECT_EQ(song.Undo->UndoList.Count(), undoBefore + 3);
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("StepChordWritten")).isEmpty());

    ClickButton(*form->Grid(pgNoteMode), InsertButton);
    EXPECT_TRUE(WaitFor([&] { return !songWindow->StepInputOn(); }));
    for (int n = 0; n < 3; ++n)
        Trigger(QStringLiteral("UndoBttn"));
    ASSERT_TRUE(WaitFor([&] { return NoteLengthAt(*spot.Track, start, C) == 0; }));
    for (uint8_t key : {E, G})
        EXPECT_EQ(NoteLengthAt(*spot.Track, start, key), 0) << int(key);

    // Every page into one SVG file through the export items' save dialog.
    auto *exports = form->ViewMenu()->findChild<QMenu *>(QStringLiteral("EMFExportPopupMenu"));
    ASSERT_NE(exports, nullptr);
    QMenu &menu = *exports;
    ASSERT_EQ(menu.actions().size(), 3);
    const QString svg = UserFile(QStringLiteral("Layouts.svg"));
    AnswerNextDialog(ChooseFile(svg));
    menu.actions()[2]->trigger();
    QFile file(svg);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    int pages = 0;
    QString root;
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement) {
            if (root.isEmpty())
                root = xml.name().toString();
            pages += xml.attributes().value(QLatin1String("id")).startsWith(QLatin1String("Page"));
        }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(root, QStringLiteral("svg"));
    EXPECT_EQ(pages, view->PrintPageCount());
}

} // namespace score_step_export_gui_test
