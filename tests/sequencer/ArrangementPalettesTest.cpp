// The track palette follows the track list: when the list is refreshed,
// the palette shows what the first selected track allows.  The part
// palette's split, generator and harmoniser buttons serve one selected part,
// and a disabled button is drawn grey.

#include "CaptionColourPixels.h"
#include "MessageBoxAnswers.h"
#include "QuietTapeHost.h"
#include "SequencerSongs.h"

#include "base/ProgramSettings.h"
#include "sequencer/TSeqPartToolDlg.h"
#include "sequencer/TSeqTrackToolDlg.h"
#include "sequencer/TSequenzerForm.h"
#include "shell/TTapeForm.h"

#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace arrangement_palettes_test {

TEST(ArrangementPalettes, RefreshingTheTrackListUpdatesTheTrackPalette)
{
    QTemporaryDir dir;
    // The settings are global to the program. The inner block makes sure the windows and the song
    // are gone before they are reset at the end.
    ProgramSettings = std::make_unique<TConfigFile>(dir.filePath("ZE6.cfd").toStdString(), ProgramSettingsVersion);
    {
        TSongBuilder b(96, 16);
        b.Track(2, "Melody").Part(1, 4).Note(b.BarTick(1), 96, 60);
        MatchResolution(b, 96);
        TQuietTapeHost host;
        TTapeForm tape(nullptr, &host);
        tape.SetSong(&b.Song());
        auto* form = new TSequenzerForm(tape);
        form->SetSong(&b.Song());
        tape.show();
        b.Song().Track(2)->Selected = true;
        form->ShowTrackTool(0, 0, 2);
        TSeqTrackToolDlg* palette = form->TrackTool();
        ASSERT_NE(palette, nullptr);
        // Track 2 holds a part, so there is something to export.
        ASSERT_TRUE(palette->TTool_ExportBttn->isEnabled());

        // The selection moves to an unused slot behind the list's back.
        b.Song().Track(2)->Selected = false;
        // The flags are written straight into the song, so the palette can only learn of the
        // change from the refresh that follows.
        b.Song().Track(9)->Selected = true;
        form->RefreshTrackList();
        // An unused slot has nothing to export but can take an import; for the used track 2 below
        // it is the other way round.
        EXPECT_FALSE(palette->TTool_ExportBttn->isEnabled());
        EXPECT_TRUE(palette->TTool_ImportBttn->isEnabled());

        b.Song().Track(9)->Selected = false;
        b.Song().Track(2)->Selected = true;
        form->RefreshTrackList();
        EXPECT_TRUE(palette->TTool_ExportBttn->isEnabled());
        EXPECT_FALSE(palette->TTool_ImportBttn->isEnabled());
    }
    ProgramSettings.reset();
}

namespace {

// The palettes' caption colour of an enabled button.
const QColor PaletteCaption(0x42, 0x41, 0x3C);

} // namespace

TEST(ArrangementPalettes, PartPaletteServesOneSelectedPart)
{
    QTemporaryDir dir;
    ProgramSettings = std::make_unique<TConfigFile>(dir.filePath("ZE6.cfd").toStdString(), ProgramSettingsVersion);
    // Each message text becomes its bare number, so the answers below can be compared whatever the
    // language.
    SetMessageTextSource([](int id, const QString&) { return QString::number(id); });
    {
        TSongBuilder b(96, 16);
        b.Track(2, "Melody").Part(1, 4).Part(6, 2);
        MatchResolution(b, 96);
        TQuietTapeHost host;
        TTapeForm tape(nullptr, &host);
        tape.SetSong(&b.Song());
        auto* form = new TSequenzerForm(tape);
        form->SetSong(&b.Song());
        tape.show();
        // With two parts on one track, the selection can be switched between one and two.
        TPart* first = b.Song().Track(2)->PartList->Items(0);
        TPart* second = b.Song().Track(2)->PartList->Items(1);
        first->Selected = 1;
        form->ShowPartTool(0, 0);
        TSeqPartToolDlg* palette = form->PartTool();
        ASSERT_NE(palette, nullptr);
        QPushButton* tools[] = {palette->PTool_SplitBttn, palette->PTool_GeneratorBttn, palette->PTool_HarmoniserBttn};
        for (QPushButton* tool : tools)
            EXPECT_TRUE(tool->isEnabled()) << tool->objectName().toStdString();
        second->Selected = 1;
        // Setting the flag does not tell the palette; this call makes it look at the selection
        // again.
        form->UpdatePartTool(true);
        for (QPushButton* tool : tools) {
            EXPECT_FALSE(tool->isEnabled()) << tool->objectName().toStdString();
            EXPECT_EQ(CaptionColourPixels(*tool, PaletteCaption), 0) << "a disabled button reads grey";
        }
        // The cut button still serves two parts. It also shows that the pixel count does find the
        // colour on an enabled button, without which the zeros above would prove nothing.
        EXPECT_GT(CaptionColourPixels(*palette->PTool_CutBttn, PaletteCaption), 0);
        // Back to one selected part, as click() does nothing on a disabled button.
        second->Selected = 0;
        form->UpdatePartTool(true);

        // Generator and harmoniser answer as the score editor's bar menu
        // does; the split at position 0, outside the part, says so.
        const std::pair<QPushButton*, QString> answers[] = {{palette->PTool_GeneratorBttn, QStringLiteral("12224")},
                                                            {palette->PTool_HarmoniserBttn, QStringLiteral("12224")},
                                                            {palette->PTool_SplitBttn, QStringLiteral("4026")}};
        for (const auto& [button, text] : answers) {
            // Made anew for each button and before the click, so that it catches the box this
            // click opens and its count starts at zero.
            TMessageAnswers seen;
            button->click();
            EXPECT_EQ(seen.Count, 1) << button->objectName().toStdString();
            // value(0) gives an empty text if no box came, so the comparison fails without reading
            // past the end.
            EXPECT_EQ(seen.Texts.value(0), text) << button->objectName().toStdString();
        }
        // The refused split has left both parts as they were.
        EXPECT_EQ(b.Song().Track(2)->PartList->Count(), 2);
    }
    // The text source is global as well and must not carry over into other tests.
    SetMessageTextSource(nullptr);
    ProgramSettings.reset();
}

} // namespace arrangement_palettes_test
