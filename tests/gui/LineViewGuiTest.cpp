// The line view as a user meets it: a fixture song shown through View >
// Sequencer, the arrangement's score button opening the line view beside
// the staff list in the lower panel, the view scrolled by a bar, a note
// placed with the note tool and taken back with Edit > Undo, a dynamic of
// the symbol palettes placed and taken back, a karaoke syllable placed from
// the lyrics tool, marked and edited in place where it is drawn and both
// steps taken back, and the panel closed again.  The layout keeps its own bar ranges: the view's range of
// the whole song never stays in it.
#include "GuiDriver.h"
#include "DrawnChange.h"
#include "TapeViewSteps.h"

#include "FixtureNames.h"
#include "scoreeditor/ui/ScorePaletteTables.h"
#include "scoreeditor/ui/TInPlaceTextEdit.h"
#include "scoreeditor/ui/TLineEditor.h"
#include "scoreeditor/ui/TScoreLeftToolDlg.h"
#include "scoreeditor/ui/TScoreTextToolDlg.h"
#include "scoreeditor/ui/TScoreEditorForm.h"
#include "scorelayout/TFieldCollection.h"
#include "scorelayout/TPageList.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/TScoreData.h"
#include "sequencer/TScoreTrackRoll.h"
#include "shell/TScorePanel.h"
#include "song/TGraficCollection.h"
#include "song/TNoteCounterColl.h"
#include "song/TStrCounter.h"
#include "song/TStrCounterColl.h"
#include "song/TPart.h"
#include "song/TTapeSong.h"
#include "songfiles/SongLayouts.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

