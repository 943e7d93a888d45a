#pragma once
// The fields of an options page as a user sees and changes them: what each
// reachable control shows, by its name, and every control given another
// value the way a user gives it (number fields typed key by key and left,
// check boxes and radios clicked, lists of choices and sliders moved).

#include "GuiDriver.h"

#include "base/HotKeys.h"
#include "base/LanguageTexts.h"
#include "controls/TNumberField.h"
#include "options/TOption_Helpline_Frame.h"
#include "options/TOption_KeySettings_Frame.h"
#include "options/TOptionenDialog.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSpinBox>
#include <QTest>

namespace option_page_fields {

inline bool Reachable(QWidget* page, QWidget* control)
{
    return control->isVisibleTo(page) && control->isEnabled() && !control->objectName().isEmpty();
}

// What a control shows, by the control's name (a running number for a
// name that repeats on the page).
inline QMap<QString, QString> Shown(QWidget* page)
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

inline void TypeLeave(QLineEdit* edit, const QString& keys)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, keys);
    QTest::keyClick(edit, Qt::Key_Tab);
}

// Keys typed at the end of what the field holds (which may be more than
// the keys a test can type).
inline void AppendLeave(QLineEdit* edit, const QString& keys)
{
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClicks(edit, keys);
    QTest::keyClick(edit, Qt::Key_Tab);
}

// Another number of the field's range than it holds, typed as it shows.
inline QString OtherNumber(const TNumberField& field)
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
inline QSet<QString> ShownEmpty(QWidget* page, const QMap<QString, QString>& opened)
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
// gives it.  A change that opens a dialog of its own (a check box asking
// for an upbeat, a note map) is answered with OK there, as a user choosing
// what that dialog offers; run it inside a dialog's answer with no other
// answer queued.
inline void ChangeEverything(QWidget* page)
{
    // A change may rebuild part of the page: only controls still there.
    QList<QPointer<QWidget>> controls;
    for (QWidget* control : page->findChildren<QWidget*>())
        controls << control;
    for (QWidget* control : controls) {
        if (!control || !Reachable(page, control))
            continue;
        // A spin box's or a combo box's own edit changes with its owner.
        if (qobject_cast<QLineEdit*>(control) && (qobject_cast<QAbstractSpinBox*>(control->parentWidget()) ||
                                                  qobject_cast<QComboBox*>(control->parentWidget())))
            continue;
        AnswerNextDialog(PressOk());
        if (auto* edit = qobject_cast<QLineEdit*>(control); edit && !edit->isReadOnly()) {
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
        ForgetDialogAnswers();
    }
}

// The pages that edit lists of their own start with something to edit: on
// the help-line page a first layout of upright paper with a line, on the keys
// page one action's key taken off and given to the next action.
inline void MakeEntriesToEdit(TOptionenDialog& options, int pageId)
{
    QWidget* page = options.Page(pageId);
    if (auto* lines = qobject_cast<TOption_Helpline_Frame*>(page)) {
        // The first layout is the one the page shows when it opens again.
        if (lines->HelpLineLayoutList->count() == 0)
            ClickButton(lines->InsertHelplineLayoutBttn);
        lines->HelpLineLayoutList->setCurrentRow(0);
        ClickButton(lines->HL_HochCheck);
        if (lines->HelpLineList->count() == 0)
            ClickButton(lines->InsertHelplineBttn);
    } else if (auto* keys = qobject_cast<TOption_KeySettings_Frame*>(page)) {
        THotKeys& hotKeys = options.WorkingHotKeys();
        int taken = 0;
        while (taken + 1 < keys->KeyListBox->count() && hotKeys.GetKey(taken) == 0)
            ++taken;
        const uint16_t key = hotKeys.GetKey(taken);
        ASSERT_NE(key, 0);
        keys->KeyListBox->setCurrentRow(taken);
        ClickButton(keys->NoFuncBttn);
        keys->KeyListBox->setCurrentRow(taken + 1);
        ClickButton(keys->SaveHotKeyBttn);
        keys->CaptureVirtualKey(key);
        ClickButton(keys->SaveHotKeyBttn);
        ASSERT_EQ(hotKeys.GetKey(taken + 1), key);
    }
    QApplication::processEvents();
}

// After OK on a page too small for a system the score view says once that
// it shrinks the notes to fit: the user reads that and goes on, and the
// answer waits for the dialog that comes next.
inline TDialogAnswer PastShrinkNotice(TDialogAnswer answer)
{
    constexpr int ShrunkSystemText = 14540;
    return [answer](QWidget* dialog) {
        const QString notice = QString::fromStdString(GetLangText(ShrunkSystemText, "?"));
        if (!DialogText(dialog).contains(notice)) {
            answer(dialog);
            return;
        }
        PressOk()(dialog);
        AnswerNextDialog(PastShrinkNotice(answer));
    };
}

} // namespace option_page_fields
