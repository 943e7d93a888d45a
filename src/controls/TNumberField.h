#pragma once
// A number field of the option pages: a line edit that holds a whole number
// or a length in millimetres (kept in print units of 1/600 inch) within a
// range.  Whatever is typed or pasted, the field's value is a valid one
// (the nearest), so a page stores only valid values; when the user leaves
// the field it shows that value.  While the user types, a field follows
// the rule its page gives it:
//   Free        the text is only reduced to a number (a length keeps one
//               decimal separator); the range applies when the field is left;
//   DropDigits  a number outside the range keeps the leading digits that fit
//               (ClampIntEdit; "600" in 0..500 gives "60");
//   TypedLimit  the digit just typed that would exceed the maximum is removed
//               again, and an empty or too small entry gives the minimum
//               (LimitTypedNumber).
// The last two beep whenever they refuse what was typed.  An empty field (or
// a lone minus where the range has negative numbers) is kept while the user
// types, so that a cleared field takes the number typed next.

#include <QObject>
#include <QString>

#include <cstdint>

class QLineEdit;

class TNumberField : public QObject {
    Q_OBJECT
public:
    enum class TKind { Integer, Millimetres };
    enum class TTyping { Free, DropDigits, TypedLimit };

    // The field becomes a child of the edit and lives as long as it.
    static TNumberField *Attach(QLineEdit *edit, TKind kind, int32_t minimum, int32_t maximum,
                                TTyping typing = TTyping::Free);
    // The number field of an edit, or nothing.
    static TNumberField *Of(const QLineEdit *edit);

    QLineEdit *Edit() const { return FEdit; }
    TKind Kind() const { return FKind; }
    TTyping Typing() const { return FTyping; }
    int32_t Minimum() const { return FMinimum; }
    int32_t Maximum() const { return FMaximum; }
    // A new range; the text stays until the field is left or shows anew.
    void SetRange(int32_t minimum, int32_t maximum);

    // The number the field holds, or the nearest valid one (print units for
    // a length): what a page stores. While the text is still the one
    // SetValue showed, that value itself: a length shown in tenths of a
    // millimetre is not exact in print units, and a field nobody touched
    // must give back what it was given.
    int32_t Value() const;
    // Shows the value, brought into the range, without signals.
    void SetValue(int32_t value);
    // Shows the field's value in place of what was typed; true when that
    // changed the text (Edited is emitted then).
    bool ShowValid();
    // Runs the typing rule on the text as it stands (the field runs it on
    // every change the user makes).
    void ApplyTypingRule();
    // The text a value is shown with ("12.5" or "12,5" by the language).
    QString TextOf(int32_t value) const;

signals:
    // After the user changed the text and the typing rule had its say, and
    // after leaving the field replaced its text.
    void Edited();

private:
    TNumberField(QLineEdit *edit, TKind kind, int32_t minimum, int32_t maximum, TTyping typing);
    bool TypedTextFits(const QString &text) const;

    QLineEdit *FEdit;
    TKind FKind;
    int32_t FMinimum;
    int32_t FMaximum;
    TTyping FTyping;
    int32_t FShownValue = 0;
    QString FShownText; // null until SetValue
};
