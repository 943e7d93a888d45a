// What a new user typed into the options and the score options, as the
// user types it: a page setup with no width and a negative margin, an empty
// bars-per-line field; the dialogs of the Notation menu on a small screen
// and on a larger one; the language switched in the options with a song
// open; the score texts that follow the language until written.
#include "GuiDriver.h"

#include "FixtureNames.h"
#include "base/LanguageTexts.h"
#include "base/PrintPageMetrics.h"
#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "controls/TScreenKeeper.h"
#include "options/TOptionPage.h"
#include "options/TOption_General_Frame.h"
#include "options/TOption_NotenSystem_Frame.h"
#include "options/TOptionenDialog.h"
#include "scoreeditor/ui/TScoreEditor.h"
#include "scoreeditor/ui/TScoreOption_Noten_Frame.h"
#include "scoreeditor/ui/TScoreOption_Titel_Frame.h"
#include "scoreeditor/ui/TScorePageView.h"
#include "scorelayout/TPrintSectionData.h"
#include "scorelayout/TScoreData.h"
#include "shell/TMV.h"
#include "shell/TSongForm.h"
#include "song/TTapeSong.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace option_values_gui_test {

using namespace fixtures;

namespace {

// Types into a field as the user does: all of it chosen, the keys, then
// the next field gets the focus.
void TypeInto(QWidget* dialog, const QString& name, const QString& keys)
{
    auto* edit = dialog->findChild<QLineEdit*>(name);
    ASSERT_NE(edit, nullptr) << name.toStdString();
    edit->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(edit->window()));
    edit->setFocus();
    ASSERT_TRUE(WaitFor([&] { return edit->hasFocus(); }));
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, keys);
    QTest::keyClick(edit, Qt::Key_Tab);
}

QString FieldText(QWidget* dialog, const QString& name)
{
    auto* edit = dialog->findChild<QLineEdit*>(name);
    return edit ? edit->text() : QStringLiteral("<none>");
}

template <class TFrame>
TFrame* HostedFrame(TOptionenDialog& dlg, int id)
{
    dlg.SelectPage(id);
    auto* hosted = dynamic_cast<THostedPage*>(dlg.Page(id));
    return hosted ? qobject_cast<TFrame*>(hosted->Frame()) : nullptr;
}

// Where each score-options entry of the Notation menu opens its dialog, as
// findings: "item: frame" for each that is not wholly inside the area.
QStringList DialogsPastTheScreen(TGuiTest& test, const std::function<void(const QString&)>& trigger)
{
    QStringList past;
    for (const char* item :
         {"Einstellungen", "KeyTransponieren", "Spureinstellungen", "Notendarstellung", "TitelTexte",
          "Seiteneinstellungen"}) {
        AnswerNextDialog([&past, item](QWidget* dialog) {
            const QRect frame = TScreenKeeper::FrameRect(dialog);
            const QRect area = TScreenKeeper::AreaFor(dialog);
            if (!area.contains(frame))
                past << QStringLiteral("%1: %2,%3 %4 x %5 in %6 x %7")
                            .arg(QLatin1String(item))
                            .arg(frame.x())
                            .arg(frame.y())
                            .arg(frame.width())
                            .arg(frame.height())
                            .arg(area.width())
                            .arg(area.height());
            PressCancel()(dialog);
        });
        trigger(QLatin1String(item));
    }
    (void)test;
    return past;
}

} // namespace

// Notation > Page settings: the width emptied and "-20" typed as the left
// margin, OK: the score keeps a page it can print on, and the dialog shows
// the values it keeps when it opens again.
TEST_F(TGuiTest, APageSetupWithoutWidthAndANegativeMarginKeepsAPrintablePage)
{
    TScorePageView* view = OpenInScoreView(QString::fromStdString(FixturePath(LayoutsTsn)));
    ASSERT_NE(view, nullptr);
    AnswerNextDialog([](QWidget* dialog) {
        TypeInto(dialog, QStringLiteral("BreiteEdit"), QString());
        TypeInto(dialog, QStringLiteral("RandLinksEdit"), QStringLiteral("-20"));
        EXPECT_EQ(FieldText(dialog, QStringLiteral("RandLinksEdit")), QString::fromStdString(PrintUnitsToMmText(0)));
        ClickButton(dialog->findChild<QPushButton*>(QStringLiteral("OkBtn")));
    });
    Trigger(QStringLiteral("Seiteneinstellungen"));
    const TScoreData* layout = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        layout = view->Core()->ScoreData();
        return layout && layout->PWith == MinPageSide;
    }));
    EXPECT_EQ(layout->LM, 0);
    EXPECT_GE(layout->RM, 0);
    EXPECT_LE(layout->RM, MaxMarginOf(layout->PWith));
    EXPECT_GE(view->PrintPageCount(), 1);
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("NarrowestPage")).isEmpty());

    QString width, left;
    AnswerNextDialog([&](QWidget* dialog) {
        width = FieldText(dialog, QStringLiteral("BreiteEdit"));
        left = FieldText(dialog, QStringLiteral("RandLinksEdit"));
        PressCancel()(dialog);
    });
    Trigger(QStringLiteral("Seiteneinstellungen"));
    EXPECT_EQ(width, QString::fromStdString(PrintUnitsToMmText(MinPageSide)));
    EXPECT_EQ(left, QString::fromStdString(PrintUnitsToMmText(0)));
}

