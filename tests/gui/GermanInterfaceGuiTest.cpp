// The German interface as a new user meets it: the bar-command dialogs,
// the palettes, the event list and the event dialog speak German in every
// caption, captions that bring their own "..." get no second ones, a damaged
// MIDI file is reported in German, and Qt's own file dialog and the dates
// follow the interface language.
#include "GuiDriver.h"
#include "TapeViewSteps.h"

#include "../common/CaptionCheck.h"
#include "../common/EnglishTestTexts.h"
#include "../common/SongBuilder.h"
#include "FixtureNames.h"
#include "actions/ui/TDeleteInsertBarsDlg.h"
#include "base/RecentFiles.h"
#include "controls/C2_CaptionControls.h"
#include "controls/C2_Containers.h"
#include "controls/C2_PushButtons.h"
#include "controls/TQORMessageDlg.h"
#include "sequencer/TEditorForm.h"
#include "sequencer/TEventDlg.h"
#include "sequencer/TMultiGridForm.h"
#include "sequencer/TPartRoll.h"
#include "sequencer/TSeqPartToolDlg.h"
#include "sequencer/TSeqTrackToolDlg.h"
#include "sequencer/TTrackRoll.h"
#include "shell/TAuswahlForm.h"
#include "shell/TFolderTreeModel.h"
#include "shell/TLoadDlg.h"
#include "shell/MainMenuTable.h"
#include "shell/TMV.h"
#include "shell/ToolbarLayout.h"
#include "shell/TSongWizardDlg.h"
#include "song/TPart.h"
#include "song/TTapeSong.h"
#include "songfiles/SongFile.h"
#include "styles/ui/TBandEditor.h"
#include "styles/ui/TBandForm.h"
#include "styles/ui/TBandToolDlg.h"
#include "styles/ui/TStyleMakerDlg.h"
#include "styles/TStyleObject.h"
#include "shell/TTapeForm.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTextStream>
#include <QTreeView>

#include <algorithm>

