// The event list as a user meets it: a saved song in the tape view, the
// list opened from the arrangement's button, one part selected, a note's
// velocity and a controller's value changed in the event values dialog,
// three rows deleted with the Delete key, a system-exclusive row opened in
// the hex editor, and everything taken back with Edit > Undo.  A note
// double-clicked, its dialog closed with OK, with Abbrechen and fifty times
// in a row, and "Löschen" pressed: the chosen note goes, no other, and the
// row after it is chosen with the buttons that act on it.
#include "GuiDriver.h"
#include "TapeViewSteps.h"

#include "FixtureNames.h"
#include "sequencer/TEventDlg.h"
#include "sequencer/TEventForm.h"
#include "sequencer/TSequenzerForm.h"
#include "shell/TSongForm.h"
#include "shell/TTapeForm.h"
#include "song/QOR_Midi.h"
#include "song/TMidiCounterColl.h"
#include "song/TPart.h"
#include "song/TSysexCounterColl.h"
#include "song/TTapeSong.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QListView>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <algorithm>
#include <string>
#include <vector>

namespace event_list_gui_test {

using namespace fixtures;

namespace {

// The first part of the first track whose part holds controllers and notes.
TPart* PartWithControllers(TTapeSong& song, int& trackNr)
{
    for (trackNr = 1; trackNr <= 64; ++trackNr) {
        TTrackHeader* t = song.Track(trackNr);
        if (!t || !t->PartList)
            continue;
        for (int i = 0; i < t->PartList->Count(); ++i) {
            TPart* p = t->PartList->Items(i);
            bool controller = false;
            for (TMidiCounter& e : *p->Ctrls)
                for (TMidiMsg& m : e.Messages)
                    controller = controller || StatusType(m.Status) == 0xB0;
            if (controller && p->Notes->Count() > 4)
                return p;
        }
    }
    return nullptr;
}

int FirstRow(const TEventForm& list, uint8_t kind, uint8_t status = 255)
{
    for (int i = 0; i < list.RowCount(); ++i)
        if (list.Rows()[std::size_t(i)].Kind == kind &&
            (status == 255 || list.Rows()[std::size_t(i)].StatusKind() == status))
            return i;
    return -1;
}

void SelectOnly(TEventForm& list, int row)
{
    list.ListBox()->clearSelection();
    list.SetItemIndex(row);
    list.SelectRow(row);
    list.EventListBoxClick();
}

int CountNoteOns(TPart& part)
{
    int n = 0;
    for (TMidiCounter& e : *part.Notes)
        for (TMidiMsg& m : e.Messages)
            n += m.EventKind() == 0x90 ? 1 : 0;
    return n;
}

} // namespace

TEST_F(TGuiTest, EventListEditsDeletesAndUndoes)
{
    OpenWithFileMenu(QString::fromStdString(FixturePath(LayoutsTsn)));
    TSongForm* song = WaitForWidget<TSongForm>();
    ASSERT_NE(song, nullptr);
    Trigger(QStringLiteral("ShowTapeBttn"));
    ASSERT_TRUE(WaitFor([&] { return Arrangement(song) != nullptr; }));
    TTapeForm* tape = Tape(song);
    TEventForm* list = OpenEventList(song);
    ASSERT_NE(list, nullptr) << "the event list, not its placeholder";

    // The arrangement's part area selects a part; the placeholder has none,
    // so the test selects it in the song as the part area does and lets the
    // tape view refresh its windows.
    TTapeSong& s = *tape->Song();
    int trackNr = 0;
    TPart* part = PartWithControllers(s, trackNr);
    ASSERT_NE(part, nullptr);
    part->Selected = 1;
    tape->RefreshPartViews();
    ASSERT_TRUE(WaitFor([&] { return FirstRow(*list, rkNote) >= 0; }));
    EXPECT_EQ(list->TrackLabel().section(QLatin1Char(':'), 1).trimmed(), QString::number(trackNr));
    const int notesBefore = CountNoteOns(*part);

    // A note's velocity.
    const int noteRow = FirstRow(*list, rkNote);
    TMidiMsg* note = list->Rows()[std::size_t(noteRow)].Msg.Get();
    const int32_t noteTick = list->Rows()[std::size_t(noteRow)].Tick;
    const uint8_t key = note->Data1;
    const uint8_t velocity = note->Data2;
    const uint8_t newVelocity = velocity == 77 ? 78 : 77;
    SelectOnly(*list, noteRow);
    AnswerNextDialog([&](QWidget* w) {
        auto* dlg = qobject_cast<TEventDlg*>(w);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(CurrentEventDlg(), dlg);
        EXPECT_EQ(dlg->Page(), TEventDlg::pgNote);
        dlg->ScrollComponent[1]->setValue(newVelocity);
        ClickButton(dlg->EventOk);
    });
    ClickButton(list->EditSpeed);
    EXPECT_EQ(CurrentEventDlg(), nullptr);
    int32_t at = 0;
    TMidiMsg* changed = nullptr;
    ASSERT_EQ(part->Notes->FindMsgFrom(0x90, key, noteTick - part->PartStart, at, &changed), 1);
    EXPECT_EQ(changed->Data2, newVelocity);

    // A controller's value.
    const int ctrlRow = FirstRow(*list, rkChannel, 0xB0);
    ASSERT_GE(ctrlRow, 0);
    const TEditObj ctrl = list->Rows()[std::size_t(ctrlRow)];
    const uint8_t number = ctrl.Msg.Get()->Data1;
    const uint8_t value = ctrl.Msg.Get()->Data2;
    const uint8_t status = ctrl.Msg.Get()->Status;
    const uint8_t newValue = value == 50 ? 51 : 50;
    SelectOnly(*list, ctrlRow);
    AnswerNextDialog([&](QWidget* w) {
        auto* dlg = qobject_cast<TEventDlg*>(w);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->Page(), TEventDlg::pgController);
        dlg->CtrlScrollerMSB->setValue(newValue);
        ClickButton(dlg->EventOk);
    });
    ClickButton(list->EditSpeed);
    TMidiMsg* found = nullptr;
    ASSERT_EQ(FindMsgAtExactTick(*part->Ctrls, ctrl.ListTick(), status, number, -1, &found), 1);
    EXPECT_EQ(found->Data2, newValue);

