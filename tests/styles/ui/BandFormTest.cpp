// The band window on a tape view with a quiet host: style lists, the
// transposition and form buttons, generation with its refusals and meter
// question, the chord edit, bar selection, bar commands, the palette and
// the style instrument dialog; pictures of them are written for a look.
#include "styles/ui/TBandForm.h"

#include "QuietTapeHost.h"
#include "SongBuilder.h"

#include "base/DefaultStylesIni.h"
#include "base/FileIO.h"
#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "base/TConfigFile.h"
#include "base/TStyleDir.h"
#include "controls/TQORMessageDlg.h"
#include "devices/TInstrLib.h"
#include "base/NotationFontRecords.h"
#include "base/PrintPageMetrics.h"
#include "drawing/NotationFonts.h"
#include "drawing/RecordingCanvas.h"
#include "scorelayout/NoteTables.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/TScoreData.h"
#include "shell/TTapeForm.h"
#include "song/ProgramGlobals.h"
#include "song/TTaktArtListe.h"
#include "song/TTapeSong.h"
#include "song/TUndoContainer.h"
#include "actions/UndoCycle.h"
#include "styles/BandBarActions.h"
#include "styles/BandFormRules.h"
#include "styles/TBandClip.h"
#include "styles/TBandSong.h"
#include "styles/TChordData.h"
#include "styles/TStyleInstr.h"
#include "styles/TStyleObject.h"
#include "styles/ui/TBandEditForm.h"
#include "styles/ui/TBandToolDlg.h"
#include "styles/ui/TStyleInstrumentDlg.h"

#include <QApplication>
#include <QScreen>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace band_form_test {

namespace {

// Widgets and fonts need one application object per process, so the first rig makes it and it is
// never deleted.
void EnsureApp()
{
    // An application that exists already is used as it is; the music fonts are not loaded here in
    // that case.
    if (QGuiApplication::instance())
        return;
    // QApplication keeps references to argc and argv for as long as it lives, so these must
    // outlast the call.
    static int argc = 1;
    static char arg0[] = "test";
    static char *argv[] = {arg0, nullptr};
    new QApplication(argc, argv);
    LoadMusicFonts(QStringLiteral(MV_BINARY_DIR "/data/fonts"));
}

// Takes ownership of each undo step in the order it arrives instead of pushing it onto the song's
// undo list. Tests read the size of Steps as the number of undoable actions so far, and its back
// is the latest one.
class TStepHost : public TQuietTapeHost {
public:
    std::vector<std::unique_ptr<TUndoBasisObject>> Steps;
    void AddUndo(TTapeSong *, std::unique_ptr<TUndoBasisObject> step) override { Steps.push_back(std::move(step)); }
};

// The three numbers handed to the form's question hook. The defaulted comparison lets a test
// compare the whole list of questions at once, which also shows that nothing else was asked.
struct TAsked {
    int Caption, Text, Kind;
    bool operator==(const TAsked &) const = default;
};

// A shown tape form with the band form in its lower panel, around a one-track song with a 4/4
// chord sheet. The form reads program-wide state (settings, style folders, band clipboard, window
// factory), so the constructor sets all that before it creates the tape form, and the destructor
// takes the form down before the settings go.
struct TBandRig {
    QTemporaryDir Dir;
    TSongBuilder Builder{96, 16};
    TStepHost Host;
    std::unique_ptr<TTapeForm> Tape;
    TBandForm *Form = nullptr;
    std::vector<TAsked> Asked;
    // Read when a question comes, not when the hook is set, so a test can change it between two
    // calls of Generate.
    int Answer = mrMsgOk;
    // The band window the test program installed, back after the test.
    const std::function<TBandWindow *(TTapeForm &)> FInstalledBandForm = TapeWindowFactories().BandForm;

    // paper: a texture colour for the lead sheet's paper; none for plain.
    explicit TBandRig(int folderSetting = 0, QColor paper = QColor())
    {
        EnsureApp();
        // A box the form shows past its question hook answers at once.
        SetMessagesUnattended(true);
        UpdateNoteWidthTable(1, nullptr);
        UpdateDurationTable();
        // The settings file lies in the rig's own temporary folder, so what one test stores does
        // not reach the next.
        ProgramSettings = std::make_unique<TConfigFile>(Dir.filePath("ZE6.cfd").toStdString(), ProgramSettingsVersion);
        // Must be stored before the form exists; a test passes 99 here to have the form meet an
        // index beyond its list.
        ProgramSettings->SetInteger(Setting::BandStyleFolder.Id, folderSetting);
        if (paper.isValid()) {
            QImage texture(24, 16, QImage::Format_RGB32);
            texture.fill(paper);
            const QString file = Dir.filePath("paper.png");
            texture.save(file);
            ProgramSettings->SetString(Setting::PaperTextureFile, file.toStdString());
        }
        // Sets the folder list anew for each rig, so styles a test added to a folder do not carry
        // over.
        SetStyleLinkList(DefaultStyleLinkList(std::string(MV_BAND_STYLES_DIR) + "/"));
        ProgramGlobals().BandClipboard = TOwnedObject::Own(std::make_unique<TBandClip>());
        Builder.Track(1, "Melody");
        // A band song's sheet: 48 bars as the file gave them.
        Song().ChordSheet = TOwnedObject::Own(std::make_unique<TBandSong>(SheetKind44));
        Song().ChordSheetFromFile = true;
        // The view state has to ask for the band form before SetSong, as the form is fetched from
        // the tape right after it.
        Song().ViewState.LowerPanelOpen = true;
        Song().ViewState.LowerPanelKind = lpBandForm;
        InstallBandForm();
        Tape = std::make_unique<TTapeForm>(nullptr, &Host);
        Tape->resize(1100, 700);
        Tape->show();
        Tape->SetSong(&Song());
        Form = dynamic_cast<TBandForm *>(Tape->BandForm());
        EXPECT_NE(Form, nullptr);
        // The hook holds a pointer to the rig. That works because the destructor deletes the form,
        // through Tape, while the rig's members still exist.
        Form->SetAsk([this](int c, int t, int k) {
            Asked.push_back({c, t, k});
            return Answer;
        });
        Form->resize(1000, 420);
        QApplication::processEvents();
    }
    ~TBandRig()
    {
        // First of all, so that the form can still reach the settings and the current style while
        // it closes.
        Tape.reset();
        TapeWindowFactories().BandForm = FInstalledBandForm;
        SetMessagesUnattended(false);
        ProgramGlobals().CurrentBandStyle.Reset();
        ProgramSettings.reset();
    }
    TTapeSong &Song() { return Builder.Song(); }
    TBandSong &Sheet() { return *Song().ChordSheet.Get<TBandSong>(); }
    TBandEditor &Editor() { return *Form->Editor(); }
    int32_t Setting(const TIntSetting &s) { return GetSetting(*ProgramSettings, s); }
    // The selection makes the typed text replace the old. An empty text types nothing, so the
    // slot's present content stays and just the key is pressed; tests use this to step over a
    // slot.
    void Type(const char *text, int key = Qt::Key_Return)
    {
        QLineEdit *edit = Editor().ChordEdit();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key(key));
    }
    // Read from the first track of the sheet's score, so it is what the staff shows and not the
    // stored setting.
    int StaffTransposition()
    {
        return Song().ChordSheetScore.Get<TScoreData>()->PrintSection->PrintTrackList->First()->Transpose;
    }
};

