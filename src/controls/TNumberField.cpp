#include "controls/TNumberField.h"

#include "base/LimitNumberText.h"
#include "base/PrintPageMetrics.h"
#include "base/TextHelpers.h"
#include "controls/ClampIntEdit.h"

#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>
#include <string>

namespace {

int DigitsOf(int32_t value) { return int(std::to_string(value).size()); }

// Writes a text the rule made of what was typed, quietly, with the caret
// where it was (at most at the end).
void PutBack(QLineEdit *edit, const QString &text, int caret)
{
    if (edit->text() == text)
        return;
    const QSignalBlocker quiet(edit);
    edit->setText(text);
    edit->setCursorPosition(std::clamp(caret, 0, int(text.size())));
}

} // namespace

TNumberField::TNumberField(QLineEdit *edit, TKind kind, int32_t minimum, int32_t maximum, TTyping typing)
    : QObject(edit), FEdit(edit), FKind(kind), FMinimum(minimum), FMaximum(std::max(minimum, maximum)),
      FTyping(kind == TKind::Millimetres ? TTyping::Free : typing)
{
    setObjectName(QStringLiteral("NumberField"));
    connect(edit, &QLineEdit::textEdited, this, [this] { ApplyTypingRule(); });
    connect(edit, &QLineEdit::editingFinished, this, [this] { ShowValid(); });
}

TNumberField *TNumberField::Attach(QLineEdit *edit, TKind kind, int32_t minimum, int32_t maximum, TTyping typing)
{
    if (TNumberField *field = Of(edit)) {
        field->FKind = kind;
        field->FTyping = kind == TKind::Millimetres ? TTyping::Free : typing;
        field->SetRange(minimum, maximum);
        return field;
    }
    return new TNumberField(edit, kind, minimum, maximum, typing);
}

TNumberField *TNumberField::Of(const QLineEdit *edit)
{
    return edit ? edit->findChild<TNumberField *>(QStringLiteral("NumberField"), Qt::FindDirectChildrenOnly)
                : nullptr;
}

void TNumberField::SetRange(int32_t minimum, int32_t maximum)
{
    FMinimum = minimum;
    FMaximum = std::max(minimum, maximum);
}

int32_t TNumberField::Value() const
{
    if (!FShownText.isNull() && FEdit->text() == FShownText)
        return std::clamp(FShownValue, FMinimum, FMaximum);
    const std::string text = FEdit->text().toStdString();
    return FKind == TKind::Millimetres ? LimitMmText(text, FMinimum, FMaximum)
                                       : LimitNumberText(text, FMinimum, FMaximum);
}

QString TNumberField::TextOf(int32_t value) const
{
    return FKind == TKind::Millimetres ? QString::fromStdString(PrintUnitsToMmText(value)) : QString::number(value);
}

void TNumberField::SetValue(int32_t value)
{
    const QSignalBlocker quiet(FEdit);
    FShownValue = std::clamp(value, FMinimum, FMaximum);
    FShownText = TextOf(FShownValue);
    FEdit->setText(FShownText);
}

bool TNumberField::ShowValid()
{
    const QString valid = TextOf(Value());
    if (FEdit->text() == valid)
        return false;
    SetValue(Value());
    emit Edited();
    return true;
}

// What was typed is a number in the range, or on its way to one (an empty
// field, a lone minus where the range has negative numbers).
bool TNumberField::TypedTextFits(const QString &text) const
{
    if (text.isEmpty() || (text == QLatin1String("-") && FMinimum < 0))
        return true;
    for (int i = 0; i < text.size(); ++i)
        if (!text[i].isDigit() && !(i == 0 && text[i] == QLatin1Char('-')))
            return false;
    const int32_t value = LimitNumberText(text.toStdString(), INT32_MIN, INT32_MAX);
    return text != QLatin1String("-") && value >= FMinimum && value <= FMaximum;
}

void TNumberField::ApplyTypingRule()
{
    const QString typed = FEdit->text();
    const int caret = FEdit->cursorPosition();
    switch (FTyping) {
    case TTyping::Free: {
        // A refused character leaves the caret where it was before the key.
        const QString number = QString::fromStdString(FKind == TKind::Millimetres
                                                          ? FilterDecimalText(typed.toStdString())
                                                          : FilterIntegerText(typed.toStdString()));
        if (!typed.isEmpty() && !(typed == QLatin1String("-") && FMinimum < 0))
            PutBack(FEdit, number, caret - int(typed.size() - number.size()));
        break;
    }
    case TTyping::DropDigits:
        if (!TypedTextFits(typed)) {
            BeepRefusedInput();
            ClampIntEdit(FEdit, FMinimum, FMaximum, TEmptyIntEdit::KeepAsTyped);
        }
        break;
    case TTyping::TypedLimit: {
        // A pasted number longer than any in the range keeps its leading
        // digits first, so that the rule reads a 32-bit number.
        std::string text = FilterIntegerText(typed.toStdString());
        text.resize(std::min(text.size(), std::size_t(DigitsOf(FMaximum)) + 1));
        const std::string before = text;
        // Removing the digit just typed beeps by itself.
        const int32_t value = std::clamp(LimitTypedNumber(text, FMinimum, FMaximum, DigitsOf(FMaximum), 0),
                                         FMinimum, FMaximum);
        const QString shown = QString::number(value);
        if (text == before && !typed.isEmpty() && shown != typed)
            BeepRefusedInput();
        PutBack(FEdit, shown, int(shown.size()));
        break;
    }
    }
    emit Edited();
}