namespace german_interface_gui_test {

namespace {

// One bar of the songs WriteSong builds: four quarter notes of 96 ticks, 4 * 96 = 384. It must
// change together with the 96 given to TSongBuilder there.
constexpr int32_t Bar = 384;

// The texts of the German language file, longest first.
const QStringList& GermanTexts()
{
    // The file is read at the first call and the list is kept for the rest of the run. If the file
    // can't be opened the list stays empty, and IsGerman then finds a foreign word in nearly any
    // caption, so the tests fail rather than pass unchecked.
    static const QStringList texts = [] {
        QStringList all;
        QFile f(QStringLiteral(MV_SOURCE_DIR "/data/lang/de.tsv"));
        if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
            QTextStream in(&f);
            while (!in.atEnd()) {
                const QString line = in.readLine();
                // A line needs at least one character before its tab and one after it; other lines
                // give no text.
                const int tab = line.indexOf(QLatin1Char('\t'));
                // A text with value marks is met in the pieces around them.
                if (tab > 0 && line.size() > tab + 1)
                    for (const QString& piece : line.mid(tab + 1).split(QStringLiteral("xxx")))
                        all << piece.trimmed();
            }
        }
        // IsGerman takes the texts out in this order. A short text that is also part of a longer
        // one must come later, or it would cut a hole in the longer one and leave its other words
        // behind as foreign.
        std::sort(all.begin(), all.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
        return all;
    }();
    return texts;
}

// A caption reads German when what is left after taking out the German
// texts it is made of holds no word: numbers, positions and meters remain.
bool IsGerman(const QString& caption)
{
    // Words every language shares.
    static const QRegularExpression neutral(QStringLiteral("\\b(OK|Tick)\\b"));
    QString rest = caption;
    // The shortcut mark can stand inside a word. Left in, it would keep the caption from matching
    // its text and split the word for the search at the end.
    rest.remove(QLatin1Char('&'));
    rest.remove(neutral);
    // Folders and file names are names, not texts.
    static const QRegularExpression path(QStringLiteral("\\S*/\\S*"));
    // The whole run of characters without a space around a slash goes, so "Songs/Chor" leaves
    // nothing behind.
    rest.remove(path);
    // Texts under four letters stay in, because they also turn up inside foreign words: taking
    // "ein" out of "being" would leave "b" and "g", which pass as no word. The space put in place
    // of a text keeps its neighbours from joining into a new word.
    for (const QString& text : GermanTexts())
        if (text.size() >= 4 && rest.contains(text))
            rest.replace(text, QStringLiteral(" "));
    // Two letters in a row make a word, so a single letter such as a note name passes. "Takt 3" is
    // down to " 3" here if "Takt" is one of the texts, and reads German.
    static const QRegularExpression word(QStringLiteral("[A-Za-zÄÖÜäöüß]{2,}"));
    return !rest.contains(word);
}

// The visible captions of a window (its title, labels, buttons, boxes,
// groups) that are not German; the windows it hosts (skip) speak for
// themselves.
QStringList ForeignCaptions(QWidget* window, const QList<QWidget*>& skip = {})
{
    // The title is taken first, then the children at any depth, since findChildren searches the
    // whole tree below the window.
    QStringList captions{window->windowTitle()};
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // isVisibleTo asks whether the widget would show along with the window, so pages and boxes
        // hidden on purpose don't count. Child windows with a frame of their own are left out too,
        // as is anything inside a skipped widget.
        if (!w->isVisibleTo(window) || w->isWindow() ||
            std::any_of(skip.begin(), skip.end(), [w](QWidget* s) { return s == w || s->isAncestorOf(w); }))
            continue;
        // The program's own controls are asked for Caption() before the general Qt classes are
        // tried, so a control that is both is taken once, with the text it paints. A label set to
        // rich text is passed over because the names of its tags would count as words.
        if (auto* box = qobject_cast<TC2_CaptionBox*>(w))
            captions << box->Caption();
        else if (auto* b2 = qobject_cast<TC2_Text2Bttn*>(w))
            captions << b2->Caption();
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            captions << b->text();
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            captions << g->title();
        else if (auto* l = qobject_cast<QLabel*>(w); l && l->textFormat() != Qt::RichText)
            captions << l->text();
    }
    // The captions themselves are returned, not a yes or no, so that a failing test can print
    // which ones are wrong. Empty captions are no fault.
    QStringList foreign;
    for (const QString& c : captions)
        if (!c.isEmpty() && !IsGerman(c))
            foreign << c;
    return foreign;
}

// Captions that show a language text's dots twice.
QStringList DoubleDots(QWidget* window)
{
    // A text that ends in "..." and gets another three shows six dots, and four in a row are
    // enough to tell. Hidden buttons are looked at as well, unlike in ForeignCaptions.
    QStringList found;
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (b->text().contains(QStringLiteral("....")))
            found << b->text();
    return found;
}

// Two tracks with a part over bars 1-8 and quarter notes.
QString WriteSong(const QString& path)
{
    // Eight bars of 96 ticks a quarter end at tick 8 * 384 = 3072; the last of the 32 notes starts
    // at 31 * 96 = 2976. The tracks take slots 2 and 3, with keys 60 to 64 in the first and 48 to
    // 52 in the second.
    TSongBuilder b(96, 8);
    for (int i = 0; i < 2; ++i) {
        b.Track(2 + i, i == 0 ? "Melody" : "Bass").Part(1, 8);
        for (int n = 0; n < 8 * 4; ++n)
            b.Note(n * 96, 80, uint8_t(60 - i * 12 + n % 5));
    }
    b.Song().SongName = path.toStdString();
    SaveSongFile(path.toStdString(), b.Song());
    // The path comes back so that a test can write the song and open it in one expression.
    return path;
}

} // namespace

// Adds no state to TGuiTest, just the way into the arrangement that the tests for bar commands,
// palettes and the key editor share.
class TGermanInterface : public TGuiTest {
protected:
    // Opens the song and shows the arrangement with track 2's name clicked.
    TSequenzerForm* OpenInArrangement(const QString& path, TSongForm*& form)
    {
        // form is set as soon as the song window is there, even if a later step fails. Callers
        // therefore test the returned arrangement, and may use form once that is not null.
        OpenWithFileMenu(path);
        form = WaitForWidget<TSongForm>();
        if (!form)
            return nullptr;
        // A song can come up in the score view, which has no arrangement, so the tape view is
        // asked for first and then waited for.
        Trigger(QStringLiteral("ShowTapeBttn"));
        if (!WaitFor([&] { return Arrangement(form) != nullptr; }))
            return nullptr;
        TTrackRoll* list = Arrangement(form)->TrackRoll();
        // Subtracting the first visible row keeps the click on track 2 when the list is scrolled.
        // With a first row of 1 the click lands (2 - 1) * RowPixels + 9 pixels down, inside the
        // second row and 4 pixels into the name column.
        QTest::mouseClick(list, Qt::LeftButton, {},
                          QPoint(TTrackRoll::NameLeft + 4, (2 - list->GetFirstRow()) * TTrackRoll::RowPixels + 9));
        return Arrangement(form);
    }
};