// The sheet's page 1 as printed: each text drawn, with the font it is
// drawn in ("name|colour|text").
std::vector<std::string> DrawnSheetTexts(TBandEditor &editor)
{
    // PrintPage needs the bracket of BeginPrinting and EndPrinting, and counts pages from 0.
    editor.BeginPrinting(PrintPageSetup);
    TRecordingCanvas canvas;
    editor.PrintPage(canvas, 0);
    editor.EndPrinting();
    std::vector<std::string> texts;
    std::string font;
    // The log keeps the order of drawing, so a SetFont line holds for the TextOut lines after it
    // until the next SetFont.
    for (const std::string &line : canvas.Log()) {
        if (line.rfind("SetFont ", 0) == 0) {
            // SetFont "name",size,colour,style
            const std::size_t nameEnd = line.find('"', 9);
            // The comma in front of the colour: the first after the name precedes the size, the
            // second the colour. A line like SetFont "Arial",12,0,1 thus gives Arial|0; size and
            // style are left out.
            const std::size_t colour = line.find(',', line.find(',', nameEnd) + 1);
            const std::size_t style = line.find(',', colour + 1);
            font = line.substr(9, nameEnd - 9) + "|" + line.substr(colour + 1, style - colour - 1);
        } else if (line.rfind("TextOut ", 0) == 0) {
            const std::size_t quote = line.find('"');
            // Takes what is between the first quote and the last character of the line, which is
            // the closing quote; quotes inside the text therefore survive.
            texts.push_back(font + "|" + line.substr(quote + 1, line.size() - quote - 2));
        }
    }
    return texts;
}

// The bar in front of the text makes this a match of the whole text: H7 is not found in a drawn
// CH7. The size test keeps the unsigned subtraction from wrapping when an entry is shorter than
// the text.
bool Drawn(const std::vector<std::string> &texts, const std::string &text)
{
    return std::any_of(texts.begin(), texts.end(), [&](const std::string &t) {
        return t.size() > text.size() && t.compare(t.size() - text.size() - 1, std::string::npos, "|" + text) == 0;
    });
}

// The pictures are for looking at; whether they could be written decides no test.
void Save(const QImage &image, const char *name)
{
    image.save(QString::fromLatin1(MV_BINARY_DIR "/tests/styles/") + name);
}

} // namespace

TEST(BandFormTest, StoredIndicesBeyondTheListsSelectTheFirstRowsAndAreWrittenBack)
{
    // 99 lies beyond the folder list, so the form has to fall back to row 0 and correct the stored
    // value too.
    TBandRig rig(99);
    EXPECT_EQ(rig.Form->StyleDirCombo->currentIndex(), 0);
    EXPECT_EQ(rig.Setting(Setting::BandStyleFolder), 0);
    EXPECT_EQ(rig.Form->StyleList->count(), StyleLinkList()[0]->Count());
    ASSERT_NE(rig.Form->CurrentStyle(), nullptr);
    EXPECT_EQ(rig.Form->CurrentStyle()->FileName, (*StyleLinkList()[0])[0]->Path);
    // A click on another style loads it and keeps its row.
    rig.Form->SelectStyle(3);
    // List rows and folder entries share their index, so row 3 must load the file of entry 3.
    EXPECT_EQ(rig.Setting(Setting::BandStyleIndex), 3);
    EXPECT_EQ(rig.Form->CurrentStyle()->FileName, (*StyleLinkList()[0])[3]->Path);
    // The style maker has no other opener: its button shows.
    EXPECT_TRUE(rig.Form->StylemakerBttn->isVisible());
    // The accelerator marks of "Styles.ini" stay out of the list.
    rig.Form->SelectFolder(1);
    QStringList names;
    for (int i = 0; i < rig.Form->StyleList->count(); ++i)
        names << rig.Form->StyleList->item(i)->text();
    EXPECT_TRUE(names.contains(QStringLiteral("Hip Hop 1")) && names.contains(QStringLiteral("Easy-Funk")))
        << names.join(QLatin1Char(',')).toStdString();
    // Joined without a separator, so one search covers all the names.
    EXPECT_FALSE(names.join(QString()).contains(QLatin1Char('&')));
}

