// The hints of the score window's palettes and of its left tool window, in
// German and in English, as a new user reads them on the layouts fixture:
// each button is clicked, and its hint has to name what the click placed
// (the tool the page view took) or opened (the window, the dialog, the
// message), read from the program and not from the hint tables.
#include "GuiDriver.h"
#include "ScoreSheetGuiTest.h"

#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "controls/C2_ToolBttns.h"
#include "scoreeditor/ui/ScorePaletteTables.h"
#include "scoreeditor/ui/TScoreEditorForm.h"
#include "scoreeditor/ui/TScoreLeftToolDlg.h"
#include "scoreeditor/ui/TScoreOptionsDlg.h"
#include "scoreeditor/ui/TScorePageView.h"
#include "scoreeditor/ui/TScoreTextToolDlg.h"
#include "scorelayout/ui/TGitiDlg.h"
#include "song/TTapeSong.h"

#include <QFileDialog>
#include <QApplication>
#include <QListWidget>
#include <QSet>
#include <QTest>

#include <map>
#include <optional>

namespace score_palette_hints_gui_test {

namespace {

// A word of what a click does, in the two languages.
struct TWords {
    // TWords only borrows its two texts. The tables point it at string literals, while the verse
    // check in WalkVoicesAndTexts points it at local byte arrays that have to outlive the call.
    const char *German;
    const char *English;
};

// Checks hints in one language, fixed at construction, so the walking code passes both words at
// every check and doesn't branch on the language itself. The checks use EXPECT, so a wrong hint is
// reported and the walk goes on to the next button.
class THintWalk {
public:
    explicit THintWalk(bool english) : FEnglish(english) {}

    // The hint names the words (case aside).
    void ExpectNames(const QString &hint, TWords words, const std::string &where) const
    {
        // Decoded as UTF-8 because some German words hold non-ASCII letters, such as
        // "zweiunddreißigstel" and "auffüllen".
        const QString word = QString::fromUtf8(FEnglish ? words.English : words.German);
        EXPECT_TRUE(hint.contains(word, Qt::CaseInsensitive))
            << where << ": the hint \"" << hint.toStdString() << "\" does not name \"" << word.toStdString() << "\"";
    }
    void ExpectNotNamed(const QString &hint, TWords words, const std::string &where) const
    {
        const QString word = QString::fromUtf8(FEnglish ? words.English : words.German);
        EXPECT_FALSE(hint.contains(word, Qt::CaseInsensitive))
            << where << ": the hint \"" << hint.toStdString() << "\" names \"" << word.toStdString() << "\"";
    }

