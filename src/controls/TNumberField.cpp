#include "controls/TNumberField.h"

#include "base/LimitNumberText.h"
#include "base/PrintPageMetrics.h"
#include "base/TextHelpers.h"

#include <QEvent>
#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>
#include <string>

namespace {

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
    // A text the program puts in (a page showing a paper size, a reset) is
    // what the next key is typed onto, as much as one the rule left.
    connect(edit, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (!FEdit->isModified())
            FLastText = text;
    });
    edit->installEventFilter(this);
}

// The text a key is typed onto is the one the field holds when the key
// comes, however it got there (also a text set with the edit's signals
// blocked).
bool TNumberField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FEdit && (event->type() == QEvent::KeyPress || event->type() == QEvent::InputMethod))
        FLastText = FEdit->text();
    return QObject::eventFilter(watched, event);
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
    FLastText = FShownText;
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

// The user typed one character into the text the field had: the text is
// that one with one character more.
bool TNumberField::OneKeyAdded(const QString &typed) const
{
    if (typed.size() != FLastText.size() + 1)
        return false;
    for (int i = 0; i < typed.size(); ++i)
        if (QString(typed).remove(i, 1) == FLastText)
            return true;
    return false;
}

// A whole number written out in its digits, without leading zeros, has as
// many digits as it means: one that passes the maximum cannot become a
// number of the range by further typing.  Anything else (a leading zero, a
// sign, a separator, an exponent) may still, or only its value shows it.
bool TNumberField::PassesMaximum(const QString &text) const
{
    if (text.isEmpty() || text.front() == QLatin1Char('0'))
        return false;
    for (QChar c : text)
        if (!c.isDigit())
            return false;
    return LimitNumberText(text.toStdString(), INT32_MIN, INT32_MAX) > FMaximum;
}

void TNumberField::ApplyTypingRule()
{
    const QString typed = FEdit->text();
    const int caret = FEdit->cursorPosition();
    const QString number = QString::fromStdString(KeepTypedNumber(typed.toStdString()));
    const bool limited = FTyping != TTyping::Free;
    if (limited && OneKeyAdded(typed) && PassesMaximum(number)) {
        // The digit that would pass the maximum is refused; what the user
        // had typed before stays as it was.
        BeepRefusedInput();
        PutBack(FEdit, FLastText, caret - 1);
    } else {
        // A refused character leaves the caret where it was before the key.
        if (limited && number.size() < typed.size())
            BeepRefusedInput();
        PutBack(FEdit, number, caret - int(typed.size() - number.size()));
    }
    FLastText = FEdit->text();
    emit Edited();
}
