// The map picker: note maps of one drum kind or the accordion layouts, the
// entry of the index (or the first), the line count of the chosen map.
#include "controls/TTuneGroup.h"
#include "scorelayout/THarmonicaLibrary.h"
#include "scorelayout/ui/TNotenMapWahlDlg.h"
#include "song/ProgramGlobals.h"
#include "song/TNotenMap.h"

#include <QDir>
#include <QListWidget>

#include <gtest/gtest.h>

namespace noten_map_wahl_dlg_test {

namespace {

std::unique_ptr<TNotenMap> Map(const char* name, bool drum, int lines)
{
    auto m = std::make_unique<TNotenMap>();
    m->MapName = name;
    m->DrumSound = drum;
    m->Kind = drum ? nmDrum : nmUntyped;
    m->nLines = lines;
    return m;
}

// Puts fresh program globals with three note maps in place for one test. Declare it before the
// dialog, so that the dialog is destroyed first, while these maps are still there.
struct TPickerRig {
    // The member initialiser runs before the constructor body, so ProgramGlobals() in there
    // already means the new object, and the previous one is kept here.
    std::unique_ptr<TProgramGlobals> Saved = SetProgramGlobals(std::make_unique<TProgramGlobals>());
    TPickerRig()
    {
        auto list = std::make_unique<TNotenMapList>();
        list->Add(Map("Drums A", true, 1));
        list->Add(Map("Melody", false, 5));
        list->Add(Map("Drums B", true, 2));
        ProgramGlobals().NoteMapList = std::move(list);
    }
    ~TPickerRig() { SetProgramGlobals(std::move(Saved)); }
};

QStringList Rows(const QListWidget* list)
{
    QStringList rows;
    for (int i = 0; i < list->count(); ++i)
        rows << list->item(i)->text();
    return rows;
}

} // namespace

TEST(NotenMapWahlDlg, ListsOneDrumKindAndSelectsTheIndex)
{
    TPickerRig rig;
    TNotenMapWahlDlg dlg;
    // The index counts the listed maps, not all maps: with Melody left out, 1 is Drums B with its
    // two lines.
    dlg.FillMapList(1, true, false);
    EXPECT_EQ(Rows(dlg.ListBox), (QStringList{QStringLiteral("Drums A"), QStringLiteral("Drums B")}));
    EXPECT_EQ(dlg.GetSelectedIndex(), 1);
    EXPECT_EQ(dlg.GetMapLineCount(), 2);
    EXPECT_EQ(dlg.TuneGroup->FStaffLines, 2);
    EXPECT_EQ(dlg.TuneGroup->FClefKind, 8); // percussion clef for a drum map

    // An index stored beyond the list selects the first entry.
    dlg.FillMapList(5, true, false);
    EXPECT_EQ(dlg.GetSelectedIndex(), 0);
    EXPECT_EQ(dlg.GetMapLineCount(), 1);

    // Filling the same dialog again replaces its rows. The third argument turns the choice to the
    // maps that are not drums.
    dlg.FillMapList(0, true, true);
    EXPECT_EQ(Rows(dlg.ListBox), QStringList{QStringLiteral("Melody")});
    EXPECT_EQ(dlg.TuneGroup->FClefKind, 0);
    // The dialog is never shown here, so isVisible() would be false; isVisibleTo() and isHidden()
    // tell the widgets' own state.
    EXPECT_TRUE(dlg.TuneGroup->isVisibleTo(&dlg));
    EXPECT_TRUE(dlg.PaintBox->isHidden());
}

TEST(NotenMapWahlDlg, NothingToChooseReadsAsZero)
{
    // TPickerRig would bring its maps along, so the empty globals are set and put back by hand.
    std::unique_ptr<TProgramGlobals> saved = SetProgramGlobals(std::make_unique<TProgramGlobals>());
    TNotenMapWahlDlg dlg;
    dlg.FillMapList(3, true, false);
    EXPECT_EQ(dlg.ListBox->count(), 0);
    // Index 0 also stands for an empty list, so it does not prove that an entry exists; the line
    // count falls back to 5.
    EXPECT_EQ(dlg.GetSelectedIndex(), 0);
    EXPECT_EQ(dlg.GetMapLineCount(), 5);
    SetProgramGlobals(std::move(saved));
}

TEST(NotenMapWahlDlg, LayoutModeListsTheAccordionLayouts)
{
    TPickerRig rig;
    auto library = std::make_unique<THarmonicaLibrary>();
    library->Add(std::make_unique<THarmonicaLayout>("Club"));
    library->Add(std::make_unique<THarmonicaLayout>("Schwyzer"));
    // This library is global too and the rig does not restore it, hence the reset at the end of
    // the test.
    HarmonicaLibrary() = std::move(library);
    TNotenMapWahlDlg dlg;
    dlg.FillMapList(1, false, false);
    EXPECT_EQ(Rows(dlg.ListBox), (QStringList{QStringLiteral("Club"), QStringLiteral("Schwyzer")}));
    EXPECT_EQ(dlg.GetSelectedIndex(), 1);
    EXPECT_EQ(dlg.GetMapLineCount(), 5);
    EXPECT_FALSE(dlg.PaintBox->isHidden());
    EXPECT_GE(dlg.TuneGroup->x(), 400); // the staff preview moved out of view
    dlg.show();
    QImage img(dlg.size(), QImage::Format_ARGB32);
    dlg.render(&img);
    QDir().mkpath(QStringLiteral(MV_BINARY_DIR "/shell_gallery"));
    img.save(QStringLiteral(MV_BINARY_DIR "/shell_gallery/map_picker_layouts.png"));
    // The layout's buttons are drawn: the preview is not all dialog colour.
    const QRect box = dlg.PaintBox->geometry();
    // Every second pixel in both directions is sampled, and each comparison adds 0 or 1 to the
    // count.
    int drawn = 0;
    for (int y = box.top(); y < box.bottom(); y += 2)
        for (int x = box.left(); x < box.right(); x += 2)
            drawn += img.pixelColor(x, y) != QColor(224, 222, 216);
    EXPECT_GT(drawn, 20);
    HarmonicaLibrary().reset();
}

} // namespace noten_map_wahl_dlg_test