// The dialog is met twice: once through the menu, which proves the user's way to it, and then
// built directly for each kind, which spares a matching selection for every command.
TEST_F(TGermanInterface, BarCommandDialogsSpeakGermanInEveryKind)
{
    TSongForm* form = nullptr;
    ASSERT_NE(OpenInArrangement(WriteSong(UserFile(QStringLiteral("Bars.tsn"))), form), nullptr);
    // The menu command below is triggered only after the click in the track list has taken effect
    // and editor 1 is the active one.
    ASSERT_TRUE(WaitFor([&] { return form->TapeView()->ActiveEditor() == 1; }));

    // The user's way: Edit > Copy bars.
    QStringList foreign{QStringLiteral("(the dialog did not show)")};
    // The answer has to be set before the trigger, because it runs while the dialog is open. It
    // overwrites the text foreign starts with; if no dialog comes, that text stays and fails the
    // check below.
    AnswerNextDialog([&](QWidget* d) {
        foreign = ForeignCaptions(d);
        SaveScreenshot(QStringLiteral("GermanInterface.CopyBars"));
        ClickButton(qobject_cast<TDeleteInsertBarsDlg*>(d)->CancelBtn);
    });
    Trigger(QStringLiteral("CopyMenu"));
    EXPECT_TRUE(foreign.isEmpty()) << foreign.join(QStringLiteral(" | ")).toStdString();

    // Every kind lays the dialog out with its own boxes and texts.
    TTapeSong& song = *form->Song();
    TPart* part = song.Track(2)->PartList->First();
    // The loop counts through the constants, so it relies on their running without a gap from
    // okInsertBars to okPasteSongScore. A kind added after the last one needs the upper bound
    // moved.
    for (uint8_t kind = TDeleteInsertBarsDlg::okInsertBars; kind <= TDeleteInsertBarsDlg::okPasteSongScore; ++kind) {
        SCOPED_TRACE(int(kind));
        TDeleteInsertBarsDlg dialog(&Window(), nullptr);
        // A new dialog for each kind keeps the layout of one from reaching the next. The position
        // 3 * Bar is tick 1152, the start of bar 4, well inside the part that ends at tick 3072.
        dialog.SetupForOperation(&song, Bar, kind, 2, part, 3 * Bar, Bar);
        dialog.show();
        // The dialog is shown without a loop of its own, so the test carries on by itself. The
        // captions are read after it is on the screen, when its boxes have their places and
        // widths.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_TRUE(ForeignCaptions(&dialog).isEmpty())
            << ForeignCaptions(&dialog).join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(CutCaptions(&dialog).isEmpty()) << CutCaptions(&dialog).join(QStringLiteral(" | ")).toStdString();
        dialog.hide();
    }

    // The count check speaks German too.
    TDeleteInsertBarsDlg dialog(&Window(), nullptr);
    dialog.SetupForOperation(&song, Bar, TDeleteInsertBarsDlg::okInsertBars, 2, nullptr, Bar, -1);
    // Zero bars is a count the dialog refuses. Its OK handler then opens a message, which the
    // answer set beforehand reads and closes.
    dialog.nTakteEdit->setText(QStringLiteral("0"));
    QString message;
    AnswerNextDialog(ReadDialog(&message, PressOk()));
    dialog.OkBtnClick();
    // This has to be checked on its own: IsGerman holds for an empty text, so a message that never
    // came would pass the next line.
    EXPECT_FALSE(message.isEmpty());
    EXPECT_TRUE(IsGerman(message)) << message.toStdString();
}

