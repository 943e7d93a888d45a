// A three-four band song of 36 bars as a new user makes one: File > New,
// the wizard's "3/4 BandSong", a chord typed into every bar, Fine on the
// last (the sheet the program made for the song ended with one of its own
// before bar 36), a waltz generated and the song exported: every instrument
// plays the last bar, and the song, and so its file, ends with the sheet.
#include "BandSheetSteps.h"
#include "GuiDriver.h"
#include "TapeViewSteps.h"

#include "controls/C2_PushButtons.h"
#include "shell/TMV.h"
#include "shell/TSongForm.h"
#include "shell/TSongWizardDlg.h"
#include "shell/TTapeForm.h"
#include "song/TTaktArtListe.h"
#include "song/TTapeSong.h"
#include "styles/TBandSong.h"
#include "styles/TStyleObject.h"
#include "styles/ui/TBandEditor.h"
#include "styles/ui/TBandForm.h"
#include "styles/ui/TBandToolDlg.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <set>

namespace band_sheet_last_bar_gui_test {

namespace {

constexpr int ThreeFourEntry = 2; // "3/4 BandSong"
constexpr int SheetBars = 36;
constexpr int BassTrack = 3;
constexpr int ChordTrack = 4;

// The song bars (1-based) in which the track strikes a note.
std::set<int32_t> BarsStruck(TTapeSong& song, int trackNr)
{
    std::set<int32_t> bars;
    for (const auto& part : *song.Track(trackNr)->PartList)
        for (const TMidiCounter& entry : *part->Notes)
            for (const TMidiMsg& m : entry.Messages)
                if (m.EventKind() == 0x90 && m.Data2 > 0) {
                    int32_t bar = 1, start = 0;
                    song.TaktArtList->TickToBarStart(part->PartStart + entry.Tick, bar, start);
                    bars.insert(bar);
                }
    return bars;
}

// The first style of the list in three-four, chosen as a click would.
void SelectThreeFourStyle(TBandForm& band)
{
    for (int row = 0; row < band.StyleList->count(); ++row) {
        band.SelectStyle(row);
        const TStyleObject* style = band.CurrentStyle();
        if (style && style->Numerator == 3 && style->Denominator == 4)
            return;
    }
}

} // namespace

TEST_F(TGuiTest, TheLastBarOfAThirtySixBarWaltzSheetIsPlayedAndExported)
{
    AnswerNextDialog(ChooseBandSong(ThreeFourEntry));
    Trigger(QStringLiteral("neuerSong"));
    TSongForm* song = WaitForWidget<TSongForm>();
    ASSERT_NE(song, nullptr);
    TBandForm* band = ShownBandForm(song);
    ASSERT_NE(band, nullptr);
    TBandEditor& editor = *band->Editor();
    ASSERT_TRUE(StartChordEdit(editor, 0));
    const TBandSong* sheet = song->Song()->ChordSheet.Get<TBandSong>();
    ASSERT_NE(sheet, nullptr);
    const char* names[] = {"C", "Am", "Dm7", "G7"};
    for (int bar = 0; bar < SheetBars; ++bar) {
        // A chord in the sheet's last bar asks to add four: Yes.
        if (sheet->Bars.Count() == bar + 1)
            AnswerNextDialog(PressOk());
        TypeChord(editor, names[bar % 4]);
        TypeChord(editor, "");
    }
    ASSERT_EQ(sheet->GetBar(SheetBars)->Slots[0].ChordName, "G7");

    SelectThreeFourStyle(*band);
    ASSERT_NE(band->CurrentStyle(), nullptr);
    MarkBar(*band, SheetBars - 1, PaletteFineButton);
    ASSERT_TRUE(sheet->GetBar(SheetBars)->EndMarks & EndMarkFine);
    ClickButton(band->GenerierenButton);

    TTapeSong& s = *song->Song();
    for (int track : {BassTrack, ChordTrack}) {
        const std::set<int32_t> struck = BarsStruck(s, track);
        ASSERT_FALSE(struck.empty()) << "track " << track;
        EXPECT_EQ(*struck.rbegin(), SheetBars) << "track " << track;
    }
    EXPECT_EQ(s.GetSongEnd() + 1, s.TaktArtList->BarToTick(SheetBars + 1)) << "the song ends with the sheet";

    const QString exported = UserFile(QStringLiteral("Waltz.mid"));
    AnswerNextDialog(ChooseFile(exported));
    AnswerNextDialog(SaveMidiExport());
    Trigger(QStringLiteral("ExportMIDIMenu"));
    ASSERT_TRUE(WaitFor([&] { return QFileInfo(exported).isFile(); }));
}

// A waltz chosen for a new four-four band song before any chord is typed:
// asked about the meter, the song takes three-four, the empty sheet keeps
// its bars and marks, and the band plays its drums with no chord to play
// over; undo gives the four-four song back.
TEST_F(TGuiTest, AStyleOfAnotherMeterOnAnEmptySheetTakesItsMeter)
{
    AnswerNextDialog(ChooseBandSong(ThreeFourEntry - 1));
    Trigger(QStringLiteral("neuerSong"));
    TSongForm* song = WaitForWidget<TSongForm>();
    ASSERT_NE(song, nullptr);
    TBandForm* band = ShownBandForm(song);
    ASSERT_NE(band, nullptr);
    TTapeSong& s = *song->Song();
    const TBandSong* sheet = s.ChordSheet.Get<TBandSong>();
    ASSERT_NE(sheet, nullptr);
    const int bars = sheet->Bars.Count();
    SelectThreeFourStyle(*band);
    ASSERT_NE(band->CurrentStyle(), nullptr);
    QString asked;
    AnswerNextDialog(ReadDialog(&asked, PressOk()));
    ClickButton(band->GenerierenButton);
    EXPECT_FALSE(asked.isEmpty()) << "the meter change is asked";
    EXPECT_EQ(s.TaktArtList->First()->Numerator, 3);
    sheet = s.ChordSheet.Get<TBandSong>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->Bars.Count(), bars) << "a meter keeps the sheet's bars";
    EXPECT_TRUE(BarsStruck(s, BassTrack).empty()) << "no chord, no bass";
    EXPECT_FALSE(BarsStruck(s, 2).empty()) << "the drums play";
    Trigger(QStringLiteral("UndoMenu"));
    EXPECT_TRUE(WaitFor([&] { return s.TaktArtList->First()->Numerator == 4; }));
}

} // namespace band_sheet_last_bar_gui_test
