// Lyrics in the score window as a new user places them on the layouts
// fixture: the text palette's first verse, the syllables of a text (as the
// lyrics tool hands them in), a click on a note of the melody staff, then a
// double click on the placed syllable edits it in place, Enter takes the
// new text, and Edit > Undo takes back the edit and then the syllable.
// A chord symbol's properties from the object menu, and the score options
// a double click on a staff's name or on its clef opens.
#include "GuiDriver.h"
#include "ScoreSheetGuiTest.h"
#include "ScorePagePixels.h"

#include "FixtureNames.h"
#include "base/CheckedMath.h"
#include "controls/C2_ToolBttns.h"
#include "scoreeditor/ui/ScorePaletteTables.h"
#include "scoreeditor/ui/TGlobalSymbDlg.h"
#include "scoreeditor/ui/TInPlaceTextEdit.h"
#include "scoreeditor/ui/TScoreEditor.h"
#include "scoreeditor/ui/TScoreEditorForm.h"
#include "scoreeditor/ui/TScoreOption_Spur_Frame.h"
#include "scoreeditor/ui/TScoreOption_Transp_Frame.h"
#include "scoreeditor/ui/TScoreOptionsDlg.h"
#include "scoreeditor/ui/TScorePageView.h"
#include "scoreeditor/ui/TScoreTextToolDlg.h"
#include "drawing/RecordingCanvas.h"
#include "scorelayout/TBarInfoObject.h"
#include "scorelayout/TMarkedList.h"
#include "scorelayout/TMarkedObjBase.h"
#include "scorelayout/TPageList.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/TScoreData.h"
#include "sequencer/TEventDlg.h"
#include "shell/TMV.h"
#include "shell/TSongForm.h"
#include "song/TPart.h"
#include "song/TStrCounterColl.h"
#include "song/TTapeSong.h"
#include "song/TTrackHeader.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <cstdlib>

#include <map>
#include <optional>

namespace score_texts_gui_test {

namespace {

constexpr int FirstVerseButton = 2, FreeTextButton = 7;

// The verse-1 lyrics of every part with that text.
int CountLyrics(TTapeSong &song, const std::string &text)
{
    int n = 0;
    for (int t = 1; t <= TrackSlotCount; ++t) {
        const TTrackHeader *track = song.Track(t);
        if (!track || !track->PartList)
            continue;
        for (const auto &part : *track->PartList)
            if (part->Lyrics)
                for (const auto &lyric : *part->Lyrics)
                    n += lyric->Text == text && lyric->Verse == 1 ? 1 : 0;
    }
    return n;
}

} // namespace

// The layouts fixture in the score window (View > Score sheet).
using TScoreTextsGuiTest = TScoreSheetGuiTest;

TEST_F(TScoreTextsGuiTest, ALyricPlacedFromTheTextPaletteIsEditedInPlaceAndBothStepsUndo)
{
    TScoreEditorForm *form = nullptr;
    TScorePageView *view = OpenScoreWindow(form);
    ASSERT_NE(view, nullptr);
    TTapeSong &song = *SongWindow()->Song();
    const std::optional<QPoint> note = PixelOver(*view, song, ssm_Noten);
    ASSERT_TRUE(note.has_value()) << "no note under any pixel of the first bars";
    ASSERT_EQ(CountLyrics(song, "Hal-"), 0);

    // The text palette's first verse, and the text of the lyrics tool.
    TC2_MultiToolBttn *texts = form->Grid(pgText);
    ASSERT_TRUE(texts->isVisible());
    ClickButton(*texts, FirstVerseButton);
    ASSERT_EQ(view->ScreenWorkMode(), swm_TextMode);
    EXPECT_EQ(view->CurrentTextMode(), stm_Lyric_1_Mode);
    view->SetLyricText("Hal-le-lu-ja", 0);
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, *note);
    EXPECT_EQ(CountLyrics(song, "Hal-"), 1);
    EXPECT_EQ(view->CurrentSyllable(), "le-") << "the next click places the next syllable";
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("ScoreLyricPlaced")).isEmpty());

    // Back to marking; a double click on the syllable opens the field.
    ASSERT_TRUE(ChooseScoreSelectTool(view));
    const std::optional<QPoint> lyric = PixelOver(*view, song, ssm_Lyric);
    ASSERT_TRUE(lyric.has_value()) << "the placed syllable is not under any pixel";
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, *lyric);
    QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, *lyric);
    ASSERT_TRUE(view->IsInPlaceEditOpen());
    TInPlaceTextEdit &field = *view->InPlaceEdit();
    EXPECT_EQ(field.text(), QStringLiteral("Hal-"));
    QTest::keyClicks(&field, QStringLiteral("Hey-"));
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("ScoreLyricInPlaceEdit")).isEmpty());
    QTest::keyClick(&field, Qt::Key_Return);
    EXPECT_FALSE(view->IsInPlaceEditOpen());
    EXPECT_EQ(CountLyrics(song, "Hey-"), 1);
    EXPECT_EQ(CountLyrics(song, "Hal-"), 0);

    ASSERT_TRUE(Window().MenuItem(QStringLiteral("UndoMenu"))->isEnabled());
    Trigger(QStringLiteral("UndoMenu"));
    EXPECT_EQ(CountLyrics(song, "Hal-"), 1) << "the edit undone";
    EXPECT_EQ(CountLyrics(song, "Hey-"), 0);
    Trigger(QStringLiteral("UndoMenu"));
    EXPECT_EQ(CountLyrics(song, "Hal-"), 0) << "the placed syllable undone";
}

