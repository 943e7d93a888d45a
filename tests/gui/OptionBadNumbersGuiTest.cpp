// The bad numbers a new user types into the number fields of Options and of
// the score settings: nothing, 0, -5, 99999, letters, an exponent, leading
// zeros and either decimal separator, typed key by key into every number
// field of a page and left, then OK: the dialog opened again shows every
// field as it showed before OK.
#include "GuiDriver.h"
#include "OptionPageFields.h"

#include "FixtureNames.h"
#include "controls/TNumberField.h"
#include "options/TOptionenDialog.h"
#include "scoreeditor/ui/TScoreOptionsDlg.h"
#include "scoreeditor/ui/TScoreOptionsPage.h"

#include <QLineEdit>
#include <QPushButton>
#include <QMap>
#include <QTest>

#include <functional>

namespace option_bad_numbers_gui_test {

using namespace option_page_fields;

namespace {

const char* const BadNumbers[] = {"", "0", "-5", "99999", "abc", "1e9", "007", "12,5", "12.5"};

// The number fields a user reaches on the page that show a number (a
// field that opens empty shows a detail of a row nobody chose).
QList<QLineEdit*> NumberFields(QWidget* page)
{
    QList<QLineEdit*> fields;
    for (QLineEdit* edit : page->findChildren<QLineEdit*>())
        if (TNumberField::Of(edit) && Reachable(page, edit) && !edit->isReadOnly() && !edit->text().isEmpty())
            fields << edit;
    return fields;
}

QMap<QString, QString> NumbersShown(QWidget* page)
{
    QMap<QString, QString> shown;
    for (QLineEdit* edit : NumberFields(page))
        shown.insert(edit->objectName(), edit->text());
    return shown;
}

// Types the keys into every number field of the page and leaves it; what
// the fields show then.
QMap<QString, QString> TypeIntoEveryField(QWidget* page, const QString& keys)
{
    for (QLineEdit* edit : NumberFields(page))
        TypeLeave(edit, keys);
    QApplication::processEvents();
    return NumbersShown(page);
}

// One dialog of the program per run: opened by its menu item, put on the
// page (made ready for typing when it is to be typed into), OK or Cancel.
struct TDialogRun {
    const char* MenuItem;
    std::function<QWidget*(QWidget* dialog, bool toType)> Page;
    std::function<QAbstractButton*(QWidget* dialog)> Ok;
};

void ExpectEveryBadNumberReadsBack(const std::function<void(const QString&)>& trigger, const TDialogRun& run)
{
    int pagesWithFields = 0;
    for (const char* keys : BadNumbers) {
        QMap<QString, QString> beforeOk;
        AnswerNextDialog([&](QWidget* dialog) {
            dialog->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
            QWidget* page = run.Page(dialog, true);
            ASSERT_NE(page, nullptr);
            beforeOk = TypeIntoEveryField(page, QLatin1String(keys));
            ClickButton(run.Ok(dialog));
        });
        trigger(QLatin1String(run.MenuItem));
        QMap<QString, QString> reopened;
        AnswerNextDialog(PastShrinkNotice([&](QWidget* dialog) {
            QWidget* page = run.Page(dialog, false);
            ASSERT_NE(page, nullptr);
            reopened = NumbersShown(page);
            PressCancel()(dialog);
        }));
        trigger(QLatin1String(run.MenuItem));
        pagesWithFields += beforeOk.isEmpty() ? 0 : 1;
        for (auto it = beforeOk.cbegin(); it != beforeOk.cend(); ++it)
            EXPECT_EQ(reopened.value(it.key(), QStringLiteral("<gone>")).toStdString(), it.value().toStdString())
                << "\"" << keys << "\" into " << it.key().toStdString();
    }
    EXPECT_GT(pagesWithFields, 0) << "the page has number fields";
}

class TOptionBadNumbers : public TGuiTest, public ::testing::WithParamInterface<int> {};
class TScoreOptionBadNumbers : public TGuiTest, public ::testing::WithParamInterface<int> {};

} // namespace

TEST_P(TOptionBadNumbers, EveryFieldReadsBackAsShown)
{
    const int pageId = GetParam();
    const TDialogRun run{"Optionen",
                         [pageId](QWidget* dialog, bool toType) -> QWidget* {
                             auto* options = qobject_cast<TOptionenDialog*>(dialog);
                             if (!options)
                                 return nullptr;
                             options->SelectPage(pageId);
                             if (toType)
                                 MakeEntriesToEdit(*options, pageId);
                             return options->Page(pageId);
                         },
                         [](QWidget* dialog) -> QAbstractButton* { return qobject_cast<TOptionenDialog*>(dialog)->OkBtn; }};
    ExpectEveryBadNumberReadsBack([this](const QString& item) { Trigger(item); }, run);
}

INSTANTIATE_TEST_SUITE_P(PagesWithNumbers, TOptionBadNumbers,
                         ::testing::Values(opPageLayout, opStaffSystem, opNoteDisplay, opHelpLines));

TEST_P(TScoreOptionBadNumbers, EveryFieldReadsBackAsShown)
{
    const int pageIndex = GetParam();
    ASSERT_NE(OpenInScoreView(QString::fromStdString(fixtures::FixturePath(fixtures::LayoutsTsn))), nullptr);
    const TDialogRun run{"Einstellungen",
                         [pageIndex](QWidget* dialog, bool) -> QWidget* {
                             auto* options = qobject_cast<TScoreOptionsDlg*>(dialog);
                             if (!options)
                                 return nullptr;
                             options->ShowPage(pageIndex);
                             return options->Page(pageIndex);
                         },
                         [](QWidget* dialog) -> QAbstractButton* { return qobject_cast<TScoreOptionsDlg*>(dialog)->OkBtn; }};
    ExpectEveryBadNumberReadsBack([this](const QString& item) { Trigger(item); }, run);
}

INSTANTIATE_TEST_SUITE_P(PagesWithNumbers, TScoreOptionBadNumbers,
                         ::testing::Values(TScoreOptionsDlg::pgTrack, TScoreOptionsDlg::pgNotes,
                                           TScoreOptionsDlg::pgPage));

} // namespace option_bad_numbers_gui_test
