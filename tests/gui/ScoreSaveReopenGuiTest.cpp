// What the score window made stays as it was through File > Save As and
// opening the song again: a free text placed on the melody staff of the
// layouts fixture through the text palette and the text dialog comes back
// with its words and its font.
#include "GuiDriver.h"
#include "ScoreSheetGuiTest.h"
#include "ScorePagePixels.h"

#include "controls/C2_ToolBttns.h"
#include "scoreeditor/ui/TGlobalSymbDlg.h"
#include "scoreeditor/ui/TScoreEditorForm.h"
#include "scoreeditor/ui/TScorePageView.h"
#include "scorelayout/TPageList.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/TScoreData.h"
#include "shell/TSongForm.h"
#include "song/TStrCounter.h"
#include "song/TStrCounterColl.h"

#include <QPlainTextEdit>
#include <QTest>

#include <optional>

namespace score_save_reopen_gui_test {

namespace {


// The free text of the first staff of the view's layout holding the words.
const TStrCounter *StaffTextWith(TScorePageView &view, const std::string &words)
{
    const TPrintTrackObject &staff = *view.Core()->ScoreData()->PrintSection->PrintTrackList->First();
    for (const auto &text : *staff.FreeTrackTextList)
        if (text->GetPlainText() == words)
            return text.get();
    return nullptr;
}

} // namespace

TEST_F(TScoreSheetGuiTest, AFreeTextKeepsItsFontThroughSaveAsAndOpeningAgain)
{
    TScoreEditorForm *form = nullptr;
    TScorePageView *view = OpenScoreWindow(form);
    ASSERT_NE(view, nullptr);
    const std::optional<QPoint> note = PixelOver(*view, *SongWindow()->Song(), ssm_Noten);
    ASSERT_TRUE(note.has_value());

    PlaceFreeText(*form, *view, *note - QPoint(0, 12), QStringLiteral("dolce"));
    const TStrCounter *placed = StaffTextWith(*view, "dolce");
    ASSERT_NE(placed, nullptr);
    const TFontText before = DecodeFontText(placed->Text);
    ASSERT_FALSE(before.FontName.empty());

    view = SaveAsAndOpenAgain(QStringLiteral("Dolce.tsn"));
    ASSERT_NE(view, nullptr);
    const TStrCounter *read = StaffTextWith(*view, "dolce");
    ASSERT_NE(read, nullptr) << "the free text came back";
    const TFontText after = DecodeFontText(read->Text);
    EXPECT_EQ(after.FontName, before.FontName) << "drawn in the font it was placed in";
    EXPECT_EQ(after.Size, before.Size);
    EXPECT_EQ(after.Alignment, before.Alignment);
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("FreeTextReopened")).isEmpty());
}

} // namespace score_save_reopen_gui_test