TEST_F(TGermanInterface, PalettesEventListAndEventDialogSpeakGerman)
{
    TSongForm* form = nullptr;
    TSequenzerForm* arrangement = OpenInArrangement(WriteSong(UserFile(QStringLiteral("Palettes.tsn"))), form);
    ASSERT_NE(arrangement, nullptr);

    // The two palettes: German titles, the settings buttons with one "...".
    arrangement->ShowTrackTool(200, 200, 2);
    ASSERT_TRUE(WaitFor([&] { return arrangement->TrackTool() && arrangement->TrackTool()->isVisible(); }));
    arrangement->ShowPartTool(260, 200);
    ASSERT_TRUE(WaitFor([&] { return arrangement->PartTool() && arrangement->PartTool()->isVisible(); }));
    // The two palettes are of different classes, and the list in the loop needs one common type,
    // hence the casts.
    for (QWidget* palette :
         {static_cast<QWidget*>(arrangement->TrackTool()), static_cast<QWidget*>(arrangement->PartTool())}) {
        SCOPED_TRACE(palette->objectName().toStdString());
        EXPECT_TRUE(ForeignCaptions(palette).isEmpty())
            << ForeignCaptions(palette).join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(DoubleDots(palette).isEmpty()) << DoubleDots(palette).join(QStringLiteral(" | ")).toStdString();
    }
    arrangement->CloseTrackTool();
    arrangement->ClosePartTool();

    // The event list with a note's details shown.
    TEventForm* list = OpenEventList(form);
    ASSERT_NE(list, nullptr);
    TTapeForm* tape = Tape(form);
    // The part is marked in the song itself, past the views, so they have to be refreshed before
    // the event list can show its notes.
    form->Song()->Track(2)->PartList->First()->Selected = 1;
    tape->RefreshPartViews();
    // Gives the first row that holds a note, or -1. It is looked up anew at each use because the
    // rows change while the list fills.
    const auto noteRow = [&] {
        for (int i = 0; i < list->RowCount(); ++i)
            if (list->Rows()[std::size_t(i)].Kind == rkNote)
                return i;
        return -1;
    };
    ASSERT_TRUE(WaitFor([&] { return noteRow() >= 0; }));
    // These steps stand in for a mouse click on the row. The click handler is called by hand at
    // the end, since no real click takes place that would run it and show the note's details.
    list->ListBox()->clearSelection();
    list->SetItemIndex(noteRow());
    list->SelectRow(noteRow());
    list->EventListBoxClick();
    SaveScreenshot(QStringLiteral("GermanInterface.EventList"));
    EXPECT_TRUE(ForeignCaptions(list).isEmpty()) << ForeignCaptions(list).join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(DoubleDots(list).isEmpty()) << DoubleDots(list).join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(CutCaptions(list).isEmpty()) << CutCaptions(list).join(QStringLiteral(" | ")).toStdString();

    // Its edit button opens the event dialog on the note.
    QStringList foreign{QStringLiteral("(the dialog did not show)")};
    // A failed assert in here leaves just this function, not the test. foreign then keeps its
    // starting text, so the test still fails at the end.
    AnswerNextDialog([&](QWidget* d) {
        auto* dialog = qobject_cast<TEventDlg*>(d);
        ASSERT_NE(dialog, nullptr);
        foreign = ForeignCaptions(dialog);
        ClickButton(dialog->EventCancel);
    });
    ClickButton(list->EditSpeed);
    EXPECT_TRUE(foreign.isEmpty()) << foreign.join(QStringLiteral(" | ")).toStdString();
}