// Options > score > note display: "Takte pro Zeile" emptied, OK: the
// default the next song's score takes is 1, not 0.
TEST_F(TGuiTest, AnEmptiedBarsPerLineIsStoredAsOne)
{
    AnswerNextDialog([](QWidget* dialog) {
        auto* options = qobject_cast<TOptionenDialog*>(dialog);
        ASSERT_NE(options, nullptr);
        auto* notes = HostedFrame<TScoreOption_Noten_Frame>(*options, opNoteDisplay);
        ASSERT_NE(notes, nullptr);
        TypeInto(notes, QStringLiteral("BarPerLinie"), QString());
        EXPECT_EQ(notes->BarPerLinie->text(), QStringLiteral("1"));
        ClickButton(options->OkBtn);
    });
    Trigger(QStringLiteral("Optionen"));
    EXPECT_EQ(GetSetting(*ProgramSettings, Setting::BarsPerLine), 1);
}

// Options: "Takte pro Zeile" and "Akkordabstand" typed key by key keep
// the digits as typed (a leading zero stays, either decimal separator, an
// exponent), show the nearest valid value once left, and OK stores that
// value, which the reopened dialog shows again.
TEST_F(TGuiTest, TypedNumbersKeepTheirDigitsAndTheNearestValidValueIsStored)
{
    const struct {
        const char* Field; // on the note display page, else on the staff system page
        bool NotePage;
        const char* Keys;
        const char* Typed; // the text before the field is left
        const char* Left;  // after
    } cases[] = {
        {"BarPerLinie", true, "05", "05", "5"},
        {"BarPerLinie", true, "007", "007", "7"},
        {"BarPerLinie", true, "1e9", "1e9", "40"},
        {"BarPerLinie", true, "99", "9", "9"},
        {"SystemAkkordabstand", false, "12,5", "12,5", "12"},
        {"SystemAkkordabstand", false, "12.5", "12,5", "12"},
        {"SystemAkkordabstand", false, "12.7", "12,7", "13"},
        {"SystemAkkordabstand", false, "1e9", "1e9", "500"},
    };
    for (const auto& c : cases) {
        const QString field = QLatin1String(c.Field);
        const auto page = [&c](TOptionenDialog& options) -> QWidget* {
            if (c.NotePage)
                return HostedFrame<TScoreOption_Noten_Frame>(options, opNoteDisplay);
            options.SelectPage(opStaffSystem);
            return qobject_cast<TOption_NotenSystem_Frame*>(options.Page(opStaffSystem));
        };
        AnswerNextDialog([&](QWidget* dialog) {
            auto* options = qobject_cast<TOptionenDialog*>(dialog);
            ASSERT_NE(options, nullptr);
            QWidget* frame = page(*options);
            ASSERT_NE(frame, nullptr);
            auto* edit = frame->findChild<QLineEdit*>(field);
            ASSERT_NE(edit, nullptr);
            edit->window()->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(edit->window()));
            edit->setFocus();
            ASSERT_TRUE(WaitFor([&] { return edit->hasFocus(); }));
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Delete);
            QTest::keyClicks(edit, QLatin1String(c.Keys));
            EXPECT_EQ(edit->text(), QLatin1String(c.Typed)) << c.Field << " " << c.Keys;
            QTest::keyClick(edit, Qt::Key_Tab);
            EXPECT_EQ(edit->text(), QLatin1String(c.Left)) << c.Field << " " << c.Keys;
            ClickButton(options->OkBtn);
        });
        Trigger(QStringLiteral("Optionen"));
        QString reopened;
        AnswerNextDialog([&](QWidget* dialog) {
            auto* options = qobject_cast<TOptionenDialog*>(dialog);
            ASSERT_NE(options, nullptr);
            QWidget* frame = page(*options);
            ASSERT_NE(frame, nullptr);
            reopened = FieldText(frame, field);
            PressCancel()(dialog);
        });
        Trigger(QStringLiteral("Optionen"));
        EXPECT_EQ(reopened, QLatin1String(c.Left)) << c.Field << " " << c.Keys;
    }
    EXPECT_EQ(GetSetting(*ProgramSettings, Setting::TrackYChord), 500);
}

