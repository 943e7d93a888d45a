// The band window as a user meets it: a fixture song shown through View >
// Sequencer, the band window opened with the arrangement's Band button, a
// shipped style of the song's meter picked, four chords typed bar by bar
// (Enter moves on), an A-B-A accompaniment generated onto the style tracks
// at the style's tempo, a chord changed and Edit > Undo taking the change
// back.
#include "BandSheetSteps.h"
#include "GuiDriver.h"
#include "TapeViewSteps.h"

#include "FixtureNames.h"
#include "base/TStyleDir.h"
#include "sequencer/TSequenzerForm.h"
#include "shell/TMV.h"
#include "shell/TSongForm.h"
#include "shell/TTapeForm.h"
#include "song/TTaktArtListe.h"
#include "song/TTapeSong.h"
#include "styles/BandStyleFile.h"
#include "styles/TBandSong.h"
#include "styles/TStyleObject.h"
#include "styles/ui/TBandEditor.h"
#include "styles/ui/TBandForm.h"
#include "shell/TTempoDlg.h"
#include "styles/ui/TStyleInstrumentDlg.h"
#include "styles/ui/TStyleMakerDlg.h"
#include "sequencer/TEventForm.h"
#include "song/TTickerResolution.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QListView>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include <array>
#include <map>

namespace band_window_gui_test {

namespace {

// The first style of the first folder whose meter is the song's.
int StyleRowOfMeter(uint16_t meter)
{
    const TStyleDir &folder = *StyleLinkList()[0];
    for (int row = 0; row < folder.Count(); ++row) {
        std::unique_ptr<TStyleObject> style;
        if (LoadBandStyle(folder[row]->Path, style) && MakeMeter(style->Numerator, style->Denominator) == meter)
            return row;
    }
    return -1;
}

// The rows of the event list that show notes.
std::vector<int> NoteRows(const TEventForm &list)
{
    std::vector<int> rows;
    for (int i = 0; i < list.RowCount(); ++i)
        if (list.Rows()[std::size_t(i)].Kind == rkNote)
            rows.push_back(i);
    return rows;
}

// In the style maker: the first instrument whose first pattern has notes,
// its first note row clicked in the event list and deleted there, then the
// maker's Undo.  Gives the note rows before, after the deletion and after
// the undo.
std::array<std::size_t, 3> DeleteANoteInTheEventListAndUndo(TStyleMakerDlg &maker)
{
    TEventForm &list = *maker.EventList();
    QListWidget *instruments = maker.StyleInstrumentListe;
    for (int i = 0; i < instruments->count() && NoteRows(list).empty(); ++i)
        QTest::mouseClick(instruments->viewport(), Qt::LeftButton, {},
                          instruments->visualItemRect(instruments->item(i)).center());
    std::array<std::size_t, 3> counts{NoteRows(list).size(), 0, 0};
    if (counts[0] == 0)
        return counts;
    QAbstractItemView *rows = list.ListBox();
    const QRect r = rows->visualRect(rows->model()->index(NoteRows(list).front(), 0));
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, r.center());
    ClickButton(list.DeleteSpeed);
    counts[1] = NoteRows(list).size();
    ClickButton(maker.UndoBttn);
    counts[2] = NoteRows(list).size();
    return counts;
}

// The arrangement's Band button; the band window once it is shown.
TBandForm *OpenBandWindow(TSongForm *song)
{
    TBandForm *band = nullptr;
    ClickButton(Arrangement(song)->ShowBandBttn);
    const bool shown = WaitFor([&] {
        band = dynamic_cast<TBandForm *>(Tape(song)->BandForm());
        return band && band->isVisible() && band->Editor()->width() > 100;
    });
    return shown ? band : nullptr;
}

// Picks the style of that row of the first folder.
void ChooseStyle(TBandForm &band, int row)
{
    QListWidget *list = band.StyleList;
    list->scrollToItem(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(row)).center());
}

