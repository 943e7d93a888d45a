// The insert/delete/copy bars dialog: the range it gives per operation
// kind, the time-signature check, the options it reads and stores, and a
// picture of each layout.

#include "ActionUiTestUtil.h"
#include "SongBuilder.h"

#include "actions/ui/TDeleteInsertBarsDlg.h"
#include "base/SettingIds.h"
#include "base/TConfigFile.h"
#include "base/Ticks.h"
#include "controls/C2_CaptionControls.h"
#include "controls/C2_ComboBox.h"
#include "controls/C2_Containers.h"
#include "controls/C2_PushButtons.h"
#include "devices/TInstrLib.h"
#include "devices/ui/DeviceDlgCommon.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace delete_insert_bars_dlg_test {

namespace {

// Ticks of one 4/4 bar at 96 ticks per quarter: 4 * 96 = 384. A 3/4 bar is 288 ticks, so multiples
// of Bar give bar starts only up to bar 9, where the meter changes.
constexpr int32_t Bar = 384;
using K = TDeleteInsertBarsDlg;

// 16 bars of 4/4, 3/4 from bar 9; a part over bars 3-6 on track 2.
struct TDlgSong {
    TSongBuilder Builder{96, 16};
    TConfigFile Store{"", ProgramSettingsVersion};
    TDlgSong()
    {
        // The part takes four bars from bar 3. Its single note starts at tick 768, the first tick
        // of bar 3, and its key 60 is the one the drum key list is later expected to show.
        Builder.Track(2).Part(3, 4).Note(2 * Bar, 96, 60);
        Builder.Meter(9, 3, 4);
        Builder.Song().ppQTickerRes = 96;
    }
    TTapeSong& Song() { return Builder.Song(); }
    TPart* Part() { return Song().Track(2)->PartList->Items(0); }
};

struct TRange {
    // No test expects -7, so a value that GetTickRange leaves unwritten shows up as a mismatch
    // instead of passing as a plausible 0.
    int32_t Start = -7, Length = -7, Count = -7, Bar = -7;
    uint16_t Meter = 0;
};

// Asks the dialog afresh on each call, so a test can change an edit or a box and compare the range
// before and after.
TRange RangeOf(TDeleteInsertBarsDlg& dlg)
{
    TRange r;
    dlg.GetTickRange(r.Start, r.Length, r.Meter, r.Count, r.Bar);
    return r;
}

// Each operation kind turns the same play position and a typed count into a start, a length, a
// count and a bar number. The table holds what comes out, which differs from what was typed when
// the range meets a meter change or the end of the part.
TEST(DeleteInsertBarsDlg, TickRangeByKind)
{
    struct TCase {
        uint8_t Kind;
        const char* Count;
        int32_t Start, Length, CountOut, BarOut;
    };
    // Play position in bar 3; the part starts there too.
    const TCase cases[] = {
        {K::okInsertBars, "2", 2 * Bar, 2 * Bar, 2, 3},
        {K::okDeleteBars, "2", 2 * Bar, 2 * Bar, 2, 3},
        {K::okCopyBars, "7", 2 * Bar, 6 * Bar + 288, 7, 3}, // into the 3/4 bars
        {K::okPasteBars, "3", 2 * Bar, 0, 3, 3},
        {K::okInsertPartBars, "2", 2 * Bar, 2 * Bar, 2, 3},
        {K::okCopyPartBars, "9", 2 * Bar, 4 * Bar, 4, 3}, // held within the part
        {K::okInsertScoreBars, "1", 2 * Bar, Bar, 1, 3},
        {K::okCutSongScore, "2", 2 * Bar, 2 * Bar, 2, 3},
    };
    for (const TCase& c : cases) {
        // A new song and store for each case, so a count or option kept by one dialog cannot
        // become the preset of the next.
        TDlgSong s;
        TDeleteInsertBarsDlg dlg(nullptr, &s.Store);
        dlg.nTakteEdit->setText(QString::fromLatin1(c.Count));
        // The position lies 10 ticks inside bar 3, while the expected start is 2 * Bar: the bar
        // kinds go back to the first tick of the bar.
        dlg.SetupForOperation(&s.Song(), 2 * Bar + 10, c.Kind, 2, s.Part(), -1, -1);
        // Setup puts "1" into the edit for a paste, so the count typed before it is gone and has
        // to be set again.
        if (c.Kind == K::okPasteBars)
            dlg.nTakteEdit->setText(QString::fromLatin1(c.Count));
        const TRange r = RangeOf(dlg);
        // Kind is a uint8_t, which a stream would print as a character; the cast makes the failure
        // message show its number.
        EXPECT_EQ(r.Start, c.Start) << int(c.Kind);
        EXPECT_EQ(r.Length, c.Length) << int(c.Kind);
        EXPECT_EQ(r.Count, c.CountOut) << int(c.Kind);
        EXPECT_EQ(r.Bar, c.BarOut) << int(c.Kind);
    }
}

TEST(DeleteInsertBarsDlg, TheStartBarIsTypedAndKeptWithinReach)
{
    // The song ends with bar 6 (the part over bars 3-6); the play position
    // stands in bar 55, past the end.
    struct TCase {
        uint8_t Kind;
        bool InPart;
        // The bar that setup itself writes into the edit for a play position past the end: 6 for
        // the kinds that need an existing bar, 7 for the inserts, which may also start right
        // behind the last one.
        int32_t Preset;
        const char *Typed;
        // The bar the dialog really uses. Typed 99 becomes the last bar allowed and typed 0
        // becomes 1, while a part kind with 1 typed starts at 3, the first bar of the part.
        int32_t Taken;
    } cases[] = {
        {K::okDeleteBars, false, 6, "4", 4},  {K::okDeleteBars, false, 6, "99", 6},
        {K::okDeleteBars, false, 6, "0", 1},  {K::okCopyBars, false, 6, "2", 2},
        {K::okInsertBars, false, 7, "99", 7}, // bars may be added just after the end
        {K::okDeletePartBars, true, 6, "1", 3}, {K::okInsertPartBars, true, 7, "5", 5},
    };
    for (const TCase &c : cases) {
        TDlgSong s;
        TDeleteInsertBarsDlg dlg(nullptr, &s.Store);
        dlg.nTakteEdit->setText(QStringLiteral("1"));
        dlg.SetupForOperation(&s.Song(), 54 * Bar, c.Kind, 2, c.InPart ? s.Part() : nullptr, -1, -1);
        EXPECT_FALSE(dlg.TaktNrEdit->isHidden()) << int(c.Kind);
        EXPECT_EQ(dlg.TaktNrEdit->text(), QString::number(c.Preset)) << int(c.Kind);
        EXPECT_EQ(RangeOf(dlg).Bar, c.Preset) << int(c.Kind);
        // Selecting the preset lets the typed digits replace it; without this they would be added
        // to the digit already there.
        dlg.TaktNrEdit->selectAll();
        QTest::keyClicks(dlg.TaktNrEdit, QString::fromLatin1(c.Typed));
        // The range is read before the edit has finished, so the limits must already hold while
        // the text still shows what was typed.
        const TRange r = RangeOf(dlg);
        EXPECT_EQ(r.Bar, c.Taken) << int(c.Kind) << " typed " << c.Typed;
        // The plain product is right here because each bar taken is 7 or less, ahead of the 3/4
        // bars from bar 9 on.
        EXPECT_EQ(r.Start, (c.Taken - 1) * Bar) << int(c.Kind) << " typed " << c.Typed;
        // Typing alone does not end the editing; Qt sends this signal on Return or when the focus
        // leaves. The test sends it by hand and then expects the edit to show the corrected
        // number.
        emit dlg.TaktNrEdit->editingFinished();
        EXPECT_EQ(dlg.TaktNrEdit->text(), QString::number(c.Taken)) << int(c.Kind) << " typed " << c.Typed;
    }
    // The time kinds show their start and take no typed bar.
    TDlgSong s;
    // A time kind is set up at a position and not at a bar, so the edit is hidden while the label
    // stays to show the start.
    TDeleteInsertBarsDlg time(nullptr, &s.Store);
    time.SetupForOperation(&s.Song(), Bar, K::okInsertTime, -1, nullptr, -1, -1);
    EXPECT_TRUE(time.TaktNrEdit->isHidden());
    EXPECT_FALSE(time.TaktNrLabel->isHidden());
}

TEST(DeleteInsertBarsDlg, PasteStartsWithOneCopyAndTimeKindsGiveTheirLength)
{
    TDlgSong s;
    TDeleteInsertBarsDlg paste(nullptr, &s.Store);
    paste.SetupForOperation(&s.Song(), 0, K::okPasteBars, -1, nullptr, -1, -1);
    EXPECT_EQ(paste.nTakteEdit->text(), QStringLiteral("1"));
    EXPECT_EQ(RangeOf(paste).Length, 0);

    TDeleteInsertBarsDlg time(nullptr, &s.Store);
    // The position is 50 ticks into bar 2 and is expected back unchanged: unlike the bar kinds,
    // the time kinds do not go back to the start of the bar.
    time.SetupForOperation(&s.Song(), Bar + 50, K::okInsertTime, -1, nullptr, -1, -1);
    EXPECT_EQ(time.TaktArtComboBox->Items().size(), K::NoteValueItems);
    EXPECT_EQ(time.TaktArtComboBox->ItemIndex(), 1);
    time.TaktArtComboBox->SetItemIndex(2); // eighths
    time.nTakteEdit->setText(QStringLiteral("3"));
    int32_t start = 0, length = 0;
    // The length is the count times the note value: an eighth is half of 96 ticks, so 3 * 48 =
    // 144.
    time.GetLengthTicks(start, length);
    EXPECT_EQ(start, Bar + 50);
    EXPECT_EQ(length, 3 * 48);
    // Both choices are in the store although OkBtnClick has not run, so keeping them does not
    // depend on that handler.
    EXPECT_EQ(s.Store.GetInteger(Setting::TimeShiftNoteValue.Id, -1), 2);
    EXPECT_EQ(s.Store.GetInteger(Setting::TimeShiftCount.Id, -1), 3);
}

TEST(DeleteInsertBarsDlg, TimeSignatureCheckShowsItsTextsAndEnablesOk)
{
    TDlgSong s;
    TDeleteInsertBarsDlg dlg(nullptr, &s.Store);
    dlg.SetupForOperation(&s.Song(), 2 * Bar, K::okTimeSignature, -1, nullptr, -1, -1);
    // A lambda and not a stored colour, because the panel changes its palette with each new result
    // of the check.
    auto colour = [&] { return dlg.InfoPanel->palette().color(QPalette::WindowText); };
    // 4/4 preset: the same meter.
    EXPECT_EQ(dlg.InfoPanel->text(), at::En(8027));
    EXPECT_FALSE(dlg.OkBtn->isEnabled());
    EXPECT_EQ(colour(), QColor(Qt::red));
    // 3/4 over two bars of 4/4: not a whole number of bars.
    dlg.TaktArtComboBox->SetItemIndex(K::ItemOfMeter(MakeMeter(3, 4)));
    // The check is run by OnChange, which the test sends itself after setting the item. The count
    // edit further down needs no such help: the panel follows its setText at once.
    emit dlg.TaktArtComboBox->OnChange();
    EXPECT_TRUE(dlg.InfoPanel->text().startsWith(at::En(8025)));
    EXPECT_TRUE(dlg.InfoPanel->text().contains(QStringLiteral(" 3/4 ")));
    // Two bars of 4/4 are 768 ticks, and 768 / 288 leaves a remainder, so the new meter would end
    // inside a bar and OK stays disabled.
    EXPECT_FALSE(dlg.OkBtn->isEnabled());
    // 3 bars of 4/4 hold 4 of 3/4.
    dlg.nTakteEdit->setText(QStringLiteral("3"));
    EXPECT_EQ(dlg.InfoPanel->text(), at::En(8028));
    EXPECT_TRUE(dlg.OkBtn->isEnabled());
    EXPECT_EQ(colour(), QColor(0, 128, 0));
    // The count is given in bars of the new meter: the edit says 3, but 3 * 384 = 1152 ticks hold
    // 1152 / 288 = 4 bars of 3/4.
    EXPECT_EQ(RangeOf(dlg).Count, 4);
    dlg.nTakteEdit->setText(QStringLiteral("0"));
    EXPECT_EQ(dlg.InfoPanel->text(), at::En(8030));
    EXPECT_FALSE(dlg.OkBtn->isEnabled());

    TDeleteInsertBarsDlg whole(nullptr, &s.Store);
    whole.SetupForOperation(&s.Song(), 0, K::okTimeSignature, -1, nullptr, -1, -1);
    // An assertion that ends the test, since the click below makes sense only when the box is on
    // show.
    ASSERT_FALSE(whole.SongChangeCheckBox->isHidden());
    // Clicked as a user clicks it: the handler sees the new state.
    whole.show();
    ASSERT_FALSE(whole.SongChangeCheckBox->Checked());
    QTest::mouseClick(whole.SongChangeCheckBox, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(whole.SongChangeCheckBox->Checked());
    EXPECT_EQ(whole.InfoPanel->text(), at::En(8029));
    EXPECT_TRUE(whole.OkBtn->isEnabled());
    const TRange r = RangeOf(whole);
    EXPECT_EQ(r.Start, 0);
    // For the whole song the length is the marker NoTick and no number of ticks, so code that uses
    // the range must test for it before adding it to the start.
    EXPECT_EQ(r.Length, NoTick);
}

TEST(DeleteInsertBarsDlg, OptionsAreReadAndStoredOnlyWhenShown)
{
    // One store serves the three dialogs of this test, so what OK writes in the first is there
    // when the later ones are set up.
    TDlgSong s;
    s.Store.SetInteger(Setting::CopyVerseChoice.Id, 9); // beyond the eight choices
    // A stored false must clear its box, while the chord box, for which nothing was stored, is
    // expected checked.
    s.Store.SetBoolean(Setting::SongCopyTempo.Id, false);
    TDeleteInsertBarsDlg copy(nullptr, &s.Store);
    copy.SetupForOperation(&s.Song(), 0, K::okCopyBars, -1, nullptr, -1, -1);
    EXPECT_FALSE(copy.SequenzerOptionBox->isHidden());
    EXPECT_TRUE(copy.ScoreOptionBox->isHidden());
    EXPECT_EQ(copy.Seq_CopyLyricBox->ItemIndex(), 0);
    EXPECT_FALSE(copy.Seq_CopyTempo->Checked());
    EXPECT_TRUE(copy.Seq_CopyChord->Checked());
    // Two boxes are cleared in the same way, but only the first reaches the store; the fallback
    // true passed to GetBoolean below shows that nothing was written for the second.
    copy.Seq_CopyMeta->SetChecked(false);
    copy.Seq_CopySysex->SetChecked(false);
    copy.OkBtnClick();
    EXPECT_FALSE(s.Store.GetBoolean(Setting::SongCopyMeta.Id, true));
    EXPECT_TRUE(s.Store.GetBoolean(Setting::SongCopySysex.Id, true)); // never stored
    // The choice 9 was replaced by 0 when the dialog was set up, and OK writes that 0 back over
    // it.
    EXPECT_EQ(s.Store.GetInteger(Setting::CopyVerseChoice.Id, -1), 0);
    // The score options were hidden: their settings stay as they were.
    EXPECT_TRUE(s.Store.GetBoolean(Setting::CopyTrackSymbols.Id, true));

    // The score copy of a range shows the chord option checked when it is
    // missing, and its global box disabled.
    TDeleteInsertBarsDlg score(nullptr, &s.Store);
    score.SetupForOperation(&s.Song(), 0, K::okCopyScore, -1, nullptr, -1, -1);
    EXPECT_TRUE(score.Score_CopyChord->Checked());
    EXPECT_FALSE(score.Score_CopyGlobal->isEnabled());
    // CopyVerseChoice is 0 in the store by now, yet the lyric box of the score options is expected
    // at item 2.
    EXPECT_EQ(score.Score_CopyLyricBox->ItemIndex(), 2);
    // One click changes the whole group: afterwards the midi box is unchecked and the lyric box
    // cannot be used.
    score.Score_SetAllBttn->click();
    EXPECT_FALSE(score.Score_CopyMidi->Checked());
    EXPECT_FALSE(score.Score_CopyLyricBox->isEnabled());

    TDeleteInsertBarsDlg paste(nullptr, &s.Store);
    paste.SetupForOperation(&s.Song(), 0, K::okPasteBars, -1, nullptr, -1, -1);
    EXPECT_TRUE(paste.Ins_Mode1Bttn->Checked());
    EXPECT_FALSE(paste.Ins_ModeLyricsCheck->isEnabled());
    // The setting counts the modes from 0, so the third button is stored as 2.
    paste.Ins_Mode3Bttn->SetChecked(true);
    paste.OkBtnClick();
    EXPECT_EQ(s.Store.GetInteger(Setting::BarPasteMode.Id, -1), 2);
}

// A device naming controller 7 and the drum on key 60.
std::unique_ptr<TInstrLib> NamingLibrary()
{
    auto library = std::make_unique<TInstrLib>("Test", 1);
    std::unique_ptr<TDevice> d = std::make_unique<TOutDevice>("Drum Box", false, dtFreeMidi, 0);
    // AddDevice takes the pointer by its base type, while AddFamily is called on the derived one.
    // The plain pointer is used only before d is passed on.
    auto* device = static_cast<TOutDevice*>(d.get());
    // Key 60 is the key of the note in the part, so this entry yields "60-Low Bongo".
    device->AddFamily("Kit", 1, fkDrumSet)->Members.Add(std::make_unique<TInstrument>("Low Bongo", 0, 60, 0, 0));
    // Only controller 7 gets a name. Controller 20 is used by the part too and must then appear by
    // its number.
    device->AddFamily("Controls", 2, fkControllers)->Members.Add(std::make_unique<TController>("Volume", 7));
    library->AddDevice(d);
    return library;
}

// Controllers are listed by status, a control change with the names of the
// controllers the part uses; drum keys with their drum's name.  Check
// states follow the number before "-".  A track whose instrument does not
// resolve (no library, no such device or family) lists no controllers and
// looks up no drum names; OK then keeps the stored choices.
TEST(DeleteInsertBarsDlg, PartListsShowTheControllersAndMissingDrumKeysChecked)
{
    TDlgSong s;
    // Three events but two rows: both control changes have status 0xB0, which is 176, and share
    // one row. The pitch bend 0xE0, which is 224, makes the other.
    s.Part()->Ctrls->InsertEvent(10, 0xB0, 7, 100);
    s.Part()->Ctrls->InsertEvent(20, 0xB0, 20, 1);
    s.Part()->Ctrls->InsertEvent(30, 0xE0, 0, 64);
    TTrackHeader& track = *s.Song().Track(2);
    track.TrackType = 1;
    struct TCase {
        bool Library;
        const char* Device;
        const char* Family;
        const char* Controllers; // the control change's entry, nullptr for an empty list
        const char* Drum;
    };
    const TCase cases[] = {
        {true, "Drum Box", "Kit", "176-Volume, %1 #20", "60-Low Bongo"},
        {true, "Gone Box", "Kit", nullptr, "60-"},
        {true, "Drum Box", "No Such Kit", nullptr, "60-"},
        {false, "Drum Box", "Kit", nullptr, "60-"},
    };
    // The event list's word for a controller the device does not name.
    const QString controller = DevDlg::Text(6045);
    for (const TCase& c : cases) {
        const std::string name = std::string(c.Device) + "/" + c.Family + (c.Library ? "" : " without a library");
        // SetDeviceLibrary hands back the library that was set before, which is kept so that it
        // can be restored below.
        std::unique_ptr<TInstrLib> old = SetDeviceLibrary(c.Library ? NamingLibrary() : nullptr);
        track.Instrument = std::make_unique<TInstrDef>(c.Device, c.Family, "Low Bongo");
        // The table is indexed by the status byte. It is written anew for each case because OK in
        // the first case also stores 0xB0, which would spoil the comparison in the later ones.
        TBoolArray256 checked{};
        checked[0xE0] = true;
        s.Store.SetBoolArray(Setting::PartCopyStatusTable, checked);
        TDeleteInsertBarsDlg dlg(nullptr, &s.Store);
        dlg.nTakteEdit->setText(QStringLiteral("1"));
        dlg.SetupForOperation(&s.Song(), 2 * Bar, K::okCopyPartBars, 2, s.Part(), -1, -1);
        // The lists are filled during setup, so the old library can return now. It has to happen
        // before the first ASSERT, which leaves the test at once on failure and would keep the
        // test library in place for the tests that follow.
        SetDeviceLibrary(std::move(old));
        ASSERT_FALSE(dlg.PartOptionBox->isHidden()) << name;
        ASSERT_EQ(dlg.Part_DrumKeyListBox->count(), 1) << name;
        EXPECT_EQ(dlg.Part_DrumKeyListBox->item(0)->text(), QLatin1String(c.Drum)) << name;
        EXPECT_EQ(dlg.Part_DrumKeyListBox->item(0)->checkState(), Qt::Checked) << name;
        if (!c.Controllers) {
            EXPECT_EQ(dlg.Part_CtrlListBox->count(), 0) << name;
            dlg.OkBtnClick();
            // With no rows there is nothing to build a table from; writing an empty one would lose
            // the stored 0xE0.
            EXPECT_EQ(s.Store.GetBoolArray(Setting::PartCopyStatusTable, TBoolArray256{}), checked) << name;
            continue;
        }
        // The rows are reached through item() below, which gives a null pointer for a row that
        // does not exist, so the count has to be right first.
        ASSERT_EQ(dlg.Part_CtrlListBox->count(), 2) << name;
        EXPECT_EQ(dlg.Part_CtrlListBox->item(0)->text(), QString::fromLatin1(c.Controllers).arg(controller));
        EXPECT_EQ(dlg.Part_CtrlListBox->item(0)->checkState(), Qt::Unchecked);
        EXPECT_EQ(dlg.Part_CtrlListBox->item(1)->text(), QStringLiteral("224-PitchBend"));
        EXPECT_EQ(dlg.Part_CtrlListBox->item(1)->checkState(), Qt::Checked);
        // OK stores the table by the numbers before "-".
        dlg.Part_CtrlListBox->item(0)->setCheckState(Qt::Checked);
        dlg.OkBtnClick();
        const TBoolArray256 stored = s.Store.GetBoolArray(Setting::PartCopyStatusTable, TBoolArray256{});
        EXPECT_TRUE(stored[0xB0] && stored[0xE0]);
    }
}

TEST(DeleteInsertBarsDlg, LooksAndHelpByKind)
{
    TDlgSong s;
    struct TLook {
        uint8_t Kind;
        const char* Name;
        QColor Back;
    };
    // The background tells two groups apart: the kinds listed with the red tone work on the whole
    // song and show Global_Text, the grey ones hide it.
    const TLook looks[] = {
        {K::okCopyBars, "bars_song", QColor(232, 140, 128)},
        {K::okCopyPartBars, "bars_part", QColor(180, 180, 180)},
        {K::okCopyScore, "bars_score", QColor(180, 180, 180)},
        {K::okInsertTime, "bars_time", QColor(232, 140, 128)},
        {K::okTimeSignature, "bars_meter", QColor(232, 140, 128)},
        {K::okPasteScore, "bars_paste", QColor(180, 180, 180)},
    };
    for (const TLook& l : looks) {
        TDeleteInsertBarsDlg dlg(nullptr, &s.Store);
        dlg.SetupForOperation(&s.Song(), 2 * Bar, l.Kind, 2, s.Part(), -1, -1);
        dlg.show();
        // The picture is saved before the checks, so a failing layout can be looked at as well.
        at::SaveGallery(&dlg, QString::fromLatin1(l.Name));
        EXPECT_EQ(dlg.MainPanel->palette().color(QPalette::Window), l.Back) << l.Name;
        EXPECT_EQ(dlg.Global_Text->isHidden(), l.Back != QColor(232, 140, 128)) << l.Name;
        // The boxes stand 6 units apart under the main panel.
        int y = dlg.MainPanel->geometry().bottom() + 1;
        // The casts give the list one common element type. Its order is the order from top to
        // bottom, so a box placed out of turn fails the distance check.
        for (QWidget* box : {static_cast<QWidget*>(dlg.ScoreOptionBox), static_cast<QWidget*>(dlg.SequenzerOptionBox),
                             static_cast<QWidget*>(dlg.InsertOptionBox), static_cast<QWidget*>(dlg.PartOptionBox)})
            if (!box->isHidden()) {
                EXPECT_EQ(box->y(), y + 6) << l.Name;
                // QRect::bottom() is the last row inside the box, hence the 1: a box at y 100 with
                // height 50 has bottom 149, and the next free row is 150.
                y = box->geometry().bottom() + 1;
            }
        EXPECT_GT(dlg.OkBtn->y(), y) << l.Name;
    }
    TDeleteInsertBarsDlg help(nullptr, &s.Store);
    QString opened;
    // Replacing the function before the click catches the topic, so the test can compare it.
    help.OpenHelp = [&](const QString& topic) { opened = topic; };
    help.SetupForOperation(&s.Song(), 0, K::okInsertScoreBars, -1, nullptr, -1, -1);
    help.HelpBtnClick();
    EXPECT_EQ(opened, QStringLiteral("?282,a2,a28"));
}

TEST(DeleteInsertBarsDlg, RefusesCountsOutsideTheSongWithAMessage)
{
    TDlgSong s;
    struct TCase {
        uint8_t Kind;
        const char* Count;
        // Ticks on the clipboard, which matter together with the count for a paste: 9000 * 200000
        // is 1.8 billion ticks and is refused, although the count of 9000 is within the 9999 that
        // a delete accepts. 3 * 384 = 1152 passes.
        int32_t ClipLength;
        bool Refused;
    };
    const TCase cases[] = {
        {K::okDeleteBars, "0", 0, true}, {K::okDeleteBars, "10000", 0, true}, {K::okDeleteBars, "9999", 0, false},
        {K::okDeleteBars, "x", 0, true}, {K::okPasteBars, "3", 384, false},   {K::okPasteBars, "9000", 200000, true},
        {K::okInsertTime, "0", 0, true},
    };
    for (const TCase& c : cases) {
        TDeleteInsertBarsDlg dlg(nullptr, &s.Store);
        dlg.SetupForOperation(&s.Song(), 0, c.Kind, -1, nullptr, -1, -1);
        dlg.ClipLength = c.ClipLength;
        // The count and the clip length are set after setup, which for a paste writes its own
        // count.
        dlg.nTakteEdit->setText(QString::fromLatin1(c.Count));
        // A value put there by hand, so the check below sees a result of the click and not one
        // left from before.
        dlg.setResult(-1);
        dlg.show();
        // A refusal opens a message box inside the click, and the click returns only once that box
        // is answered. The return value tells whether a box came up at all.
        EXPECT_EQ(at::AnswerMessageBox([&] { QTest::mouseClick(dlg.OkBtn, Qt::LeftButton); }), c.Refused)
            << int(c.Kind) << " " << c.Count;
        EXPECT_EQ(dlg.result() == DevDlg::mrOk, !c.Refused) << int(c.Kind) << " " << c.Count;
        // After a refusal the dialog stays open so the count can be corrected; an accepted count
        // closes it.
        EXPECT_EQ(dlg.isVisible(), c.Refused) << int(c.Kind) << " " << c.Count;
        if (c.Refused) {
            // Left by Escape after the refusal: cancelled.
            QTest::keyClick(&dlg, Qt::Key_Escape);
            EXPECT_EQ(dlg.result(), DevDlg::mrAbort);
            EXPECT_FALSE(dlg.isVisible());
        }
    }
}

} // namespace

} // namespace delete_insert_bars_dlg_test