// A new user's verse: "L1", the words typed into the lyrics tool and taken,
// then clicks under a bar of the first line's top staff, where its lyrics
// are written: the syllables go onto that bar's notes, one after the other.
// Then a text of 200 syllables and clicks past the song's end: nothing is
// placed there and the syllable waits.
TEST_F(TScoreTextsGuiTest, SyllablesClickedUnderABarGoOntoItsNotesAndClicksPastTheEndPlaceNothing)
{
    TScoreEditorForm *form = nullptr;
    TScorePageView *view = OpenScoreWindow(form);
    ASSERT_NE(view, nullptr);
    TTapeSong &song = *SongWindow()->Song();
    ClickButton(*form->Grid(pgText), FirstVerseButton);
    ASSERT_TRUE(WaitFor([&] { return form->TextTool() && form->TextTool()->isVisible(); }));
    TScoreTextToolDlg &tool = *form->TextTool();
    tool.TextMemo->setPlainText(QStringLiteral("la li lu le lo"));
    ClickButton(tool.TakeTextBtn);
    ASSERT_EQ(view->CurrentSyllable(), "la ");

    const TPageObject &page = *view->Core()->ScoreData()->CurrentPage;
    ASSERT_GE(page.Lines->Count(), 2);
    const TPageLineObject &line = *page.Lines->Items(0);
    const TPageLineTrackObject &staff = *line.Staves.First();
    const TBarInfoObject &bar = *line.BarInfos->Items(std::min(1, line.BarInfos->Count() - 1));
    const TTrackHeader *track = song.Track(staff.Track);
    ASSERT_NE(track, nullptr);
    const double zoom = view->NoteSizeZoom();
    const int32_t under = staff.FirstLine + RoundHalfEven(120 * zoom);
    // A bar's x runs from its line's left; the staff's rows grow with the note size.
    const auto xAt = [&](double share) {
        return line.Left + bar.BarRect.Left + RoundHalfEven(share * (bar.BarRect.Right - bar.BarRect.Left));
    };
    // The clicks lay the line out again: its records go, the pixels stay.
    const int32_t barStart = bar.StartTick, barEnd = bar.StartTick + bar.Length;
    const QPoint first = PixelOf(*view, {xAt(0.25), under}), second = PixelOf(*view, {xAt(0.8), under});
    for (const QPoint &at : {first, second})
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("ScoreLyricsUnderABar")).isEmpty());
    std::vector<int32_t> ticks;
    for (const auto &part : *track->PartList)
        if (part->Lyrics)
            for (const auto &lyric : *part->Lyrics)
                if (lyric->Verse == 1 && (lyric->Text == "la " || lyric->Text == "li "))
                    ticks.push_back(lyric->Tick + part->PartStart);
    ASSERT_EQ(ticks.size(), 2u) << "the syllables are not on the clicked staff";
    for (int32_t tick : ticks) {
        EXPECT_GE(tick, barStart) << "a syllable left the clicked bar";
        EXPECT_LT(tick, barEnd) << "a syllable left the clicked bar";
    }
    EXPECT_NE(ticks[0], ticks[1]) << "both syllables on one note";
    EXPECT_EQ(view->CurrentSyllable(), "lu ");

    // 200 syllables, clicked past the last line and past the page's right.
    QString many;
    for (int i = 0; i < 200; ++i)
        many += QStringLiteral("s%1 ").arg(i);
    tool.TextMemo->setPlainText(many);
    ClickButton(tool.TakeTextBtn);
    ASSERT_EQ(view->CurrentSyllable(), "s0 ");
    const int lyricsBefore = CountLyrics(song, "s0 ");
    const QRect paper = view->PageRect();
    for (int i = 0; i < 200; ++i)
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier,
                          i % 2 ? QPoint(paper.right() - 2, paper.bottom() - 2)
                                : QPoint(paper.right() + 20, paper.center().y()));
    EXPECT_EQ(CountLyrics(song, "s0 "), lyricsBefore) << "a syllable placed past the song's end";
    EXPECT_EQ(view->CurrentSyllable(), "s0 ") << "the syllable waits for a staff";
    EXPECT_EQ(view->ScreenWorkMode(), swm_TextMode);
}

