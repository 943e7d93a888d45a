/*
 * Builds small lists of folders, files and links, applies drops, edits, inserts and deletes to a
 * model of them, and compares the resulting tree as text. A node is a pair of top row and row
 * inside the folder, with -1 for the top item itself and an empty node for no place at all. The
 * installed styles appear in list order with a protected first folder; the favourites appear in
 * reverse, and Result turns them back into list order. The drag tests use a new model for each
 * case, so no case depends on another.
 */
#include "styles/TStyleManagerModel.h"

#include <gtest/gtest.h>

#include <string>

namespace t_style_manager_model_test {

namespace {

// The tree as text: folders "[name]", their files "  name=path", links
// "name=path".
std::string Shown(const TStyleManagerModel &m)
{
    std::string out;
    for (const auto &e : m.Tree()) {
        // Links stand at the top level and are printed without indent. A favourite file dropped
        // outside the folders is printed this way as well, because it becomes a link.
        if (e->IsLink) {
            out += e->Name + "=" + e->Path + "\n";
            continue;
        }
        out += "[" + e->Name + "]\n";
        for (const auto &f : *e)
            out += "  " + f->Name + "=" + f->Path + "\n";
    }
    return out;
}

std::unique_ptr<TStyleDir> Folder(const std::string &name, std::initializer_list<const char *> files)
{
    auto d = std::make_unique<TStyleDir>(name);
    // A folder has no file of its own, so its path repeats its name; the edit test relies on the
    // same rule.
    d->Path = name;
    for (const char *f : files)
        d->Add(std::make_unique<TStyleFile>(f, std::string("/s/") + f + ".STY"));
    return d;
}

TStyleLinkList Styles()
{
    TStyleLinkList list;
    list.Add(Folder("Standard", {"Pop", "Rock"}));
    list.Add(Folder("User", {"Swing"}));
    list.Add(Folder("More", {"Waltz", "Polka"}));
    return list;
}

// Favourites in list order: links first (shown last, reversed).
TStyleLinkList Favourites()
{
    TStyleLinkList list;
    // Shown from the end, this list reads Top, Songs, L1, L2. Only the top level is turned round:
    // A stays before B inside Songs.
    list.Add(TStyleDir::Link("L2", "/f/L2.TSN"));
    list.Add(TStyleDir::Link("L1", "/f/L1.TSN"));
    list.Add(Folder("Songs", {"A", "B"}));
    list.Add(Folder("Top", {"C"}));
    return list;
}

} // namespace

TEST(TStyleManagerModelTest, FavouritesShowFoldersAboveLinksAndGoBackInListOrder)
{
    TStyleManagerModel m(smFavourites, Favourites());
    EXPECT_EQ(Shown(m), "[Top]\n  C=/s/C.STY\n[Songs]\n  A=/s/A.STY\n  B=/s/B.STY\nL1=/f/L1.TSN\nL2=/f/L2.TSN\n");
    // Reading the tree back without a change must give the original list, or merely opening and
    // closing the favourites would reorder them.
    EXPECT_TRUE(m.Result()->SameAs(Favourites()));
    EXPECT_EQ(m.NodeText({2, -1}), "L1 ->/f/L1.TSN");
    EXPECT_EQ(m.NodeText({1, -1}), "Songs");
    // A new folder comes above the topmost link; a new link goes last.
    EXPECT_EQ(m.MakeFolder("New"), (TStyleNode{2, -1}));
    // The selected row 3 is L1, yet the link goes behind L2 into row 5: at the top level the
    // selection does not decide the place.
    EXPECT_EQ(m.Insert({3, -1}, "L0", "/f/L0.TSN"), (TStyleNode{5, -1}));
    const auto result = m.Result();
    // The last row of the tree is the first item of the list. From there it reads L0, L2, L1, New,
    // Songs, Top.
    EXPECT_EQ(result->Items(0)->Name, "L0");
    EXPECT_EQ(result->Items(3)->Name, "New");
}

TEST(TStyleManagerModelTest, DragTableOfTheInstalledStyles)
{
    // Landed is where the dragged item is found after the drop. A refused case leaves it empty and
    // has no tree text, since the tree is then compared with the untouched one.
    struct TCase {
        const char *What;
        TStyleNode Dragged, Target;
        bool Accepted;
        TStyleNode Landed;
        const char *Tree;
    };
    // A file dropped on a file takes its place and pushes it down: Polka on Swing becomes {1, 0}.
    // Dropped on a folder it goes behind the last file. The standard folder takes a file only
    // through a drop on one of its files, and neither it nor its files can be dragged away.
    const TCase cases[] = {
        {"file on file",
         {2, 1},
         {1, 0},
         true,
         {1, 0},
         "[Standard]\n  Pop=/s/Pop.STY\n  Rock=/s/Rock.STY\n[User]\n  Polka=/s/Polka.STY\n  Swing=/s/Swing.STY\n"
         "[More]\n  Waltz=/s/Waltz.STY\n"},
        {"file on folder",
         {2, 0},
         {1, -1},
         true,
         {1, 1},
         "[Standard]\n  Pop=/s/Pop.STY\n  Rock=/s/Rock.STY\n[User]\n  Swing=/s/Swing.STY\n  Waltz=/s/Waltz.STY\n"
         "[More]\n  Polka=/s/Polka.STY\n"},
        {"folder on folder",
         {2, -1},
         {1, -1},
         true,
         {1, -1},
         "[Standard]\n  Pop=/s/Pop.STY\n  Rock=/s/Rock.STY\n[More]\n  Waltz=/s/Waltz.STY\n  Polka=/s/Polka.STY\n"
         "[User]\n  Swing=/s/Swing.STY\n"},
        {"file into the standard folder's file",
         {1, 0},
         {0, 1},
         true,
         {0, 1},
         "[Standard]\n  Pop=/s/Pop.STY\n  Swing=/s/Swing.STY\n  Rock=/s/Rock.STY\n[User]\n[More]\n"
         "  Waltz=/s/Waltz.STY\n  Polka=/s/Polka.STY\n"},
        {"the standard folder dragged", {0, -1}, {2, -1}, false, {}, nullptr},
        {"onto the standard folder", {1, 0}, {0, -1}, false, {}, nullptr},
        {"a standard file dragged", {0, 0}, {1, -1}, false, {}, nullptr},
        {"folder on a file", {2, -1}, {1, 0}, false, {}, nullptr},
        {"onto empty space", {1, 0}, {}, false, {}, nullptr},
    };
    const std::string before = Shown(TStyleManagerModel(smStyles, Styles()));
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        TStyleManagerModel m(smStyles, Styles());
        EXPECT_EQ(m.CanDrop(c.Dragged, c.Target), c.Accepted);
        // Drop is called for the refused cases too: it has to check for itself and change nothing,
        // even if the caller did not ask CanDrop first.
        const TStyleNode landed = m.Drop(c.Dragged, c.Target);
        if (c.Accepted) {
            EXPECT_EQ(landed, c.Landed);
            EXPECT_EQ(Shown(m), c.Tree);
        } else {
            EXPECT_EQ(Shown(m), before);
        }
    }
}

