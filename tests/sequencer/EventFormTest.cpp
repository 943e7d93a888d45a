// The event list window behind a host that runs the real edit actions:
// labels, deleting one row and several with undo, typed positions and
// lengths, the change operations and the palette.
#include "EventListTestRig.h"

#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "controls/TQORMessageDlg.h"
#include "scorelayout/TMarkedList.h"
#include "sequencer/NoteMerging.h"
#include "sequencer/TEventDlg.h"
#include "sequencer/TEventToolDlg.h"
#include "song/QOR_Midi.h"
#include "song/TMetaStrCounterColl.h"
#include "song/TMidiCounterColl.h"
#include "song/TStrCounterColl.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

namespace event_form_test {

namespace {

constexpr int BarTicks = 384;

struct TListRig {
    TSongBuilder B{96, 8};
    TPart* Part = nullptr;
    std::unique_ptr<TFakeEventHost> Host;
    std::unique_ptr<TEventForm> List;
    TListRig()
    {
        B.Track(2).Part(1, 2);
        Part = B.Song().Track(2)->PartList->Items(0);
        Part->Selected = 1;
        Host = std::make_unique<TFakeEventHost>(B.Song());
        List = std::make_unique<TEventForm>(nullptr, Host.get());
        Host->List = List.get();
        List->resize(262, 500);
    }
    void Bind() { List->SetSong(&B.Song()); }
    void Note(int32_t tick, int32_t length, uint8_t key, uint8_t velocity = 100)
    {
        Part->Notes->InsertEvent(tick, 0x90, key, velocity);
        Part->Notes->InsertEvent(tick + length, 0x80, key, 0);
    }
    int Row(uint8_t kind, int from = 0) const
    {
        for (int i = from; i < List->RowCount(); ++i)
            if (List->Rows()[std::size_t(i)].Kind == kind)
                return i;
        return -1;
    }
    void Select(std::initializer_list<int> rows)
    {
        List->ListBox()->clearSelection();
        for (int r : rows)
            List->SelectRow(r);
        List->SetItemIndex(*rows.begin());
    }
    int NoteMessages() const
    {
        int n = 0;
        for (TMidiCounter& e : *Part->Notes)
            n += e.Messages.Count();
        return n;
    }
};

// Answers the next modal message box or dialog with Escape, keeping its
// text id (the box's second text) for the test.
struct TModalAnswer {
    QString Text;
    bool Seen = false;
    TModalAnswer()
    {
        auto* timer = new QTimer(qApp);
        Timer = timer;
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, [this, timer] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                Seen = true;
                if (CurrentMessageDlg)
                    Text = CurrentMessageDlg->Text1->text() + CurrentMessageDlg->Text2->text();
                if (auto* d = qobject_cast<QDialog*>(w))
                    d->reject();
                timer->deleteLater();
            }
        });
        timer->start();
    }
    // A box that never showed leaves no timer behind to answer a later
    // test's dialog into this gone answer.
    ~TModalAnswer() { delete Timer.data(); }
    TModalAnswer(const TModalAnswer&) = delete;
    TModalAnswer& operator=(const TModalAnswer&) = delete;
    QPointer<QTimer> Timer;
};

} // namespace

TEST(EventForm, TrackLabel)
{
    TListRig r;
    r.B.Song().Track(2)->PartList->Items(0)->Selected = 0;
    r.Bind();
    EXPECT_TRUE(r.List->TrackLabel().endsWith(QString::fromStdString(r.List->Texts().Get(6083))) ||
                r.List->TrackLabel().contains(QStringLiteral(": ")));
    EXPECT_FALSE(r.List->TrackLabel().endsWith(QStringLiteral("2")));
    r.Part->Selected = 1;
    r.List->RebuildList();
    EXPECT_TRUE(r.List->TrackLabel().endsWith(QStringLiteral(": 2")));
    r.B.Part(3, 2);
    r.B.Song().Track(2)->PartList->Items(1)->Selected = 1;
    r.List->RebuildList();
    EXPECT_TRUE(r.List->TrackLabel().endsWith(QStringLiteral(": xx")));
}

TEST(EventForm, DeletingOneNoteWithUndo)
{
    TListRig r;
    r.Note(0, 48, 60);
    r.Note(96, 48, 62);
    r.Bind();
    ASSERT_EQ(r.List->RowCount(), 2);
    r.Select({1});
    r.List->DelEventBtnClick();
    EXPECT_EQ(r.Host->Count("EditTrackEvents"), 1);
    EXPECT_EQ(r.List->RowCount(), 1);
    EXPECT_EQ(r.List->ItemIndex(), 0); // the last row becomes current
    r.Host->Undo();
    EXPECT_EQ(r.List->RowCount(), 2);
}