// Two verses as a new user writes them: "Lyrics 1" from the text palette,
// its words taken and clicked under a bar, then "Lyrics 2", its own words
// typed into the tool and clicked at the same spot.  Each verse keeps its
// number, and the page draws the second verse's row under the first's,
// neither of them across the song's karaoke row under that staff.
TEST_F(TScoreTextsGuiTest, TheSecondVerseFromThePaletteIsDrawnOnItsOwnRowUnderTheFirst)
{
    TScoreEditorForm *form = nullptr;
    TScorePageView *view = OpenScoreWindow(form);
    ASSERT_NE(view, nullptr);
    TTapeSong &song = *SongWindow()->Song();
    const TPageObject &page = *view->Core()->ScoreData()->CurrentPage;
    const TPageLineObject &line = *page.Lines->Items(0);
    const TPageLineTrackObject &staff = *line.Staves.First();
    const TBarInfoObject &bar = *line.BarInfos->Items(std::min(1, line.BarInfos->Count() - 1));
    const double zoom = view->NoteSizeZoom();
    const QPoint at = PixelOf(*view, {line.Left + bar.BarRect.Left + RoundHalfEven(0.25 * (bar.BarRect.Right - bar.BarRect.Left)),
                                      staff.FirstLine + RoundHalfEven(120 * zoom)});
    const struct {
        int Button;
        QString Words;
    } verses[] = {{FirstVerseButton, QStringLiteral("firstword")}, {FirstVerseButton + 1, QStringLiteral("secondword")}};
    for (const auto &verse : verses) {
        ClickButton(*form->Grid(pgText), verse.Button);
        ASSERT_TRUE(WaitFor([&] { return form->TextTool() && form->TextTool()->isVisible(); }));
        TScoreTextToolDlg &tool = *form->TextTool();
        tool.TextMemo->setPlainText(verse.Words);
        ClickButton(tool.TakeTextBtn);
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, at);
    }
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("ScoreTwoVerses")).isEmpty());

    std::map<std::string, int> verseOf;
    for (int t = 1; t <= TrackSlotCount; ++t)
        if (const TTrackHeader *track = song.Track(t); track && track->PartList)
            for (const auto &part : *track->PartList)
                if (part->Lyrics)
                    for (const auto &lyric : *part->Lyrics)
                        verseOf[lyric->Text] = lyric->Verse;
    EXPECT_EQ(verseOf["firstword "], 1);
    EXPECT_EQ(verseOf["secondword "], 2);

    // Where the page draws each word: the y of its TextOut and the pixel
    // size of the font it is drawn in.  The karaoke row ("cross", from the
    // song) is drawn from its top, the verses on their baselines.
    TRecordingCanvas drawn(skPDF);
    view->Core()->DrawPage(drawn, std::max(0, view->Core()->ScoreData()->CurrentPageIndex));
    struct TWord {
        int Y = 0, Size = 0;
    };
    std::map<std::string, TWord> words;
    int size = 0;
    for (const std::string &call : drawn.Log()) {
        if (call.rfind("SetFont ", 0) == 0)
            size = std::stoi(call.substr(call.find("\",") + 2));
        if (call.rfind("TextOut ", 0) != 0)
            continue;
        const std::size_t c1 = call.find(','), c2 = call.find(',', c1 + 1);
        for (const char *word : {"firstword", "secondword", "\"cross"})
            if (call.find(word) != std::string::npos && !words.count(word))
                words[word] = {std::stoi(call.substr(c1 + 1, c2 - c1 - 1)), size};
    }
    ASSERT_EQ(words.size(), 3u);
    const TWord karaoke = words["\"cross"], first = words["firstword"], second = words["secondword"];
    EXPECT_GT(second.Y, first.Y) << "the second verse on the first's row";
    for (const TWord &verse : {first, second})
        EXPECT_TRUE(verse.Y <= karaoke.Y || verse.Y - verse.Size >= karaoke.Y + karaoke.Size)
            << "a verse at " << verse.Y << " drawn across the karaoke row at " << karaoke.Y << "-"
            << karaoke.Y + karaoke.Size;
}