    // Three note rows deleted with the Delete key: one undo step.
    const int rowsBefore = list->RowCount();
    const int first = FirstRow(*list, rkNote);
    list->ListBox()->clearSelection();
    int picked = 0;
    for (int i = first; i < list->RowCount() && picked < 3; ++i)
        if (list->Rows()[std::size_t(i)].Kind == rkNote) {
            list->SelectRow(i);
            ++picked;
        }
    list->SetItemIndex(first);
    list->ListBox()->setFocus();
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(list->ListBox(), &del);
    EXPECT_EQ(CountNoteOns(*part), notesBefore - 3);
    ASSERT_TRUE(WaitFor([&] { return list->RowCount() == rowsBefore - 3; }));

    // A system-exclusive event made with the palette opens in the hex editor.
    const int sysexBefore = part->Sysex->Count();
    SelectOnly(*list, FirstRow(*list, rkNote));
    ClickButton(list->InsertEventSpeed);
    ASSERT_NE(list->Palette(), nullptr);
    AnswerNextDialog([&](QWidget* w) {
        auto* dlg = qobject_cast<TEventDlg*>(w);
        ASSERT_NE(dlg, nullptr);
        ASSERT_NE(dlg->HexForm(), nullptr);
        dlg->HexForm()->Model().LoadBytes(std::vector<uint8_t>{0xF0, 0x43, 0x10, 0xF7}.data(), 4);
        ClickButton(dlg->EventOk);
    });
    ClickButton(list->Palette()->Button(7));
    ASSERT_EQ(part->Sysex->Count(), sysexBefore + 1);
    const int sysexRow = FirstRow(*list, rkPartSysex);
    ASSERT_GE(sysexRow, 0);
    SelectOnly(*list, sysexRow);
    AnswerNextDialog([&](QWidget* w) {
        auto* dlg = qobject_cast<TEventDlg*>(w);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->Page(), TEventDlg::pgSysex);
        ASSERT_NE(dlg->HexForm(), nullptr);
        EXPECT_TRUE(dlg->HexForm()->isVisible());
        EXPECT_EQ(dlg->HexForm()->Model().GetHexText(), "F0 43 10 F7 ");
        ClickButton(dlg->EventCancel);
    });
    ClickButton(list->EditSpeed);

    // Edit > Undo takes all back: the sysex, the deletion, the controller, the velocity.
    for (int i = 0; i < 4; ++i)
        Trigger(QStringLiteral("UndoMenu"));
    EXPECT_EQ(part->Sysex->Count(), sysexBefore);
    EXPECT_EQ(CountNoteOns(*part), notesBefore);
    ASSERT_EQ(part->Notes->FindMsgFrom(0x90, key, noteTick - part->PartStart, at, &changed), 1);
    EXPECT_EQ(changed->Data2, velocity);
    ASSERT_EQ(FindMsgAtExactTick(*part->Ctrls, ctrl.ListTick(), status, number, -1, &found), 1);
    EXPECT_EQ(found->Data2, value);
    EXPECT_TRUE(WaitFor([&] { return list->RowCount() == rowsBefore; }));
}