// An unpaired note message goes with an undo step of its own, and exactly
// that message: not a note of the same key nearby.
TEST(EventForm, DeletingAnUnpairedNoteOffIsUndoable)
{
    TListRig r;
    r.Part->Notes->InsertEvent(10, 0x80, 60, 0); // stray note-off
    r.Note(11, 48, 60);                          // a real note one tick later
    r.Bind();
    const int stray = r.Row(rkNoteOff);
    ASSERT_GE(stray, 0);
    r.Select({stray});
    r.List->DelEventBtnClick();
    EXPECT_EQ(r.Host->Count("AddUndo"), 1);
    EXPECT_EQ(r.NoteMessages(), 2);
    EXPECT_EQ(r.Row(rkNoteOff), -1);
    EXPECT_GE(r.Row(rkNote), 0);
    r.Host->Undo();
    EXPECT_EQ(r.NoteMessages(), 3);
    EXPECT_GE(r.Row(rkNoteOff), 0);
}

TEST(EventForm, DeletingSeveralRowsIsOneUndoStep)
{
    TListRig r;
    r.Note(0, 48, 60);
    r.Note(1, 48, 60 + 2);
    r.Part->Notes->InsertEvent(300, 0x80, 70, 0); // stray note-off
    r.Part->Ctrls->InsertEvent(96, 0xB0, 7, 100);
    int index = 0;
    const std::string name = "Track";
    r.Part->Meta->InsertSorted(TMetaStrCounter::Create(200, reinterpret_cast<const uint8_t*>(name.data()), 5, 3),
                               index);
    r.B.ChordSymbol(150, "Am");
    r.Bind();
    const int rows = r.List->RowCount();
    ASSERT_EQ(rows, 6);
    r.Host->Playing = true;
    r.Select({0, 2, 3, 4, 5});
    r.List->DelEventBtnClick();
    EXPECT_EQ(r.List->RowCount(), rows); // refused while playing
    r.Host->Playing = false;
    r.Select({0, 2, 3, 4, 5});
    r.List->DelEventBtnClick();
    EXPECT_EQ(r.Host->Count("AddUndo"), 1);
    EXPECT_EQ(r.List->RowCount(), 1);
    EXPECT_EQ(r.Part->Meta->Count(), 0);
    EXPECT_EQ(r.B.Song().ChordList->Count(), 0);
    r.Host->Undo();
    EXPECT_EQ(r.List->RowCount(), rows);
    EXPECT_EQ(r.Part->Meta->Count(), 1);
    EXPECT_EQ(r.B.Song().ChordList->Count(), 1);
    // The style maker takes no multiple deletion.
    r.Host->SongWindow = false;
    r.Select({0, 1});
    r.List->DelEventBtnClick();
    EXPECT_EQ(r.List->RowCount(), rows);
}

// Bar 0, beat 0, a negative tick or a decimal separator are refused with
// message 12243 and change nothing; a good position moves the event.
TEST(EventForm, TypedPositions)
{
    TListRig r;
    r.Part->Ctrls->InsertEvent(96, 0xB0, 10, 64);
    r.Bind();
    r.Select({0});
    r.List->ShowRowDetails(0);
    struct TCase {
        const char *Bar, *Beat, *Tick;
        bool Refused;
    };
    const TCase cases[] = {{"0", "1", "0", true},   {"1", "0", "0", true}, {"1", "1", "-1", true},
                           {"1", "2,5", "0", true}, {"9", "1", "0", true}, {"1", "3", "0", false}};
    for (const TCase& c : cases) {
        r.Select({0});
        r.List->ShowRowDetails(0);
        r.List->PosEdit1->setText(QLatin1String(c.Bar));
        r.List->PosEdit2->setText(QLatin1String(c.Beat));
        r.List->PosEdit3->setText(QLatin1String(c.Tick));
        TModalAnswer answer;
        r.List->ApplyPositionInput();
        EXPECT_EQ(answer.Seen, c.Refused) << c.Bar << " " << c.Beat << " " << c.Tick;
    }
    ASSERT_EQ(r.List->RowCount(), 1);
    EXPECT_EQ(r.List->Rows()[0].Tick, 192);
}