// Each sheet bar's four chord names.
std::vector<std::array<std::string, 4>> SheetSlots(const TBandSong &sheet)
{
    std::vector<std::array<std::string, 4>> bars;
    for (const auto &bar : sheet.Bars)
        bars.push_back({bar->Slots[0].ChordName, bar->Slots[1].ChordName, bar->Slots[2].ChordName,
                        bar->Slots[3].ChordName});
    return bars;
}

} // namespace

TEST_F(TGuiTest, BandWindowGeneratesAnAccompanimentAndUndoTakesBackAChord)
{
    OpenWithFileMenu(QString::fromStdString(fixtures::FixturePath(fixtures::LayoutsTsn)));
    TSongForm *song = WaitForWidget<TSongForm>();
    ASSERT_NE(song, nullptr);
    Trigger(QStringLiteral("SequenzerMenu"));
    ASSERT_TRUE(WaitFor([&] { return Arrangement(song) != nullptr; }));
    TBandForm *band = OpenBandWindow(song);
    ASSERT_NE(band, nullptr);
    TTapeSong &s = *song->Song();

    const int row = StyleRowOfMeter(s.TaktArtList->First()->Meter());
    ASSERT_GE(row, 0) << "a shipped style in the song's meter";
    QListWidget *list = band->StyleList;
    list->scrollToItem(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(row)).center());
    ASSERT_NE(band->CurrentStyle(), nullptr);
    EXPECT_EQ(band->CurrentStyle()->FileName, (*StyleLinkList()[0])[row]->Path);

    // A click above bar 1 opens the chord edit; each chord takes beat 1, an
    // empty Enter passes beat 3.
    TBandEditor &editor = *band->Editor();
    QPoint chord;
    ASSERT_TRUE(editor.ChordPixel(0, chord));
    QTest::mouseClick(&editor, Qt::LeftButton, Qt::NoModifier, chord + QPoint(0, -4));
    ASSERT_TRUE(WaitFor([&] { return editor.IsChordEditing(); }));
    EXPECT_EQ(editor.EditTick(), 0);
    for (const char *name : {"C", "Am", "F", "G"}) {
        TypeChord(editor, name);
        TypeChord(editor, "");
    }
    const TBandSong &sheet = *s.ChordSheet.Get<TBandSong>();
    EXPECT_EQ(sheet.GetBar(1)->Slots[0].ChordName, "C");
    EXPECT_EQ(sheet.GetBar(2)->Slots[0].ChordName, "Am");
    EXPECT_EQ(sheet.GetBar(4)->Slots[0].ChordName, "G");

    const int32_t songTempo = s.TempoAtTick(0);
    ClickButton(band->DoABAButton);
    ClickButton(band->GenerierenButton);
    int parts = 0;
    for (int i = 0; i < band->CurrentStyle()->Instruments.Count(); ++i)
        parts += s.Track(i + 2)->PartList->Count();
    EXPECT_GT(parts, 0) << "parts on the style tracks";
    EXPECT_EQ(s.TempoAtTick(0), band->CurrentStyle()->Tempo) << "the song plays at the style's tempo";
    EXPECT_EQ(Window().TempoPanel()->text(), QString::number(band->CurrentStyle()->Tempo)) << "the toolbar shows it";
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("BandWindowGenerated")).isEmpty());

    // Bar 2's chord changed, then taken back with Edit > Undo.
    ASSERT_TRUE(editor.ChordPixel(4 * s.ppQTickerRes, chord));
    QTest::mouseClick(&editor, Qt::LeftButton, Qt::NoModifier, chord + QPoint(0, -4));
    ASSERT_TRUE(WaitFor([&] { return editor.IsChordEditing(); }));
    TypeChord(editor, "Dm");
    EXPECT_EQ(sheet.GetBar(2)->Slots[0].ChordName, "Dm");
    Trigger(QStringLiteral("UndoMenu"));
    EXPECT_TRUE(WaitFor([&] { return sheet.GetBar(2)->Slots[0].ChordName == "Am"; }));
    // Undoing the generation gives back the song's tempo, on the toolbar too.
    Trigger(QStringLiteral("UndoMenu"));
    EXPECT_TRUE(WaitFor([&] { return s.TempoAtTick(0) == songTempo; }));
    EXPECT_EQ(Window().TempoPanel()->text(), QString::number(songTempo));
}