// The text palette's free text: a click above the melody staff opens the
// text dialog, its text goes onto the staff, and Edit > Undo takes it off.
TEST_F(TScoreTextsGuiTest, AFreeTextFromTheTextPaletteGoesOnTheStaffThroughTheTextDialog)
{
    TScoreEditorForm *form = nullptr;
    TScorePageView *view = OpenScoreWindow(form);
    ASSERT_NE(view, nullptr);
    TTapeSong &song = *SongWindow()->Song();
    const std::optional<QPoint> note = PixelOver(*view, song, ssm_Noten);
    ASSERT_TRUE(note.has_value());
    TPageLineObject &line = *view->Core()->ScoreData()->CurrentPage->Lines->First();
    const TPrintTrackObject &staff = *line.Staves.First()->PrintTrack;
    const int before = staff.FreeTrackTextList->Count();

    ClickButton(*form->Grid(pgText), FreeTextButton);
    ASSERT_EQ(view->ScreenWorkMode(), swm_InsertMode);
    ASSERT_EQ(view->ScreenSubInsertMode(), sum_FreeTextMode);
    bool asked = false;
    AnswerNextDialog([&](QWidget *dialog) {
        auto *texts = qobject_cast<TGlobalSymbDlg *>(dialog);
        ASSERT_NE(texts, nullptr);
        asked = true;
        texts->OutText->setPlainText(QStringLiteral("dolce"));
        SaveScreenshot(QStringLiteral("ScoreFreeTextDialog"));
        PressButton(QStringLiteral("OK"))(dialog);
    });
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, *note - QPoint(0, 12));
    ASSERT_TRUE(WaitFor([&] { return asked; }));
    ASSERT_EQ(staff.FreeTrackTextList->Count(), before + 1);
    bool found = false;
    for (const auto &text : *staff.FreeTrackTextList)
        found = found || text->Text.find("dolce") != std::string::npos;
    EXPECT_TRUE(found);
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("ScoreFreeTextPlaced")).isEmpty());
    // The hit test finds the text where it was clicked: from the click's x,
    // standing on the click's height (the first pixel found is the top
    // left of the text's box).
    const QPoint click = *note - QPoint(0, 12);
    const std::optional<QPoint> placed = PixelOver(*view, song, ssm_TrackText);
    ASSERT_TRUE(placed.has_value());
    EXPECT_LE(std::abs(placed->x() - click.x()), 12);
    EXPECT_LE(placed->y(), click.y());

    Trigger(QStringLiteral("UndoMenu"));
    EXPECT_EQ(staff.FreeTrackTextList->Count(), before);
}

