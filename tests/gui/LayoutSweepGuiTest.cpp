// A new user reading every window and dialog of the program, in German and
// in English: the first start and the offer after a crash; the main window
// in each situation (no song, an imported MIDI song, its score window, the
// band window); every dialog and window a menu item or toolbar button opens
// there; the palettes, panes and dialogs reached from inside the windows
// (track and part palettes, track dialog, global pane, event list, MIDI
// export, lyrics tool); each page of the dialogs that have pages, and the
// dialogs their buttons open in turn.  Each is looked at as it opens
// (LayoutCheck.h: nothing over anything, nothing too small, every caption
// whole, the window within 1366 x 768 and placed wholly on that screen),
// its wording too (no placeholder, no word of the other language), and the
// options dialog once more after the language was switched in it, then
// closed again with Cancel, Escape's answer or its close box, so nothing is
// saved or exported.  The test fails naming the window, the control and its text of every finding.
//
// Left out: "Programmverlassen" and the Close button at the start page end
// the program; the buttons that close a dialog (OK, Cancel, Help, the
// default button) are not pressed; check boxes, radio buttons and toggles
// choose, they open nothing.

#include "LayoutCheck.h"
#include "SweepSteps.h"
#include "TapeViewSteps.h"

#include "FixtureNames.h"
#include "base/LanguageTexts.h"
#include "base/ProgramFolders.h"
#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "controls/C2_CaptionControls.h"
#include "controls/C2_PushButtons.h"
#include "controls/C2_TabControl.h"
#include "controls/TQORMessageDlg.h"
#include "controls/TScreenKeeper.h"
#include "options/Frame_FirstStart.h"
#include "options/TOptionenDialog.h"
#include "options/TOption_General_Frame.h"
#include "scoreeditor/ui/ScorePaletteTables.h"
#include "scoreeditor/ui/TScoreEditorForm.h"
#include "scoreeditor/ui/TScoreOptionsDlg.h"
#include "scoreeditor/ui/TScoreTextToolDlg.h"
#include "sequencer/TGlobalCtrlForm.h"
#include "sequencer/TPartRoll.h"
#include "sequencer/TSeqPartToolDlg.h"
#include "sequencer/TSeqTrackToolDlg.h"
#include "shell/TMV.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHash>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>

#include <cstdio>
#include <functional>

namespace layout_sweep_gui_test {

namespace {

// Findings the program keeps because they are what the windows are meant to
// show: the style player's buttons carry the arranger's own English section
// and command names ("Main A", "Break", "Close", ...), and the style
// manager's tree shows each style as its name and full path, which a tree
// scrolls to rather than cuts.
struct TAcceptedFinding {
    QLatin1StringView Window;
    QLatin1StringView What;
};

constexpr TAcceptedFinding AcceptedFindings[] = {
    {QLatin1StringView("TSTYPlayerDialog"), QLatin1StringView("English in the German interface")},
    {QLatin1StringView("TStyleVerwaltungDlg"), QLatin1StringView("the row needs")},
};

bool KnownFinding(const TLayoutFinding& f)
{
    for (const TAcceptedFinding& accepted : AcceptedFindings)
        if (f.Classes.contains(accepted.Window) && f.What.contains(accepted.What))
            return true;
    return false;
}

constexpr int LookIntervalMs = 25;
constexpr int NeverExposedMs = 1500;
constexpr int CloseRetryMs = 1000;
// Dialogs opened from a dialog are explored one level further.
constexpr int ExploreDepth = 2;
constexpr int ResultNone = 0;
// The language files' text of an example (the design's placeholder caption).
constexpr int PlaceholderText = 13041;
constexpr int MinWordLength = 4;
constexpr const char* GermanFile = MV_SOURCE_DIR "/data/lang/de.tsv";
constexpr const char* EnglishFile = MV_SOURCE_DIR "/data/lang/gb.tsv";

QString ClassOf(const QWidget* w) { return QLatin1String(w->metaObject()->className()); }

QSet<QWidget*> VisibleTopLevels()
{
    QSet<QWidget*> tops;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible())
            tops.insert(top);
    return tops;
}

// The buttons that close their dialog or open the help page.
bool ClosesOrHelps(QAbstractButton* b)
{
    if (b->property("modalResult").toInt() != ResultNone)
        return true;
    if (auto* push = qobject_cast<QPushButton*>(b); push && push->isDefault())
        return true;
    if (qobject_cast<QDialogButtonBox*>(b->parentWidget()))
        return true;
    const QString name = b->objectName().toLower();
    for (const char* part : {"ok", "cancel", "help", "close", "hilfe", "abbruch", "schliess"})
        if (name.startsWith(QLatin1String(part)) || name.contains(QLatin1String("help")))
            return true;
    const QString text = QString(b->text()).remove(QLatin1Char('&'));
    for (const int id : {7100, 7101, 7102, 7106})
        if (text == QString::fromStdString(GetLangText(id, "")))
            return true;
    return false;
}

// What a user clicks to open more: plain buttons, not toggles.
std::vector<QPointer<QAbstractButton>> Openers(QWidget* dialog)
{
    std::vector<QPointer<QAbstractButton>> found;
    for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>()) {
        if (!b->isVisibleTo(dialog) || !b->isEnabled() || b->isCheckable() || ClosesOrHelps(b))
            continue;
        if (qobject_cast<QPushButton*>(b) || qobject_cast<TC2_DialogBttn*>(b))
            found.emplace_back(b);
    }
    return found;
}

