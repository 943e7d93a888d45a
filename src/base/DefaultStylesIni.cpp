/*
 * Turns one constant table of styles into the tree of groups and entries that a style list holds.
 * DefaultStyleLinkList walks the table in order, opens a group whenever the group name changes and
 * ends with the user group. AddUserStyle adds to a list that exists already, finding the user
 * group by name or making it. Both change only the list in memory; storing it is left to the
 * caller.
 */
#include "base/DefaultStylesIni.h"

// The table is built on the first call and kept until the program ends, so the returned reference
// stays valid and callers share one copy.
const std::vector<TShippedStyle> &ShippedStyles()
{
    // The rows of one group must stand together, because DefaultStyleLinkList compares a row only
    // with the group before it. A "Pack 1" row among those of "Pack 2" would open a second "Pack
    // 1" group and, after it, a second "Pack 2". The paths have no leading slash, since the folder
    // put before them ends in one.
    static const std::vector<TShippedStyle> styles{
        {"Standard Styles", "Blues slow", "Styles/Standard/Bluesslw.sty"},
        {"Standard Styles", "Blues", "Styles/Standard/Blues.sty"},
        {"Standard Styles", "Texas Shuffle", "Styles/Standard/Shuffle.sty"},
        {"Standard Styles", "Pop", "Styles/Standard/Pop.sty"},
        {"Standard Styles", "Rock Lite", "Styles/Standard/RockLt.sty"},
        {"Standard Styles", "Rock Heavy", "Styles/Standard/Rocky.sty"},
        {"Standard Styles", "Funk", "Styles/Standard/Funky.sty"},
        {"Standard Styles", "Soul", "Styles/Standard/Soul.sty"},
        {"Standard Styles", "Swing", "Styles/Standard/Swing.sty"},
        {"Standard Styles", "Jazzwaltz", "Styles/Standard/Jazzwalz.sty"},
        {"Standard Styles", "Chicago Stomp", "Styles/Standard/Chicago.sty"},
        {"Standard Styles", "after 12 o'clock", "Styles/Standard/12oclock.sty"},
        {"Standard Styles", "at the bar", "Styles/Standard/Bar.sty"},
        {"Standard Styles", "silent film", "Styles/Standard/silent.sty"},
        {"Standard Styles", "1930 in New York", "Styles/Standard/NewYork.sty"},
        {"Standard Styles", "Bossa Nova", "Styles/Standard/Bossa.sty"},
        {"Standard Styles", "Samba", "Styles/Standard/Samba.sty"},
        {"Standard Styles", "Latin Dance", "Styles/Standard/Latin.sty"},
        {"Standard Styles", "EuroSalsa", "Styles/Standard/Euro.sty"},
        {"Standard Styles", "Kintoppa", "Styles/Standard/Kintoppa.sty"},
        {"Standard Styles", "Dance Hall", "Styles/Standard/DanceH.sty"},
        {"Standard Styles", "Charleston", "Styles/Standard/Charles.sty"},
        {"Standard Styles", "Country Two-Beat", "Styles/Standard/Country.sty"},
        {"Standard Styles", "Waltz", "Styles/Standard/Walzer.sty"},
        {"Standard Styles", "Rock'n'Roll", "Styles/Standard/RockRoll.sty"},
        {"Pack 1", "Reggae One Drop", "Styles/Pack1/Raggae1.sty"},
        {"Pack 1", "Reggae Steppers", "Styles/Pack1/Raggae2.sty"},
        {"Pack 1", "Hip Hop &1", "Styles/Pack1/Hiphop1.sty"},
        {"Pack 1", "Hip Hop &2", "Styles/Pack1/Hiphop2.sty"},
        {"Pack 1", "Polka", "Styles/Pack1/Polka.sty"},
        {"Pack 1", "Hard Rock", "Styles/Pack1/Havy.sty"},
        {"Pack 1", "Eas&y-Funk", "Styles/Pack1/EasyFunky.sty"},
        {"Pack 1", "Sou&l-Funk", "Styles/Pack1/SoulnFunk.sty"},
        {"Pack 1", "Ska", "Styles/Pack1/ska.sty"},
        {"Pack 1", "3/&4-Funk", "Styles/Pack1/34Funk.sty"},
        {"Pack 1", "half-time S&huffle", "Styles/Pack1/HalfShuffle.sty"},
        {"Pack 1", "six-eight", "Styles/Pack1/6_8.sty"},
        {"Pack 1", "Jazz-Samba", "Styles/Pack1/JazzSamba.sty"},
        {"Pack 1", "Bossa light", "Styles/Pack1/BossaLight.sty"},
        {"Pack 1", "Soca", "Styles/Pack1/Socca.sty"},
        {"Pack 2", "Techno1", "Styles/Pack2/e1_tech1.sty"},
        {"Pack 2", "Techno2", "Styles/Pack2/e1_tech2.sty"},
        {"Pack 2", "Techno3", "Styles/Pack2/e1_tech3.sty"},
        {"Pack 2", "Techno4", "Styles/Pack2/e1_tech4.sty"},
        {"Pack 2", "Ballade1", "Styles/Pack2/e1_bald1.sty"},
        {"Pack 2", "Ballade2", "Styles/Pack2/e1_bald2.sty"},
        {"Pack 2", "Pop1", "Styles/Pack2/e1_pop1.sty"},
        {"Pack 2", "Pop2", "Styles/Pack2/e1_pop2.sty"},
        {"Pack 2", "Rock Pop", "Styles/Pack2/e1_ropop.sty"},
        {"Pack 2", "Rock", "Styles/Pack2/e1_rock.sty"},
        {"Pack 2", "Ethnic Rock", "Styles/Pack2/e1_etrck.sty"},
        {"Pack 2", "Hip Hop", "Styles/Pack2/e1_hipop.sty"},
        {"Pack 2", "Fast Blues", "Styles/Pack2/e1_fblue.sty"},
        {"Pack 2", "Organ Shuffle", "Styles/Pack2/e1_shuff.sty"},
        {"Pack 2", "Reggae", "Styles/Pack2/e1_ub40.sty"},
        {"Pack 2", "Boogie Woogie", "Styles/Pack2/e1_boogi.sty"},
        {"Pack 2", "Tango", "Styles/Pack2/e1_tango.sty"},
        {"Pack 2", "Country Train", "Styles/Pack2/e1_cntry.sty"},
        {"Pack 2", "March", "Styles/Pack2/e1_march.sty"},
        {"Pack 2", "Classic", "Styles/Pack2/e1_clssc.sty"},
        {"Pack 3", "Bossa No. 3", "Styles/Pack3/bossa3.sty"},
        {"Pack 3", "Samba Brasil", "Styles/Pack3/SambaB.sty"},
        {"Pack 3", "Dixieland", "Styles/Pack3/Dixie.sty"},
        {"Pack 3", "Old Swing", "Styles/Pack3/OldSwing.sty"},
        {"Pack 3", "Swing Ding", "Styles/Pack3/SwDing.sty"},
        {"Pack 3", "Trad. Jazz", "Styles/Pack3/TradJazz.sty"},
        {"Pack 3", "Jazz Waltz Trio", "Styles/Pack3/JazzWalz.sty"},
        {"Pack 3", "Funk Shuffle", "Styles/Pack3/FunkShf.sty"},
        {"Pack 3", "Funky Fun", "Styles/Pack3/FunkyFun.sty"},
        {"Pack 3", "Jazz Funk", "Styles/Pack3/JazzFunk.sty"},
    };
    return styles;
}