// After a grid's edit the list shows the notes the grid marks, and a length
// typed into the detail pane changes the marked note, not the event that
// now stands at the row that was current before the edit; with the marks
// cleared, typing changes nothing.
TEST(EventForm, TypedValuesGoToTheNoteTheGridMarks)
{
    TListRig r;
    r.Note(0, 48, 60);
    r.Note(96, 48, 62);
    r.Note(192, 48, 64);
    r.Bind();
    r.Select({r.Row(rkNote)});
    r.List->ShowRowDetails(r.Row(rkNote));
    // The grid moves the note of key 62 behind the others and marks it.
    TakeNoteOut(*r.Part->Notes, 96, 62);
    r.Note(288, 48, 62);
    int32_t on = 0, off = 0;
    TMidiMsg *onMsg = nullptr, *offMsg = nullptr;
    ASSERT_EQ(r.Part->Notes->FindNoteAtTick(288, 62, on, &onMsg, off, &offMsg), 1);
    TMarkedList marks;
    int index = -1;
    marks.MarkMidiEvent(288, onMsg, offMsg, false, index);
    r.List->RefreshWithMarks(&marks);
    ASSERT_EQ(r.List->SelectedRows().size(), 1u);
    EXPECT_EQ(r.List->ItemIndex(), r.List->SelectedRows()[0]);
    r.List->EditFunction->setText(QStringLiteral("24"));
    r.List->ApplyFunctionInput();
    ASSERT_EQ(r.Host->LastInsert.size(), 1u);
    EXPECT_EQ(r.Host->LastInsert[0].Key, 62);
    EXPECT_EQ(r.Host->LastInsert[0].Start, 288);
    EXPECT_EQ(r.Host->LastInsert[0].Length, 24);

    r.Host->LastInsert.clear();
    r.List->ClearSelection();
    r.List->EditFunction->setText(QStringLiteral("12"));
    r.List->ApplyFunctionInput();
    EXPECT_TRUE(r.Host->LastInsert.empty()) << "nothing is chosen, nothing changes";
}

TEST(EventForm, LengthZeroBecomesA128th)
{
    TListRig r;
    r.Note(0, 48, 60);
    r.Bind();
    r.Select({0});
    r.List->ShowRowDetails(0);
    r.List->EditFunction->setText(QStringLiteral("0"));
    r.List->ApplyFunctionInput();
    ASSERT_EQ(r.Host->LastInsert.size(), 1u);
    EXPECT_EQ(r.Host->LastInsert[0].Length, 3);
}

// A program change with bank MSB and LSB, bank 130 and range code 3,
// moved to tick 2: the MSB 4 ticks before (tick 2 within the first 4) and
// the LSB 2 ticks before (tick 0).
TEST(EventForm, ProgramChangeMovedToTickTwo)
{
    TListRig r;
    TMidiCounter entry = TMidiCounter::CreateWithMsg(96, 0xB0, 0, 1);
    entry.Messages.Add(TMidiMsg(0xB0, 32, 2));
    entry.Messages.Add(TMidiMsg(0xC0, 5, 0));
    r.Part->Ctrls->MergeCounter(std::move(entry));
    r.Bind();
    int program = -1;
    for (int i = 0; i < r.List->RowCount(); ++i)
        if (r.List->Rows()[std::size_t(i)].StatusKind() == 0xC0)
            program = i;
    ASSERT_GE(program, 0);
    const TEditObj row = r.List->Rows()[std::size_t(program)];
    r.List->ApplyProgramChange(row, 2, 5, MakeBankNumber(1, 2), 3);
    const std::vector<TCtrlMsg>& c = r.Host->LastChanges;
    ASSERT_EQ(c.size(), 6u);
    EXPECT_EQ(r.Host->LastOperation, int(loMove));
    auto inserted = [&](uint8_t status, uint8_t data1) -> const TCtrlMsg* {
        for (const TCtrlMsg& m : c)
            if (m.Kind == 1 && m.Status == status && m.Data1 == data1)
                return &m;
        return nullptr;
    };
    ASSERT_NE(inserted(0xC0, 5), nullptr);
    EXPECT_EQ(inserted(0xC0, 5)->Tick, 2);
    ASSERT_NE(inserted(0xB0, 0), nullptr);
    EXPECT_EQ(inserted(0xB0, 0)->Tick, 2);
    EXPECT_EQ(inserted(0xB0, 0)->Data2, 1);
    ASSERT_NE(inserted(0xB0, 32), nullptr);
    EXPECT_EQ(inserted(0xB0, 32)->Tick, 0);
    EXPECT_EQ(inserted(0xB0, 32)->Data2, 2);
}

