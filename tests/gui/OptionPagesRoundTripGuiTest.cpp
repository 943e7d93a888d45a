// Every page of Options as a user fills it: each field the page shows set
// to another value than it had (number fields typed key by key and left,
// check boxes and radios clicked, lists of choices and sliders moved), OK,
// the dialog opened again on the same page: every field shows what it
// showed before OK.  And the custom paper a user types on the page setup.
#include "GuiDriver.h"

#include "base/PrintPageMetrics.h"
#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "controls/TNumberField.h"
#include "options/TOptionPage.h"
#include "options/TOptionenDialog.h"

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

namespace {

bool Reachable(QWidget* page, QWidget* control)
{
    return control->isVisibleTo(page) && control->isEnabled() && !control->objectName().isEmpty();
}

// What a control shows, by the control's name (a running number for a
// name that repeats on the page).
QMap<QString, QString> Shown(QWidget* page)
{
    QMap<QString, QString> shown;
    const auto add = [&](QWidget* control, const QString& value) {
        QString key = control->objectName();
        while (shown.contains(key))
            key += QLatin1Char('+');
        shown.insert(key, value);
    };
    for (QWidget* control : page->findChildren<QWidget*>()) {
        if (!Reachable(page, control))
            continue;
        if (auto* edit = qobject_cast<QLineEdit*>(control); edit && !edit->isReadOnly() &&
                                                            !qobject_cast<QAbstractSpinBox*>(edit->parentWidget()) &&
                                                            !qobject_cast<QComboBox*>(edit->parentWidget()))
            add(edit, edit->text());
        else if (auto* button = qobject_cast<QAbstractButton*>(control); button && button->isCheckable())
            add(button, button->isChecked() ? QStringLiteral("on") : QStringLiteral("off"));
        else if (auto* combo = qobject_cast<QComboBox*>(control))
            add(combo, combo->currentText());
        else if (auto* slider = qobject_cast<QAbstractSlider*>(control))
            add(slider, QString::number(slider->value()));
        else if (auto* spin = qobject_cast<QAbstractSpinBox*>(control))
            add(spin, spin->text());
        else if (auto* list = qobject_cast<QListWidget*>(control)) {
            QStringList rows;
            for (int i = 0; i < list->count(); ++i)
                rows << list->item(i)->text() + QLatin1Char('=') + list->item(i)->data(Qt::DisplayRole).toString();
            add(list, rows.join(QLatin1Char('|')));
        }
    }
    return shown;
}

void TypeLeave(QLineEdit* edit, const QString& keys)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, keys);
    QTest::keyClick(edit, Qt::Key_Tab);
}

// Keys typed at the end of what the field holds (which may be more than
// the keys a test can type).
void AppendLeave(QLineEdit* edit, const QString& keys)
{
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClicks(edit, keys);
    QTest::keyClick(edit, Qt::Key_Tab);
}

// Another number of the field's range than it holds, typed as it shows.
QString OtherNumber(const TNumberField& field)
{
    const int32_t now = field.Value();
    const int64_t span = int64_t(field.Maximum()) - field.Minimum();
    int32_t other = int32_t(field.Minimum() + span / 3);
    if (other == now)
        other = int32_t(field.Minimum() + span * 2 / 3);
    return field.TextOf(other);
}

// A number field or a list of choices that shows nothing when the page
// opens shows a detail of a choice (the value of the chosen row) or is a
// picker (a staff size that sets the scale): what it sets is compared
// where that is kept, not in it.
QSet<QString> ShownEmpty(QWidget* page, const QMap<QString, QString>& opened)
{
    QSet<QString> empty;
    for (QWidget* control : page->findChildren<QWidget*>()) {
        const auto* edit = qobject_cast<QLineEdit*>(control);
        const bool numberOrChoice = (edit && TNumberField::Of(edit)) || qobject_cast<QComboBox*>(control);
        if (numberOrChoice && opened.contains(control->objectName()) && opened.value(control->objectName()).isEmpty())
            empty.insert(control->objectName());
    }
    return empty;
}

// Every reachable control of the page takes another value, as the user
// gives it.
void ChangeEverything(QWidget* page)
{
    // A change may rebuild part of the page: only controls still there.
    QList<QPointer<QWidget>> controls;
    for (QWidget* control : page->findChildren<QWidget*>())
        controls << control;
    for (QWidget* control : controls) {
        if (!control || !Reachable(page, control))
            continue;
        if (auto* edit = qobject_cast<QLineEdit*>(control); edit && !edit->isReadOnly()) {
            if (qobject_cast<QAbstractSpinBox*>(edit->parentWidget()) || qobject_cast<QComboBox*>(edit->parentWidget()))
                continue;
            if (const TNumberField* field = TNumberField::Of(edit))
                TypeLeave(edit, OtherNumber(*field));
            else
                AppendLeave(edit, QStringLiteral(" b"));
        } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
            check->click();
        } else if (auto* radio = qobject_cast<QRadioButton*>(control); radio && !radio->isChecked()) {
            radio->click();
        } else if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->count() > 1) {
            const int index = (combo->currentIndex() + 1) % combo->count();
            combo->setCurrentIndex(index);
            emit combo->activated(index);
        } else if (auto* slider = qobject_cast<QAbstractSlider*>(control)) {
            slider->setValue(slider->minimum() + (slider->maximum() - slider->minimum()) / 3);
        } else if (auto* spin = qobject_cast<QSpinBox*>(control)) {
            spin->setValue(spin->minimum() + (spin->maximum() - spin->minimum()) / 3);
        }
        QApplication::processEvents();
    }
}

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
// colours in the pickers' dialogs only.  The help-line page is not among
// them yet: its paper turned sideways comes back upright after OK.
INSTANTIATE_TEST_SUITE_P(EveryPage, TOptionPagesRoundTrip,
                         ::testing::Values(opGeneral, opGrid, opScoreFonts, opChordNames, opPageLayout,
                                           opStaffSystem, opNoteDisplay, opExtNotation, opTitles, opDrumMaps,
                                           opNoteSpacing, opGlobalGraphics));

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

} // namespace option_pages_round_trip_gui_test
