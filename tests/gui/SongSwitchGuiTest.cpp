// Switching between open songs as a user does, through the window menu:
// each song comes back at its own play position, and the score-layout
// popup, the check mark and Notation > delete layout name the shown song's
// layouts.
#include "GuiDriver.h"
#include "TapeViewSteps.h"

#include "../common/SongBuilder.h"
#include "FixtureNames.h"
#include "base/TConfigFile.h"
#include "scoreeditor/ui/TScoreEditorForm.h"
#include "scoreeditor/ui/TScorePageView.h"
#include "scorelayout/TScoreData.h"
#include "sequencer/TPartRoll.h"
#include "shell/TMV.h"
#include "shell/TSongForm.h"
#include "song/TTaktArtListe.h"
#include "song/TTapeSong.h"
#include "songfiles/SongFile.h"
#include "songfiles/TRegisterCollection.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>

namespace song_switch_gui_test {

using namespace fixtures;

namespace {

QString ShownSongFile(TSongForm* song)
{
    return song && song->Song() ? QFileInfo(QString::fromStdString(song->Song()->SongName)).fileName() : QString();
}

QString BarPosition(TMV& w) { return qobject_cast<QLabel*>(w.ToolbarItem(tbBarPosLabel))->text(); }

// A song of two staves over eight bars with one score layout per name:
// the first shows both staves, the others the second staff alone.
void WriteLayoutSong(const QString& path, const QStringList& layouts)
{
    TSongBuilder b(96, 8);
    for (int t = 2; t <= 3; ++t) {
        b.Track(t, t == 2 ? "Flute" : "Cello");
        for (int32_t bar = 1; bar <= 8; ++bar)
            b.Note(b.BarTick(bar), 4 * b.Quarter(), uint8_t(50 + t * 6));
    }
    TConfigFile store("unused", 1);
    auto full = b.Layout(store);
    std::vector<std::unique_ptr<TScoreData>> parts;
    for (int i = 1; i < layouts.size(); ++i) {
        parts.push_back(TScoreData::CreateCopy(*full));
        parts.back()->PrintSection->PrintTrackList->DeleteAndFree(0);
    }
    TRegisterCollection& registers = EnsureArrangeList(b.Song());
    registers.Add(std::make_unique<TRegisterObject>(layouts[0].toStdString(), std::move(full), rtScoreLayout));
    for (int i = 1; i < layouts.size(); ++i)
        registers.Add(std::make_unique<TRegisterObject>(layouts[i].toStdString(), std::move(parts[std::size_t(i - 1)]),
                                                        rtScoreLayout));
    b.Song().ViewState.OpenView = 3;
    b.Song().SongName = path.toStdString();
    SaveSongFile(path.toStdString(), b.Song());
}

// The popup's layouts, the checked one marked "*".
QStringList LayoutItems(TMV& w)
{
    QStringList out;
    for (QAction* a : w.LayoutItems())
        out << a->text() + (a->isChecked() ? QStringLiteral("*") : QString());
    return out;
}

// The score-layout popup of the layout chooser above the page, and its item.
void ClickPopupItem(TMV& w, const QString& text)
{
    auto* form = WaitForWidget<TScoreEditorForm>(QStringLiteral("F_ScoreEditor"));
    ASSERT_NE(form, nullptr);
    form->ArrangeChooser()->showPopup();
    ASSERT_TRUE(WaitFor([&] { return w.ScoreMenu()->isVisible(); }));
    QAction* item = nullptr;
    for (QAction* a : w.ScoreMenu()->actions())
        if (a->text() == text)
            item = a;
    w.ScoreMenu()->hide();
    ASSERT_NE(item, nullptr) << text.toStdString();
    item->trigger();
}

} // namespace

TEST_F(TGuiTest, EachSongComesBackAtItsOwnPlayPosition)
{
    const QString first = UserFile(QStringLiteral("first.tsn"));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(FixturePath(LayoutsTsn)), first));
    OpenWithFileMenu(first);
    ASSERT_TRUE(WaitFor([&] { return SongWindow() != nullptr; }));
    if (!SongWindow()->TapeView())
        Trigger(QStringLiteral("SequenzerMenu"));
    ASSERT_TRUE(WaitFor([&] { return Arrangement(SongWindow()) != nullptr; }));

    // Played into its second bar (of 4/4) and stopped there.
    const int32_t secondBar = 4 * SongWindow()->Song()->ppQTickerRes;
    Trigger(QStringLiteral("PlayBttn"));
    ASSERT_TRUE(WaitFor([&] { return Window().EnginePosition() > secondBar; }));
    Trigger(QStringLiteral("StopBttn"));
    ASSERT_TRUE(WaitFor([&] { return !SongWindow()->Playing; }));
    const int32_t left = Window().EnginePosition();
    const QString leftText = BarPosition(Window());
    ASSERT_NE(leftText, QStringLiteral("01:01:000"));
    EXPECT_EQ(leftText, QString::fromStdString(SongWindow()->Song()->TaktArtList->TickToBarBeatText(left)))
        << "the display shows where playback stopped";

    // Another song opens at its start, cursor and display with it.
    const QString second = UserFile(QStringLiteral("second.mid"));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(FixturePath(FourTracksMid)), second));
    OpenWithFileMenu(second, {PressNo(), StartMidiImport()});
    ASSERT_TRUE(WaitFor([&] { return ShownSongFile(SongWindow()) == QStringLiteral("second.mid"); }));
    if (!SongWindow()->TapeView())
        Trigger(QStringLiteral("SequenzerMenu"));
    ASSERT_TRUE(WaitFor([&] { return Arrangement(SongWindow()) != nullptr; }));
    EXPECT_EQ(Window().EnginePosition(), 0);
    EXPECT_EQ(BarPosition(Window()), QStringLiteral("01:01:000"));
    EXPECT_EQ(Arrangement(SongWindow())->PartArea()->GetCursorTick(), 0);

    // The first song, from the window menu: where it was left.
    Trigger(QStringLiteral("SongFenster0"));
    ASSERT_TRUE(WaitFor([&] { return ShownSongFile(SongWindow()) == QStringLiteral("first.tsn"); }));
    ASSERT_TRUE(WaitFor([&] { return Arrangement(SongWindow()) != nullptr; }));
    EXPECT_EQ(Window().EnginePosition(), left);
    EXPECT_EQ(BarPosition(Window()), leftText);
    EXPECT_EQ(Arrangement(SongWindow())->PartArea()->GetCursorTick(), left);
}