TEST(BandFormTest, TranspositionButtonsStepTheIndexAndTheShownChords)
{
    TBandRig rig;
    QTest::mouseClick(rig.Form->DownTransposeBttn, Qt::LeftButton);
    // One step down from no transposition wraps round: index 12 stands for 11 semitones up, the
    // same note names as one semitone down. The index is one higher than the number in the label
    // and on the staff.
    EXPECT_EQ(rig.Form->TransposeIndex(), 12);
    EXPECT_EQ(rig.Setting(Setting::BandTransposition), 12);
    EXPECT_TRUE(rig.Form->TransposeLabel->text().endsWith(" 11"));
    EXPECT_EQ(rig.StaffTransposition(), 11);
    QTest::mouseClick(rig.Form->UpTransposeBttn, Qt::LeftButton);
    EXPECT_EQ(rig.StaffTransposition(), 0);
    // The sheet itself stays as it is.
    EXPECT_FALSE(rig.Song().ChordSheetModified);
}

TEST(BandFormTest, FormButtonsStoreTheFormAndOnlyABAOffersTheLoop)
{
    TBandRig rig;
    QTest::mouseClick(rig.Form->DoABAButton, Qt::LeftButton);
    EXPECT_EQ(rig.Setting(Setting::BandArrangementForm), 3);
    EXPECT_TRUE(rig.Form->DoLoopButton->isEnabled());
    // Choosing ABA makes the loop available but does not switch it on.
    EXPECT_FALSE(rig.Form->DoLoopButton->isChecked());
    rig.Form->DoLoopButton->setChecked(true);
    rig.Form->LoopSpin2->setValue(4);
    EXPECT_EQ(rig.Setting(Setting::BandLoopRepeat), 4);
    EXPECT_EQ(rig.Form->LoopCountIfABA(), 4);
    QTest::mouseClick(rig.Form->DoAButton, Qt::LeftButton);
    EXPECT_FALSE(rig.Form->DoLoopButton->isEnabled());
    EXPECT_FALSE(rig.Form->DoLoopButton->isChecked());
    // The spin box was set to 4 above, yet the count is 0: it depends on the form and the loop
    // button, not just on the number.
    EXPECT_EQ(rig.Form->LoopCountIfABA(), 0);
}

// Three cases, each with a fresh rig, since a question asked or a style changed in one would show
// up in the next.
TEST(BandFormTest, GenerationIsRefusedWithoutStyleAndWithMixedMetersAndAsksForAnotherMeter)
{
    {
        TBandRig rig;
        // The rig starts with a style chosen, so it has to be taken away for this refusal.
        ProgramGlobals().CurrentBandStyle.Reset();
        rig.Form->Generate();
        EXPECT_EQ(rig.Asked, (std::vector<TAsked>{{12151, 5414, 0}}));
        EXPECT_TRUE(rig.Host.Steps.empty());
    }
    {
        TBandRig rig;
        // The style gets the song's own 4/4, which leaves the 3/4 at bar 5 as the one thing to
        // object to.
        rig.Form->CurrentStyle()->Numerator = 4;
        rig.Form->CurrentStyle()->Denominator = 4;
        rig.Builder.Meter(5, 3, 4);
        rig.Form->Generate();
        EXPECT_EQ(rig.Asked, (std::vector<TAsked>{{12150, 5457, 0}}));
        EXPECT_TRUE(rig.Host.Steps.empty());
    }
    {
        TBandRig rig;
        rig.Form->CurrentStyle()->Numerator = 3;
        rig.Form->CurrentStyle()->Denominator = 4;
        // Stands for closing the box without choosing a button.
        rig.Answer = mrMsgCancelKey;
        rig.Form->Generate();
        EXPECT_EQ(rig.Asked, (std::vector<TAsked>{{12152, 5413, 3}}));
        EXPECT_TRUE(rig.Host.Steps.empty()) << "closing the question is Cancel";
        // The same call again, this time accepted: the song takes over the style's 3/4.
        rig.Answer = mrMsgOk;
        rig.Form->Generate();
        EXPECT_EQ(rig.Song().TaktArtList->First()->Meter(), MakeMeter(3, 4));
        ASSERT_EQ(rig.Host.Steps.size(), 1u) << "the meter change joins the generation";
    }
}

// A 2/4 style on a 4/4 sheet: the song's meter changes, but the sheet's bars and slots must not be
// dealt out anew, or the G on beat 3 would slip into another bar.
TEST(BandFormTest, TakingTheStylesMeterKeepsEachBarsChords)
{
    TBandRig rig;
    std::vector<std::string> told;
    rig.Form->SetTell([&](int, const std::string &text) { told.push_back(text); });
    rig.Editor().OpenChordEdit(0);
    for (const char *chord : {"C", "G", "F"})
        rig.Type(chord); // beats 1 and 3 of bar 1, beat 1 of bar 2
    // Fine marks where the arrangement ends; without one the generator reports an error.
    rig.Sheet().GetBar(4)->EndMarks = EndMarkFine;
    const int bars = rig.Sheet().Bars.Count();
    rig.Form->CurrentStyle()->Numerator = 2;
    rig.Form->CurrentStyle()->Denominator = 4;
    rig.Form->CurrentStyle()->MeterCode = 2;
    // The rig's answer is still OK, so the question about the meter is accepted.
    rig.Form->Generate();
    EXPECT_EQ(rig.Asked, (std::vector<TAsked>{{12152, 5413, 3}}));
    EXPECT_TRUE(told.empty()) << "nothing lost";
    // The sheet stays as typed, bar by bar: the band reads bar 1's two
    // chords onto the two beats of its new bar.
    EXPECT_EQ(rig.Sheet().Bars.Count(), bars);
    EXPECT_EQ(rig.Sheet().GetBar(1)->Slots[0].ChordName, "C");
    // Slots count beats from 0, so slot 2 is beat 3, a beat that the new 2/4 bar does not have.
    EXPECT_EQ(rig.Sheet().GetBar(1)->Slots[2].ChordName, "G");
    EXPECT_EQ(rig.Sheet().GetBar(2)->Slots[0].ChordName, "F");
    EXPECT_EQ(rig.Sheet().GetBar(4)->EndMarks, EndMarkFine);
    ASSERT_EQ(rig.Host.Steps.size(), 4u) << "three chords, then meter, sheet and parts in one step";
}