    // Checks both directions: a hint that leaves out "dotted" for a dotted value fails, and so
    // does one that says "dotted" for a plain value.
    void ExpectNamedIf(bool named, const QString &hint, TWords words, const std::string &where) const
    {
        if (named)
            ExpectNames(hint, words, where);
        else
            ExpectNotNamed(hint, words, where);
    }

private:
    bool FEnglish;
};

std::string Where(const char *grid, int button) { return std::string(grid) + " button " + std::to_string(button); }

// Buttons count from 1 and the list from 0, so button 3 reads hints[2]. A button past the end of
// the list gives an empty string, which then fails ExpectNames instead of reading out of range.
// The button must be at least 1.
QString HintOf(const TC2_MultiToolBttn &grid, int button)
{
    const QStringList hints = grid.HintList();
    return button <= hints.size() ? hints[button - 1] : QString();
}

// The note value the view took, by its length: the plain length and
// whether it is dotted or a triplet.
struct TNoteKind {
    int Plain = 0; // 1 whole ... 32 thirty-second
    bool Dotted = false, Triplet = false;
};

// Tries each plain value from whole to thirty-second and compares the length with its plain,
// dotted and triplet ticks. With 480 ticks to the quarter, 480 is a plain quarter, 720 a dotted
// one (720 * 2 == 480 * 3) and 320 a triplet one (320 * 3 == 480 * 2).
std::optional<TNoteKind> NoteKindOf(int32_t length, int32_t quarter)
{
    for (int plain : {1, 2, 4, 8, 16, 32}) {
        // A whole note is four quarters: with 96 ticks to the quarter it is 384 ticks and a
        // thirty-second is 12. The division is exact for all six values when the quarter is a
        // multiple of 8.
        const int32_t ticks = quarter * 4 / plain;
        if (length == ticks)
            return TNoteKind{plain, false, false};
        // Multiplied out on both sides instead of dividing, so that no rounding can make a wrong
        // length match.
        if (length * 2 == ticks * 3)
            return TNoteKind{plain, true, false};
        if (length * 3 == ticks * 2)
            return TNoteKind{plain, false, true};
    }
    // A length that fits none of the 18 combinations; WalkNotes ends there with a fatal failure
    // that prints the length.
    return std::nullopt;
}

// Keyed by TNoteKind::Plain. WalkNotes looks words up with at(), which throws on a missing key, so
// each value tried in NoteKindOf needs an entry here.
const std::map<int, TWords> NoteLengthWords{{1, {"ganze", "whole"}},
                                            {2, {"halbe", "half"}},
                                            {4, {"viertel", "quarter"}},
                                            {8, {"achtel", "eighth"}},
                                            {16, {"sechzehntel", "sixteenth"}},
                                            {32, {"zweiunddreißigstel", "thirty-second"}}};
constexpr TWords DottedWords{"punktiert", "dotted"}, TripletWords{"triole", "triplet"};

// Symbol codes the arrangement and dynamics palettes place, by what the
// score draws for them.
const std::map<int, TWords> SymbolWords{
    {130, {"Doppelstrich", "Double bar"}},
    {126, {"Wiederholung Anfang", "Start repeat"}},
    {131, {"Schlussstrich", "Final bar"}},
    {127, {"Wiederholung Ende", "End repeat"}},
    {132, {"1. Klammer", "First ending"}},
    {133, {"2. Klammer", "Second ending"}},
    {110, {"Taktwiederholung", "Bar repeat"}},
    {111, {"Folgetakt", "following bar"}},
    {240, {"auffüllen", "Fill"}},
    {113, {"Eintaktige", "One-bar"}},
    {114, {"Zweitaktige", "Two-bar"}},
    {139, {"ppp", "ppp"}},
    {140, {"pp", "pp"}},
    {143, {"mf", "mf"}},
    {146, {"fff", "fff"}},
    {147, {"sf", "sf"}},
    {161, {"Crescendo", "Crescendo"}},
    {162, {"Decrescendo", "Decrescendo"}},
};

// The answer to a dialog a click opens: what it was, then it is cancelled.
struct TOpened {
    // One of "options", "file", "guitar" or "message". It stays empty until a dialog has been
    // answered, and the walks read that as "nothing opened".
    QString Kind;
    // Depends on Kind: the selected page's name for the options, the name filter for a file
    // dialog, the window title for the guitar dialog, the dialog's text for a message.
    QString Text;
};

// The returned answer keeps a reference to opened, so opened has to live until the answer has run
// or has been dropped with ForgetDialogAnswers.
TDialogAnswer Note(TOpened &opened)
{
    // Tells dialogs apart by their class. Whatever is none of the three known classes counts as a
    // message and is closed with OK, so a new kind of dialog needs its own branch before the last
    // one.
    return [&opened](QWidget *dialog) {
        if (auto *options = qobject_cast<TScoreOptionsDlg *>(dialog)) {
            opened = {QStringLiteral("options"),
                      options->PageListBox->currentItem() ? options->PageListBox->currentItem()->text() : QString()};
        } else if (auto *files = qobject_cast<QFileDialog *>(dialog)) {
            opened = {QStringLiteral("file"), files->selectedNameFilter()};
        } else if (qobject_cast<TGitiDlg *>(dialog)) {
            opened = {QStringLiteral("guitar"), dialog->windowTitle()};
        } else {
            // A message has only its OK.
            opened = {QStringLiteral("message"), DialogText(dialog)};
            PressOk()(dialog);
            return;
        }
        PressCancel()(dialog);
    };
}

} // namespace

// Opens the score window and walks its palettes group by group on the same form and view. Each
// step clicks a button, reads from the view or from the opened dialog what the click did, and
// holds the hint against that. Modes set by one walk are still set when the next one starts, so
// each walk first clicks its way into the state it checks.
class TScorePaletteHintsGuiTest : public TScoreSheetGuiTest {
protected:
    // A failed ASSERT in one of the walks called here leaves only that walk; the ones after it
    // still run. The caller has to ask HasFatalFailure to learn of it.
    void Walk(bool english)
    {
        // Adds the language to each failure message below, as both runs pass through the same
        // checks.
        SCOPED_TRACE(english ? "English" : "German");
        TScoreEditorForm *form = nullptr;
        TScorePageView *view = OpenScoreWindow(form);
        ASSERT_NE(view, nullptr);
        const THintWalk walk(english);
        WalkNotes(*form, *view, walk);
        WalkVoicesAndTexts(*form, *view, walk);
        WalkGraphics(*form, *view, walk);
        WalkSymbols(*form, *view, walk);
        WalkLeftTool(*form, *view, walk);
    }