TEST(TStyleManagerModelTest, DragTableOfTheFavourites)
{
    // Tree: 0 [Top] C; 1 [Songs] A B; 2 L1; 3 L2.
    struct TCase {
        const char *What;
        TStyleNode Dragged, Target;
        TStyleNode Landed;
        const char *Tree;
    };
    // Rows are counted after the dragged item has been taken out. Top dropped on L2 in row 3 lands
    // in row 2, because its own row is gone; a file from a folder dropped there lands in row 3, as
    // no top row disappears. A link that goes into a folder becomes a file with its path in lower
    // case, /f/L2.TSN as /f/l2.tsn, while a link moved among links keeps its path.
    const TCase cases[] = {
        {"file on file",
         {0, 0},
         {1, 1},
         {1, 1},
         "[Top]\n[Songs]\n  A=/s/A.STY\n  C=/s/C.STY\n  B=/s/B.STY\nL1=/f/L1.TSN\nL2=/f/L2.TSN\n"},
        {"file on folder",
         {1, 0},
         {0, -1},
         {0, 1},
         "[Top]\n  C=/s/C.STY\n  A=/s/A.STY\n[Songs]\n  B=/s/B.STY\nL1=/f/L1.TSN\nL2=/f/L2.TSN\n"},
        {"file on link",
         {1, 0},
         {3, -1},
         {3, -1},
         "[Top]\n  C=/s/C.STY\n[Songs]\n  B=/s/B.STY\nL1=/f/L1.TSN\nA=/s/A.STY\nL2=/f/L2.TSN\n"},
        {"file on empty space",
         {0, 0},
         {},
         {4, -1},
         "[Top]\n[Songs]\n  A=/s/A.STY\n  B=/s/B.STY\nL1=/f/L1.TSN\nL2=/f/L2.TSN\nC=/s/C.STY\n"},
        {"link on file",
         {3, -1},
         {1, 1},
         {1, 1},
         "[Top]\n  C=/s/C.STY\n[Songs]\n  A=/s/A.STY\n  L2=/f/l2.tsn\n  B=/s/B.STY\nL1=/f/L1.TSN\n"},
        {"link on folder",
         {2, -1},
         {0, -1},
         {0, 1},
         "[Top]\n  C=/s/C.STY\n  L1=/f/l1.tsn\n[Songs]\n  A=/s/A.STY\n  B=/s/B.STY\nL2=/f/L2.TSN\n"},
        {"link on link",
         {3, -1},
         {2, -1},
         {2, -1},
         "[Top]\n  C=/s/C.STY\n[Songs]\n  A=/s/A.STY\n  B=/s/B.STY\nL2=/f/L2.TSN\nL1=/f/L1.TSN\n"},
        {"folder on folder",
         {1, -1},
         {0, -1},
         {0, -1},
         "[Songs]\n  A=/s/A.STY\n  B=/s/B.STY\n[Top]\n  C=/s/C.STY\nL1=/f/L1.TSN\nL2=/f/L2.TSN\n"},
        {"folder on link",
         {0, -1},
         {3, -1},
         {2, -1},
         "[Songs]\n  A=/s/A.STY\n  B=/s/B.STY\nL1=/f/L1.TSN\n[Top]\n  C=/s/C.STY\nL2=/f/L2.TSN\n"},
        {"onto itself",
         {1, 0},
         {1, 0},
         {1, 0},
         "[Top]\n  C=/s/C.STY\n[Songs]\n  A=/s/A.STY\n  B=/s/B.STY\nL1=/f/L1.TSN\nL2=/f/L2.TSN\n"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        TStyleManagerModel m(smFavourites, Favourites());
        // All of these drops are accepted, unlike those on the installed styles: the first folder
        // is not protected here, and empty space is a valid target.
        EXPECT_TRUE(m.CanDrop(c.Dragged, c.Target));
        EXPECT_EQ(m.Drop(c.Dragged, c.Target), c.Landed);
        EXPECT_EQ(Shown(m), c.Tree);
    }
}

TEST(TStyleManagerModelTest, EditsDeletesAndAddsTheSong)
{
    TStyleManagerModel styles(smStyles, Styles());
    EXPECT_FALSE(styles.CanDelete({0, -1}));
    EXPECT_FALSE(styles.CanDelete({0, 1}));
    // A refused delete returns the node it was given, so the selection stays where it is.
    EXPECT_EQ(styles.Delete({0, 1}), (TStyleNode{0, 1}));
    EXPECT_EQ(Shown(styles), Shown(TStyleManagerModel(smStyles, Styles())));
    EXPECT_EQ(styles.Delete({2, 1}), (TStyleNode{2, 0})); // the last file: the one above
    // Removing User moves More up into row 1, so the same node now names the folder that followed.
    EXPECT_EQ(styles.Delete({1, -1}), (TStyleNode{1, -1}));
    EXPECT_EQ(styles.Tree().Items(1)->Name, "More");
    styles.Edit({1, 0}, "Walzer", "/s/walzer.sty");
    // For a folder the path argument is ignored and the new name is used as its path as well.
    styles.Edit({1, -1}, "Mehr", "ignored");
    EXPECT_EQ(Shown(styles), "[Standard]\n  Pop=/s/Pop.STY\n  Rock=/s/Rock.STY\n[Mehr]\n  Walzer=/s/walzer.sty\n");
    EXPECT_EQ(styles.Tree().Items(1)->Path, "Mehr");
    // Inside a folder the selection does count: the new file takes the place of the selected one,
    // which moves down.
    EXPECT_EQ(styles.Insert({1, 0}, "Tango", "/s/tango.sty"), (TStyleNode{1, 0}));
    // There are no links among these styles, so the new folder simply goes last, behind Standard
    // and Mehr.
    EXPECT_EQ(styles.MakeFolder("Neu"), (TStyleNode{2, -1}));

    // Adding the current song: without a selection a single link shown
    // last, into a folder before the selected file.
    TStyleManagerModel add(smAddSong, Favourites());
    EXPECT_EQ(add.AddSong({}, "Polka", "/home/u/Polka.tsn"), (TStyleNode{4, -1}));
    EXPECT_EQ(add.AddSong({1, 1}, "Polka", "/home/u/Polka.tsn"), (TStyleNode{1, 1}));
    // Both additions stay. The one made without a selection is last in the tree and therefore item
    // 0 of the list, with the upper and lower case of its path kept.
    const auto result = add.Result();
    EXPECT_TRUE(result->Items(0)->IsLink);
    EXPECT_EQ(result->Items(0)->Name, "Polka");
    EXPECT_EQ(result->Items(0)->Path, "/home/u/Polka.tsn");
}

} // namespace t_style_manager_model_test