// A style that cannot be read leaves no current style, but the form must still tell this apart
// from having none chosen: each attempt to use it brings the message again, and the count in told
// follows these attempts.
TEST(BandFormTest, ADamagedStyleIsReportedWhenChosenAndGeneratesNothing)
{
    TBandRig rig;
    std::vector<std::string> told;
    rig.Form->SetTell([&](int caption, const std::string &text) {
        EXPECT_EQ(caption, 12150);
        told.push_back(text);
    });
    // A shipped style cut to 300 bytes, listed last in the first folder.
    TStyleDir &folder = *StyleLinkList()[0];
    TBytes bytes = ReadWholeFile(folder[0]->Path);
    ASSERT_GT(bytes.size(), 300u);
    bytes.resize(300);
    // The cut copy goes to the temporary folder; the shipped file is just read.
    const std::string cut = rig.Dir.filePath("cut.sty").toStdString();
    WriteFileAtomically(cut, bytes);
    folder.AddNew<TStyleFile>("Cut", cut);
    // The folder is chosen again so that the list shows the entry added behind its back.
    rig.Form->SelectFolder(0);
    rig.Form->SelectStyle(folder.Count() - 1);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find(cut), std::string::npos) << told[0];
    EXPECT_EQ(rig.Form->CurrentStyle(), nullptr);
    // With Fine set, a missing end cannot be the reason why nothing is generated.
    rig.Sheet().GetBar(4)->EndMarks = EndMarkFine;
    rig.Form->Generate();
    EXPECT_EQ(told.size(), 2u) << "generating says so again";
    EXPECT_TRUE(rig.Host.Steps.empty()) << "and makes nothing";
    // Tracks 2 to 6 lie behind the melody track and are where a style's instruments put their
    // parts.
    for (int nr = 2; nr <= 6; ++nr)
        EXPECT_TRUE(rig.Song().Track(nr)->PartList->Empty()) << nr;
    rig.Form->OpenStyleMakerOnStyle();
    EXPECT_EQ(told.size(), 3u) << "the style maker does not open on it";
    // A good style chosen again plays.
    rig.Form->SelectStyle(0);
    EXPECT_NE(rig.Form->CurrentStyle(), nullptr);
    EXPECT_EQ(told.size(), 3u);
    // Takes the extra entry out of the program-wide folder list again, after another style has
    // been chosen.
    folder.DeleteAndFree(folder.Count() - 1);
}

TEST(BandFormTest, GeneratingMakesPartsOnTheStyleTracksInOneStep)
{
    TBandRig rig;
    rig.Form->SelectStyle(3);
    const TStyleObject &style = *rig.Form->CurrentStyle();
    // The meter is set to the song's 4/4 so that no question about it comes up, as the empty Asked
    // below confirms.
    rig.Form->CurrentStyle()->Numerator = 4;
    rig.Form->CurrentStyle()->Denominator = 4;
    rig.Editor().OpenChordEdit(0);
    rig.Type("C");
    rig.Type("G");
    ASSERT_EQ(rig.Host.Steps.size(), 2u);
    rig.Sheet().GetBar(4)->EndMarks = EndMarkFine;
    rig.Form->Generate();
    EXPECT_TRUE(rig.Asked.empty());
    // Two chords typed and one generation, however many tracks received parts.
    ASSERT_EQ(rig.Host.Steps.size(), 3u);
    // Without Fine the generator reports its error through the window.
    rig.Sheet().GetBar(4)->EndMarks = 0;
    rig.Form->Generate();
    EXPECT_EQ(rig.Asked, (std::vector<TAsked>{{12150, 12431, 0}}));
    int parts = 0;
    // Instrument i plays on track i + 2, as track 1 is the melody. The count is taken after the
    // failed second run, so it also shows that the failure did not clear the parts.
    for (int i = 0; i < style.Instruments.Count(); ++i)
        parts += rig.Song().Track(i + 2)->PartList ? rig.Song().Track(i + 2)->PartList->Count() : 0;
    EXPECT_GT(parts, 0);
}

// Undoing a generation with another style gives back that generation's
// parts and highlights its style in the list again; redo the other way.
TEST(BandFormTest, UndoingAGenerationChoosesItsStyleAgain)
{
    TBandRig rig;
    rig.Editor().OpenChordEdit(0);
    rig.Type("C");
    rig.Type("G");
    rig.Sheet().GetBar(4)->EndMarks = EndMarkFine;
    std::vector<std::string> files;
    // Two generations on the same chords with different styles, so undoing the second has an
    // earlier style to return to.
    for (int row : {2, 3}) {
        rig.Form->SelectStyle(row);
        rig.Form->CurrentStyle()->Numerator = 4;
        rig.Form->CurrentStyle()->Denominator = 4;
        files.push_back(rig.Form->CurrentStyle()->FileName);
        rig.Form->Generate();
    }
    // Two chords and two generations.
    ASSERT_EQ(rig.Host.Steps.size(), 4u);
    ASSERT_NE(files[0], files[1]);
    TUndoAppliers appliers;
    RegisterBandUndoApplier(appliers);
    // The host has collected the steps, so the song's own undo list is empty; it gets the second
    // generation alone, which is enough for one undo and one redo.
    rig.Song().Undo->Push(std::move(rig.Host.Steps.back()));
    struct TCase {
        bool undo;
        int row;
        // The order counts, as redo needs the undo before it. Undo goes back to row 2 and
        // files[0], redo forward to row 3 and files[1].
        std::size_t file;
    } const cases[] = {{true, 2, 0}, {false, 3, 1}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.undo ? "undo" : "redo");
        ASSERT_TRUE(RunUndoRedo(rig.Song(), *rig.Song().Undo, c.undo, appliers, false).Ran);
        rig.Form->RefreshEditor(); // as the song window does after a band step
        EXPECT_EQ(rig.Form->StyleList->currentRow(), c.row);
        EXPECT_EQ(rig.Setting(Setting::BandStyleIndex), c.row);
        ASSERT_NE(rig.Form->CurrentStyle(), nullptr);
        EXPECT_EQ(rig.Form->CurrentStyle()->FileName, files[c.file]);
    }
}