// A free track text style made in the style list below the symbol grid,
// chosen from that list, and placed with a click above the melody staff.
TEST_F(TScoreTextsGuiTest, AFreeTrackTextStyleChosenFromItsListGoesOnTheStaff)
{
    TScoreEditorForm *form = nullptr;
    TScorePageView *view = OpenScoreWindow(form);
    ASSERT_NE(view, nullptr);
    TTapeSong &song = *SongWindow()->Song();
    const std::optional<QPoint> note = PixelOver(*view, song, ssm_Noten);
    ASSERT_TRUE(note.has_value());
    TPageLineObject &line = *view->Core()->ScoreData()->CurrentPage->Lines->First();
    const TPrintTrackObject &staff = *line.Staves.First()->PrintTrack;
    const int before = staff.FreeTrackTextList->Count();

    AnswerNextDialog([](QWidget *dialog) {
        auto *texts = qobject_cast<TGlobalSymbDlg *>(dialog);
        ASSERT_NE(texts, nullptr);
        texts->BezeichnungsEdit->setText(QStringLiteral("Slower"));
        texts->OutText->setPlainText(QStringLiteral("rit."));
        PressButton(QStringLiteral("OK"))(dialog);
    });
    QAction *add = form->FreeTextMenu()->findChild<QAction *>(QStringLiteral("neuerEintrag1"));
    if (!add)
        for (QAction *entry : form->FreeTextMenu()->actions())
            if (entry->objectName() == QStringLiteral("neuerEintrag1"))
                add = entry;
    ASSERT_NE(add, nullptr);
    add->trigger();
    QAction *style = nullptr;
    for (QAction *entry : form->FreeTextMenu()->actions())
        if (entry->text() == QStringLiteral("Slower"))
            style = entry;
    ASSERT_NE(style, nullptr) << "the new style is in the list";
    ASSERT_TRUE(style->isEnabled());
    style->trigger();
    ASSERT_EQ(view->ScreenSubInsertMode(), sum_FreeTrackText);
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, *note - QPoint(0, 12));
    ASSERT_EQ(staff.FreeTrackTextList->Count(), before + 1);
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("ScoreTrackTextPlaced")).isEmpty());
    Trigger(QStringLiteral("UndoMenu"));
    EXPECT_EQ(staff.FreeTrackTextList->Count(), before);
}

namespace {

// The chord symbols' texts at the tick.
std::vector<std::string> ChordsAt(TTapeSong &song, int32_t tick)
{
    std::vector<std::string> texts;
    for (const auto &chord : *song.ChordList)
        if (chord->Tick == tick)
            texts.push_back(chord->Text);
    return texts;
}

// The pixel over the staff's name in the page's first line: left of the
// bars, where the page's own hit test finds the staff's header.
std::optional<QPoint> PixelOverStaffName(TScorePageView &view, int staff)
{
    const TScoreData &layout = *view.Core()->ScoreData();
    const TPageLineTrackObject &s = *layout.CurrentPage->Lines->First()->Staves[staff];
    const int y = PixelOf(view, {0, (s.StaffTop + s.StaffBottom) / 2}).y();
    for (int x = 0; x < view.Viewport().width(); ++x) {
        const QPoint at = view.PagePoint({x, y});
        int hit = -1;
        if (layout.HitTestPage(at.x(), at.y(), hit) == phLineHeader && hit == staff)
            return QPoint(x, y);
    }
    return std::nullopt;
}

// The score options dialog, once shown: its page and the staff chosen on
// it noted, then cancelled.
TDialogAnswer NoteOptionsPage(int &page, int &staff)
{
    return [&page, &staff](QWidget *dialog) {
        auto *options = qobject_cast<TScoreOptionsDlg *>(dialog);
        ASSERT_NE(options, nullptr);
        page = options->PageIndex();
        staff = page == TScoreOptionsDlg::pgTransp ? options->TranspFrame->CurrentIndex()
                                                   : options->SpurFrame->CurrentIndex();
        ClickButton(options->CancelBtn);
    };
}

} // namespace

