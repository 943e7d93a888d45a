// Every page of Options as a user fills it: each field the page shows set
// to another value than it had (number fields typed key by key and left,
// check boxes and radios clicked, lists of choices and sliders moved), OK,
// the dialog opened again on the same page: every field shows what it
// showed before OK.  And the custom paper a user types on the page setup.
// The same for every page of the score settings.
#include "GuiDriver.h"
#include "OptionPageFields.h"

#include "FixtureNames.h"

#include "base/PrintPageMetrics.h"
#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "controls/TNumberField.h"
#include "base/HotKeys.h"
#include "options/TOptionPage.h"
#include "options/TOption_Helpline_Frame.h"
#include "options/TOption_KeySettings_Frame.h"
#include "options/TOptionenDialog.h"
#include "scoreeditor/ui/TScoreOptionsDlg.h"
#include "scoreeditor/ui/TScoreOptionsPage.h"

#include <QAbstractSlider>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

namespace option_pages_round_trip_gui_test {

using namespace option_page_fields;

namespace {

class TOptionPagesRoundTrip : public TGuiTest, public ::testing::WithParamInterface<int> {};

} // namespace

TEST_P(TOptionPagesRoundTrip, EveryFieldReadsBackWhatOkStored)
{
    const int pageId = GetParam();
    QMap<QString, QString> beforeOk;
    QSet<QString> details;
    AnswerNextDialog([&](QWidget* dialog) {
        auto* options = qobject_cast<TOptionenDialog*>(dialog);
        ASSERT_NE(options, nullptr);
        options->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(options));
        options->SelectPage(pageId);
        QWidget* page = options->Page(pageId);
        ASSERT_NE(page, nullptr);
        const QMap<QString, QString> opened = Shown(page);
        details = ShownEmpty(page, opened);
        MakeEntriesToEdit(*options, pageId);
        ChangeEverything(page);
        beforeOk = Shown(page);
        EXPECT_NE(beforeOk, opened) << "the page has fields a user can change";
        ClickButton(options->OkBtn);
    });
    Trigger(QStringLiteral("Optionen"));
    QMap<QString, QString> reopened;
    AnswerNextDialog([&](QWidget* dialog) {
        auto* options = qobject_cast<TOptionenDialog*>(dialog);
        ASSERT_NE(options, nullptr);
        options->SelectPage(pageId);
        reopened = Shown(options->Page(pageId));
        PressCancel()(dialog);
    });
    Trigger(QStringLiteral("Optionen"));
    for (auto it = beforeOk.cbegin(); it != beforeOk.cend(); ++it) {
        if (details.contains(it.key()))
            continue;
        EXPECT_EQ(reopened.value(it.key(), QStringLiteral("<gone>")).toStdString(), it.value().toStdString())
            << "page " << pageId << ": " << it.key().toStdString();
    }
}

// Every page with fields of its own; the karaoke page sets its fonts and
// colours in the pickers' dialogs only.
INSTANTIATE_TEST_SUITE_P(EveryPage, TOptionPagesRoundTrip,
                         ::testing::Values(opGeneral, opGrid, opScoreFonts, opChordNames, opPageLayout,
                                           opStaffSystem, opNoteDisplay, opExtNotation, opTitles, opDrumMaps,
                                           opNoteSpacing, opGlobalGraphics, opHelpLines, opKeys));