TEST(BandFormTest, EnterStoresTheChordAndMovesOnEscapeAndFocusLossStoreNothing)
{
    TBandRig rig;
    rig.Editor().OpenChordEdit(0);
    ASSERT_TRUE(rig.Editor().IsChordEditing());
    rig.Type("am");
    // The name is tidied on storing: a small a typed becomes a capital.
    EXPECT_EQ(rig.Sheet().GetBar(1)->Slots[0].ChordName, "Am");
    EXPECT_EQ(rig.Editor().EditTick(), 2 * 96) << "4/4: on to beat 3";
    rig.Type("F");
    EXPECT_EQ(rig.Editor().EditTick(), 4 * 96) << "then the next bar";
    EXPECT_EQ(rig.Host.Steps.size(), 2u);
    // The edit stands on bar 2 by now, so bar 2 is where a wrongly stored G would appear.
    rig.Type("G", Qt::Key_Escape);
    EXPECT_FALSE(rig.Editor().IsChordEditing());
    EXPECT_EQ(rig.Sheet().GetBar(2)->Slots[0].ChordName, "");
    // Tick 384 is beat 1 of bar 2 again; this time the text is typed without Return and the focus
    // is taken away.
    rig.Editor().OpenChordEdit(4 * 96);
    QTest::keyClicks(rig.Editor().ChordEdit(), "D");
    rig.Form->PageLabel->setFocus();
    rig.Editor().ChordEdit()->clearFocus();
    QApplication::processEvents();
    EXPECT_FALSE(rig.Editor().IsChordEditing());
    EXPECT_EQ(rig.Sheet().GetBar(2)->Slots[0].ChordName, "");
    // Emptying a chord removes it.
    rig.Editor().OpenChordEdit(0);
    EXPECT_EQ(rig.Editor().ChordEdit()->text(), "Am");
    rig.Type("");
    QTest::keyClick(rig.Editor().ChordEdit(), Qt::Key_Backspace);
    EXPECT_EQ(rig.Host.Steps.size(), 2u);
}

// The one B/H setting names B natural as the sheet draws it and as a typed
// name is read, both ways, also when it changes while the window is open.
TEST(BandFormTest, TheSheetNamesBNaturalAsTheChordNameSettingSays)
{
    TBandRig rig;
    ProgramSettings->SetBoolean(Setting::ChordGermanNames.Id, false);
    rig.Editor().OpenChordEdit(0);
    rig.Type("G/B");
    rig.Type("B7");
    EXPECT_EQ(rig.Sheet().GetBar(1)->Slots[0].ChordName, "G/B");
    EXPECT_EQ(rig.Sheet().GetBar(1)->Slots[2].ChordName, "B7");
    std::vector<std::string> texts = DrawnSheetTexts(rig.Editor());
    EXPECT_TRUE(Drawn(texts, "G/B") && Drawn(texts, "B7")) << ::testing::PrintToString(texts);
    EXPECT_FALSE(Drawn(texts, "G/H") || Drawn(texts, "H7"));

    ProgramSettings->SetBoolean(Setting::ChordGermanNames.Id, true);
    // The sheet's score was built under the old setting; rebuilding it makes the names follow the
    // new one, without reopening the window.
    rig.Editor().RebuildFromSheet();
    texts = DrawnSheetTexts(rig.Editor());
    EXPECT_TRUE(Drawn(texts, "G/H") && Drawn(texts, "H7")) << ::testing::PrintToString(texts);
    // G/B and B7 took beats 1 and 3 of bar 1, so the edit now stands on the first slot of bar 2.
    rig.Type("B");
    EXPECT_EQ(rig.Sheet().GetBar(2)->Slots[0].ChordName, "H") << "B natural typed as the setting names it";
}

// A name the band cannot read is told once as it is stored, by name and
// why, and stands in the sheet in the chord font, marked; one it reads is
// not told.
TEST(BandFormTest, AnUnreadableChordNameIsToldAndMarkedInTheSheet)
{
    TBandRig rig;
    std::vector<std::string> told;
    rig.Form->SetTell([&](int, const std::string &text) { told.push_back(text); });
    rig.Editor().OpenChordEdit(0);
    rig.Type("Cmaj13#11");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find('#'), std::string::npos) << "what, then why: " << told[0];
    rig.Type("F");
    rig.Type("C/X");
    // F added no message, C/X the second one.
    EXPECT_EQ(told.size(), 2u);
    EXPECT_EQ(rig.Sheet().GetBar(1)->Slots[0].ChordName, "Cmaj13#11") << "kept as typed";
    // The program's chord font, as the program sets it at start.
    const std::string startFont = std::exchange(ChordFontSetting.Name, "DA5d Odizav");
    const std::vector<std::string> texts = DrawnSheetTexts(rig.Editor());
    const std::string chordFont = std::exchange(ChordFontSetting.Name, startFont);
    std::string unread, read;
    for (const std::string &t : texts) {
        // The leading bar demands the whole name with its mark, so a shortened drawing would leave
        // unread empty.
        if (t.ends_with("|Cmaj13#11?"))
            unread = t;
        if (t.ends_with("|F"))
            read = t;
    }
    ASSERT_FALSE(unread.empty()) << "whole, not cut: " << ::testing::PrintToString(texts);
    ASSERT_FALSE(read.empty());
    // The chord font draws "?" as a note: an unread name is drawn as typed.
    EXPECT_NE(unread.substr(0, unread.find('|')), chordFont);
    EXPECT_EQ(read.substr(0, read.find('|')), chordFont);
    EXPECT_NE(unread.substr(0, unread.rfind('|')), read.substr(0, read.rfind('|'))) << "in a colour of its own";
    EXPECT_TRUE(Drawn(texts, "C/X?"));
}