    void WalkNotes(TScoreEditorForm &form, TScorePageView &view, const THintWalk &walk)
    {
        TC2_MultiToolBttn &mode = *form.Grid(pgNoteMode);
        // Step entry tells once how it is used.
        QString told;
        // The answer is set before the click because the message may come up during it. The
        // message may also stay away, so the unused answer is dropped below, before it could
        // answer some later dialog.
        AnswerNextDialog(ReadDialog(&told, PressOk()));
        ClickButton(mode, 2);
        QApplication::processEvents();
        ForgetDialogAnswers();
        EXPECT_EQ(view.ScreenWorkMode(), swm_StepMode);
        // Without a message there is no text to check, and an empty one would fail.
        if (!told.isEmpty())
            walk.ExpectNames(told, {"Schritteingabe", "Step entry"}, "step entry's message");
        walk.ExpectNames(HintOf(mode, 2), {"Schritteingabe", "Step entry"}, Where("note mode", 2));
        // Step entry is left again, so the note values below are clicked in insert mode.
        ClickButton(mode, 1);
        EXPECT_EQ(view.ScreenWorkMode(), swm_InsertMode);
        walk.ExpectNames(HintOf(mode, 1), {"Note", "Note"}, Where("note mode", 1));

        TC2_MultiToolBttn &notes = *form.Grid(pgNotes);
        // The resolution comes from the open song, so the check doesn't depend on a fixed tick
        // count.
        const int32_t quarter = SongWindow()->Song()->ppQTickerRes;
        for (int n = 1; n <= notes.nBttn(); ++n) {
            ClickButton(notes, n);
            const std::optional<TNoteKind> kind = NoteKindOf(view.NoteLength(), quarter);
            ASSERT_TRUE(kind.has_value()) << n << ": length " << view.NoteLength();
            const QString hint = HintOf(notes, n);
            walk.ExpectNames(hint, NoteLengthWords.at(kind->Plain), Where("note value", n));
            walk.ExpectNamedIf(kind->Dotted, hint, DottedWords, Where("note value", n));
            walk.ExpectNamedIf(kind->Triplet, hint, TripletWords, Where("note value", n));
        }
        TC2_MultiToolBttn &heads = *form.Grid(pgNoteHeads);
        // Only the hints are read here; the note heads are not clicked.
        for (int n = 1; n <= heads.nBttn(); ++n)
            walk.ExpectNames(HintOf(heads, n), {"Notenkopf", "note head"}, Where("note head", n));
    }

    void WalkVoicesAndTexts(TScoreEditorForm &form, TScorePageView &view, const THintWalk &walk)
    {
        // Voices 1-5 by the voice the view gives new notes; the last two act
        // on the marked notes only.
        const std::map<int, TWords> voices{{0, {"Stimme 1", "Voice 1"}},
                                           {1, {"Stimme 2", "Voice 2"}},
                                           {9, {"Stimme 3", "Voice 3"}},
                                           {2, {"Stimme 4", "Voice 4"}},
                                           {3, {"Stimme 5", "Voice 5"}}};
        TC2_MultiToolBttn &voiceGrid = *form.Grid(pgVoices);
        for (int n = 1; n <= voiceGrid.nBttn(); ++n) {
            ClickButton(voiceGrid, n);
            // The map is keyed by the view's voice value, which doesn't follow the button order:
            // the third button gives 9 and the fourth 2. The limit n <= 5 keeps a voice left over
            // from an earlier click from being taken for the work of the last buttons. An unknown
            // value on buttons 1 to 5 also ends in the else branch, where the hint has to speak of
            // marked notes.
            const auto voice = voices.find(view.VoiceValue());
            if (n <= 5 && voice != voices.end())
                walk.ExpectNames(HintOf(voiceGrid, n), voice->second, Where("voice", n));
            else
                walk.ExpectNames(HintOf(voiceGrid, n), {"markierte", "marked notes"}, Where("voice", n));
        }
        // The attributes act on marked notes: each button says another thing.
        const QStringList attributes = form.Grid(pgAttributes)->HintList();
        // The set drops duplicates, so the sizes are equal only when no two hints are the same.
        EXPECT_EQ(QSet<QString>(attributes.begin(), attributes.end()).size(), attributes.size())
            << attributes.join(QStringLiteral(" | ")).toStdString();

        TC2_MultiToolBttn &texts = *form.Grid(pgText);
        for (int n = 1; n <= texts.nBttn(); ++n) {
            ClickButton(texts, n);
            const QString hint = HintOf(texts, n);
            // Free text is placed straight on the page, so this button is settled by the view's
            // modes alone and no lyrics tool is waited for.
            if (view.ScreenSubInsertMode() == sum_FreeTextMode && view.ScreenWorkMode() == swm_InsertMode) {
                walk.ExpectNames(hint, {"Freier Text", "Free text"}, Where("text", n));
                continue;
            }
            ASSERT_TRUE(WaitFor([&] { return form.TextTool() && form.TextTool()->isVisible(); }))
                << "text button " << n << " opened no lyrics tool";
            const TSubTextMode mode = view.CurrentTextMode();
            if (mode == stm_ChordsMode) {
                walk.ExpectNames(hint, {"Akkord", "Chord"}, Where("text", n));
            } else if (mode == stm_KaraokeMode) {
                walk.ExpectNames(hint, {"Karaoke", "Karaoke"}, Where("text", n));
            } else {
                // Relies on the verse modes following each other without gaps: stm_Lyric_1_Mode
                // gives verse 1, the next mode verse 2.
                const int verse = int(mode) - int(stm_Lyric_1_Mode) + 1;
                const QByteArray german = "Strophe " + QByteArray::number(verse);
                const QByteArray english = "verse " + QByteArray::number(verse);
                walk.ExpectNames(hint, {german.constData(), english.constData()}, Where("text", n));
            }
        }
        // Closed after the last button, so that the tool window isn't left open during the walks
        // that follow.
        form.CloseTextTool();
    }