std::unique_ptr<TStyleLinkList> DefaultStyleLinkList(const std::string &documentsFolder)
{
    auto list = std::make_unique<TStyleLinkList>();
    // Points at the group being filled, which belongs to the list; null until the first row has
    // made one.
    TStyleDir *group = nullptr;
    for (const TShippedStyle &style : ShippedStyles()) {
        // The first "Standard Styles" row finds no group and makes one, and the 24 rows after it
        // go into the same group. The first "Pack 1" row then differs in name and opens the next.
        if (!group || group->Name != style.Group) {
            group = list->AddNew<TStyleDir>(style.Group);
            group->Path = style.Group;
        }
        // Folder and path are joined as plain text: "Data/" gives "Data/Styles/Pack1/Polka.sty",
        // but "Data" without its slash would give "DataStyles/Pack1/Polka.sty".
        group->AddNew<TStyleFile>(style.Name, documentsFolder + style.RelativePath);
    }
    // Added last, so that the user group stands behind the shipped ones. AddUserStyle later finds
    // it by this same constant, so the name must not be changed in one place alone.
    TStyleDir *user = list->AddNew<TStyleDir>(UserStyleGroup);
    user->Path = UserStyleGroup;
    return list;
}

// The path goes in as given; unlike the shipped styles, no documents folder is put before it, so
// the caller passes the full path it wants stored.
void AddUserStyle(TStyleLinkList &list, const std::string &name, const std::string &path)
{
    TStyleDir *user = nullptr;
    // Entries marked as links are passed over even when they bear the group's name. The search
    // runs to the end, so of several matching groups the last one gets the style.
    for (const auto &group : list)
        if (!group->IsLink && group->Name == UserStyleGroup)
            user = group.get();
    // A list without the group, such as an empty one, gets it here, set up just as in the default
    // list.
    if (!user) {
        user = list.AddNew<TStyleDir>(UserStyleGroup);
        user->Path = UserStyleGroup;
    }
    user->AddNew<TStyleFile>(name, path);
}