// The band window's "Style maker" button opens the style maker dialog on
// the chosen style at 96 ticks per quarter; closing the dialog gives the
// song its own resolution back.
TEST_F(TGuiTest, TheBandWindowsStyleMakerButtonOpensTheMakerOnTheChosenStyle)
{
    OpenWithFileMenu(QString::fromStdString(fixtures::FixturePath(fixtures::LayoutsTsn)));
    TSongForm *song = WaitForWidget<TSongForm>();
    ASSERT_NE(song, nullptr);
    Trigger(QStringLiteral("SequenzerMenu"));
    ASSERT_TRUE(WaitFor([&] { return Arrangement(song) != nullptr; }));
    TBandForm *band = OpenBandWindow(song);
    ASSERT_NE(band, nullptr);
    ASSERT_NE(band->CurrentStyle(), nullptr) << "the first style is chosen at start";
    ASSERT_TRUE(band->StylemakerBttn->isVisible());
    const uint16_t songResolution = TickerResolution().Resolution;

    int instruments = -1;
    uint16_t makerResolution = 0;
    QString tempoShown, styleTempoShown;
    bool instrumentDialogSeen = false;
    std::array<std::size_t, 3> noteRows{};
    AnswerNextDialog([&](QWidget *dialog) {
        if (auto *maker = qobject_cast<TStyleMakerDlg *>(dialog)) {
            instruments = maker->StyleInstrumentListe->count();
            makerResolution = TickerResolution().Resolution;
            styleTempoShown = maker->TempoPanel->text();
            // The tempo button's dialog sets the preview tempo; the Edit
            // button's dialog lists the style's instruments.
            QTimer::singleShot(0, [] {
                if (auto *tempo = qobject_cast<TTempoDlg *>(QApplication::activeModalWidget())) {
                    tempo->SetTempo(140);
                    tempo->accept();
                }
            });
            maker->TempoBttn->click();
            tempoShown = maker->TempoPanel->text();
            QTimer::singleShot(0, [&] {
                if (auto *instr = qobject_cast<TStyleInstrumentDlg *>(QApplication::activeModalWidget())) {
                    instrumentDialogSeen = instr->SpurListe->count() == instruments;
                    instr->reject();
                }
            });
            maker->EditStyleInstrumentBttn->click();
            noteRows = DeleteANoteInTheEventListAndUndo(*maker);
            // The style was changed: closing asks whether to save it.
            if (noteRows[0] > 0)
                AnswerNextDialog(PressNo());
        }
        static_cast<QDialog *>(dialog)->reject();
    });
    ClickButton(band->StylemakerBttn);
    ASSERT_TRUE(WaitFor([&] { return instruments >= 0 && QApplication::activeModalWidget() == nullptr; }));
    EXPECT_EQ(instruments, band->CurrentStyle()->Instruments.Count());
    EXPECT_EQ(makerResolution, StyleMakerTicksPerQuarter);
    EXPECT_EQ(styleTempoShown, QString::number(band->CurrentStyle()->Tempo)) << "the preview starts at the style's tempo";
    EXPECT_EQ(tempoShown, QStringLiteral("140"));
    EXPECT_TRUE(instrumentDialogSeen);
    ASSERT_GT(noteRows[0], 0u) << "a shipped style has notes in a first pattern";
    EXPECT_EQ(noteRows[1], noteRows[0] - 1);
    EXPECT_EQ(noteRows[2], noteRows[0]);
    EXPECT_EQ(TickerResolution().Resolution, songResolution);
}