// Bends are stored as amount + 8192, split into two 7-bit bytes.
TEST(EventForm, PitchBendBytes)
{
    TListRig r;
    r.Part->Ctrls->InsertEvent(0, 0xE0, 0, 64);
    r.Bind();
    struct TCase {
        int Value;
        uint8_t Low, High;
    };
    const TCase cases[] = {{-8192, 0, 0}, {8191, 127, 127}, {-1, 127, 63}, {100, 100, 64}};
    for (const TCase& c : cases) {
        const TEditObj row = r.List->Rows()[0];
        r.List->ApplyPitchBendChange(row, c.Value, row.Tick);
        const TMidiMsg* m = r.List->Rows()[0].Msg.Get();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->Data1, c.Low) << c.Value;
        EXPECT_EQ(m->Data2, c.High) << c.Value;
    }
}

TEST(EventForm, ClampToPartAndNoteEnd)
{
    TListRig r;
    r.Note(0, 48, 60);
    r.Bind();
    EXPECT_EQ(r.List->ClampToPart(*r.Part, -5), 0);
    EXPECT_EQ(r.List->ClampToPart(*r.Part, r.Part->PartEnd), r.Part->PartEnd - 3);
    // A note moved so that it reaches past the part's end ends a 128th before it.
    const TEditObj row = r.List->Rows()[0];
    r.List->ReplaceNote(row, 48, 0, 100, 60, 96, 2 * BarTicks - 48);
    ASSERT_EQ(r.Host->LastInsert.size(), 1u);
    const TNoteMsg& n = r.Host->LastInsert[0];
    EXPECT_EQ(n.Start + n.Length, r.Part->PartEnd - r.Part->PartStart - 3);
}

TEST(EventForm, PaletteFollowsTheSelection)
{
    TListRig r;
    r.Bind();
    EXPECT_EQ(r.List->Palette(), nullptr); // made on first use only
    r.List->InsertEventSpeedClick();
    TEventToolDlg* palette = r.List->Palette();
    ASSERT_NE(palette, nullptr);
    EXPECT_TRUE(palette->Button(1)->isEnabled());
    palette->grab().save(QStringLiteral(MV_BINARY_DIR "/event_palette.png"));
    r.Part->Selected = 0;
    r.List->RebuildList();
    for (int b = 1; b <= 7; ++b)
        EXPECT_FALSE(palette->Button(b)->isEnabled()) << b;
    for (int b = 8; b <= 11; ++b)
        EXPECT_TRUE(palette->Button(b)->isEnabled()) << b;
    r.List->SetStyleMode();
    for (int b : {7, 8, 9, 10, 11})
        EXPECT_FALSE(palette->Button(b)->isEnabled()) << b;
    r.List->ClosePalette();
    EXPECT_EQ(r.List->Palette(), nullptr);
    r.List->InsertEventSpeedClick();
    EXPECT_NE(r.List->Palette(), nullptr);
}

// The palette's note button offers a quarter note of key 60 at the
// velocity for new notes (the grid editors' setting), and OK inserts it
// with that velocity at the current row's tick.
TEST(EventForm, PaletteNoteTakesTheNewNoteVelocity)
{
    QTemporaryDir dir;
    std::unique_ptr<TConfigFile> saved = std::move(ProgramSettings);
    ProgramSettings = std::make_unique<TConfigFile>(dir.filePath("ZE6.cfd").toStdString(), ProgramSettingsVersion);
    for (const int setting : {77, 23}) {
        ProgramSettings->SetInteger(Setting::NewNoteVelocity.Id, setting);
        TListRig r;
        r.Note(96, 48, 64);
        r.Bind();
        r.Select({0});
        r.List->InsertEventSpeedClick();
        ASSERT_NE(r.List->Palette(), nullptr);
        int offered = -1;
        QTimer::singleShot(20, qApp, [&] {
            if (auto* dlg = qobject_cast<TEventDlg*>(QApplication::activeModalWidget())) {
                int32_t position = 0, length = 0;
                int key = 0, velocity = 0, offVelocity = 0;
                dlg->GetNote(position, length, key, velocity, offVelocity);
                offered = velocity;
                dlg->accept();
            }
        });
        r.List->Palette()->Button(1)->click();
        EXPECT_EQ(offered, setting);
        EXPECT_EQ(r.Host->Count("EditTrackEvents"), 1);
        int found = -1;
        for (TMidiCounter& e : *r.Part->Notes)
            for (TMidiMsg& m : e.Messages)
                if (m.EventKind() == 0x90 && m.Data1 == 60 && e.Tick == 96)
                    found = m.Data2;
        EXPECT_EQ(found, setting);
    }
    ProgramSettings = std::move(saved);
}

