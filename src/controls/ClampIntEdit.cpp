/*
 * Limits the text of an integer field to a range, either on request or, once connected, at every
 * change.
 */
#include "controls/ClampIntEdit.h"

#include "base/TextHelpers.h"

#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>

void ClampIntEdit(QLineEdit* edit, int minimum, int maximum, TEmptyIntEdit empty)
{
    if (empty == TEmptyIntEdit::KeepAsTyped && (edit->text().isEmpty() || edit->text() == QLatin1String("-")))
        return;
    // Read first because setText moves the caret to the end.
    const int caret = edit->cursorPosition();
    const QString limited = QString::fromStdString(ClampIntegerText(edit->text().toStdString(), minimum, maximum));
    if (limited == edit->text())
        return;
    // The rewrite emits no textChanged, so the connected limiter is not entered again and other
    // listeners are not told either.
    const QSignalBlocker quiet(edit);
    edit->setText(limited);
    edit->setCursorPosition(std::min(caret, int(limited.size())));
}

void KeepIntEditInRange(QLineEdit* edit, int minimum, int maximum)
{
    QObject::connect(edit, &QLineEdit::textChanged, edit,
                     [edit, minimum, maximum] { ClampIntEdit(edit, minimum, maximum); });
}