// A message takes the focus from the chord edit, as a real box does: the
// typing goes on at the slot after the chord it was about, and a question
// answered No leaves the edit open on its own slot.
TEST(BandFormTest, TypingGoesOnWhereItWasAfterAMessageTookTheFocus)
{
    TBandRig rig;
    // Does to the edit what a real message box would do. Processing the events lets the loss of
    // focus take effect before the hook returns to the code that asked.
    const auto takeFocus = [&] {
        rig.Editor().ChordEdit()->clearFocus();
        QApplication::processEvents();
        EXPECT_FALSE(rig.Editor().IsChordEditing()) << "leaving the edit closed it";
    };
    int told = 0;
    rig.Form->SetTell([&](int, const std::string &) { ++told, takeFocus(); });
    rig.Editor().OpenChordEdit(0);
    // The empty names step over a slot without storing: C goes to bar 1, F to bar 2 and Am(maj7)
    // to bar 3, each on beat 1, with beat 3 skipped between them. After the message the edit
    // should be on bar 3, beat 3, which is tick 960.
    for (const char *name : {"C", "", "F", "", "Am(maj7)"})
        rig.Type(name);
    ASSERT_EQ(told, 1) << "the unreadable name is told";
    EXPECT_TRUE(rig.Editor().IsChordEditing());
    EXPECT_EQ(rig.Editor().EditTick(), (2 * 4 + 2) * 96) << "bar 3, beat 3";
    rig.Type("G7");
    EXPECT_EQ(rig.Sheet().GetBar(1)->Slots[0].ChordName, "C") << "bar 1 untouched";
    EXPECT_EQ(rig.Sheet().GetBar(3)->Slots[2].ChordName, "G7");
    EXPECT_EQ(rig.Editor().EditTick(), 3 * 4 * 96);

    // The last bar's question, answered No.
    const int32_t last = (NewSheetBarCount - 1) * 4 * 96;
    rig.Form->SetAsk([&](int, int, int) {
        takeFocus();
        return int(mrMsgNo);
    });
    rig.Editor().ShowPage(rig.Editor().PageCount());
    rig.Editor().OpenChordEdit(last);
    rig.Type("D");
    EXPECT_TRUE(rig.Editor().IsChordEditing());
    EXPECT_EQ(rig.Editor().EditTick(), last);
    // As the edit stayed on its slot, this replaces the D just stored there instead of going
    // elsewhere.
    rig.Type("Dm");
    EXPECT_EQ(rig.Sheet().GetBar(NewSheetBarCount)->Slots[0].ChordName, "Dm");
    EXPECT_EQ(rig.Sheet().GetBar(1)->Slots[0].ChordName, "C");
}

TEST(BandFormTest, AChordEditTakesNoMoreThanASlotHolds)
{
    TBandRig rig;
    rig.Editor().OpenChordEdit(0);
    QLineEdit *edit = rig.Editor().ChordEdit();
    edit->selectAll();
    // 202 characters, typed one key at a time, so the limit must hold while typing.
    QTest::keyClicks(edit, QString(200, QLatin1Char('x')).prepend(QStringLiteral("C7")));
    EXPECT_EQ(edit->text().size(), ChordNameMaxLength) << "the rest is not taken";
    edit->clear();
    // insert puts the text in as one piece, the way pasting does, and so tests the limit on
    // another path.
    edit->insert(QStringLiteral("Dm7") + QString(100, QLatin1Char('9')));
    EXPECT_EQ(edit->text().size(), ChordNameMaxLength) << "nor pasted";
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_LE(rig.Sheet().GetBar(1)->Slots[0].ChordName.size(), std::size_t(ChordNameMaxLength));
    EXPECT_FALSE(rig.Sheet().GetBar(1)->Slots[0].ChordName.empty());
}

// The chord is stored whatever the answer; the answer decides whether four bars are added and
// whether the edit moves on into them. Closing the question counts as No.
TEST(BandFormTest, AChordInTheLastBarAsksToAppendFourBars)
{
    struct TCase {
        int Answer;
        int Bars;
        bool Moved;
    } const cases[] = {{mrMsgOk, NewSheetBarCount + 4, true},
                       {mrMsgNo, NewSheetBarCount, false},
                       {mrMsgCancelKey, NewSheetBarCount, false}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Answer);
        TBandRig rig;
        const int32_t last = (NewSheetBarCount - 1) * 4 * 96;
        // The last bar is on the last page, which has to be showing before the edit can be opened
        // on it.
        rig.Editor().ShowPage(rig.Editor().PageCount());
        rig.Editor().OpenChordEdit(last);
        ASSERT_TRUE(rig.Editor().IsChordEditing());
        rig.Answer = c.Answer;
        rig.Type("C");
        EXPECT_EQ(rig.Asked, (std::vector<TAsked>{{12152, 5415, 3}}));
        EXPECT_EQ(rig.Sheet().Bars.Count(), c.Bars);
        EXPECT_EQ(rig.Sheet().GetBar(NewSheetBarCount)->Slots[0].ChordName, "C");
        EXPECT_EQ(rig.Editor().EditTick() != last, c.Moved);
    }
}

TEST(BandFormTest, ShiftClicksExtendAndTruncateTheBarSelection)
{
    TBandRig rig;
    QPoint p;
    // Bars count from 0 here. The pixel is looked up anew for each click, because the place of a
    // bar is known to the editor alone.
    auto click = [&](int bar, bool shift) {
        ASSERT_TRUE(rig.Editor().BarPixel(bar, p)) << bar;
        QTest::mouseClick(&rig.Editor(), Qt::LeftButton, shift ? Qt::ShiftModifier : Qt::NoModifier, p);
    };
    int32_t first = 0, last = 0;
    click(3, false);
    ASSERT_TRUE(rig.Editor().SelectionRange(first, last));
    EXPECT_EQ(std::pair(first, last), std::pair(3, 3));
    click(1, true);
    rig.Editor().SelectionRange(first, last);
    EXPECT_EQ(std::pair(first, last), std::pair(1, 3)) << "backwards";
    click(5, true);
    rig.Editor().SelectionRange(first, last);
    EXPECT_EQ(std::pair(first, last), std::pair(1, 5));
    // A shift click inside 1 to 5 keeps the start and makes the clicked bar the new end.
    click(2, true);
    rig.Editor().SelectionRange(first, last);
    EXPECT_EQ(std::pair(first, last), std::pair(1, 2)) << "inside: cut after it";
    int f = 0, l = 0;
    ASSERT_TRUE(rig.Form->GetBarSelection(f, l));
    // The form's own query must agree with the editor's selection, as the bar commands work
    // through the form.
    EXPECT_EQ(std::pair(f, l), std::pair(1, 2));
    // Without shift the old range is dropped and a new one starts at the clicked bar.
    click(4, false);
    rig.Editor().SelectionRange(first, last);
    EXPECT_EQ(std::pair(first, last), std::pair(4, 4));
}