namespace {

// Runs the event list's edit with the next event dialog answered: the
// change (if any) is made on the dialog, then OK or Cancel.
void EditWithAnswer(TEventForm& list, const std::function<void(TEventDlg&)>& change, bool ok)
{
    QTimer::singleShot(20, qApp, [&] {
        if (auto* dlg = qobject_cast<TEventDlg*>(QApplication::activeModalWidget())) {
            if (change)
                change(*dlg);
            ok ? dlg->accept() : dlg->reject();
        }
    });
    list.EditEventBtnClick();
}

std::vector<int> NoteKeys(TPart& part)
{
    std::vector<int> keys;
    for (TMidiCounter& e : *part.Notes)
        for (TMidiMsg& m : e.Messages)
            if (m.EventKind() == 0x90)
                keys.push_back(m.Data1);
    return keys;
}

} // namespace

// After a dialog closed with OK or Cancel, changed or not, the event it was
// opened on is still the chosen one, and Delete removes that event only.
TEST(EventForm, DeleteAfterADialogHitsTheChosenEvent)
{
    struct TCase {
        const char* Name;
        std::function<void(TEventDlg&)> Change;
        bool Ok;
        int KeyAfter; // the key of the chosen note after the dialog
    };
    const TCase cases[] = {
        {"cancel", nullptr, false, 62},
        {"ok unchanged", nullptr, true, 62},
        {"ok velocity", [](TEventDlg& d) { d.ScrollComponent[1]->setValue(33); }, true, 62},
        {"ok key", [](TEventDlg& d) { d.ScrollComponent[0]->setValue(70); }, true, 70},
        {"cancel after a change", [](TEventDlg& d) { d.ScrollComponent[1]->setValue(33); }, false, 62},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TListRig r;
        r.Note(0, 48, 60);
        r.Note(96, 48, 62);
        r.Note(96, 48, 61); // a chord: the chosen note is not the tick's first
        r.Note(192, 48, 64);
        r.Bind();
        int chosen = -1;
        for (int i = 0; i < r.List->RowCount(); ++i)
            if (r.List->Rows()[std::size_t(i)].Msg.Get()->Data1 == 62)
                chosen = i;
        ASSERT_GE(chosen, 0);
        r.Select({chosen});
        EditWithAnswer(*r.List, c.Change, c.Ok);
        const std::vector<int> selected = r.List->SelectedRows();
        ASSERT_EQ(selected.size(), 1u);
        EXPECT_EQ(r.List->ItemIndex(), selected.front());
        EXPECT_EQ(r.List->Rows()[std::size_t(selected.front())].Msg.Get()->Data1, c.KeyAfter);
        r.List->DelEventBtnClick();
        std::vector<int> keys = NoteKeys(*r.Part);
        std::sort(keys.begin(), keys.end());
        EXPECT_EQ(std::count(keys.begin(), keys.end(), c.KeyAfter), 0);
        EXPECT_EQ(keys.size(), 3u);
    }
}

// A rebuild keeps the chosen events chosen where their rows moved to, and
// chooses none when the chosen event is gone: Delete then removes nothing.
TEST(EventForm, RebuildsKeepTheChosenEvents)
{
    TListRig r;
    r.Note(0, 48, 60);
    r.Note(96, 48, 62);
    r.Note(192, 48, 64);
    r.Part->Ctrls->InsertEvent(200, 0xB0, 7, 100);
    r.Bind();
    r.Select({1, 2});
    const TEditObj first = r.List->Rows()[1];
    const TEditObj second = r.List->Rows()[2];
    // A controller in front moves the rows down by one.
    r.Part->Ctrls->InsertEvent(0, 0xB0, 10, 64);
    r.List->RefreshKeepingSelection();
    EXPECT_EQ(r.List->SelectedRows(), (std::vector<int>{2, 3}));
    EXPECT_TRUE(r.List->Rows()[2] == first && r.List->Rows()[3] == second);
    // Hiding and showing the controllers keeps the notes chosen.
    r.List->CtrlOnBox->setChecked(false);
    r.List->CtrlOnBox->setChecked(true);
    EXPECT_EQ(r.List->SelectedRows(), (std::vector<int>{2, 3}));

    // The chosen note goes by another way (an undo, another editor).
    r.Select({2});
    r.Part->Notes->DeleteMsgsAtTick(96, 0x90, 62, 100);
    r.Part->Notes->DeleteMsgsAtTick(144, 0x80, 62, 0);
    r.List->RefreshKeepingSelection();
    EXPECT_TRUE(r.List->SelectedRows().empty());
    EXPECT_EQ(r.List->ItemIndex(), -1);
    const std::size_t notes = NoteKeys(*r.Part).size();
    const int rows = r.List->RowCount();
    r.List->DelEventBtnClick();
    EXPECT_EQ(NoteKeys(*r.Part).size(), notes);
    EXPECT_EQ(r.List->RowCount(), rows);
}