// The six score-options entries of the Notation menu open their dialog
// wholly on the screen: the smallest one the program is made for (a corner
// of the test's display) and the display's own.
TEST_F(TGuiTest, TheNotationMenusDialogsOpenOnTheScreen)
{
    ASSERT_NE(OpenInScoreView(QString::fromStdString(FixturePath(LayoutsTsn))), nullptr);
    const auto trigger = [this](const QString& item) { Trigger(item); };
    TScreenKeeper::SetTestArea(QRect(0, 0, 1366, 768));
    // The main window as a user left it on a larger screen: far right.
    Window().showNormal();
    Window().move(600, 200);
    QApplication::processEvents();
    EXPECT_EQ(DialogsPastTheScreen(*this, trigger), QStringList());
    TScreenKeeper::SetTestArea(std::nullopt);
    EXPECT_EQ(DialogsPastTheScreen(*this, trigger), QStringList());
}

// With a song open the language is switched in the options: the window
// keeps the song's name in its title, and the default credits of a score
// speak the new language, also after OK stored the German ones.
TEST_F(TGuiTest, AfterASwitchToEnglishTheTitleAndTheDefaultCreditsFollow)
{
    OpenWithFileMenu(QString::fromStdString(FixturePath(LayoutsTsn)));
    ASSERT_TRUE(WaitFor([&] { return SongWindow() && SongWindow()->Song(); }));
    const QString song = QFileInfo(QString::fromStdString(FixturePath(LayoutsTsn))).fileName();
    // OK on the titles page in German stores what it shows.
    AnswerNextDialog([](QWidget* dialog) {
        auto* options = qobject_cast<TOptionenDialog*>(dialog);
        ASSERT_NE(options, nullptr);
        auto* titles = HostedFrame<TScoreOption_Titel_Frame>(*options, opTitles);
        ASSERT_NE(titles, nullptr);
        EXPECT_EQ(titles->FussEdit->text(), QStringLiteral("Gedruckt mit Melvado"));
        titles->Komment_4_Edit->setText(QStringLiteral("Arr. Melvado"));
        ClickButton(options->OkBtn);
    });
    Trigger(QStringLiteral("Optionen"));
    AnswerNextDialog([](QWidget* dialog) {
        auto* options = qobject_cast<TOptionenDialog*>(dialog);
        ASSERT_NE(options, nullptr);
        options->SelectPage(opGeneral);
        auto* general = dynamic_cast<TOption_General_Frame*>(options->Page(opGeneral));
        ASSERT_NE(general, nullptr);
        const auto rows = general->SprachenListBox->findItems(QString::fromStdString(LanguageLetterToName('e')),
                                                              Qt::MatchExactly);
        ASSERT_EQ(rows.size(), 1);
        general->SprachenListBox->setCurrentItem(rows[0]);
        ClickButton(general->SetActiveSpracheButton);
        auto* titles = HostedFrame<TScoreOption_Titel_Frame>(*options, opTitles);
        ASSERT_NE(titles, nullptr);
        EXPECT_EQ(titles->Komment_3_Edit->text(), QStringLiteral("Words and Music by"));
        EXPECT_EQ(titles->FussEdit->text(), QStringLiteral("Printed by Melvado"));
        EXPECT_EQ(titles->SeiteEdit->text(), QStringLiteral("Page"));
        EXPECT_EQ(titles->Komment_4_Edit->text(), QStringLiteral("Arr. Melvado")) << "what the user wrote stays";
        // The page setup's captions speak English too.
        options->SelectPage(opPageLayout);
        QStringList captions;
        for (QLabel* label : options->Page(opPageLayout)->findChildren<QLabel*>())
            captions << label->text();
        EXPECT_TRUE(captions.contains(QStringLiteral("Paper format:"))) << captions.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(captions.contains(QStringLiteral("Page layout:"))) << captions.join(QLatin1Char('|')).toStdString();
        ClickButton(options->OkBtn);
    });
    Trigger(QStringLiteral("Optionen"));
    EXPECT_TRUE(Window().windowTitle().contains(song)) << Window().windowTitle().toStdString();
}

} // namespace option_values_gui_test