// The style windows: every caption German or the one the window is known
// by, none of them cut.  Captions such a window shows as they stand (the
// CASM editor's headings and rules, the style player's sections and
// buttons, the maker's lists), longest first:
QStringList StyleWindowsOwnCaptions()
{
    QStringList own{QStringLiteral("change Ctab Type"), QStringLiteral("BandTool"), QStringLiteral("A-B-A"),
                    QStringLiteral("Edit"), QStringLiteral("CB"), QStringLiteral("First/Last"),
                    QStringLiteral("Repeat"), QStringLiteral("major"), QStringLiteral("CheckTread"),
                    QStringLiteral("Close"), QStringLiteral("Break"), QStringLiteral("Shift"), QStringLiteral("Start"),
                    QStringLiteral("Load"), QStringLiteral("Chord"), QStringLiteral("Key"), QStringLiteral("oct"),
                    QStringLiteral("trans"), QStringLiteral("Trk"), QStringLiteral("Main"), QStringLiteral("Fill In"),
                    QStringLiteral("Intro"), QStringLiteral("Ending"), QStringLiteral("Total"), QStringLiteral("Ctabs"),
                    QStringLiteral("NoteMute"), QStringLiteral("ChordMute"), QStringLiteral("Lo mid note"),
                    QStringLiteral("Hi mid note"), QStringLiteral("Cntt"), QStringLiteral("Section"),
                    QStringLiteral("Name"), QStringLiteral("Style"), QStringLiteral("Ctab"),
                    QStringLiteral("HighestKey"), QStringLiteral("HighLimit"), QStringLiteral("LowLimit"),
                    QStringLiteral("Tempo"), QStringLiteral("MSTicker"), QStringLiteral("TicksMS"),
                    QStringLiteral("Bass"), QStringLiteral("NTR"), QStringLiteral("NTT"), QStringLiteral("RTR"),
                    QStringLiteral("Chn"), QStringLiteral("Out"), QStringLiteral("ChR"), QStringLiteral("ChType"),
                    QStringLiteral("HiKey"), QStringLiteral("LowLmt"), QStringLiteral("HighLmt"),
                    QStringLiteral("Ctb2-2"), QStringLiteral("Ctb2-3"), QStringLiteral("Ctb2-Ext"),
                    QStringLiteral("ChMute"), QStringLiteral("NMute"), QStringLiteral("Auto")};
    // Longest first again, as the captions are cut out one after the other: "Key" taken out before
    // "HighestKey" would leave "Highest", which counts as a foreign word.
    std::sort(own.begin(), own.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    return own;
}

// A chord name of the style player's grid ("C#m7", "Ho7").
bool IsChordName(const QString &caption)
{
    // The pattern is tied to both ends, so the caption must be a chord name and nothing else.
    // "C#m7" is root C, the sharp and m7; "Ho7" is root H and o7; "Bass" fails, since nothing in
    // the list fits "ass".
    static const QRegularExpression chord(QStringLiteral("^[A-H]#?(m|o7|j7|m7|\\+7|sus|9|7)?$"));
    return chord.match(caption).hasMatch();
}

// A picture of a window for a look, beside the failure screenshots.
void SaveWindowPicture(QWidget *window, const QString &name)
{
    // The folder is made if it isn't there, and a picture of the same name is replaced. The result
    // of the save isn't looked at, so a picture that can't be written fails no test.
    const QString folder = QStringLiteral(MV_BINARY_DIR "/gui_screenshots");
    QDir().mkpath(folder);
    window->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// names: what the window shows of the user's data (style and instrument
// names); skip: windows it hosts.
QStringList StyleWindowProblems(QWidget *window, const char *name, QStringList names = {},
                                const QList<QWidget *> &skip = {})
{
    QStringList problems;
    // names is taken by value, so it can be sorted here without touching the caller's list. The
    // order matters when one name contains another.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    for (const QString &c : ForeignCaptions(window, skip)) {
        const QString shown = c.trimmed();
        // A German text the checker passes for its shortness ("Vol", "Ein"),
        // or one shown without its dots.
        if (GermanTexts().contains(shown) || GermanTexts().contains(shown + QStringLiteral("...")) ||
            IsChordName(shown) || shown == QLatin1String("on"))
            continue;
        // What the window may show is taken out step by step, first the user's names, then the
        // window's own captions, and the remainder is judged. "Ctab 3" is down to " 3" and passes.
        // The report below still gives the whole caption, so it can be found on the screen.
        QString rest = c;
        for (const QString &n : names)
            if (!n.isEmpty())
                rest.remove(n);
        for (const QString &own : StyleWindowsOwnCaptions())
            rest.remove(own);
        if (!IsGerman(rest))
            problems << QStringLiteral("%1: not German '%2'").arg(QLatin1String(name), c);
    }
    // skip isn't passed on here: it applies to the language check alone.
    for (const QString &c : CutCaptions(window))
        problems << QStringLiteral("%1: cut %2").arg(QLatin1String(name), c);
    return problems;
}

// The problems of all the windows are gathered in one list and checked at the very end, so one run
// names each wrong caption instead of stopping at the first window.
TEST_F(TGermanInterface, StyleWindowsSpeakGermanAndShowTheirCaptionsWhole)
{
    QStringList problems;
    OpenWithFileMenu(QString::fromStdString(fixtures::FixturePath(fixtures::StyleMid)), {StartMidiImport()});
    TSongForm *form = WaitForWidget<TSongForm>();
    ASSERT_NE(form, nullptr);
    Trigger(QStringLiteral("SequenzerMenu"));
    ASSERT_TRUE(WaitFor([&] { return Arrangement(form) != nullptr; }));
    // The style player and the style section editor of the imported style.
    AnswerNextDialog([&](QWidget *d) {
        SaveWindowPicture(d, QStringLiteral("GermanInterface.StylePlayer"));
        problems << StyleWindowProblems(d, "style player");
        // reject() closes any of these dialogs without knowing its buttons. It comes last in each
        // answer, after the picture and the checks, because the trigger that opened the dialog is
        // waiting for it.
        static_cast<QDialog *>(d)->reject();
    });
    Trigger(QStringLiteral("CASMPlayer"));
    AnswerNextDialog([&](QWidget *d) {
        SaveWindowPicture(d, QStringLiteral("GermanInterface.CasmEditor"));
        problems << StyleWindowProblems(d, "CASM editor");
        static_cast<QDialog *>(d)->reject();
    });
    Trigger(QStringLiteral("CASMEditor"));
    AnswerNextDialog([&](QWidget *d) {
        SaveWindowPicture(d, QStringLiteral("GermanInterface.StyleManager"));
        problems << StyleWindowProblems(d, "style manager");
        static_cast<QDialog *>(d)->reject();
    });
    Trigger(QStringLiteral("StyleVerwaltung"));

    // The band window, its palette, the instrument dialog and the style maker.
    ClickButton(Arrangement(form)->ShowBandBttn);
    TBandForm *band = nullptr;
    // The window can be there before it has its size. Waiting for an editor wider than 100 pixels
    // keeps the picture and the cut check from seeing it half laid out. band is set anew at each
    // try and is used from here on.
    ASSERT_TRUE(WaitFor([&] {
        band = dynamic_cast<TBandForm *>(Tape(form)->BandForm());
        return band && band->isVisible() && band->Editor()->width() > 100;
    }));
    SaveScreenshot(QStringLiteral("GermanInterface.BandWindow"));
    problems << StyleWindowProblems(band, "band window");
    band->OpenToolPalette(band->mapToGlobal(QPoint(300, 100)));
    ASSERT_NE(band->ToolPalette(), nullptr);
    problems << StyleWindowProblems(band->ToolPalette(), "band palette");
    band->ToolPalette()->close();
    ASSERT_NE(band->CurrentStyle(), nullptr);
    QStringList data{QString::fromStdString(band->CurrentStyle()->Name)};
    // These names come from the imported style, so no language file knows them. They are trimmed
    // because a caption may show them without the blanks around them; empty ones are passed over
    // in StyleWindowProblems.
    for (const auto &instrument : band->CurrentStyle()->Instruments)
        for (const std::string &n : {instrument->Name, instrument->InstrDef.DeviceName, instrument->InstrDef.FamilyName,
                                     instrument->InstrDef.InstrName})
            data << QString::fromStdString(n).trimmed();
    AnswerNextDialog([&](QWidget *d) {
        SaveWindowPicture(d, QStringLiteral("GermanInterface.StyleInstruments"));
        problems << StyleWindowProblems(d, "style instruments", data);
        static_cast<QDialog *>(d)->reject();
    });
    ClickButton(band->InstrumentButton);
    AnswerNextDialog([&](QWidget *d) {
        // The cast is needed to reach the two windows the maker hosts, which are kept out of its
        // own language check.
        auto *maker = qobject_cast<TStyleMakerDlg *>(d);
        ASSERT_NE(maker, nullptr);
        SaveWindowPicture(d, QStringLiteral("GermanInterface.StyleMaker"));
        problems << StyleWindowProblems(d, "style maker", data, {maker->Editor(), maker->EventList()});
        static_cast<QDialog *>(d)->reject();
    });
    ClickButton(band->StylemakerBttn);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QStringLiteral("\n")).toStdString();
}