// A song-level row deleted goes from the list even when the host does not
// refresh the list after the list's own change: no blank row is left.
TEST(EventForm, DeletedTempoLeavesNoBlankRow)
{
    TListRig r;
    r.Note(0, 48, 60);
    r.B.Song().GlobalCtrlColl->InsertTempo(96, 100);
    r.B.Song().GlobalCtrlColl->InsertTempo(192, 140);
    r.Host->RefreshesOwnSongEdits = false;
    r.Bind();
    const int rows = r.List->RowCount();
    int tempo = -1;
    for (int i = 0; i < rows && tempo < 0; ++i)
        if (r.List->Rows()[std::size_t(i)].StatusKind() == TempoEntryStatus &&
            r.List->Rows()[std::size_t(i)].Tick == 96)
            tempo = i;
    ASSERT_GE(tempo, 0);
    r.Select({tempo});
    r.List->DelEventBtnClick();
    EXPECT_EQ(r.Host->Count("DoGlobalCtrlEdit"), 1);
    ASSERT_EQ(r.List->RowCount(), rows - 1);
    for (int i = 0; i < r.List->RowCount(); ++i) {
        const TEditObj& row = r.List->Rows()[std::size_t(i)];
        EXPECT_TRUE(row.Kind != rkChannel || row.Msg.Get() != nullptr) << "row " << i << " shows a gone event";
        EXPECT_NE(row.Tick, 96);
    }
    EXPECT_EQ(r.List->SelectedRows().size(), 1u) << "the next row is chosen";
}

// Fifty dialogs opened and closed in a row leave the chosen note chosen.
TEST(EventForm, FiftyDialogsThenDelete)
{
    TListRig r;
    for (int i = 0; i < 6; ++i)
        r.Note(i * 96, 48, uint8_t(60 + i));
    r.Bind();
    r.Select({2});
    for (int i = 0; i < 50; ++i)
        EditWithAnswer(*r.List, nullptr, i % 2 == 0);
    r.List->DelEventBtnClick();
    EXPECT_EQ(NoteKeys(*r.Part), (std::vector<int>{60, 61, 63, 64, 65}));
}

// Copy lays out a series at the copy increment.
TEST(EventForm, CopyMakesASeries)
{
    TListRig r;
    r.Part->Ctrls->InsertEvent(0, 0xB0, 10, 64);
    r.Bind();
    r.List->SetCopyIncrement(48);
    r.Select({0});
    r.List->CopySpeedClick();
    r.List->CopySpeedClick();
    ASSERT_EQ(r.List->RowCount(), 3);
    EXPECT_EQ(r.List->Rows()[1].Tick, 48);
    EXPECT_EQ(r.List->Rows()[2].Tick, 96);
    EXPECT_EQ(r.List->ItemIndex(), 2);
}

TEST(EventForm, RenderedList)
{
    TListRig r;
    for (int i = 0; i < 8; ++i)
        r.Note(i * 48, 40, uint8_t(60 + i));
    r.Part->Ctrls->InsertEvent(0, 0xB0, 7, 100);
    r.Part->Ctrls->InsertEvent(96, 0xE0, 0, 70);
    r.B.ChordSymbol(0, "C").Lyric(48, "la");
    r.Bind();
    r.List->show();
    r.Select({3});
    r.List->EventListBoxClick();
    const QImage image = r.List->grab().toImage();
    image.save(QStringLiteral(MV_BINARY_DIR "/event_list.png"));
    EXPECT_TRUE(r.List->EditFunction->isVisible());
}

} // namespace event_form_test
