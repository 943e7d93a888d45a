// The song commands and tools of the song window on the main window with
// the loopback engine: their edge cases as a table of what each makes of
// the song and of the undo list, their messages, and the menus reaching
// them.
#include "WindowRig.h"

#include "../common/SongBuilder.h"
#include "actions/ui/TAnalyseSongDlg.h"
#include "base/LanguageTexts.h"
#include "actions/ui/TChange_ppQ_Dlg.h"
#include "actions/ui/TTransponierenDlg.h"
#include "controls/C2_CaptionControls.h"
#include "controls/Qor_Scroll.h"
#include "shell/MainMenuTable.h"
#include "shell/TSongForm.h"
#include "shell/TTapeForm.h"
#include "song/ProgramGlobals.h"
#include "song/TTapeSong.h"
#include "song/TTonartListe.h"
#include "songfiles/SongFile.h"

#include <QAction>
#include <QDialog>
#include <QLabel>

#include <functional>

namespace song_commands_test {

namespace {

// Each rig writes an eight-bar song to disk and opens it through the window, so the commands run
// on a song that was loaded like a user's. Dialogs never wait for a user: the function given to
// Answer receives each one and decides between OK and Cancel.
struct TSongCommandRig : TWindowRig {
    explicit TSongCommandRig(bool chords = false)
    {
        const std::string path = DocumentsFolder + "commands.tsn";
        TSongBuilder b(96, 8);
        // At 96 ticks per quarter a 4/4 bar has 384 ticks, so the second note, at 4 * 384 = 1536,
        // starts bar 5.
        b.Track(2, "Piano").Part(1, 8).Note(0, 96, 60).Note(4 * 384, 96, 64);
        b.Key(1, 0);
        if (chords)
            b.ChordSymbol(0, "C");
        b.Song().SongName = path;
        SaveSongFile(path, b.Song());
        Window->OpenFile(QString::fromStdString(path), 0, 0);
        // The event dialog lives with the sequencer: a dialog that carries
        // the key as a property stands in for it.
        TSongForm::SongKeyChooser() = [](QWidget*, TTapeSong&, uint8_t& key, const std::function<bool(QDialog&)>& run) {
            QDialog dialog;
            dialog.setProperty("key", key);
            // False leaves the key untouched and passes the cancel on to the caller.
            if (!run(dialog))
                return false;
            key = uint8_t(dialog.property("key").toInt());
            return true;
        };
    }
    // The chooser belongs to the class, not to one window, so it would outlive the rig. It is
    // emptied here, before the base class takes the window down.
    ~TSongCommandRig() { TSongForm::SongKeyChooser() = nullptr; }
    TSongForm& S() { return *Window->SongWindow(); }
    TTapeSong& Song() { return *S().Song(); }
    int Steps() { return Song().Undo->UndoList.Count(); }
    // The dialogs of the commands answered by the function (true: OK).
    void Answer(std::function<bool(QDialog&)> answer) { S().SongDialogs = std::move(answer); }
    static std::function<bool(QDialog&)> SongKey(int key)
    {
        return [key](QDialog& d) {
            if (d.property("key").isNull())
                return false;
            EXPECT_EQ(d.windowTitle(), QString::fromStdString(GetLangText(1115, "?")));
            d.setProperty("key", key);
            return true;
        };
    }
    // Serves both the key change and the transposition, which are answered through the same dialog
    // class; a dialog of another class is cancelled. The same scroll bar is read differently:
    // position 2 gives key 2 for a key change, while Centre + 3 moves the notes up by 3.
    static std::function<bool(QDialog&)> Transpose(int position)
    {
        return [position](QDialog& d) {
            auto* dialog = qobject_cast<TTransponierenDlg*>(&d);
            if (!dialog)
                return false;
            dialog->TransposeScrollBar->SetPosition(position);
            return true;
        };
    }
};

// Pitch of the first sounding note in the first part of track 2, or -1 if there is none. The mask
// drops the channel, so 0x93 counts as 0x90, and a note-on with velocity 0 is passed over because
// it means note-off.
int FirstKey(TTapeSong& song)
{
    for (const auto& c : *song.Track(2)->PartList->Items(0)->Notes)
        for (const TMidiMsg& m : c.Messages)
            if ((m.Status & 0xF0) == 0x90 && m.Data2 > 0)
                return m.Data1;
    return -1;
}

} // namespace

TEST(SongCommandsTest, EdgeCasesOfKeysAndTransposition)
{
    struct TCase {
        const char* Name;
        int32_t Position; // the play position
        void (TSongForm::*Command)();
        // In the song key cases this is the key itself, not a scroll position.
        int Dialog; // the transpose dialog's scroll position; -1 Cancel
        int Steps;
        int KeyAtBar5; // -1: not looked at
        // Added to the pitch read before the command: with 3, the note 60 has to become 63.
        int Shift;     // of the first note
    } cases[] = {
        {"key change to the key in force", 4 * 384, &TSongForm::InsertKeyChange, 0, 0, 0, 0},
        {"key change to D at bar 5", 4 * 384, &TSongForm::InsertKeyChange, 2, 1, 2, 0},
        {"key change cancelled", 4 * 384, &TSongForm::InsertKeyChange, -1, 0, 0, 0},
        {"delete without a key change", 4 * 384, &TSongForm::DeleteKeyChange, 0, 0, 0, 0},
        {"transpose by 0", 0, &TSongForm::TransposeSong, TTransponierenDlg::Centre, 0, 0, 0},
        {"transpose up 3", 0, &TSongForm::TransposeSong, TTransponierenDlg::Centre + 3, 1, -1, 3},
        {"transpose cancelled", 0, &TSongForm::TransposeSong, -1, 0, 0, 0},
        {"song key to D", 0, &TSongForm::SetSongKey, 3, 1, 3, 0},
        {"song key kept", 0, &TSongForm::SetSongKey, 0, 0, 0, 0},
        {"song key cancelled", 0, &TSongForm::SetSongKey, -1, 0, 0, 0},
    };
    for (const TCase& c : cases) {
        // A new rig for each case starts with an empty undo list, so the expected steps are totals
        // and no case depends on another.
        TSongCommandRig rig;
        const int key = FirstKey(rig.Song());
        rig.S().RelocateTo(c.Position);
        const bool songKey = c.Command == &TSongForm::SetSongKey;
        // Cancel is tested first, so -1 never reaches the scroll bar or the key.
        rig.Answer(c.Dialog < 0 ? [](QDialog&) { return false; }
                   : songKey    ? TSongCommandRig::SongKey(c.Dialog)
                                : TSongCommandRig::Transpose(c.Dialog));
        (rig.S().*c.Command)();
        EXPECT_EQ(rig.Steps(), c.Steps) << c.Name;
        if (c.KeyAtBar5 >= 0) {
            EXPECT_EQ(rig.Song().TuneList->KeyAtBar(5), c.KeyAtBar5) << c.Name;
        }
        EXPECT_EQ(FirstKey(rig.Song()), key + c.Shift) << c.Name;
    }
}

TEST(SongCommandsTest, DeletingTheKeyChangeBeforeThePosition)
{
    TSongCommandRig rig;
    // Tick 768 is the start of bar 3.
    rig.S().RelocateTo(2 * 384);
    rig.Answer(TSongCommandRig::Transpose(2));
    rig.S().InsertKeyChange();
    ASSERT_EQ(rig.Song().TuneList->KeyAtBar(3), 2);
    rig.S().RelocateTo(6 * 384); // bar 7: the change at bar 3 lies before it
    // Replaces the transpose answer, which would cancel a dialog of another class; this one says
    // OK to whatever is asked.
    rig.Answer([](QDialog&) { return true; });
    rig.S().DeleteKeyChange();
    // With the change gone, the key 0 set at bar 1 reaches bar 7 again.
    EXPECT_EQ(rig.Song().TuneList->KeyAtBar(7), 0);
    // Inserting and deleting are one step each, so the single undo below takes back only the
    // deletion and key 2 returns.
    EXPECT_EQ(rig.Steps(), 2);
    rig.Window->MenuItem(QStringLiteral("UndoMenu"))->trigger();
    EXPECT_EQ(rig.Song().TuneList->KeyAtBar(7), 2);
}

TEST(SongCommandsTest, MessagesWithoutChordsOrSelection)
{
    TSongCommandRig rig;
    struct TCase {
        const char* Item;
        QString Text;
    } cases[] = {
        {"Guitarchords", MessageText(12187, {})},
        {"ChordSheetScan", MessageText(12193, {})},
    };
    for (const TCase& c : cases) {
        QString shown;
        // Set up before the trigger, since it answers the next box to appear.
        AnswerNextBox([&](TQORMessageDlg* box) {
            shown = box->Text1->text();
            box->reject();
        });
        rig.S().SetView(vkTape, false);
        // A disabled QAction ignores trigger(), so the item is enabled by hand to reach the
        // message.
        rig.Window->MenuItem(QLatin1String(c.Item))->setEnabled(true);
        rig.Window->MenuItem(QLatin1String(c.Item))->trigger();
        // The box may show just the beginning of the message text. The check for an empty string
        // is needed because every text starts with an empty one.
        EXPECT_TRUE(c.Text.startsWith(shown) && !shown.isEmpty()) << c.Item << ": " << shown.toStdString();
        EXPECT_EQ(rig.Steps(), 0) << c.Item;
    }
}

TEST(SongCommandsTest, TheAnalysersStepCountsAfterCancel)
{
    TSongCommandRig rig;
    rig.Answer([](QDialog& d) {
        if (auto* dialog = qobject_cast<TAnalyseSongDlg*>(&d))
            dialog->OKBtnClick(); // the analysis runs, then the user cancels
        // Cancel after the analysis has run: the step it made stays in the undo list.
        return false;
    });
    rig.S().AnalyseSong();
    EXPECT_EQ(rig.Steps(), 1);
}

TEST(SongCommandsTest, ResolutionChangeEmptiesTheHistoryAndZoomsToAnEighth)
{
    TSongCommandRig rig;
    rig.S().SetView(vkTape, false);
    // The key change gives the history one entry; without it, the count of 0 after the resolution
    // change would prove nothing.
    rig.Answer(TSongCommandRig::Transpose(2));
    rig.S().RelocateTo(4 * 384);
    rig.S().InsertKeyChange(); // a step to lose
    ASSERT_EQ(rig.Steps(), 1);
    rig.Answer([](QDialog& d) {
        auto* dialog = qobject_cast<TChange_ppQ_Dlg*>(&d);
        if (!dialog)
            return false;
        dialog->Radio[2]->SetChecked(true); // 384
        // The handler is called directly, before OK is returned, because no real click takes
        // place.
        dialog->OkBtnClick();
        return true;
    });
    rig.Window->MenuItem(QStringLiteral("Change_ppQ_Menu"))->trigger();
    EXPECT_EQ(rig.Song().ppQTickerRes, 384);
    EXPECT_EQ(rig.Steps(), 0);
    EXPECT_FALSE(rig.Window->MenuItem(QStringLiteral("UndoMenu"))->isEnabled());
    ASSERT_NE(rig.S().TapeView(), nullptr);
    // An eighth is half a quarter: 384 / 2 = 192 ticks. At the old resolution of 96 it would have
    // been 48.
    EXPECT_EQ(rig.S().TapeView()->GetZoom(), 192);
}

TEST(SongCommandsTest, EditAndToolsItemsAreReadyWithASong)
{
    TSongCommandRig rig;
    rig.S().SetView(vkTape, false);
    // The items are checked with the tape view shown and an editor active in it.
    rig.S().TapeView()->SetActiveEditor(1);
    for (const char* item :
         {"CopyMenu", "DeleteCopyMenu", "DeleteBarsMenu", "InsertEmptyBarsMenu", "ChangeBarStyleMenu",
          "InsertBeatsMenu", "DeleteBeatsMenu", "Tonart", "TonartInsert", "TonartDelete", "GlobalesTranspose",
          "Songanalyser", "MIDIAnalyserMenu", "Change_ppQ_Menu"})
        EXPECT_TRUE(rig.Window->MenuItem(QLatin1String(item))->isEnabled()) << item;
    EXPECT_FALSE(rig.Window->MenuItem(QStringLiteral("InsertMenu"))->isEnabled()) << "nothing copied";
    EXPECT_FALSE(rig.Window->MenuItem(QStringLiteral("CASMEditor"))->isEnabled()) << "the song has no style section";
    // The expected caption is built from the language table, so the check does not depend on the
    // wording of one language.
    EXPECT_EQ(rig.Window->MenuItem(QStringLiteral("MIDIAnalyserMenu"))->text(), WithDots(MessageText(13500, {})));
}

} // namespace song_commands_test