TEST_F(TGermanInterface, DamagedMidiFileIsReportedInGerman)
{
    const QString mid = UserFile(QStringLiteral("Damaged.mid"));
    // The length is given because the text holds zero bytes and would otherwise end at the first.
    // The ten bytes are the mark "MThd", a length field of 0 0 0 2 and two bytes of data; a
    // standard header has a length of 6, so the message names the 2.
    WriteTestFile(mid, std::string("MThd\0\0\0\2\0\0", 10));
    QString message;
    OpenWithFileMenu(mid, {StartMidiImport(), ReadDialog(&message, PressOk())});
    ASSERT_TRUE(WaitFor([&] { return !message.isEmpty(); }));
    EXPECT_TRUE(message.contains(QStringLiteral("Der „MThd“-Kopfblock ist beschädigt (Länge 2)")))
        << message.toStdString();
    EXPECT_EQ(SongWindow(), nullptr);
}

TEST_F(TGermanInterface, QtFileDialogAndDatesFollowTheInterfaceLanguage)
{
    const QString path = WriteSong(UserFile(QStringLiteral("Dates.tsn")));
    QString lookIn, fileName;
    // The answer reads the two labels first and then hands the dialog to the usual ChooseFile
    // step, which closes it. The labels are found by the object names Qt gives them in its own
    // dialog; if one is missing its text stays empty and the comparison below fails.
    AnswerNextDialog([&, choose = ChooseFile(path)](QWidget* d) {
        if (auto* label = d->findChild<QLabel*>(QStringLiteral("lookInLabel")))
            lookIn = label->text();
        if (auto* label = d->findChild<QLabel*>(QStringLiteral("fileNameLabel")))
            fileName = label->text().remove(QLatin1Char('&'));
        choose(d);
    });
    Trigger(QStringLiteral("LadenMenu"));
    ASSERT_NE(WaitForWidget<TSongForm>(), nullptr);
    EXPECT_EQ(lookIn, QStringLiteral("Suchen in:"));
    EXPECT_EQ(fileName, QStringLiteral("Dateiname:"));

    // The start page's dates and the file browser's times.
    EXPECT_EQ(QString::fromStdString(TodayShortDate()), QDate::currentDate().toString(QStringLiteral("dd.MM.yy")));
    // QLocale() is the program's default locale, so this shows that the language was set there
    // too. With a day above 12, day and month can't change places unnoticed.
    EXPECT_EQ(QLocale().toString(QDate(2026, 12, 14), QLocale::ShortFormat), QStringLiteral("14.12.26"));
}

