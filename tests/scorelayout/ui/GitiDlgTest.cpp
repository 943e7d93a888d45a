// The guitar chord choice dialog with and without a library.

#include "scorelayout/ui/TGitiDlg.h"

#include "devices/ui/DeviceDlgCommon.h"
#include "devices/ui/TOwnerDrawList.h"
#include "drawing/NotationFonts.h"

#include <QTest>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace giti_dlg_test {

namespace {

// Also compared with the end of the window title, so the dialog must be opened with exactly this
// string.
const std::string Library = std::string(MV_BINARY_DIR) + "/data/GitLib.glb";

// Saving an image does not create its folder, so the folder is made first; one that already exists
// is no error.
std::string OutputDir()
{
    const std::string dir = std::string(MV_BINARY_DIR) + "/tests_scorelayout_tmp";
    std::filesystem::create_directories(dir);
    return dir;
}

// Loads its own copy of the library, apart from the dialog's, so the dialog's lists are compared
// with the file itself. The count is taken before the table is freed.
int CellCount(int root, int family)
{
    TGuitarChordTable table;
    LoadGuitarChordTable(Library, table);
    const int n = table[std::size_t(root)][std::size_t(family)].Count();
    FreeGuitarChordTable(table);
    return n;
}

// Copies the name into a string before the table is freed, because the cell's objects do not
// outlast that call. An empty cell gives an empty name.
std::string FirstName(int root, int family)
{
    TGuitarChordTable table;
    LoadGuitarChordTable(Library, table);
    const auto &cell = table[std::size_t(root)][std::size_t(family)];
    const std::string name = cell.Empty() ? std::string() : cell[0]->Name;
    FreeGuitarChordTable(table);
    return name;
}

} // namespace

TEST(GitiDlg, WithoutALibraryTheFingeringListStaysEmpty)
{
    for (const bool damaged : {false, true}) {
        // The process id in the name keeps test runs at the same time from sharing the file.
        const std::string path =
            damaged ? "/tmp/mv_gitidlg_" + std::to_string(getpid()) + ".glb" : std::string("/nonexistent/GitLib.glb");
        // The stream is a temporary, so the file is closed and complete at the end of this
        // statement, before OpenLibrary reads it.
        if (damaged)
            std::ofstream(path, std::ios::binary) << "damaged";
        TGitiDlg dlg;
        dlg.OpenLibrary(path);
        EXPECT_FALSE(dlg.Loaded());
        // Roots and families do not come from the library, so both lists are full even when
        // loading fails; only the fingerings are missing.
        EXPECT_EQ(dlg.TonartBox->count(), 12);
        EXPECT_EQ(dlg.FamilienBox->count(), 13);
        EXPECT_EQ(dlg.AkkordBox->count(), 0);
        EXPECT_EQ(dlg.GetSelectedChordCode(), "");
        EXPECT_EQ(dlg.GetSelectedChordName(), "");
        EXPECT_TRUE(dlg.windowTitle().endsWith(DevDlg::Text(7504)));
        if (damaged)
            std::remove(path.c_str());
    }
}

TEST(GitiDlg, ChoosingAFingering)
{
    // Loaded before the dialog is used, since the diagram pixels counted below are glyphs of these
    // fonts.
    LoadMusicFonts(MusicFontFolder());
    TGitiDlg dlg;
    dlg.OpenLibrary(Library);
    ASSERT_TRUE(dlg.Loaded());
    EXPECT_TRUE(dlg.windowTitle().endsWith(QString::fromStdString(" " + Library)));
    EXPECT_EQ(dlg.TonartBox->item(11)->text(), "B/H");
    EXPECT_EQ(dlg.FamilienBox->item(6)->text(), DevDlg::Text(8870));
    EXPECT_EQ(dlg.FamilienBox->item(3)->text(), DevDlg::Text(7505) + "7 " + DevDlg::Text(7507));
    EXPECT_EQ(dlg.AkkordBox->count(), CellCount(0, 0));
    EXPECT_EQ(dlg.GetSelectedChordName(), "C");
    const std::string code = dlg.GetSelectedChordCode();
    ASSERT_GE(code.size(), 2u);
    // The first byte of a chord code is the grid. It is compared as unsigned because char may be
    // signed.
    EXPECT_EQ(uint8_t(code[0]), GuitarGridAtNut);

    // A root or family change selects the first fingering of the new cell.
    dlg.FamilienBox->ClickRow(3);
    ASSERT_GT(dlg.AkkordBox->count(), 1);
    // Row 1 is chosen on purpose: if row 0 were still selected, the return to 0 after the root
    // change would show nothing. The assertion above makes sure that row 1 exists.
    dlg.AkkordBox->ClickRow(1);
    EXPECT_EQ(dlg.AkkordBox->ItemIndex(), 1);
    dlg.TonartBox->ClickRow(7);
    EXPECT_EQ(dlg.AkkordBox->ItemIndex(), 0);
    EXPECT_EQ(dlg.AkkordBox->count(), CellCount(7, 3));
    EXPECT_EQ(dlg.GetSelectedChordName(), FirstName(7, 3));
    dlg.AkkordBox->ClickRow(1);
    // Root 7 stays selected while the family changes, so the name combines both choices.
    dlg.FamilienBox->ClickRow(2);
    EXPECT_EQ(dlg.AkkordBox->ItemIndex(), 0);
    EXPECT_EQ(dlg.GetSelectedChordName(), "G7");

    dlg.show();
    // The window has to be on screen before its picture is taken and before the mouse events
    // further down are sent to the list.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    EXPECT_TRUE(dlg.grab().save(QString::fromStdString(OutputDir() + "/guitar_chord_dialog.png")));
    // The selected row shows the diagram on the grey background.
    const QImage row = dlg.AkkordBox->RenderRow(0, true);
    // Only pixels darker than 60 count, so the grey of the selection is left out and the diagram's
    // own strokes must supply them.
    int dark = 0;
    for (int y = 20; y < row.height(); ++y)
        for (int x = 0; x < row.width(); ++x)
            dark += qGray(row.pixel(x, y)) < 60;
    EXPECT_GT(dark, 30);

    // A double click on a fingering closes with OK.
    const QRect r = dlg.AkkordBox->visualItemRect(dlg.AkkordBox->item(0));
    QTest::mouseClick(dlg.AkkordBox->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(dlg.AkkordBox->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), DevDlg::mrOk);
}

} // namespace giti_dlg_test
