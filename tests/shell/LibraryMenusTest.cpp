/*
 * Checks that the window's favourites and help-line menus, and the program's style link list,
 * follow what is stored in files and settings. Each test first puts its input in place, as a file
 * in the documents folder, a library handed to the program or a setting, then runs the matching
 * load or build step and reads the result back. Menu contents reflect the data as of the last
 * build call, so that call has to come after the input.
 */
#include "WindowRig.h"

#include "base/FileIO.h"
#include "base/SettingIds.h"
#include "base/StyleLinkFiles.h"
#include "scorelayout/THelpLineLibrary.h"
#include "shell/StartLibraries.h"

#include <QAction>
#include <QMenu>

#include <fstream>

namespace library_menus_test {

namespace {

struct TMenusRig : TWindowRig, ::testing::Test {
    TMV& W() { return *Window; }
    QMenu* Favourites() { return W().Menu(QStringLiteral("FavoritenMenu")); }
    // The favourites after the three fixed items, as "name>path" or
    // "[group]" with its entries.
    QStringList FavouriteItems()
    {
        QStringList out;
        const QList<QAction*> items = Favourites()->actions();
        for (qsizetype i = 3; i < items.size(); ++i) {
            if (QMenu* sub = items[i]->menu()) {
                // A group is flattened into its title followed by its entries. Nothing marks where
                // it ends, so an entry listed after a group looks the same whether it lies inside
                // or below it.
                out << QLatin1Char('[') + sub->title() + QLatin1Char(']');
                for (QAction* a : sub->actions())
                    out << a->text() + QLatin1Char('>') + a->data().toString();
            } else {
                out << items[i]->text() + QLatin1Char('>') + items[i]->data().toString();
            }
        }
        return out;
    }
};

TEST_F(TMenusRig, FavouritesShowInReverseAndEachKeepsItsOwnPath)
{
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the load reads it. Only the top level comes out reversed: "Same" keeps one.tsn before
    // two.tsn. The shared name shows that paths are not looked up by name.
    std::ofstream(DocumentsFolder + FavouritesFileName)
        << "A=/songs/a.tsn\r\nB=/songs/b.tsn\r\n[Band]\r\nSame=/songs/one.tsn\r\nSame=/songs/two.tsn\r\n\r\n";
    TStartLog log;
    LoadStartFavourites(DocumentsFolder, ConfigFolder, log);
    W().BuildFavouritesMenu();
    EXPECT_EQ(FavouriteItems(), (QStringList{"[Band]", "Same>/songs/one.tsn", "Same>/songs/two.tsn", "B>/songs/b.tsn",
                                             "A>/songs/a.tsn"}));
    // Rebuilding replaces the entries, it does not add to them.
    W().BuildFavouritesMenu();
    EXPECT_EQ(FavouriteItems().size(), 5);
    // The start read them from the documents folder; the fixed items open
    // the style manager.
    EXPECT_TRUE(W().MenuItem(QStringLiteral("Favoritenverwalten"))->isEnabled());
}

TEST_F(TMenusRig, HelpLineMenuTicksTheChosenLayout)
{
    auto library = std::make_unique<THelpLineLibrary>();
    library->AddNew<THelpLineLayout>("Margins");
    library->AddNew<THelpLineLayout>("Centre");
    // Ownership moves to the program here; the local pointer is null afterwards.
    SetProgramHelpLineLibrary(std::move(library));
    QAction* none = W().MenuItem(QStringLiteral("HelpLineSubNone"));
    QAction* owner = W().MenuItem(QStringLiteral("ViewMainMenuShowHelpLine"));
    QMenu* sub = W().Menu(QStringLiteral("ViewMainMenuShowHelpLine"));
    // Looked up by object name on every call, so no action pointer is kept across a rebuild of the
    // menu.
    auto layoutItem = [&](int i) { return sub->findChild<QAction*>(QStringLiteral("HelpLineLayout%1").arg(i)); };

    // With two layouts the valid indexes are 0 and 1. Both 2, one past the end, and -5 tick "none"
    // and read back as -1.
    struct Case {
        int Setting;
        int Ticked; // -1: "none"
    } cases[] = {{1, 1}, {0, 0}, {-1, -1}, {2, -1}, {-5, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Setting);
        ProgramSettings->SetInteger(Setting::HelpLineLayout.Id, c.Setting);
        W().BuildHelpLineMenu();
        // Stops the test before the lines below dereference a missing item.
        ASSERT_NE(layoutItem(1), nullptr);
        EXPECT_EQ(none->isChecked(), c.Ticked == -1);
        EXPECT_EQ(layoutItem(0)->isChecked(), c.Ticked == 0);
        EXPECT_EQ(layoutItem(1)->isChecked(), c.Ticked == 1);
        EXPECT_EQ(owner->isChecked(), c.Ticked != -1);
        EXPECT_EQ(GetSetting(*ProgramSettings, Setting::HelpLineLayout), c.Ticked);
    }
    // None, two layouts, the separator and the edit item.
    EXPECT_EQ(sub->actions().size(), 5);
    // The last case left nothing chosen, so this click has to move the setting from -1 to 1.
    layoutItem(1)->trigger();
    EXPECT_EQ(GetSetting(*ProgramSettings, Setting::HelpLineLayout), 1);
    EXPECT_TRUE(layoutItem(1)->isChecked());
    EXPECT_FALSE(none->isChecked());
    none->trigger();
    EXPECT_EQ(GetSetting(*ProgramSettings, Setting::HelpLineLayout), -1);
    EXPECT_TRUE(none->isChecked());
    EXPECT_FALSE(layoutItem(1)->isChecked());
}

// A missing list is a first start: the default list of the shipped styles is
// written and read.
TEST_F(TMenusRig, StyleLinksAreReadAtStartAndAMissingFileBecomesTheDefaultList)
{
    std::ofstream(DocumentsFolder + StylesIniFileName) << "[Pack 1]\r\nPolka=/s/Polka.sty\r\n\r\n[User]\r\n";
    TStartLog log;
    LoadStartStyleLinks(DocumentsFolder, log);
    EXPECT_TRUE(log.empty());
    // The empty [User] group counts too. A wrong count ends the test before the indexing below.
    ASSERT_EQ(StyleLinkList().Count(), 2);
    EXPECT_EQ(StyleLinkList().Items(0)->Items(0)->Path, "/s/Polka.sty");
    std::filesystem::remove(DocumentsFolder + StylesIniFileName);
    LoadStartStyleLinks(DocumentsFolder, log);
    EXPECT_EQ(StyleLinkList().Count(), 5);
    EXPECT_TRUE(FileExists(DocumentsFolder + StylesIniFileName));
}

} // namespace

} // namespace library_menus_test