namespace line_view_gui_test {

namespace {

int NoteCount(TTapeSong& song)
{
    int n = 0;
    for (int t = 1; t <= TrackSlotCount; ++t)
        if (TTrackHeader* track = song.Track(t))
            for (const auto& part : *track->PartList)
                n += part->Notes->Count();
    return n;
}

int SymbolCount(TTapeSong& song)
{
    int n = 0;
    for (int t = 1; t <= TrackSlotCount; ++t)
        if (TTrackHeader* track = song.Track(t))
            for (const auto& part : *track->PartList)
                n += part->Grafics ? part->Grafics->Count() : 0;
    return n;
}

TStrCounter* FindKaraoke(TTapeSong& song, const std::string& text)
{
    for (int i = 0; i < song.KaraokeList->Count(); ++i)
        if (song.KaraokeList->Items(i)->Text == text)
            return song.KaraokeList->Items(i);
    return nullptr;
}

bool HasKaraoke(TTapeSong& song, const std::string& text) { return FindKaraoke(song, text) != nullptr; }

struct TRange {
    int32_t Start, Count;
    bool operator==(const TRange&) const = default;
};

std::vector<TRange> Ranges(const TFieldCollection& fields)
{
    std::vector<TRange> out;
    for (const auto& f : fields)
        out.push_back({f->BarStart, f->BarNum});
    return out;
}

TScoreEditorForm* LineWindow(TTapeForm* tape)
{
    auto* panel = tape ? dynamic_cast<TScorePanel*>(tape->ScorePanel()) : nullptr;
    return panel ? dynamic_cast<TScoreEditorForm*>(panel->Editor()) : nullptr;
}

// A pixel on the staff of a track with a part in the view's first bar,
// along that bar by the fraction; none when no staff has one.
bool SpotWithPart(TLineEditor& v, TTapeSong& song, QPoint& at, double along = 2.0 / 3)
{
    const TPageLineObject& line = *v.Line();
    if (line.BarCount() < 1)
        return false;
    const TBarInfoObject& bar = *line.BarInfos->Items(0);
    for (int i = 0; i < line.Staves.Count(); ++i) {
        const TPageLineTrackObject& staff = *line.Staves[i];
        TTrackHeader* track = staff.PrintTrack ? song.Track(staff.PrintTrack->TrackNr) : nullptr;
        TPart* part = nullptr;
        int index = -1;
        if (!track || !track->PartAtTick(bar.StartTick + 10, &part, index))
            continue;
        const int sy = int(v.ScrollUnits().y() * v.Scale());
        const int32_t x = bar.XStart + int32_t(bar.TotalWidth * along);
        const int y = int((staff.FirstLine + 20) * v.Scale()) - sy + 1;
        if (y <= TLineEditor::RulerPixels || y >= v.height())
            continue;
        at = QPoint(int(x * v.Scale()) + 1, y);
        return true;
    }
    return false;
}

} // namespace

TEST_F(TGuiTest, LineViewScrollsPlacesANoteAndGivesTheLayoutItsRangesBack)
{
    OpenWithFileMenu(QString::fromStdString(fixtures::FixturePath(fixtures::LayoutsTsn)));
    TSongForm* song = WaitForWidget<TSongForm>();
    ASSERT_NE(song, nullptr);
    Trigger(QStringLiteral("SequenzerMenu"));
    TTapeForm* tape = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (tape = song->TapeView()) && Arrangement(song); }));
    TTapeSong& s = *song->Song();
    // The layout the line view shows is the arrangement's notation.
    TScoreData* layout = BuildScoreLayout(s, true);
    ASSERT_NE(layout, nullptr);
    const std::vector<TRange> before = Ranges(*layout->FieldList);

    ClickButton(Arrangement(song)->ShowScoreBttn);
    TScoreEditorForm* window = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (window = LineWindow(tape)) && window->LineView(); }));
    TLineEditor& view = *window->LineView();
    ASSERT_TRUE(WaitFor([&] { return view.isVisible() && view.width() > 200 && view.Bound() && view.Line(); }));
    EXPECT_TRUE(window->TrackRoll()->isVisible()) << "the staff list beside the view";
    EXPECT_LT(window->TrackRoll()->x(), view.x());
    EXPECT_EQ(view.Layout(), layout);
    EXPECT_EQ(layout->FieldList->FirstSongBar(), 0) << "while shown the layout holds the whole song";
    ASSERT_GT(view.Line()->BarCount(), 1);

    // One bar further with the bar scroll bar: the pane becomes the active one.
    QScrollBar* bars = window->LineViewHorizontalBar();
    ASSERT_GT(bars->maximum(), 1);
    QTest::mouseClick(bars, Qt::LeftButton, Qt::NoModifier, QPoint(bars->width() - 5, bars->height() / 2));
    EXPECT_TRUE(WaitFor([&] { return view.FirstShownBar() == 2; })) << view.FirstShownBar();
    EXPECT_EQ(tape->ActiveEditor(), edScorePanel);

    // The note tool: the quarter, then a click on a staff with a part.
    constexpr int QuarterButton = 8;
    ClickButton(*window->Grid(pgNotes), QuarterButton);
    EXPECT_EQ(view.ScreenWorkMode(), swm_InsertMode);
    QPoint at;
    ASSERT_TRUE(SpotWithPart(view, s, at));
    const int notes = NoteCount(s);
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(NoteCount(s), notes + 1) << "the note is in its part";
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("LineViewNotePlaced")).isEmpty());
    view.Render().save(QStringLiteral(MV_BINARY_DIR "/line_view_gui.png"));

    Trigger(QStringLiteral("UndoMenu"));
    EXPECT_TRUE(WaitFor([&] { return NoteCount(s) == notes; })) << "undo takes the note back";
    EXPECT_TRUE(view.Bound()) << "the view shows the song after the undo";

    // A dynamic of the symbol palettes on the same staff, and undo.
    constexpr int DynamicsPalette = 2;
    ClickButton(*window->Grid(pgPalettes), DynamicsPalette);
    ClickButton(*window->Grid(pgSymbols), 1);
    ASSERT_EQ(view.ScreenSubInsertMode(), sum_GraficSymbole);
    ASSERT_TRUE(SpotWithPart(view, s, at));
    const int symbols = SymbolCount(s);
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(SymbolCount(s), symbols + 1) << "the dynamic is in its part";
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("LineViewSymbolPlaced")).isEmpty());
    Trigger(QStringLiteral("UndoMenu"));
    EXPECT_TRUE(WaitFor([&] { return SymbolCount(s) == symbols; })) << "undo takes the dynamic back";

    // Karaoke from the lyrics tool: the first syllable with a click.
    constexpr int KaraokeButton = 1;
    ClickButton(*window->Grid(pgText), KaraokeButton);
    TScoreTextToolDlg* tool = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (tool = window->TextTool()) && tool->isVisible(); }));
    tool->TextMemo->clear();
    QTest::keyClicks(tool->TextMemo, QStringLiteral("Hal-le-lu-ja"));
    ClickButton(tool->TakeTextBtn);
    ASSERT_EQ(view.ScreenWorkMode(), swm_TextMode);
    const int syllables = s.KaraokeList->Count();
    // On the bar's last beat, where the song has no syllable of its own.
    ASSERT_TRUE(SpotWithPart(view, s, at, 0.9));
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_EQ(s.KaraokeList->Count(), syllables + 1) << "the syllable is in the song";
    TStrCounter* placed = FindKaraoke(s, "Hal-");
    ASSERT_NE(placed, nullptr);
    ClickButton(tool->CloseTextEditorBttn);
    EXPECT_TRUE(WaitFor([&] { return !window->TextTool(); }));

    // In select mode a click where the syllable is drawn marks it, and a
    // double click there edits it in place.  Where it is drawn: the view
    // drawn once with the syllable in the mark colour shows it.
    ClickButton(*window->LeftTool()->LineEditorTool, 1);
    ASSERT_EQ(view.ScreenWorkMode(), swm_SelectMode);
    const QImage plain = view.Render();
    placed->Marked = 1;
    const QImage coloured = view.Render();
    placed->Marked = 0;
    const QPoint syllable = DrawnChangeCentre(plain, coloured, TLineEditor::RulerPixels);
    ASSERT_GE(syllable.x(), 0) << "the syllable is drawn";
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, syllable);
    EXPECT_EQ(view.MarkedObjects().Count(), 1) << "the click marks the syllable";
    EXPECT_EQ(view.ScreenSubSelectMode(), ssm_Karaoke);
    QTest::mouseDClick(&view, Qt::LeftButton, Qt::NoModifier, syllable);
    ASSERT_TRUE(WaitFor([&] { return view.IsInPlaceEditOpen(); }));
    EXPECT_EQ(view.InPlaceEdit()->text(), QStringLiteral("Hal-"));
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("LineViewTextInPlace")).isEmpty());
    view.InPlaceEdit()->selectAll();
    QTest::keyClicks(view.InPlaceEdit(), QStringLiteral("Hey"));
    QTest::keyClick(view.InPlaceEdit(), Qt::Key_Return);
    EXPECT_TRUE(WaitFor([&] { return HasKaraoke(s, "Hey") && !HasKaraoke(s, "Hal-"); }));
    Trigger(QStringLiteral("UndoMenu"));
    EXPECT_TRUE(WaitFor([&] { return HasKaraoke(s, "Hal-") && !HasKaraoke(s, "Hey"); })) << "undo: the old text";
    Trigger(QStringLiteral("UndoMenu"));
    EXPECT_TRUE(WaitFor([&] { return s.KaraokeList->Count() == syllables; })) << "undo: no syllable";

    // The panel closed: the layout has its own ranges again.
    ClickButton(Arrangement(song)->CloseSplitBtn);
    EXPECT_TRUE(WaitFor([&] { return !tape->ScorePanel(); }));
    EXPECT_EQ(Ranges(*layout->FieldList), before);
}

} // namespace line_view_gui_test