namespace {

// Every note of the part as "tick/key".
std::vector<std::string> NoteList(TPart& part)
{
    std::vector<std::string> out;
    for (TMidiCounter& e : *part.Notes)
        for (TMidiMsg& m : e.Messages)
            if (m.EventKind() == 0x90)
                out.push_back(std::to_string(e.Tick) + "/" + std::to_string(m.Data1));
    return out;
}

std::vector<std::string> Without(std::vector<std::string> notes, const std::string& gone)
{
    notes.erase(std::find(notes.begin(), notes.end(), gone));
    return notes;
}

// A row double-clicked on the list, as the user does it.
void DoubleClickRow(TEventForm& list, int row)
{
    TEventRowView& view = *list.ListBox();
    const QModelIndex index = view.model()->index(row, 0);
    view.scrollTo(index);
    const QPoint at = view.visualRect(index).center();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// A row shown chosen can be edited and deleted: the buttons are not
// greyed under it, and its details are shown.
void ExpectButtonsActOnTheChosenRow(const TEventForm& list)
{
    EXPECT_TRUE(list.EditSpeed->isEnabled()) << "Bearbeiten... acts on the chosen row";
    EXPECT_TRUE(list.DeleteSpeed->isEnabled()) << "Löschen acts on the chosen row";
    EXPECT_FALSE(list.PosEdit1->text().isEmpty()) << "the chosen row's position is shown";
}

} // namespace

TEST_F(TGuiTest, EventListDeletesTheNoteChosenBeforeADialog)
{
    OpenWithFileMenu(QString::fromStdString(FixturePath(LayoutsTsn)));
    TSongForm* song = WaitForWidget<TSongForm>();
    ASSERT_NE(song, nullptr);
    Trigger(QStringLiteral("ShowTapeBttn"));
    ASSERT_TRUE(WaitFor([&] { return Arrangement(song) != nullptr; }));
    TTapeForm* tape = Tape(song);
    TEventForm* list = OpenEventList(song);
    ASSERT_NE(list, nullptr);
    int trackNr = 0;
    TPart* part = PartWithControllers(*tape->Song(), trackNr);
    ASSERT_NE(part, nullptr);
    part->Selected = 1;
    tape->RefreshPartViews();
    ASSERT_TRUE(WaitFor([&] { return FirstRow(*list, rkNote) >= 0; }));

    // The third note row, never the track's last one: a note in the middle.
    auto chooseNote = [&] {
        int row = -1;
        for (int i = 0, seen = 0; i < list->RowCount() && row < 0; ++i)
            if (list->Rows()[std::size_t(i)].Kind == rkNote && ++seen == 3)
                row = i;
        return row;
    };
    auto noteOf = [&](int row) {
        const TEditObj& r = list->Rows()[std::size_t(row)];
        return std::to_string(r.ListTick()) + "/" + std::to_string(r.Msg.Get()->Data1);
    };
    int shownDialogs = 0;
    const auto closeWith = [&](bool ok) {
        return [ok, &shownDialogs](QWidget* w) {
            ++shownDialogs;
            auto* dlg = qobject_cast<TEventDlg*>(w);
            ASSERT_NE(dlg, nullptr);
            EXPECT_EQ(dlg->Page(), TEventDlg::pgNote);
            ClickButton(ok ? dlg->EventOk : dlg->EventCancel);
        };
    };
    struct TRound {
        const char* Name;
        int Dialogs;
    };
    for (const TRound round : {TRound{"OK", 1}, TRound{"Abbrechen", 1}, TRound{"fifty dialogs", 50}}) {
        SCOPED_TRACE(round.Name);
        const int row = chooseNote();
        ASSERT_GE(row, 0);
        const std::string chosen = noteOf(row);
        const std::vector<std::string> before = NoteList(*part);
        shownDialogs = 0;
        for (int i = 0; i < round.Dialogs; ++i) {
            const bool ok = round.Dialogs == 1 ? round.Name == std::string("OK") : i % 2 == 0;
            AnswerNextDialog(closeWith(ok));
            DoubleClickRow(*list, row);
            ASSERT_TRUE(WaitFor([&] { return CurrentEventDlg() == nullptr; }));
        }
        ASSERT_EQ(list->SelectedRows(), std::vector<int>{row}) << "the chosen row is shown chosen";
        ExpectButtonsActOnTheChosenRow(*list);
        EXPECT_EQ(shownDialogs, round.Dialogs);
        ClickButton(list->DeleteSpeed);
        EXPECT_EQ(NoteList(*part), Without(before, chosen));
        // The row moved up into the deleted one's place is the one chosen.
        EXPECT_EQ(list->SelectedRows(), std::vector<int>{row});
        EXPECT_EQ(list->ItemIndex(), row);
        ExpectButtonsActOnTheChosenRow(*list);
    }
    // Two rows deleted at once: the row after them is chosen, no less.
    const int first = chooseNote();
    ASSERT_GE(first, 0);
    list->ListBox()->clearSelection();
    list->SetItemIndex(first);
    list->SelectRow(first);
    list->SelectRow(first + 1);
    list->EventListBoxClick();
    ClickButton(list->DeleteSpeed);
    EXPECT_EQ(list->SelectedRows(), std::vector<int>{first});
    EXPECT_EQ(list->ItemIndex(), first);
    ExpectButtonsActOnTheChosenRow(*list);
}

// A tempo change of an imported song deleted in the list with "Löschen":
// its row goes and no row is left blank in its place, while the song's
// first tempo stays listed.
TEST_F(TGuiTest, ADeletedTempoLeavesNoBlankRow)
{
    OpenWithFileMenu(QString::fromStdString(FixturePath(FourTracksMid)), {StartMidiImport()});
    TSongForm* song = WaitForWidget<TSongForm>();
    ASSERT_NE(song, nullptr);
    if (song->HasScoreView())
        Trigger(QStringLiteral("ShowTapeBttn"));
    ASSERT_TRUE(WaitFor([&] { return Arrangement(song) != nullptr; }));
    TEventForm* list = OpenEventList(song);
    ASSERT_NE(list, nullptr);
    if (!list->GlobalOnBox->isChecked())
        list->GlobalOnBox->click();
    const auto tempoTicks = [&] {
        std::vector<int32_t> ticks;
        for (const TEditObj& row : list->Rows())
            if (row.StatusKind() == TempoEntryStatus)
                ticks.push_back(row.Tick);
        return ticks;
    };
    ASSERT_TRUE(WaitFor([&] { return tempoTicks().size() == 2; }));
    const int32_t later = tempoTicks().back();
    int row = -1;
    for (int i = 0; i < list->RowCount(); ++i)
        if (list->Rows()[std::size_t(i)].StatusKind() == TempoEntryStatus && list->Rows()[std::size_t(i)].Tick == later)
            row = i;
    const int rowsBefore = list->RowCount();
    SelectOnly(*list, row);
    ClickButton(list->DeleteSpeed);
    ASSERT_TRUE(WaitFor([&] { return list->RowCount() == rowsBefore - 1; }));
    EXPECT_EQ(tempoTicks(), std::vector<int32_t>{0});
    QApplication::processEvents();
    const QAbstractItemModel* model = list->ListBox()->model();
    ASSERT_EQ(model->rowCount(), list->RowCount()) << "the list shows as many rows as it holds";
    for (int i = 0; i < list->RowCount(); ++i) {
        const TRowTexts texts = list->RowTexts(i);
        EXPECT_FALSE(texts.Type.empty() && texts.Value1.empty()) << "row " << i << " is blank";
    }
}

} // namespace event_list_gui_test