// A dialog's pages, each with the step that shows it.
struct TPage {
    QString Name;
    std::function<void()> Show;
};

std::vector<TPage> PagesOf(QWidget* dialog)
{
    std::vector<TPage> pages;
    if (auto* options = qobject_cast<TOptionenDialog*>(dialog)) {
        for (QTreeWidgetItemIterator it(options->TreeView); *it; ++it) {
            const int id = (*it)->data(0, Qt::UserRole).toInt();
            pages.push_back({(*it)->text(0), [options, id] { options->SelectPage(id); }});
        }
        return pages;
    }
    if (auto* score = qobject_cast<TScoreOptionsDlg*>(dialog)) {
        for (int i = 0; i < TScoreOptionsDlg::PageCount; ++i)
            pages.push_back({QStringLiteral("page %1").arg(i + 1), [score, i] { score->ShowPage(i); }});
        return pages;
    }
    for (QTabWidget* tabs : dialog->findChildren<QTabWidget*>())
        for (int i = 0; i < tabs->count(); ++i)
            pages.push_back({tabs->tabText(i), [tabs = QPointer<QTabWidget>(tabs), i] {
                                 if (tabs)
                                     tabs->setCurrentIndex(i);
                             }});
    // Pages a dialog turns itself (a wizard's Next, a choice of kind), with
    // the tabs each of them holds: a tab on a page not shown is not seen.
    for (QStackedWidget* stack : dialog->findChildren<QStackedWidget*>()) {
        if (qobject_cast<QTabWidget*>(stack->parentWidget()))
            continue; // a tab widget's own stack, turned by its tabs above
        for (int i = 0; i < stack->count(); ++i) {
            const QString name = QStringLiteral("%1 %2").arg(stack->objectName()).arg(i + 1);
            const QPointer<QStackedWidget> guarded(stack);
            pages.push_back({name, [guarded, i] {
                                 if (guarded)
                                     guarded->setCurrentIndex(i);
                             }});
            for (QTabWidget* tabs : stack->widget(i)->findChildren<QTabWidget*>())
                for (int j = 0; j < tabs->count(); ++j)
                    pages.push_back({name + QStringLiteral(", ") + tabs->tabText(j),
                                     [guarded, i, tabs = QPointer<QTabWidget>(tabs), j] {
                                         if (!guarded || !tabs)
                                             return;
                                         guarded->setCurrentIndex(i);
                                         tabs->setCurrentIndex(j);
                                     }});
        }
    }
    for (TC2_QORTabControl* tabs : dialog->findChildren<TC2_QORTabControl*>())
        for (int i = 0; i < tabs->TabCount(); ++i)
            pages.push_back({tabs->Tabs().value(i), [tabs = QPointer<TC2_QORTabControl>(tabs), i] {
                                 if (!tabs)
                                     return;
                                 tabs->NormalizeSizes();
                                 for (int x = 0; x < tabs->width(); ++x)
                                     if (tabs->TabAt(x, 1) == i + 1) {
                                         QTest::mouseClick(tabs, Qt::LeftButton, {}, QPoint(x + 2, 2));
                                         return;
                                     }
                             }});
    return pages;
}

} // namespace