TEST_F(TGermanInterface, HelpContentsWithoutAWebBrowserSaysSo)
{
    // A desktop without the opener, and one whose opener finds no program
    // for the page (xdg-open ends with 3 then).
    const QString bin = UserFile(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(bin));
    // The search path belongs to the whole process, so it is kept here and put back in each round.
    const QByteArray path = qgetenv("PATH");
    struct {
        const char* Name;
        bool Opener;
    } cases[] = {{"no opener", false}, {"opener without a browser", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QFile opener(bin + QStringLiteral("/xdg-open"));
        // Clears what an earlier round or run left behind, so the case without an opener really
        // has none.
        opener.remove();
        if (c.Opener) {
            ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
            opener.write("#!/bin/sh\nexit 3\n");
            opener.close();
            opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // With this one folder as the search path, the desktop's real xdg-open can't be found. The
        // script still runs, because its first line names the shell by its full path.
        qputenv("PATH", QFile::encodeName(bin));
        QString message;
        AnswerNextDialog(ReadDialog(&message, PressOk()));
        Trigger(QStringLiteral("HilfeInhaltMenu"));
        EXPECT_TRUE(WaitFor([&] { return !message.isEmpty(); }));
        // Put back before the message is checked. The wait above uses EXPECT and not ASSERT for
        // this reason: leaving the test there would keep the short path for the tests that follow.
        qputenv("PATH", path);
        EXPECT_TRUE(message.contains(QStringLiteral("Kein Programm zum Anzeigen von Webseiten gefunden")))
            << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("Help_D.htm"))) << message.toStdString();
    }
}

TEST_F(TGermanInterface, WizardNamesTheTracksFromOneAndShowsItsCaptionsWhole)
{
    QStringList names, cut;
    AnswerNextDialog([&](QWidget* dialog) {
        auto* wizard = qobject_cast<TSongWizardDlg*>(dialog);
        ASSERT_NE(wizard, nullptr);
        // The wizard starts with one instrument, so two clicks make the three whose names are
        // expected below.
        ClickButton(wizard->AddInstrumentBtn);
        ClickButton(wizard->AddInstrumentBtn);
        ClickButton(wizard->NextBtn);
        for (int i = 0; i < wizard->TrackListBox->count(); ++i)
            names << wizard->TrackListBox->item(i)->text();
        // The general page is brought to the front so that its captions are among the visible ones
        // when the cut check runs.
        wizard->TrackTabs->setCurrentWidget(wizard->AllgemeinTabSheet);
        SaveScreenshot(QStringLiteral("GermanInterface.WizardTracks"));
        cut = CutCaptions(wizard);
        // Two more steps lead through the remaining pages and finish the wizard, which creates the
        // song whose window is waited for below.
        ClickButton(wizard->NextBtn);
        ClickButton(wizard->NextBtn);
    });
    Trigger(QStringLiteral("NewBttn"));
    ASSERT_TRUE(WaitFor([&] { return SongWindow() != nullptr; }));
    EXPECT_EQ(names, (QStringList{"Instrument 1", "Instrument 2", "Instrument 3"}));
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral(" | ")).toStdString();
}

TEST_F(TGermanInterface, FileBrowserCaptionsAndItsTreeAtTheCurrentFolder)
{
    const QString folder = UserFile(QStringLiteral("Songs/Chor/Advent"));
    // Three folders deep, so the tree has several closed levels to open before the current folder
    // can show.
    ASSERT_TRUE(QDir().mkpath(folder));
    WriteSong(folder + QStringLiteral("/Tochter Zion.tsn"));
    QString favourites;
    QStringList columns, foreign;
    bool expanded = false, shown = false;
    AnswerNextDialog([&](QWidget* d) {
        auto* dlg = qobject_cast<TLoadDlg*>(d);
        ASSERT_NE(dlg, nullptr);
        dlg->OpenFolder(folder);
        favourites = dlg->FavouritesBox->title();
        for (const QString& caption : dlg->Header->Captions)
            columns << caption;
        foreign = ForeignCaptions(dlg);
        // The folder's branch opens down to it, and it is scrolled into view.
        const QModelIndex current = dlg->TreeModel->index(folder);
        // The result of the wait is dropped on purpose: both flags are worked out anew at each try
        // and checked after the dialog is closed, so a timeout tells which of the two failed.
        WaitFor([&] {
            expanded = current.isValid() && dlg->FileTree->currentIndex() == current;
            // Climbs from the folder to the root, whose index is invalid and ends the loop. One
            // closed level on the way makes expanded false.
            for (QModelIndex p = current.parent(); expanded && p.isValid(); p = p.parent())
                expanded = dlg->FileTree->isExpanded(p);
            // visualRect is in the coordinates of the viewport, and empty for a row inside a
            // closed branch. A row that is partly in view counts as shown.
            const QRect r = dlg->FileTree->visualRect(current);
            shown = r.isValid() && dlg->FileTree->viewport()->rect().intersects(r);
            return expanded && shown;
        });
        SaveScreenshot(QStringLiteral("GermanInterface.FileBrowser"));
        ClickButton(dlg->CancelBtn);
    });
    Trigger(QStringLiteral("LoadBttn"));
    EXPECT_EQ(favourites, QStringLiteral("Favoriten"));
    EXPECT_EQ(columns, (QStringList{"Name", "Größe", "Typ", "Geändert", "Attribute"}));
    EXPECT_TRUE(foreign.isEmpty()) << foreign.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(expanded) << "the tree opens the branch of the current folder";
    EXPECT_TRUE(shown) << "the current folder is scrolled into the tree's view";
}

