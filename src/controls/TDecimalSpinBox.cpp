#include "controls/TDecimalSpinBox.h"

#include "base/CheckedMath.h"
#include "base/LimitNumberText.h"
#include "base/TextHelpers.h"

#include <algorithm>
#include <cmath>

TDecimalSpinBox::TDecimalSpinBox(QWidget *parent) : QDoubleSpinBox(parent)
{
    // A text that is no number of the range yet becomes the nearest one,
    // never the value it replaced.
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
}

double TDecimalSpinBox::NearestValid(const QString &text) const
{
    // A text without a digit says no number: the value stays as it was.
    if (std::none_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); }))
        return this->value();
    double value = TypedNumberValue(text.toStdString());
    if (std::isnan(value))
        value = 0.0;
    // Half to even, as the other number fields round.
    const double scale = std::pow(10.0, decimals());
    value = RoundHalfEven(std::clamp(value, minimum(), maximum()) * scale) / scale;
    return std::clamp(value, minimum(), maximum());
}

QValidator::State TDecimalSpinBox::validate(QString &input, int &pos) const
{
    const QString kept = QString::fromStdString(KeepTypedNumber(input.toStdString()));
    pos = std::clamp(pos - int(input.size() - kept.size()), 0, int(kept.size()));
    input = kept;
    // Complete only when the text is the value it shows: anything else may
    // still be typed on, and leaving the field shows the nearest value.
    return input == textFromValue(NearestValid(input)) ? QValidator::Acceptable : QValidator::Intermediate;
}

void TDecimalSpinBox::fixup(QString &input) const
{
    input = textFromValue(NearestValid(input));
}

double TDecimalSpinBox::valueFromText(const QString &text) const
{
    return NearestValid(text);
}

QString TDecimalSpinBox::textFromValue(double value) const
{
    QString text = QString::number(value, 'f', decimals());
    text.replace(QLatin1Char('.'), QLatin1Char(LocaleDecimalSeparator()));
    return text;
}