TEST(BandFormTest, BarCommandsAskTheirDialogAndAreOneStepEach)
{
    TBandRig rig;
    // Bars 1 to 4 get the chords B, C, D and E, so each bar can be recognised after it has moved.
    for (int b = 1; b <= 4; ++b)
        rig.Sheet().GetBar(b)->Slots[0].ChordName = std::string(1, char('A' + b));
    rig.Form->RefreshEditor();
    rig.Editor().SelectBars(1, 1);
    std::vector<std::tuple<int, int32_t, int32_t>> asked;
    rig.Form->SetAskBars([&](int command, int32_t bar, int32_t count) {
        asked.emplace_back(command, bar, count);
        // Returning the offered count accepts it; a negative number, as used further down, calls
        // the command off.
        return count;
    });
    ASSERT_TRUE(rig.Form->RunBandBarCommand(BandBarsCutCode));
    // Cutting bar 2, the C, moves D up into its place: B, D, E remain.
    EXPECT_EQ(rig.Sheet().GetBar(2)->Slots[0].ChordName, "D");
    EXPECT_EQ(ProgramBandClipboard()->BarCount, 1) << "cut keeps the bar";
    // Index 3 is bar 4, behind the E; inserting there gives B, D, E, C.
    rig.Editor().SelectBars(3, 3);
    ASSERT_TRUE(rig.Form->RunBandBarCommand(30));
    EXPECT_EQ(rig.Sheet().GetBar(4)->Slots[0].ChordName, "C");
    // The dialog is asked with bars counted from 1, while SelectBars counts from 0: index 1 became
    // bar 2 and index 3 bar 4.
    EXPECT_EQ(asked, (std::vector<std::tuple<int, int32_t, int32_t>>{{28, 2, 1}, {30, 4, 1}}));
    EXPECT_EQ(rig.Host.Steps.size(), 2u);
    // A clipboard of another resolution is refused.
    ProgramBandClipboard()->SourceResolution = 480;
    EXPECT_FALSE(rig.Form->RunBandBarCommand(30));
    EXPECT_EQ(rig.Asked.back(), (TAsked{12166, 12247, 0}));
    rig.Form->SetAskBars([](int, int32_t, int32_t) { return -1; });
    EXPECT_FALSE(rig.Form->RunBandBarCommand(27));
    // Neither the refused nor the called-off command left an undo step.
    EXPECT_EQ(rig.Host.Steps.size(), 2u);
}

TEST(BandFormTest, ThePaletteSetsMarksOfTheSelectedBar)
{
    TBandRig rig;
    rig.Form->OpenToolPalette(QPoint(50, 50));
    TBandToolDlg *tool = rig.Form->ToolPalette();
    ASSERT_NE(tool, nullptr);
    // Index 1 is bar 2. The palette follows the selection: which buttons can be used and which are
    // down is worked out for the selected bar.
    rig.Editor().SelectBars(1, 1);
    EXPECT_FALSE(tool->Button(TBandToolDlg::IntroButton)->isEnabled()) << "Intro only on bar 1";
    QTest::mouseClick(tool->Button(8), Qt::LeftButton);
    EXPECT_EQ(rig.Sheet().GetBar(2)->EndMarks & EndMarkFine, EndMarkFine);
    EXPECT_TRUE(tool->IsDown(8));
    rig.Editor().SelectBars(0, 0);
    EXPECT_TRUE(tool->Button(TBandToolDlg::IntroButton)->isEnabled());
    // Bar 1 starts with the part mark set. Intro then replaces it, so the two are never down
    // together on this bar.
    EXPECT_TRUE(tool->IsDown(TBandToolDlg::PartStartButton));
    QTest::mouseClick(tool->Button(TBandToolDlg::IntroButton), Qt::LeftButton);
    EXPECT_TRUE(tool->IsDown(TBandToolDlg::IntroButton));
    EXPECT_FALSE(tool->IsDown(TBandToolDlg::PartStartButton));
    // Copies the palette's state into the song's view state, from where it can be kept with the
    // song.
    rig.Form->StoreToolPlacement();
    EXPECT_TRUE(rig.Song().ViewState.BandToolShown);
    QImage picture(tool->size(), QImage::Format_RGB32);
    tool->render(&picture);
    Save(picture, "band_palette.png");
}

TEST(BandFormTest, ThePaletteOpensWholeOnTheScreen)
{
    TBandRig rig;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // In the middle, five pixels from the bottom right corner, where the palette cannot fit and
    // must be moved inwards, and exactly in the top left corner.
    for (const QPoint at : {area.center(), area.bottomRight() - QPoint(5, 5), area.topLeft()}) {
        rig.Form->OpenToolPalette(at);
        TBandToolDlg *palette = rig.Form->ToolPalette();
        ASSERT_NE(palette, nullptr);
        EXPECT_TRUE(area.contains(palette->frameGeometry())) << at.x() << "," << at.y();
        // The exact place is demanded just where the palette would fit whole. The frame's size is
        // used, as pos() also means the frame's corner.
        if (area.contains(QRect(at, palette->frameGeometry().size()))) {
            EXPECT_EQ(palette->pos(), at) << "at the mouse where it fits";
        }
    }
}