TEST_F(TGermanInterface, ToolbarKeyEditorAndStartPageShowTheirGermanCaptionsWhole)
{
    // The large toolbar: "Rückgängig", "Wiederholen", "Schließen" within
    // their buttons (a narrow window may cut Start and Close at its edge).
    for (TToolbarItem item : {tbNew, tbLoad, tbSave, tbShowTape, tbShowScore, tbShowPrint, tbUndo, tbRedo, tbRecord,
                              tbStop, tbPlay, tbContinue, tbTempo, tbZoomOut, tbZoomIn, tbLibrary, tbStart, tbClose}) {
        const TC2_SpeedBttn* button = Window().Button(item);
        // The text is measured against the full width of the button, with no allowance for a
        // margin.
        EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()), button->width())
            << button->text().toStdString();
    }
    // Each caption in German, not the English one of its number: only the
    // words both languages share stand alike.
    LoadEnglishTestTexts();
    // The English texts are looked up by the number of each caption. A number without one gives an
    // empty text, which no filled caption equals.
    const QHash<int, QString>& english = EnglishTestTexts();
    for (const TToolHintDef& def : ToolbarTexts()) {
        const QString german = Window().Button(TToolbarItem(def.Item))->text();
        if (german != QLatin1String("Tempo") && german != QLatin1String("Start")) {
            EXPECT_FALSE(german.isEmpty()) << def.CaptionId;
            EXPECT_NE(german.toStdString(), english.value(def.CaptionId).toStdString()) << def.CaptionId;
        }
    }
    QStringList cut;

    // The key editor's quantise buttons beside its grid.
    const QString path = WriteSong(UserFile(QStringLiteral("Quantise.tsn")));
    TSongForm* form = nullptr;
    TSequenzerForm* arrangement = OpenInArrangement(path, form);
    ASSERT_NE(arrangement, nullptr);
    TPartRoll* area = arrangement->PartArea();
    // Row 2 must be laid out before it can be clicked; more than four rows of height make sure it
    // is inside the area.
    ASSERT_TRUE(WaitFor([&] { return area->isVisible() && area->height() > 4 * TPartRoll::RowPixels; }));
    const TPart& part = *form->Song()->Track(2)->PartList->First();
    // Six pixels right of the part's first tick and nine below the top of its row is a point on
    // the part itself. The double click there opens the key editor.
    QTest::mouseDClick(area, Qt::LeftButton, Qt::NoModifier,
                       QPoint(area->XOfTick(part.PartStart) + 6, area->RowTop(2) + 9));
    TMultiGridForm* keys = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        // The key editor comes as a frame with the grid window inside, and either may still be
        // missing at an early try. keys is set again each time and holds the window once the wait
        // succeeds.
        auto* frame = dynamic_cast<TEditorForm*>(Tape(form)->KeyEditor());
        keys = frame ? frame->GridWindow() : nullptr;
        return keys && keys->isVisible() && keys->QuantiseGroupBox->isVisible();
    }));
    SaveScreenshot(QStringLiteral("GermanInterface.KeyEditor"));
    cut = CutCaptions(keys->QuantiseGroupBox);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral(" | ")).toStdString();

    // The start page lists the song with its dates, each column wide enough.
    if (form->Song()->Modified)
        AnswerNextDialog(PressNo());
    // Closing asks a question just when the song was changed, so the No above is set in that case
    // alone; otherwise it would be left for a later dialog.
    Trigger(QStringLiteral("Songschliessen"));
    auto* page = WaitForWidget<TAuswahlForm>();
    ASSERT_NE(page, nullptr);
    SaveScreenshot(QStringLiteral("GermanInterface.StartPage"));
    cut = CutCaptions(page);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral(" | ")).toStdString();
    const QFontMetrics fm(page->LastFileListBox->font());
    // Without an entry the loop below would check nothing and still pass.
    ASSERT_GT(RecentFiles->Count(), 0);
    for (int i = 0; i < RecentFiles->Count(); ++i) {
        const TFileItem* item = RecentFiles->Items(i);
        // The date has to end before the column where the status begins, and the status before the
        // column of the file name. With columns at 80 and 150, say, a date may be up to 79 pixels
        // wide and a status up to 69.
        EXPECT_LT(fm.horizontalAdvance(QString::fromStdString(item->LastOpenDate)), page->FileDateColumn());
        EXPECT_LT(page->FileDateColumn() + fm.horizontalAdvance(QString::fromStdString(item->StatusText)),
                  page->FileNameColumn())
            << item->StatusText;
    }
}

} // namespace german_interface_gui_test