// Options > page setup: a paper of 200 x 280 mm typed in, OK: it stays the
// paper when the dialog opens again, and the settings keep it as a paper
// of its own.
TEST_F(TGuiTest, ACustomPaperTypedIntoThePageSetupStays)
{
    AnswerNextDialog([](QWidget* dialog) {
        auto* options = qobject_cast<TOptionenDialog*>(dialog);
        ASSERT_NE(options, nullptr);
        options->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(options));
        options->SelectPage(opPageLayout);
        QWidget* page = options->Page(opPageLayout);
        TypeLeave(page->findChild<QLineEdit*>(QStringLiteral("BreiteEdit")), QStringLiteral("200"));
        TypeLeave(page->findChild<QLineEdit*>(QStringLiteral("HoeheEdit")), QStringLiteral("280"));
        ClickButton(options->OkBtn);
    });
    Trigger(QStringLiteral("Optionen"));
    QString width, height, format;
    AnswerNextDialog([&](QWidget* dialog) {
        auto* options = qobject_cast<TOptionenDialog*>(dialog);
        ASSERT_NE(options, nullptr);
        options->SelectPage(opPageLayout);
        QWidget* page = options->Page(opPageLayout);
        width = page->findChild<QLineEdit*>(QStringLiteral("BreiteEdit"))->text();
        height = page->findChild<QLineEdit*>(QStringLiteral("HoeheEdit"))->text();
        format = page->findChild<QComboBox*>(QStringLiteral("FormatComboBox"))->currentText();
        PressCancel()(dialog);
    });
    Trigger(QStringLiteral("Optionen"));
    EXPECT_EQ(width, QString::fromStdString(PrintUnitsToMmText(MmToPrintUnits(200))));
    EXPECT_EQ(height, QString::fromStdString(PrintUnitsToMmText(MmToPrintUnits(280))));
    EXPECT_EQ(format, QStringLiteral("..."));
    EXPECT_EQ(GetSetting(*ProgramSettings, Setting::PagePaperType), 0);
    EXPECT_EQ(GetSetting(*ProgramSettings, Setting::PagePaperWidth), MmToPrintUnits(200));
}

// Notation > score settings, every page the same way on a real score: each
// field set to another value, OK, the dialog opened again: every field
// shows what it showed before OK.
class TScoreOptionPagesRoundTrip : public TGuiTest, public ::testing::WithParamInterface<int> {};

TEST_P(TScoreOptionPagesRoundTrip, EveryFieldReadsBackWhatOkStored)
{
    const int pageIndex = GetParam();
    ASSERT_NE(OpenInScoreView(QString::fromStdString(fixtures::FixturePath(fixtures::LayoutsTsn))), nullptr);
    QMap<QString, QString> beforeOk;
    QSet<QString> details;
    AnswerNextDialog([&](QWidget* dialog) {
        auto* options = qobject_cast<TScoreOptionsDlg*>(dialog);
        ASSERT_NE(options, nullptr);
        options->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(options));
        options->ShowPage(pageIndex);
        QWidget* page = options->Page(pageIndex);
        ASSERT_NE(page, nullptr);
        const QMap<QString, QString> opened = Shown(page);
        details = ShownEmpty(page, opened);
        ChangeEverything(page);
        beforeOk = Shown(page);
        EXPECT_NE(beforeOk, opened) << "the page has fields a user can change";
        ClickButton(options->OkBtn);
    });
    Trigger(QStringLiteral("Einstellungen"));
    QMap<QString, QString> reopened;
    AnswerNextDialog(PastShrinkNotice([&](QWidget* dialog) {
        auto* options = qobject_cast<TScoreOptionsDlg*>(dialog);
        ASSERT_NE(options, nullptr);
        options->ShowPage(pageIndex);
        reopened = Shown(options->Page(pageIndex));
        PressCancel()(dialog);
    }));
    Trigger(QStringLiteral("Einstellungen"));
    for (auto it = beforeOk.cbegin(); it != beforeOk.cend(); ++it) {
        if (details.contains(it.key()))
            continue;
        EXPECT_EQ(reopened.value(it.key(), QStringLiteral("<gone>")).toStdString(), it.value().toStdString())
            << "page " << pageIndex << ": " << it.key().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryPage, TScoreOptionPagesRoundTrip,
                         ::testing::Values(TScoreOptionsDlg::pgArrange, TScoreOptionsDlg::pgTransp,
                                           TScoreOptionsDlg::pgTrack, TScoreOptionsDlg::pgNotes,
                                           TScoreOptionsDlg::pgTitles, TScoreOptionsDlg::pgPage));

} // namespace option_pages_round_trip_gui_test