TEST(BandFormTest, TheInstrumentDialogEditsACopyInBothModes)
{
    TBandRig rig;
    TStyleObject &style = *rig.Form->CurrentStyle();
    const std::string name = style.Instruments[0]->Name;
    // The maker mode has to come second: it ends by changing the style, and the check of the old
    // name would fail in a round after it.
    for (int mode : {TStyleInstrumentDlg::BandMode, TStyleInstrumentDlg::MakerMode}) {
        SCOPED_TRACE(mode);
        TStyleInstrumentDlg dlg(rig.Form);
        dlg.SetStyle(style, mode);
        EXPECT_EQ(dlg.height(), mode == TStyleInstrumentDlg::MakerMode ? 427 : 325);
        EXPECT_EQ(dlg.SpeichernBtn->isHidden(), mode == TStyleInstrumentDlg::MakerMode);
        EXPECT_EQ(dlg.StylegeneratorOptions->isHidden(), mode == TStyleInstrumentDlg::BandMode);
        QTest::keyClicks(dlg.EditName, "X");
        dlg.GeneratorTypeListBox->setCurrentRow(1);
        QImage picture(dlg.size(), QImage::Format_RGB32);
        dlg.render(&picture);
        Save(picture, mode == 0 ? "band_instruments_0.png" : "band_instruments_1.png");
        // Cancel: the style keeps what it had.
        EXPECT_EQ(style.Instruments[0]->Name, name);
        if (mode == TStyleInstrumentDlg::MakerMode) {
            // TakeOver is what writes the dialog's copy into the style; until then typing and
            // choosing touched the copy alone.
            dlg.TakeOver(style);
            EXPECT_EQ(style.Instruments[0]->Name, name + "X");
            EXPECT_EQ(style.Instruments[0]->GeneratorType, gtBass);
        }
    }
}

TEST(BandFormTest, TheChannelPickerOffersWhatTheDeviceAllowsForTheSound)
{
    auto library = std::make_unique<TInstrLib>("Test", 1);
    auto device = std::make_unique<TOutDevice>("Synth", false, dtFreeMidi, 0);
    // Masks with one bit for each channel: 0x00F3 has bits 0, 1 and 4 to 7, 0x0600 bits 9 and 10.
    // They share no bit, so a result shows which of the two was used.
    device->OutDev_InstrChn = 0x00F3;
    device->OutDev_DrumCh = 0x0600;
    device->AddFamily("Keys", 3, fkInstruments)->Members.Add(std::make_unique<TInstrument>("Piano", 0, 0, 0, 0));
    device->AddFamily("Kit", 4, fkDrumSet);
    // AddDevice is given a named pointer to the base class, so the device is first moved into one.
    std::unique_ptr<TDevice> d = std::move(device);
    library->AddDevice(d);
    // The library is program-wide: the call hands back the old one, which the last line installs
    // again for other tests.
    std::unique_ptr<TInstrLib> old = SetDeviceLibrary(std::move(library));
    const struct {
        const char *Device, *Family;
        uint8_t Generator;
        uint16_t Channels;
    } cases[] = {
        {"Synth", "Keys", gtBass, 0x00F3},
        {"Synth", "Keys", gtDrum, 0x00F3}, // the sound decides, not the generator
        {"Synth", "Kit", gtChord, 0x0600},
        {"Elsewhere", "Keys", gtChord, 0xFFFF}, // unknown: every channel
    };
    for (const auto &c : cases) {
        TStyleInstr instrument(PatternFamilyTonal, "x", c.Generator, c.Device, c.Family, "Piano", 1, 0, 100, 0, 0);
        EXPECT_EQ(TStyleInstrumentDlg::AllowedChannels(instrument), c.Channels) << c.Device << " " << c.Family;
    }
    SetDeviceLibrary(std::move(old));
}

TEST(BandFormTest, TheLeadSheetPageIsDrawn)
{
    TBandRig rig;
    rig.Editor().OpenChordEdit(0);
    for (const char *chord : {"C", "Am", "F", "G7", "Dm7", "G"})
        rig.Type(chord);
    // A selection and an edit left open are part of the picture. Six chords, two to a bar, fill
    // bars 1 to 3, so the edit at tick 1536 opens on bar 5, clear of them.
    rig.Editor().SelectBars(2, 3);
    rig.Editor().OpenChordEdit(4 * 4 * 96);
    QTest::keyClicks(rig.Editor().ChordEdit(), "Em");
    // The last three characters are the page, a slash and the page count, which works as long as
    // the count has one digit.
    EXPECT_EQ(rig.Form->PageLabel->text().right(3), QStringLiteral("1/") + QString::number(rig.Editor().PageCount()));
    Save(rig.Editor().RenderImage(), "band_editor.png");
    Save(rig.Form->grab().toImage(), "band_form.png");
    const QImage image = rig.Editor().RenderImage();
    // Counts pixels darker than grey 60, which paper, desk and selection are not expected to
    // reach, so an empty page would fail.
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 60 ? 1 : 0;
    EXPECT_GT(dark, 200) << "staff lines and chords";
}

TEST(BandFormTest, TheLeadSheetLiesOnThePaperTextureOfTheOptions)
{
    const QColor texture(200, 180, 120);
    for (bool textured : {false, true}) {
        SCOPED_TRACE(textured);
        TBandRig rig(0, textured ? texture : QColor());
        const QImage image = rig.Editor().RenderImage();
        // Just inside the page's top edge, above the title: paper only.
        const int pageTop = int(std::lround(15 * rig.Editor().ViewScale())) + 2;
        const QColor paper = image.pixelColor(image.width() / 2, pageTop);
        EXPECT_EQ(paper, textured ? texture : QColor(Qt::white));
        // The desk around the page stays grey either way.
        EXPECT_EQ(image.pixelColor(1, image.height() / 2), QColor(128, 128, 128));
    }
}

} // namespace band_form_test