    void WalkGraphics(TScoreEditorForm &form, TScorePageView &view, const THintWalk &walk)
    {
        TC2_MultiToolBttn &graphics = *form.Grid(pgGraphics);
        const std::map<int, TWords> placing{{sum_GlobalTextSymbole, {"Textfeld", "Text box"}},
                                            {sum_GlobalInsertSymbole, {"Rahmen", "Box"}}};
        for (int n = 1; n <= graphics.nBttn(); ++n) {
            TOpened opened;
            // Which buttons open a dialog isn't known beforehand, so an answer waits for each
            // click. What it noted, or the view's modes if it noted nothing, decides which words
            // the hint needs.
            AnswerNextDialog(Note(opened));
            ClickButton(graphics, n);
            // Gives a dialog that opens from a queued event the chance to come up before opened is
            // read.
            QApplication::processEvents();
            const QString hint = HintOf(graphics, n);
            const std::string where = Where("graphic", n);
            if (opened.Kind == QStringLiteral("guitar")) {
                walk.ExpectNames(hint, {"Gitarrengriff", "guitar chord"}, where);
            } else if (opened.Kind == QStringLiteral("file")) {
                // A filter that names EMF without BMP stands for the piano chord; one that lists
                // both, or neither, counts as a picture.
                const bool metafile = opened.Text.contains(QStringLiteral("EMF"), Qt::CaseInsensitive) &&
                                      !opened.Text.contains(QStringLiteral("BMP"), Qt::CaseInsensitive);
                walk.ExpectNames(hint, metafile ? TWords{"Klavierakkord", "piano chord"} : TWords{"Bild", "picture"},
                                 where);
            } else if (placing.count(view.ScreenSubInsertMode()) && view.ScreenWorkMode() == swm_InsertMode) {
                // No dialog took the answer, and it refers to opened, which ends with this pass of
                // the loop. Left waiting, it would write to a dead object when the next dialog
                // came.
                ForgetDialogAnswers();
                walk.ExpectNames(hint, placing.at(view.ScreenSubInsertMode()), where);
            } else {
                ForgetDialogAnswers();
                // A button that neither opened a dialog nor set a placing mode has to be the
                // selection button.
                EXPECT_EQ(view.ScreenWorkMode(), swm_SelectMode) << where;
                walk.ExpectNames(hint, {"auswählen", "Select"}, where);
            }
        }
    }