class TLayoutSweep : public TContextSweep {
protected:
    void SetUp() override
    {
        FOpener = std::make_unique<TDesktopOpenerStub>();
        // The program on the smallest screen it is made for, in a corner of
        // the test's display.
        TScreenKeeper::SetTestArea(QRect(QPoint(0, 0), SmallScreen));
        TGuiTest::SetUp();
        FTimer.setInterval(LookIntervalMs);
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Look(); });
        FTimer.start();
    }
    void TearDown() override
    {
        FTimer.stop();
        FActive = false;
        TGuiTest::TearDown();
        FOpener.reset();
        TScreenKeeper::SetTestArea(std::nullopt);
    }

    void AnswerDialogs(bool active, bool answerNo) override
    {
        FActive = active;
        FAnswerNo = answerNo;
    }

    // The user's language for the next start.
    void SpeakEnglish()
    {
        ProgramSettings->SetString(Setting::LanguageLetter.Id, "e");
        RestartProgram();
    }

    void Sweep(const char* language)
    {
        FLanguage = QLatin1String(language);
        LookAtTheStartWindows();
        if (HasFatalFailure())
            return;
        for (TContext context :
             {TContext::NoSong, TContext::ImportedSong, TContext::ScoreWindow, TContext::BandWindow}) {
            SweepContext(context);
            if (HasFatalFailure())
                return;
        }
        std::fprintf(stderr, "looked at %lld windows: %s\n", qlonglong(FLooked.size()),
                     qPrintable(QStringList(FLooked.begin(), FLooked.end()).join(QStringLiteral(", "))));
        if (!FKnown.isEmpty())
            std::fprintf(stderr, "findings kept as the windows mean them:\n%s\n", qPrintable(FKnown.join(QLatin1Char('\n'))));
        EXPECT_TRUE(FFound.isEmpty()) << FFound.size() << " findings:\n"
                                      << FFound.join(QLatin1Char('\n')).toStdString();
    }

