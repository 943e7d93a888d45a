#pragma once
// The bad input every number field of the option pages is tried with:
// nothing, a lone minus, -1, 0, one past each bound, a number far too long,
// letters, a pasted text of 1,000 characters and decimals with either
// separator.  Entering pastes the text as the user would and leaves the
// field; a field then shows a valid value.

#include "controls/TNumberField.h"

#include <QLineEdit>
#include <QString>
#include <QStringList>

#include <cstdint>

inline QStringList BadNumberInputs(const TNumberField& field)
{
    // A length steps by a tenth of a millimetre as shown, a number by one.
    const int32_t step = field.Kind() == TNumberField::TKind::Millimetres ? 3 : 1;
    QStringList inputs{QString(),
                       QStringLiteral("-"),
                       QStringLiteral("-1"),
                       QStringLiteral("0"),
                       field.TextOf(field.Minimum() - step),
                       field.TextOf(field.Maximum() + step),
                       QStringLiteral("99999999999"),
                       QStringLiteral("abc"),
                       QStringLiteral("12,5"),
                       QStringLiteral("12.5"),
                       QString(1000, QLatin1Char('7')),
                       QStringLiteral("x4-").repeated(333) + QLatin1Char('9')};
    return inputs;
}

// Pastes the text over the field's text and leaves the field.
inline void EnterAndLeave(QLineEdit* edit, const QString& text)
{
    edit->setText(text);
    TNumberField::Of(edit)->ApplyTypingRule();
    emit edit->editingFinished();
}

// The field shows a number of its range, the one it holds.
inline bool ShowsValidValue(const QLineEdit* edit)
{
    const TNumberField* field = TNumberField::Of(edit);
    const int32_t value = field->Value();
    return value >= field->Minimum() && value <= field->Maximum() && edit->text() == field->TextOf(value);
}