// A chord symbol marked with a click, the object menu opened over it with
// a right click: its properties open the event dialog, which renames the
// chord; Edit > Undo brings the old name back.
TEST_F(TScoreTextsGuiTest, TheObjectMenuOverAMarkedChordEditsItInTheEventDialog)
{
    TScoreEditorForm *form = nullptr;
    TScorePageView *view = OpenScoreWindow(form);
    ASSERT_NE(view, nullptr);
    TTapeSong &song = *SongWindow()->Song();
    ASSERT_TRUE(ChooseScoreSelectTool(view));
    const std::optional<QPoint> chord = PixelOver(*view, song, ssm_Chord);
    ASSERT_TRUE(chord.has_value()) << "no chord symbol under any pixel of the first bars";
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, *chord);
    ASSERT_EQ(view->MarkedObjects().Count(), 1);
    const auto *mark = dynamic_cast<const TMarkedStringObj *>(view->MarkedObjects().Items(0));
    ASSERT_NE(mark, nullptr);
    ASSERT_EQ(mark->Kind, mkChord);
    const int32_t tick = mark->Info.Obj.Text.Get()->Tick;
    const std::string before = mark->Info.Obj.Text.Get()->Text;
    ASSERT_NE(before, "Em");

    // The right click on the middle of the chord's frame.
    QMenu *menu = OpenObjectMenuOver(*view, *form, mark->Box);
    ASSERT_NE(menu, nullptr);
    auto entry = [&](const char *name) { return menu->findChild<QAction *>(QLatin1String(name)); };
    EXPECT_TRUE(entry("EigenschaftenMenu")->isEnabled());
    EXPECT_TRUE(entry("DeleteMenu")->isEnabled());
    EXPECT_FALSE(entry("NachvornMenu")->isEnabled()) << "texts are not ordered like page objects";
    EXPECT_FALSE(entry("NachhintenMenu")->isEnabled());
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("ScoreChordObjectMenu")).isEmpty());

    QString shown;
    AnswerNextDialog([&, this](QWidget *dialog) {
        auto *events = qobject_cast<TEventDlg *>(dialog);
        ASSERT_NE(events, nullptr);
        shown = events->EditTextChord->text();
        events->EditTextChord->setText(QStringLiteral("Em"));
        SaveScreenshot(QStringLiteral("ScoreChordEventDialog"));
        events->accept();
    });
    menu->hide();
    entry("EigenschaftenMenu")->trigger();
    EXPECT_EQ(shown, QString::fromStdString(before));
    EXPECT_EQ(ChordsAt(song, tick), std::vector<std::string>{"Em"});
    EXPECT_EQ(view->MarkedObjects().Count(), 0);

    ASSERT_TRUE(Window().MenuItem(QStringLiteral("UndoMenu"))->isEnabled());
    Trigger(QStringLiteral("UndoMenu"));
    EXPECT_EQ(ChordsAt(song, tick), std::vector<std::string>{before});
}

// A double click on the second staff's name opens the score options on the
// track page, one on its first bar's clef on the clef page, each with that
// staff chosen.
TEST_F(TScoreTextsGuiTest, ADoubleClickOnAStaffsNameOrClefOpensItsScoreOptionsPage)
{
    TScoreEditorForm *form = nullptr;
    TScorePageView *view = OpenScoreWindow(form);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(ChooseScoreSelectTool(view));
    const TScoreData &layout = *view->Core()->ScoreData();
    const TPageLineObject &line = *layout.CurrentPage->Lines->First();
    constexpr int Staff = 1;
    ASSERT_GT(line.Staves.Count(), Staff);
    const TPageLineTrackObject &staff = *line.Staves[Staff];
    const int printTrack = layout.PrintSection->PrintTrackList->IndexOf(staff.PrintTrack);

    const std::optional<QPoint> name = PixelOverStaffName(*view, Staff);
    ASSERT_TRUE(name.has_value()) << "no staff name left of the bars";
    int page = -1, chosen = -1;
    AnswerNextDialog(NoteOptionsPage(page, chosen));
    QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, *name);
    ASSERT_TRUE(WaitFor([&] { return page >= 0; }));
    EXPECT_EQ(page, int(TScoreOptionsDlg::pgTrack));
    EXPECT_EQ(chosen, printTrack);

    const TBarInfoObject &bar = *line.BarInfos->First();
    const QPoint clef = PixelOf(
        *view, {line.Left + bar.BarRect.Left + bar.SavedLeftOffset / 2, (staff.StaffTop + staff.StaffBottom) / 2});
    page = chosen = -1;
    AnswerNextDialog(NoteOptionsPage(page, chosen));
    QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, clef);
    ASSERT_TRUE(WaitFor([&] { return page >= 0; }));
    EXPECT_EQ(page, int(TScoreOptionsDlg::pgTransp));
    EXPECT_EQ(chosen, printTrack);
}

} // namespace score_texts_gui_test
