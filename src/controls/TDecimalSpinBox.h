#pragma once
// A spin box of a decimal value (a line width, a text size) that reads
// what is typed by the rules of the option pages' number fields: either
// decimal separator ("2.5" and "2,5" alike), a leading zero, a lone
// separator ("2." and ",5"), a sign and an exponent are kept as typed;
// other characters are dropped; leaving the field shows the nearest value
// of its range (a text without a digit keeps the value it had).  Qt's own spin box reads "2.5" under a German locale as 25
// with a group separator, or refuses it, and so stored 2,0.

#include <QDoubleSpinBox>

class TDecimalSpinBox : public QDoubleSpinBox {
    Q_OBJECT
public:
    explicit TDecimalSpinBox(QWidget *parent = nullptr);

    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
    double valueFromText(const QString &text) const override;
    // The value with the interface language's separator.
    QString textFromValue(double value) const override;

private:
    double NearestValid(const QString &text) const;
};