// A four-four sheet with chords on beats 1 and 3, generated with a waltz
// (taking its meter) and then with a four-four style again: the sheet keeps
// its bars, the waltz plays each bar's chords on its beats 1 and 3, and the
// four-four style gives the sheet and its chords back as they were.
TEST_F(TGuiTest, AStyleOfAnotherMeterKeepsTheSheetsBars)
{
    OpenWithFileMenu(QString::fromStdString(fixtures::FixturePath(fixtures::LayoutsTsn)));
    TSongForm *song = WaitForWidget<TSongForm>();
    ASSERT_NE(song, nullptr);
    Trigger(QStringLiteral("SequenzerMenu"));
    ASSERT_TRUE(WaitFor([&] { return Arrangement(song) != nullptr; }));
    TBandForm *band = OpenBandWindow(song);
    ASSERT_NE(band, nullptr);
    TTapeSong &s = *song->Song();
    ASSERT_EQ(s.TaktArtList->First()->Meter(), MakeMeter(4, 4));
    const int fourFour = StyleRowOfMeter(MakeMeter(4, 4));
    const int waltz = StyleRowOfMeter(MakeMeter(3, 4));
    ASSERT_GE(fourFour, 0);
    ASSERT_GE(waltz, 0);
    ChooseStyle(*band, fourFour);

    TBandEditor &editor = *band->Editor();
    ASSERT_TRUE(StartChordEdit(editor, 0));
    const std::vector<const char *> typed = {"C", "Am", "Dm7", "G7", "Em", "A7", "D7", "G"};
    for (const char *name : typed)
        TypeChord(editor, name);
    const TBandSong &sheet = *s.ChordSheet.Get<TBandSong>();
    const auto before = SheetSlots(sheet);
    ASSERT_EQ(before[1][2], "G7");

    // The chords generated, by their ticks.
    const int32_t quarter = s.ppQTickerRes;
    auto generate = [&](int row) {
        ChooseStyle(*band, row);
        AnswerNextDialog(PressOk()); // take the style's meter
        ClickButton(band->GenerierenButton);
        std::map<int32_t, std::string> chords;
        for (const auto &entry : *s.ChordList)
            chords[entry->Tick] = entry->Text;
        return chords;
    };
    for (const auto &[row, beats] : {std::pair{waltz, 3}, std::pair{fourFour, 4}, std::pair{waltz, 3}}) {
        SCOPED_TRACE(std::to_string(beats) + " beats");
        auto chords = generate(row);
        EXPECT_EQ(s.TaktArtList->First()->Meter(), MakeMeter(uint8_t(beats), 4));
        EXPECT_EQ(SheetSlots(sheet), before) << "the sheet keeps its bars";
        for (std::size_t i = 0; i < typed.size(); ++i) {
            const int32_t tick = int32_t(i / 2) * beats * quarter + int32_t(i % 2) * 2 * quarter;
            EXPECT_EQ(chords[tick], typed[i]) << "beat " << (i % 2 ? 3 : 1) << " of bar " << i / 2 + 1;
        }
        // The sheet shows Am where it plays, above beat 3 of bar 1, and the
        // chord edit opens on it there.
        ASSERT_TRUE(StartChordEdit(editor, 2 * quarter));
        EXPECT_EQ(editor.ChordEdit()->text(), QStringLiteral("Am"));
        QTest::keyClick(editor.ChordEdit(), Qt::Key_Escape);
    }
}

