// A MIDI file as a notation program exports it, opened by File > Open in the
// running program: its score names the staves after the tracks, draws the
// drums' notes and the header's tempo of the first note, and the score
// window's SVG export writes pages another program draws without Melvado's
// fonts.
#include "GuiDriver.h"

#include "../common/SMFTrackChunk.h"
#include "drawing/RecordingCanvas.h"
#include "scoreeditor/ui/TScoreEditor.h"
#include "scoreeditor/ui/TScoreEditorForm.h"
#include "scoreeditor/ui/TScorePageView.h"
#include "scorelayout/TScoreData.h"

#include <QAction>
#include <QFile>
#include <QMenu>

#include <algorithm>
#include <string>
#include <vector>

namespace imported_score_gui_test {

namespace {

constexpr uint16_t Ppq = 480;
constexpr uint32_t Eighth = Ppq / 2, Sixteenth = Ppq / 4, Bar = 4 * Ppq;

// Named tracks, drums on channel 10, D minor, a tempo set at tick 0 and
// changed a sixteenth later, a text about the program at tick 0.
TBytes NotationExport()
{
    TSmfTrackChunk conductor, aria, drums;
    conductor.Meta(0, 0x58, {4, 2, 24, 8}).Meta(0, 0x59, {0xFF, 1}).Tempo(0, 500000).Tempo(Sixteenth, 333333);
    conductor.Meta(0, 0x01, smf::Text("Created by a notation program. Input filename: fugue.sco"));
    aria.Name("Aria").Program(0, 73);
    drums.Name("Drum");
    constexpr uint8_t Subject[] = {62, 61, 62, 64, 65, 64, 62, 61};
    for (uint32_t bar = 0; bar < 24; ++bar)
        for (uint32_t i = 0; i < 8; ++i) {
            aria.Note(0, Eighth + bar * Bar + i * Eighth, Subject[i], Eighth);
            drums.Note(9, Eighth + bar * Bar + i * Eighth, i % 4 == 0 ? 36 : 42, Eighth);
        }
    return SmfFormat1({conductor, aria, drums}, Ppq);
}

} // namespace

TEST_F(TGuiTest, AnExportedMidiFileReadsAsAScoreAndExportsAsSvg)
{
    const QString file = UserFile(QStringLiteral("fugue.mid"));
    WriteTestFile(file, NotationExport());
    OpenWithFileMenu(file, {StartMidiImport()});
    ASSERT_TRUE(WaitFor([&] { return SongWindow() != nullptr; }));
    if (SongWindow()->HasScoreView())
        Trigger(QStringLiteral("ShowTapeBttn"));
    Trigger(QStringLiteral("ShowScoreButton"));
    auto *view = WaitForWidget<TScorePageView>(QStringLiteral("ScorePageView"));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitFor([&] { return view->isVisible() && view->PrintPageCount() >= 1; }));

    TRecordingCanvas page(skPDF);
    view->Core()->DrawPage(page, 0);
    std::vector<std::string> texts;
    for (const std::string &line : page.Log())
        if (line.rfind("TextOut ", 0) == 0)
            texts.push_back(line.substr(line.find('"') + 1, line.size() - line.find('"') - 2));
    const auto drew = [&](const std::string &t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
    for (const char *shown : {"Aria", "Drum", "Tempo: 180"})
        EXPECT_TRUE(drew(shown)) << shown;
    for (const char *absent : {"Part", "Tempo: 120"})
        EXPECT_FALSE(drew(absent)) << absent;
    EXPECT_TRUE(std::none_of(texts.begin(), texts.end(),
                             [](const std::string &t) { return t.find("Created") != std::string::npos; }));
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("ImportedScore")).isEmpty());

    auto *form = WaitForWidget<TScoreEditorForm>(QStringLiteral("F_ScoreEditor"));
    ASSERT_NE(form, nullptr);
    auto *exports = form->ViewMenu()->findChild<QMenu *>(QStringLiteral("EMFExportPopupMenu"));
    ASSERT_NE(exports, nullptr);
    ASSERT_EQ(exports->actions().size(), 3);
    const QString svg = UserFile(QStringLiteral("fugue.svg"));
    AnswerNextDialog(ChooseFile(svg));
    exports->actions()[2]->trigger();
    QFile written(svg);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray document = written.readAll();
    EXPECT_TRUE(document.contains("<use xlink:href=\"#g"));
    for (const char *font : {"font-family:ZE6", "font-family:DA5d"})
        EXPECT_FALSE(document.contains(font)) << font;
    const int pages = view->PrintPageCount();
    const TScoreData &layout = *view->Core()->ScoreData();
    EXPECT_TRUE(document.contains(
        QStringLiteral("viewBox=\"0 0 %1 %2\"").arg(layout.PWith).arg(pages * layout.PHeight).toUtf8()));
    EXPECT_FALSE(document.contains("#FF0000")) << "no mark of the screen";
}

} // namespace imported_score_gui_test
