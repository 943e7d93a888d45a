// The accompaniment a new user hears from a band song typed in the band
// window: a Swing over "Cmaj7 | C" walks without stepping off the C it
// stands on and comps with a touch; a Boogie Woogie chosen from its folder
// walks through the blues's minor seventh over the major triads.
#include "BandSheetSteps.h"
#include "GuiDriver.h"
#include "TapeViewSteps.h"

#include "shell/TSongForm.h"
#include "song/TTapeSong.h"
#include "styles/TStyleObject.h"
#include "styles/ui/TBandForm.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <set>

namespace band_accompaniment_gui_test {

namespace {

constexpr int BassTrack = 3;  // the style's second instrument
constexpr int ChordTrack = 4; // its third

// The style folder chosen in the combo box with the keyboard, then the
// style clicked in the list.
bool ChooseStyle(TBandForm &band, const QString &folder, const QString &name)
{
    QComboBox *folders = band.StyleDirCombo;
    folders->setFocus();
    QTest::keyClick(folders, Qt::Key_Home);
    for (int i = 0; i < folders->count() && folders->currentText() != folder; ++i)
        QTest::keyClick(folders, Qt::Key_Down);
    QListWidget *list = band.StyleList;
    const QList<QListWidgetItem *> found = list->findItems(name, Qt::MatchExactly);
    if (folders->currentText() != folder || found.isEmpty())
        return false;
    list->scrollToItem(found.front());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(found.front()).center());
    return band.CurrentStyle() && band.CurrentStyle()->Name == name.toStdString();
}

struct TPlayed {
    int32_t Tick;
    int Key;
    int Velocity;
};

std::vector<TPlayed> Played(const TTapeSong &song, int track)
{
    std::vector<TPlayed> notes;
    for (const auto &part : *song.Track(track)->PartList)
        for (const TMidiCounter &entry : *part->Notes)
            for (const TMidiMsg &m : entry.Messages)
                if (m.EventKind() == 0x90 && m.Data2 > 0)
                    notes.push_back({part->PartStart + entry.Tick, m.Data1, m.Data2});
    return notes;
}

} // namespace

TEST_F(TGuiTest, TheBandWalksWhereItsChordsGoAndCompsWithATouch)
{
    AnswerNextDialog(ChooseBandSong(FourFourEntry));
    Trigger(QStringLiteral("neuerSong"));
    TSongForm *song = WaitForWidget<TSongForm>();
    ASSERT_NE(song, nullptr);
    TBandForm *band = ShownBandForm(song);
    ASSERT_NE(band, nullptr);
    // "Cmaj7 | C", "C", "F", "G7" and the end.
    TBandEditor &editor = *band->Editor();
    ASSERT_TRUE(StartChordEdit(editor, 0));
    for (const char *name : {"Cmaj7", "C", "C", "", "F", "", "G7", ""})
        TypeChord(editor, name);
    MarkBar(*band, 3, PaletteFineButton);
    const TTapeSong &s = *song->Song();
    const int32_t bar = 4 * s.ppQTickerRes;

    ASSERT_TRUE(ChooseStyle(*band, QStringLiteral("Standard Styles"), QStringLiteral("Swing")));
    ClickButton(band->GenerierenButton);
    const std::vector<TPlayed> swingBass = Played(s, BassTrack);
    ASSERT_FALSE(swingBass.empty());
    for (const TPlayed &n : swingBass)
        if (n.Tick < 2 * bar) {
            EXPECT_NE(n.Key % 12, 1) << "a C sharp over C at " << n.Tick;
        }
    std::set<int> levels;
    for (const TPlayed &n : Played(s, ChordTrack))
        levels.insert(n.Velocity);
    EXPECT_GE(levels.size(), 3u) << "the piano's chords at three velocities or more";

    ASSERT_TRUE(ChooseStyle(*band, QStringLiteral("Pack 2"), QStringLiteral("Boogie Woogie")));
    ClickButton(band->GenerierenButton);
    int flatSevenths = 0;
    for (const TPlayed &n : Played(s, BassTrack)) {
        const int overRoot = (n.Key - (n.Tick < 2 * bar ? 0 : 5)) % 12; // C, then F
        if (n.Tick >= 3 * bar)
            continue; // G7 names its own seventh
        EXPECT_NE(overRoot, 11) << "a major seventh at " << n.Tick;
        flatSevenths += overRoot == 10;
    }
    EXPECT_GT(flatSevenths, 0) << "the walk passes the minor seventh";
}

} // namespace band_accompaniment_gui_test