// In a new four-four band song, a name the band cannot read is told in a
// message box, which takes the focus from the chord edit: once it is
// confirmed the typing goes on at the next beat, and nothing typed lands
// in bar 1.
TEST_F(TGuiTest, TypingInTheBandSheetGoesOnWhereItWasAfterTheUnreadableChordMessage)
{
    AnswerNextDialog(ChooseBandSong(FourFourEntry));
    Trigger(QStringLiteral("neuerSong"));
    TSongForm *song = WaitForWidget<TSongForm>();
    ASSERT_NE(song, nullptr);
    TBandForm *band = ShownBandForm(song);
    ASSERT_NE(band, nullptr);
    TBandEditor &editor = *band->Editor();
    ASSERT_TRUE(StartChordEdit(editor, 0));
    const TBandSong *sheet = song->Song()->ChordSheet.Get<TBandSong>();
    ASSERT_NE(sheet, nullptr);
    for (const char *name : {"C", "", "F", ""})
        TypeChord(editor, name);
    QString told;
    AnswerNextDialog(ReadDialog(&told, PressOk()));
    TypeChord(editor, "Am(maj7)");
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeModalWidget() == nullptr; }));
    EXPECT_TRUE(told.contains(QStringLiteral("Am(maj7)"))) << told.toStdString();
    ASSERT_TRUE(WaitFor([&] { return editor.IsChordEditing(); })) << "the edit is open again";
    const int32_t quarter = song->Song()->ppQTickerRes;
    EXPECT_EQ(editor.EditTick(), (2 * 4 + 2) * quarter) << "on bar 3's third beat";
    TypeChord(editor, "G7");
    EXPECT_EQ(sheet->GetBar(1)->Slots[0].ChordName, "C") << "bar 1 untouched";
    EXPECT_EQ(sheet->GetBar(3)->Slots[0].ChordName, "Am(maj7)");
    EXPECT_EQ(sheet->GetBar(3)->Slots[2].ChordName, "G7");
    EXPECT_EQ(editor.EditTick(), 3 * 4 * quarter) << "and on to bar 4";
}

// A chart of 500 bars typed in one go into a new four-four band song, an
// unreadable name on beat 3 of every other bar: each message is confirmed
// (and each question to add bars at the sheet's end answered Yes) and the
// typing goes on, so that every bar holds what was typed for it, the
// unreadable names where they were typed, and nothing lands elsewhere.
TEST_F(TGuiTest, AFiveHundredBarChartTypedWithAMessageEveryOtherBarKeepsEveryBar)
{
    constexpr int Bars = 500;
    constexpr const char *Unread = "Xq(b99)";
    AnswerNextDialog(ChooseBandSong(FourFourEntry));
    Trigger(QStringLiteral("neuerSong"));
    TSongForm *song = WaitForWidget<TSongForm>();
    ASSERT_NE(song, nullptr);
    TBandForm *band = ShownBandForm(song);
    ASSERT_NE(band, nullptr);
    TBandEditor &editor = *band->Editor();
    ASSERT_TRUE(StartChordEdit(editor, 0));
    const TBandSong *sheet = song->Song()->ChordSheet.Get<TBandSong>();
    ASSERT_NE(sheet, nullptr);
    const int32_t quarter = song->Song()->ppQTickerRes;
    const std::array<const char *, 4> names = {"C", "F", "G7", "Am"};
    const auto type = [&](int bar, const char *name) {
        if (sheet->Bars.Count() == bar)
            AnswerNextDialog(PressOk());
        TypeChord(editor, name);
    };
    int told = 0;
    for (int bar = 1; bar <= Bars; ++bar) {
        type(bar, names[std::size_t(bar) % names.size()]);
        ASSERT_EQ(editor.EditTick(), ((bar - 1) * 4 + 2) * quarter) << "beat 3 of bar " << bar;
        if (bar % 2 == 0) {
            type(bar, "");
        } else {
            AnswerNextDialog(PressOk());
            type(bar, Unread);
            ++told;
            ASSERT_TRUE(WaitFor([&] { return QApplication::activeModalWidget() == nullptr; })) << "bar " << bar;
            ASSERT_TRUE(WaitFor([&] { return editor.IsChordEditing(); })) << "open again after bar " << bar;
        }
        ASSERT_EQ(editor.EditTick(), bar * 4 * quarter) << "beat 1 after bar " << bar;
    }
    QTest::keyClick(editor.ChordEdit(), Qt::Key_Escape);
    EXPECT_EQ(told, Bars / 2);
    ASSERT_GE(sheet->Bars.Count(), Bars) << "the sheet grew with the chart";
    for (int bar = 1; bar <= Bars; ++bar) {
        ASSERT_EQ(sheet->GetBar(bar)->Slots[0].ChordName, names[std::size_t(bar) % names.size()]) << "bar " << bar;
        ASSERT_EQ(sheet->GetBar(bar)->Slots[2].ChordName, bar % 2 ? Unread : "") << "bar " << bar;
    }
}

} // namespace band_window_gui_test