    void WalkSymbols(TScoreEditorForm &form, TScorePageView &view, const THintWalk &walk)
    {
        TC2_MultiToolBttn &palettes = *form.Grid(pgPalettes);
        TC2_MultiToolBttn &symbols = *form.Grid(pgSymbols);
        for (int p = 1; p <= palettes.nBttn(); ++p) {
            // The symbol grid is one object that shows the chosen palette, so the palette has to
            // be clicked before its buttons are counted and read.
            ClickButton(palettes, p);
            EXPECT_FALSE(HintOf(palettes, p).isEmpty()) << p;
            ASSERT_EQ(symbols.nBttn(), SymbolPaletteButtons(p)) << "palette " << p;
            for (int n = 1; n <= symbols.nBttn(); ++n) {
                ClickButton(symbols, n);
                const QString hint = HintOf(symbols, n);
                const std::string where = "palette " + std::to_string(p) + " " + Where("symbol", n);
                EXPECT_FALSE(hint.isEmpty()) << where;
                // For palettes 4, 5 and 9 the view's symbol code is not consulted; their hints
                // only have to be non-empty. The same holds for codes without an entry in
                // SymbolWords. A click that leaves code 132, for example, needs "1. Klammer" or
                // "First ending" in its hint.
                const bool placing = p != 4 && p != 5 && p != 9;
                if (const auto words = SymbolWords.find(view.ScreenGraficSymbol());
                    placing && words != SymbolWords.end())
                    walk.ExpectNames(hint, words->second, where);
            }
        }
    }

    void WalkLeftTool(TScoreEditorForm &form, TScorePageView &view, const THintWalk &walk)
    {
        TScoreLeftToolDlg &left = *form.LeftTool();
        TC2_MultiToolBttn &work = *left.ScoreEditorTool;
        ClickButton(work, 1);
        EXPECT_EQ(view.ScreenWorkMode(), swm_SelectMode);
        walk.ExpectNames(HintOf(work, 1), {"Auswahl", "Select"}, Where("work mode", 1));
        ClickButton(work, 2);
        EXPECT_EQ(view.ScreenMarginMode(), smm_GlobalMargin);
        walk.ExpectNames(HintOf(work, 2), {"Seitenränder", "page margins"}, Where("work mode", 2));
        ClickButton(work, 3);
        EXPECT_EQ(view.ScreenMarginMode(), smm_LineMargin);
        walk.ExpectNames(HintOf(work, 3), {"Zeilenränder", "line margins"}, Where("work mode", 3));
        // Back to selection, so the display buttons are not clicked in a margin mode.
        ClickButton(work, 1);
        walk.ExpectNames(HintOf(*left.ScoreEditorViewTool, 1), {"Seitenansicht", "Page view"}, Where("view", 1));

        TC2_MultiToolBttn &display = *left.Bttn_Eigenschaften;
        for (int n = 1; n <= display.nBttn(); ++n) {
            TOpened opened;
            AnswerNextDialog(Note(opened));
            ClickButton(display, n);
            // Each display button has to open something. The wait covers a dialog that comes up
            // only after the click has returned, and a button without one ends this walk.
            ASSERT_TRUE(WaitFor([&] { return !opened.Kind.isEmpty(); })) << "display button " << n << " opened nothing";
            const QString hint = HintOf(display, n);
            if (opened.Kind == QStringLiteral("options")) {
                // The hint must hold the page's name as the options list spells it; unlike
                // ExpectNames, this comparison minds upper and lower case.
                EXPECT_TRUE(hint.contains(opened.Text)) << Where("display", n) << ": \"" << hint.toStdString()
                                                        << "\" opens the page \"" << opened.Text.toStdString() << "\"";
            } else {
                // Any other kind, such as a file dialog, fails here. The hint and the message both
                // have to say that the function is not available, so that the user learns it
                // before the click as well.
                EXPECT_EQ(opened.Kind, QStringLiteral("message")) << n;
                walk.ExpectNames(hint, {"nicht verfügbar", "not available"}, Where("display", n));
                walk.ExpectNames(opened.Text, {"nicht verfügbar", "not available"}, Where("display message", n));
            }
        }
    }
};

// The German walk runs first, on the settings the test starts with. The language is then changed
// in the settings and the program restarted, and the same walk runs with the English words. Walk
// looks up its form and view anew each time, so no pointer from before the restart is used after
// it.
TEST_F(TScorePaletteHintsGuiTest, EveryButtonsHintNamesWhatItsClickPlacesOrOpensInBothLanguages)
{
    Walk(false);
    // An ASSERT inside Walk returns only from the function it stands in, so the test has to stop
    // itself before it restarts the program.
    if (HasFatalFailure())
        return;
    ProgramSettings->SetString(Setting::LanguageLetter.Id, "e");
    RestartProgram();
    Walk(true);
}

} // namespace score_palette_hints_gui_test