private:
    void SweepContext(TContext context)
    {
        Establish(context);
        if (HasFatalFailure())
            return;
        FWhere = QLatin1String(ContextName(context));
        // The main window opens maximised: on the small screen it has the
        // screen less its title bar.
        Window().resize(SmallScreenWindow);
        QApplication::processEvents();
        Check(&Window(), QString());
        std::vector<QString> keys;
        for (const TSweepItem& item : ReachableItems(Window()))
            if (!EndsTheProgram(item.Key))
                keys.push_back(item.Key);
        for (const QString& key : keys) {
            if (!Holds(context))
                Establish(context);
            if (HasFatalFailure())
                return;
            if (const std::optional<TSweepItem> item = FindItem(Window(), key))
                RunStep(*item);
        }
        for (const TOpener& opener : OpenersIn(context)) {
            if (!Holds(context))
                Establish(context);
            if (HasFatalFailure())
                return;
            RunOpener(context, opener);
        }
    }

    // The windows no menu item opens, each opened as a user opens it there.
    struct TOpener {
        const char* Name;
        std::function<void()> Open;
    };

    std::vector<TOpener> OpenersIn(TContext context)
    {
        switch (context) {
        case TContext::ImportedSong:
            return {{"track palette and track dialog", [this] { OpenTrackDialog(); }},
                    {"part palette", [this] { OpenPartPalette(); }},
                    {"global pane, mixer and karaoke text", [this] { OpenGlobalPane(); }},
                    {"event list", [this] { OpenEventList(SongWindow()); }},
                    {"MIDI file export", [this] { OpenMidiExport(); }}};
        case TContext::ScoreWindow: return {{"lyrics tool", [this] { OpenLyricsTool(); }}};
        case TContext::NoSong:
            return {{"options after a switch of the language", [this] { OpenOptionsInTheOtherLanguage(); }}};
        default: return {};
        }
    }

    void RunOpener(TContext context, const TOpener& opener)
    {
        FWhere = QStringLiteral("%1, %2").arg(QLatin1String(ContextName(context)), QLatin1String(opener.Name));
        const QSet<QWidget*> before = VisibleTopLevels();
        FWatchdog.Begin(FWhere);
        opener.Open();
        Settle();
        FWatchdog.Done();
        // What the gesture showed inside the main window, then what it
        // opened beside it.
        Check(&Window(), QString());
        LookAtNewWindows(before);
        StopPlayback();
    }

    void OpenTrackDialog()
    {
        TSongForm* song = SongWindow();
        ClickTrackRow(song, 2, TTrackRoll::NameLeft + 4, Qt::RightButton);
        TSequenzerForm* arrangement = Arrangement(song);
        ASSERT_TRUE(WaitFor([&] { return arrangement->TrackTool() && arrangement->TrackTool()->isVisible(); }));
        Inspect(arrangement->TrackTool(), false);
        ClickButton(arrangement->TrackTool()->TTool_TrackBttn);
    }

    void OpenPartPalette()
    {
        TSequenzerForm* arrangement = Arrangement(SongWindow());
        TPartRoll* area = arrangement->PartArea();
        const QPoint onPart(4, TPartRoll::RowPixels + 9);
        QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier, onPart);
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        QTest::mouseClick(area, Qt::RightButton, Qt::NoModifier, onPart);
        WaitFor([&] { return arrangement->PartTool() && arrangement->PartTool()->isVisible(); });
    }

    void OpenGlobalPane()
    {
        TSongForm* song = SongWindow();
        TSequenzerForm* arrangement = Arrangement(song);
        if (!arrangement->ShowCtrlBttn->isVisible())
            ClickButton(arrangement->OpenSplitBtn);
        ClickButton(arrangement->ShowCtrlBttn);
        auto pane = [&] { return dynamic_cast<TGlobalCtrlForm*>(Tape(song)->GlobalPane()); };
        ASSERT_TRUE(WaitFor([&] { return pane() != nullptr; }));
        if (!pane()->Mixer())
            ClickButton(pane()->MixerBttn);
        Check(&Window(), QStringLiteral("mixer"));
        ClickButton(pane()->KaraokeBttn);
        Check(&Window(), QStringLiteral("karaoke view"));
        ClickButton(pane()->SaveTextBttn);
    }

    // The MIDI export's own dialog comes after the file dialog has a name:
    // it is looked at and cancelled, and the note that nothing was saved is
    // read and closed.
    void OpenMidiExport()
    {
        AnswerDialogs(false, false);
        AnswerNextDialog(ChooseFile(UserFile(QStringLiteral("sweep.mid"))));
        AnswerNextDialog([this](QWidget* dialog) {
            Inspect(dialog, false);
            PressCancel()(dialog);
        });
        AnswerNextDialog([this](QWidget* box) {
            Inspect(box, false);
            PressOk()(box);
        });
        Trigger(QStringLiteral("ExportMIDIMenu"));
        AnswerDialogs(true, false);
    }

    // The user switches the language on the general page and reads every
    // page of the dialog in the new language, then cancels (which keeps the
    // language the program had).
    void OpenOptionsInTheOtherLanguage()
    {
        const bool english = FLanguage == QLatin1String("English");
        AnswerDialogs(false, false);
        AnswerNextDialog([this, english](QWidget* dialog) {
            auto* options = qobject_cast<TOptionenDialog*>(dialog);
            ASSERT_NE(options, nullptr) << "the options did not open";
            options->SelectPage(opGeneral);
            auto* general = dynamic_cast<TOption_General_Frame*>(options->Page(opGeneral));
            ASSERT_NE(general, nullptr);
            const QString other = QString::fromStdString(LanguageLetterToName(english ? 'd' : 'e'));
            const auto rows = general->SprachenListBox->findItems(other, Qt::MatchExactly);
            ASSERT_EQ(rows.size(), 1) << other.toStdString();
            general->SprachenListBox->setCurrentItem(rows[0]);
            ClickButton(general->SetActiveSpracheButton);
            const QString language = FLanguage;
            FLanguage = english ? QStringLiteral("German") : QStringLiteral("English");
            for (const TPage& page : PagesOf(dialog)) {
                page.Show();
                Check(dialog, page.Name);
            }
            FLanguage = language;
            ClickButton(options->CancelBtn);
        });
        Trigger(QStringLiteral("Optionen"));
        AnswerDialogs(true, false);
    }

    void OpenLyricsTool()
    {
        auto* form = WaitForWidget<TScoreEditorForm>(QStringLiteral("F_ScoreEditor"));
        ASSERT_NE(form, nullptr);
        ClickButton(*form->Grid(pgText), 2);
        WaitFor([&] { return form->TextTool() && form->TextTool()->isVisible(); });
        if (form->TextTool())
            Inspect(form->TextTool(), false);
    }

    // A new user's first start (in English once that language is chosen on
    // its page), then a start after a crash that left an auto-saved song.
    void LookAtTheStartWindows()
    {
        const bool english = FLanguage == QLatin1String("English");
        EndProgram();
        QFile::remove(QString::fromStdString(GetConfigHomePath()) + QStringLiteral("/Melvado/ZE6.cfd"));
        AnswerFirstStartWindow = false;
        AnswerNextDialog([this, english](QWidget* dialog) {
            auto* page = dialog->findChild<TFr_FirstStart*>();
            ASSERT_NE(page, nullptr) << "no first-start window";
            if (english) {
                const auto rows = page->SprachListe->findItems(QStringLiteral("English"), Qt::MatchExactly);
                ASSERT_EQ(rows.size(), 1);
                page->SprachListe->setCurrentItem(rows[0]);
                ClickButton(page->Button2);
            }
            FWhere = QStringLiteral("first start");
            Inspect(dialog, false);
            page->CheckBox1->setChecked(false);
            ClickButton(page->NextBtn);
        });
        StartProgram();
        if (HasFatalFailure())
            return;
        const QString autoSaved = QString::fromStdString(Window().AutoSaveFolder) + QStringLiteral("Temp1.tsn");
        QDir().mkpath(QFileInfo(autoSaved).absolutePath());
        ASSERT_TRUE(QFile::copy(QString::fromStdString(fixtures::FixturePath(fixtures::LayoutsTsn)), autoSaved));
        FWhere = QStringLiteral("start after a crash");
        AnswerDialogs(true, false);
        RestartProgram();
        // The offer comes when the window is first active, as a desktop
        // makes a new window.
        Window().activateWindow();
        ASSERT_TRUE(WaitFor([&] { return !QFileInfo::exists(autoSaved); })) << "no recovery was offered";
        AnswerDialogs(false, false);
    }

    bool EndsTheProgram(const QString& key)
    {
        return key == QLatin1String("Programmverlassen") ||
               (key == QLatin1String("CloseBttn") && (!SongWindow() || Window().StartPageShown()));
    }

    void RunStep(const TSweepItem& item)
    {
        FWhere = QStringLiteral("%1, %2").arg(QLatin1String(ContextName(CurrentContext())), item.Key);
        const QSet<QWidget*> before = VisibleTopLevels();
        FWatchdog.Begin(FWhere);
        if (item.Action)
            item.Action->trigger();
        else if (item.Button)
            ClickButton(item.Button);
        Settle();
        FWatchdog.Done();
        LookAtNewWindows(before);
        StopPlayback();
    }

    TContext CurrentContext()
    {
        for (TContext c : {TContext::ScoreWindow, TContext::BandWindow, TContext::ImportedSong, TContext::NoSong})
            if (Holds(c))
                return c;
        return TContext::NoSong;
    }

    // Windows that are not modal: looked at, then closed.
    void LookAtNewWindows(const QSet<QWidget*>& before)
    {
        for (QWidget* top : VisibleTopLevels() - before) {
            if (QApplication::activeModalWidget() == top)
                continue;
            Inspect(top, false);
            top->close();
        }
    }

    // What the sweep knows of a modal dialog it met.
    struct TModal {
        QPointer<QWidget> Dialog;
        QElapsedTimer Since;
        bool Answered = false;
        bool Inspecting = false;
        int Tries = 0;
    };

    TModal& ModalState(QWidget* modal)
    {
        std::erase_if(FModals, [](const TModal& m) { return !m.Dialog; });
        for (TModal& m : FModals)
            if (m.Dialog == modal)
                return m;
        FModals.push_back({modal, {}, false, false, 0});
        FModals.back().Since.start();
        return FModals.back();
    }

    void Look()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!FActive || !modal || !modal->isVisible())
            return;
        TModal& state = ModalState(modal);
        if (state.Inspecting)
            return;
        if (state.Answered) {
            // Closed once and still there: the close box, then hidden.
            if (state.Since.elapsed() > CloseRetryMs) {
                state.Since.start();
                if (state.Tries++ == 0)
                    modal->close();
                else {
                    FFound << QStringLiteral("%1: %2 would not close").arg(FWhere, Describe(modal));
                    modal->hide();
                }
            }
            return;
        }
        const bool exposed = modal->windowHandle() && modal->windowHandle()->isExposed();
        if (!exposed && state.Since.elapsed() < NeverExposedMs)
            return;
        state.Answered = true;
        state.Inspecting = true;
        QPointer<QWidget> target(modal);
        // Posted, not run in the timer: a button that opens the next dialog
        // blocks there, and the timer must go on.
        QMetaObject::invokeMethod(
            &FTimer, [this, target] { Answer(target); }, Qt::QueuedConnection);
    }

    void Answer(QPointer<QWidget> target)
    {
        if (!target)
            return;
        auto* box = qobject_cast<TQORMessageDlg*>(target.data());
        if (box && FAnswerNo && box->NoBtn && box->NoBtn->isVisible()) {
            box->NoBtn->click();
            return;
        }
        ++FDepth;
        Inspect(target, FDepth <= ExploreDepth);
        --FDepth;
        if (!target)
            return;
        TModal& state = ModalState(target);
        state.Inspecting = false;
        state.Since.start();
        if (auto* d = qobject_cast<QDialog*>(target.data()))
            d->reject();
        else
            target->close();
    }

    static QString Describe(QWidget* w) { return QStringLiteral("%1 \"%2\"").arg(ClassOf(w), w->windowTitle()); }

    // Looks at a window once per sweep (by its class; Qt's plain dialogs by
    // their title too), page by page, and at what its buttons open.
    void Inspect(QWidget* w, bool explore)
    {
        const QString key = ClassOf(w).startsWith(QLatin1Char('T')) ? ClassOf(w) : Describe(w);
        if (FLooked.contains(key))
            return;
        FLooked.insert(key);
        QPointer<QWidget> window(w);
        const std::vector<TPage> pages = PagesOf(w);
        if (pages.empty()) {
            Check(w, QString());
            if (explore)
                Explore(w);
            return;
        }
        for (const TPage& page : pages) {
            if (!window || !window->isVisible())
                return;
            page.Show();
            Check(w, page.Name);
            if (explore)
                Explore(w);
        }
    }

    void Explore(QWidget* dialog)
    {
        QPointer<QWidget> alive(dialog);
        for (const QPointer<QAbstractButton>& b : Openers(dialog)) {
            if (!alive || !alive->isVisible())
                return;
            if (!b || !b->isVisible() || !b->isEnabled())
                continue;
            const QSet<QWidget*> before = VisibleTopLevels();
            const QString where = FWhere;
            FWhere = QStringLiteral("%1 > %2 \"%3\"").arg(where, b->objectName(), b->text());
            FWatchdog.Begin(FWhere);
            b->click();
            QTest::qWait(1);
            FWatchdog.Done();
            LookAtNewWindows(before);
            FWhere = where;
        }
    }

    void Check(QWidget* w, const QString& page)
    {
        QApplication::processEvents();
        SavePicture(w, page);
        std::vector<TLayoutFinding> findings = LayoutFindings(w);
        if (w->isWindow() && w->isVisible()) {
            const QRect frame = TScreenKeeper::FrameRect(w);
            if (!TScreenKeeper::AreaFor(w).contains(frame))
                findings.push_back(FindingAt(w, w, QString(),
                                             QStringLiteral("placed at %1,%2, %3 x %4, past the screen's free area")
                                                 .arg(frame.x())
                                                 .arg(frame.y())
                                                 .arg(frame.width())
                                                 .arg(frame.height())));
        }
        std::vector<TCaption> captions = VisibleCaptions(w);
        captions.push_back({w, w->windowTitle()});
        for (const TCaption& c : captions)
            if (const QString what = WordingFault(c); !what.isEmpty())
                findings.push_back(FindingAt(w, c.Control, c.Text, what));
        for (const TLayoutFinding& f : findings) {
            const QString line =
                QStringLiteral("[%1, %2%3] %4")
                    .arg(FLanguage, FWhere, page.isEmpty() ? QString() : QStringLiteral(", ") + page, f.Line());
            (KnownFinding(f) ? FKnown : FFound) << line;
        }
    }

    // A caption a user of the language should not meet: a check box or
    // radio button that is only an example's placeholder, and a word of the
    // other language (German letters in English, or a word of the other
    // language file that this one never uses).
    QString WordingFault(const TCaption& c) const
    {
        const QString text = QString(c.Text).remove(QLatin1Char('&')).trimmed();
        const bool choice = qobject_cast<QCheckBox*>(c.Control) || qobject_cast<QRadioButton*>(c.Control) ||
                            qobject_cast<TC2_CaptionBox*>(c.Control);
        if (choice && text == QString::fromStdString(GetLangText(PlaceholderText, "")))
            return QStringLiteral("a placeholder, not what the option does");
        if (DesignTexts().contains(text))
            return {};
        const bool english = FLanguage == QLatin1String("English");
        static const QRegularExpression germanLetters(QStringLiteral("[äöüÄÖÜß]"));
        if (english && text.contains(germanLetters))
            return QStringLiteral("German in the English interface");
        // In German only the captions of buttons of every kind (the
        // toolbar's, the dialogs' own drawn ones, check boxes), groups and
        // tabs: labels and titles show names (files, instruments,
        // controllers) as they are.
        const bool command = qobject_cast<QAbstractButton*>(c.Control) || qobject_cast<QGroupBox*>(c.Control) ||
                             qobject_cast<QTabBar*>(c.Control);
        if (!english && !command)
            return {};
        const QSet<QString>& foreign =
            english ? OnlyWordsOf(GermanFile, EnglishFile) : OnlyWordsOf(EnglishFile, GermanFile);
        for (const QString& word : Words(text))
            if (foreign.contains(word))
                return QStringLiteral("%1 in the %2 interface (\"%3\")")
                    .arg(english ? QStringLiteral("German") : QStringLiteral("English"), FLanguage, word);
        return {};
    }

    // Texts the design gives as they stand, in every language: the crash
    // recovery's question, the chord names' minor spelling and the musical
    // term the song wizard's meter option is named by.
    static const QSet<QString>& DesignTexts()
    {
        static const QSet<QString> texts{
            QStringLiteral("Programm wurde nicht korrekt beendet, Dateien rekonstruieren?"), QStringLiteral("Moll:"),
            QStringLiteral("moll"), QStringLiteral("alla breve")};
        return texts;
    }

    static QStringList Words(const QString& text)
    {
        static const QRegularExpression word(QStringLiteral("[A-Za-zÄÖÜäöüß]{%1,}").arg(MinWordLength));
        QStringList words;
        for (auto it = word.globalMatch(text); it.hasNext();)
            words << it.next().captured().toLower();
        return words;
    }

    // The words of one language file that the other never uses.
    static QSet<QString> Vocabulary(const char* path)
    {
        QSet<QString> vocabulary;
        QFile f{QString::fromUtf8(path)};
        if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
            QTextStream in(&f);
            while (!in.atEnd()) {
                const QString line = in.readLine();
                for (const QString& w : Words(line.mid(line.indexOf(QLatin1Char('\t')) + 1)))
                    vocabulary.insert(w);
            }
        }
        return vocabulary;
    }

    static const QSet<QString>& OnlyWordsOf(const char* file, const char* other)
    {
        static QHash<QString, QSet<QString>> cache;
        const QString key = QLatin1String(file);
        if (!cache.contains(key))
            cache.insert(key, Vocabulary(file) - Vocabulary(other));
        return cache[key];
    }

    // With MV_SWEEP_PICTURES naming a folder, every window and page looked
    // at is saved there as a picture, for a person to look at.
    void SavePicture(QWidget* w, const QString& page)
    {
        const QString folder = qEnvironmentVariable("MV_SWEEP_PICTURES");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        QString name = QStringLiteral("%1 %2 %3 %4").arg(FLanguage, ClassOf(w), w->windowTitle(), page);
        name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]+")), QStringLiteral("_"));
        w->grab().save(QDir(folder).filePath(name.left(120) + QStringLiteral(".png")));
    }

    std::unique_ptr<TDesktopOpenerStub> FOpener;
    TSweepWatchdog FWatchdog;
    QTimer FTimer;
    bool FActive = false;
    bool FAnswerNo = false;
    int FDepth = 0;
    std::vector<TModal> FModals;
    QSet<QString> FLooked;
    QString FLanguage;
    QString FWhere;
    QStringList FFound;
    QStringList FKnown;
};

TEST_F(TLayoutSweep, EveryWindowReadsWholeInGerman) { Sweep("German"); }

TEST_F(TLayoutSweep, EveryWindowReadsWholeInEnglish)
{
    SpeakEnglish();
    Sweep("English");
}

} // namespace layout_sweep_gui_test