TEST_F(TGuiTest, LayoutMenuFollowsTheShownSongAcrossSwitches)
{
    const QString first = UserFile(QStringLiteral("quartet.tsn"));
    const QString second = UserFile(QStringLiteral("solo.tsn"));
    WriteLayoutSong(first, {QStringLiteral("Score"), QStringLiteral("Cello part")});
    WriteLayoutSong(second, {QStringLiteral("Solo")});

    OpenWithFileMenu(first);
    ASSERT_TRUE(WaitFor([&] { return SongWindow() && SongWindow()->HasScoreView(); }));
    EXPECT_EQ(LayoutItems(Window()), (QStringList{"Score*", "Cello part"}));
    ClickPopupItem(Window(), QStringLiteral("Cello part"));
    ASSERT_EQ(SongWindow()->GetLayoutIndex(), 1);

    OpenWithFileMenu(second, {PressNo()});
    ASSERT_TRUE(WaitFor([&] { return ShownSongFile(SongWindow()) == QStringLiteral("solo.tsn"); }));
    EXPECT_EQ(LayoutItems(Window()), (QStringList{"Solo*"}));
    ClickPopupItem(Window(), QStringLiteral("Solo"));

    // Back to the first song: its own layouts, the shown one checked.
    Trigger(QStringLiteral("SongFenster0"));
    ASSERT_TRUE(WaitFor([&] { return ShownSongFile(SongWindow()) == QStringLiteral("quartet.tsn"); }));
    ASSERT_TRUE(WaitFor([&] { return SongWindow()->HasScoreView(); }));
    const int shown = SongWindow()->GetLayoutIndex();
    ASSERT_EQ(shown, 1);
    EXPECT_EQ(LayoutItems(Window()), (QStringList{"Score", "Cello part*"}));

    // Notation > delete layout deletes the shown one and shows the one
    // before it; Undo brings it back, and the popup follows both.
    QString question;
    AnswerNextDialog(ReadDialog(&question, PressOk()));
    Trigger(QStringLiteral("LayoutDelete"));
    EXPECT_TRUE(question.contains(QStringLiteral("Cello part"))) << question.toStdString();
    EXPECT_EQ(SongWindow()->GetLayoutIndex(), 0);
    EXPECT_EQ(LayoutItems(Window()), (QStringList{"Score*"}));
    Trigger(QStringLiteral("UndoMenu"));
    ASSERT_TRUE(WaitFor([&] { return LayoutItems(Window()).size() == 2; }));
    const QAction* checked = Window().CheckedLayoutItem();
    ASSERT_NE(checked, nullptr);
    EXPECT_EQ(checked->data().toInt(), SongWindow()->GetLayoutIndex());
    EXPECT_EQ(LayoutItems(Window()).filter(QStringLiteral("Cello part")).size(), 1);

    // The other song keeps its own single layout.
    Trigger(QStringLiteral("SongFenster1"));
    ASSERT_TRUE(WaitFor([&] { return ShownSongFile(SongWindow()) == QStringLiteral("solo.tsn"); }));
    EXPECT_EQ(LayoutItems(Window()), (QStringList{"Solo*"}));
}

} // namespace song_switch_gui_test
