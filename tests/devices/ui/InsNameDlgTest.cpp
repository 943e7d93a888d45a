// The library item name dialog: layout by its flags, the symbol choice,
// the copy choice and the caption by purpose.
#include "DeviceUiTestUtil.h"

#include "controls/C2_CaptionControls.h"
#include "controls/C2_ComboBox.h"
#include "controls/C2_Containers.h"
#include "controls/C2_PushButtons.h"
#include "devices/ui/D_LibInstrName.h"
#include "devices/ui/TOwnerDrawList.h"

#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

namespace ins_name_dlg_test {

namespace {

// Margin of 8, group box, margin of 8 give the plain form, so 8 + 105 + 8 = 121. The copy choice
// adds its box of 100 and one more margin, which makes 229. The group box is 89 high both for drum
// sets and for no pictures at all, so its height alone cannot tell these two apart and the list is
// checked as well.
TEST(InsNameDlg, LayoutFollowsSymbolAndCopyFlags)
{
    struct Case {
        bool symbols;
        int set;
        bool copy;
        int groupHeight;
        int clientHeight;
        int listHeight; // 0: list hidden
    };
    // Without the copy choice the form is the group box with its margin
    // above and below; with it, the copy box's bottom plus that margin.
    const Case cases[] = {
        {true, issFamilies, false, 105, 8 + 105 + 8, 42},
        {true, issDrumSets, false, 89, 8 + 89 + 8, 22},
        {false, issFamilies, false, 89, 8 + 89 + 8, 0},
        {true, issFamilies, true, 105, 8 + 105 + 8 + 100 + 8, 42},
        {false, issFamilies, true, 89, 8 + 89 + 8 + 100 + 8, 0},
    };
    // A new dialog for each case keeps the layout of one case out of the next. The flags are set
    // before FormShow, because the checks read the layout as it stands after that call.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.symbols << " " << c.set << " " << c.copy);
        TInsNameDlg dlg;
        dlg.ShowSymbols = c.symbols;
        dlg.SymbolSet = c.set;
        dlg.ShowCopyChoice = c.copy;
        dlg.FormShow();
        EXPECT_EQ(dlg.GroupBox1->height(), c.groupHeight);
        EXPECT_EQ(dlg.height(), c.clientHeight);
        EXPECT_EQ(dlg.CopyChoice->isHidden(), !c.copy);
        EXPECT_EQ(dlg.SymbolListBox->isHidden(), c.listHeight == 0);
        if (c.listHeight) {
            EXPECT_EQ(dlg.SymbolListBox->height(), c.listHeight);
            EXPECT_EQ(dlg.SymbolListBox->y(), TInsNameDlg::SymbolListTop);
            EXPECT_EQ(dlg.SymbolListBox->count(), c.set == issFamilies ? 17 : 5);
        }
        // every button stays inside the form
        EXPECT_LE(dlg.HelpBtn->geometry().bottom(), dlg.height());
    }
}

// The boundaries come from the picture counts: 17 family pictures make 16 the last valid index,
// and 5 drum set pictures make 4 the last. Index 5 is one past the end for drum sets and must
// select nothing (-1) instead of falling back to a neighbouring row.
TEST(InsNameDlg, SymbolIndexSelectsAPictureOnlyWhenItExists)
{
    struct Case {
        int set, index, selected;
    };
    const Case cases[] = {{issFamilies, 3, 3}, {issFamilies, 16, 16}, {issFamilies, 20, -1},
                          {issDrumSets, 4, 4}, {issDrumSets, 5, -1}};
    for (const Case& c : cases) {
        TInsNameDlg dlg;
        dlg.SymbolSet = c.set;
        dlg.SymbolIndex = c.index;
        dlg.FormShow();
        EXPECT_EQ(dlg.SymbolListBox->ItemIndex(), c.selected) << c.set << " " << c.index;
    }
    // The other direction: a click on a row must write its index back to SymbolIndex, where the
    // caller reads the choice.
    TInsNameDlg dlg;
    dlg.FormShow();
    dlg.SymbolListBox->ClickRow(7);
    EXPECT_EQ(dlg.SymbolIndex, 7);
}

// Rows are rendered straight to an image, so the dialog need not be on screen. The sample point
// (25, 18) lies right of the picture and shows only the row colour.
TEST(InsNameDlg, SymbolRowsPaintSelectionAndPicture)
{
    TInsNameDlg dlg;
    dlg.FormShow();
    const QImage on = dlg.SymbolListBox->RenderRow(2, true);
    const QImage off = dlg.SymbolListBox->RenderRow(2, false);
    EXPECT_EQ(on.pixelColor(25, 18), QColor(128, 128, 128)); // right of the 20-pixel picture
    EXPECT_EQ(off.pixelColor(25, 18), QColor(224, 222, 216));
    // the picture sits at the top left and is not background
    int painted = 0;
    // Counts the pixels of the 20 x 20 corner that differ from the unselected background. More
    // than 40 of 400 is enough to prove a picture without tying the test to its exact look.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            painted += off.pixelColor(x, y) != QColor(224, 222, 216);
    EXPECT_GT(painted, 40);
}

TEST(InsNameDlg, CopyChoiceTakesTheChosenName)
{
    TInsNameDlg dlg;
    dlg.ShowCopyChoice = true;
    dlg.ActGroup->SetItems({"Piano", "Organ", "Strings"});
    dlg.FormShow();
    EXPECT_EQ(dlg.ActGroup->ItemIndex(), 0);
    EXPECT_TRUE(dlg.leer->Checked());
    EXPECT_TRUE(dlg.NameEdit->text().isEmpty());

    QTest::mouseClick(dlg.ActGroup, Qt::LeftButton, {}, QPoint(5, 5)); // opens the list
    dlg.ActGroup->ChooseMenuEntry(1);
    EXPECT_TRUE(dlg.CopyFrom->Checked());
    EXPECT_FALSE(dlg.leer->Checked());
    EXPECT_EQ(dlg.NameEdit->text(), "Organ");

    // a click on "copy of" takes the shown item again, choice unchanged
    dlg.NameEdit->setText("typed");
    // Typed text and the other radio button are set first, so that "Organ" can only come back from
    // the entry that the list still shows.
    dlg.leer->SetChecked(true);
    dlg.Ack();
    EXPECT_EQ(dlg.NameEdit->text(), "Organ");
    EXPECT_EQ(dlg.ActGroup->ItemIndex(), 1);

    // With no names to copy from, Ack has nothing to take and must leave the edit empty.
    TInsNameDlg empty;
    empty.ShowCopyChoice = true;
    empty.FormShow();
    empty.Ack();
    EXPECT_TRUE(empty.NameEdit->text().isEmpty());
}

TEST(InsNameDlg, CaptionByPurpose)
{
    const std::pair<uint8_t, int> cases[] = {{inpRename, 7793},       {inpNewFamily, 8603},
                                             {inpNewDrumSet, 8604},   {inpNewController, 8607},
                                             {inpNewSysex, 8608},     {inpNewInstrument, 8605},
                                             {inpNewSysexByte, 8609}};
    // One dialog goes through every purpose, so each call has to replace the caption left by the
    // one before. Before any call the caption is already that of inpRename.
    TInsNameDlg dlg;
    EXPECT_EQ(dlg.windowTitle(), dt::En(7793));
    for (auto [purpose, text] : cases) {
        dlg.SetPurpose(purpose);
        EXPECT_EQ(dlg.windowTitle(), dt::En(text)) << int(purpose);
    }
    EXPECT_EQ(dlg.CopyFrom->Caption(), dt::En(7797) + ":");
}

// Renders three typical states for viewing. Only the last one checks that a path came back.
TEST(InsNameDlg, Gallery)
{
    TInsNameDlg a;
    a.SetPurpose(inpNewFamily);
    a.ShowCopyChoice = true;
    a.ActGroup->SetItems({"Piano", "Organ"});
    a.SymbolIndex = 2;
    a.NameEdit->setText("Grand pianos");
    a.FormShow();
    dt::SaveGallery(&a, "insname_family_copy");

    TInsNameDlg b;
    b.SetPurpose(inpNewDrumSet);
    b.SymbolSet = issDrumSets;
    b.SymbolIndex = 1;
    b.FormShow();
    dt::SaveGallery(&b, "insname_drums");

    TInsNameDlg c;
    c.ShowSymbols = false;
    c.SetPurpose(inpNewSysexByte);
    c.FormShow();
    EXPECT_FALSE(dt::SaveGallery(&c, "insname_plain").isEmpty());
}

} // namespace

} // namespace ins_name_dlg_test
