#pragma once
// A number field of the option pages: a line edit that holds a whole number
// or a length in millimetres (kept in print units of 1/600 inch) within a
// range.  Whatever is typed or pasted, the field's value is a valid one
// (the nearest), so a page stores only valid values; when the user leaves
// the field it shows that value.  While the user types, a field follows
// the rule its page gives it.  Every rule keeps what was typed as typed:
// digits, a leading minus, one decimal separator ("," and "." both, shown
// as the language's) and an exponent ("1e9"); no digit is ever changed
// into another, a leading zero stays ("007" is 7 once the field is left),
// and a number below the minimum may still grow into the range.
//   Free        other characters are dropped quietly;
//   DropDigits  (the option pages' edit clamp) and
//   TypedLimit  (the spacing value's) beep for a dropped character, and a
//               digit typed onto a whole number written without leading
//               zero that takes it past the maximum is refused with a beep,
//               so the digits typed before stay ("99" in 1..40 leaves "9").
//               Only there the number's own digits tell it cannot be meant
//               for the range; everything else waits for the field to be
//               left.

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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    // After the user changed the text and the typing rule had its say, and
    // after leaving the field replaced its text.
    void Edited();

private:
    TNumberField(QLineEdit *edit, TKind kind, int32_t minimum, int32_t maximum, TTyping typing);
    bool OneKeyAdded(const QString &typed) const;
    bool PassesMaximum(const QString &text) const;

    QLineEdit *FEdit;
    TKind FKind;
    int32_t FMinimum;
    int32_t FMaximum;
    TTyping FTyping;
    int32_t FShownValue = 0;
    QString FShownText; // null until SetValue
    QString FLastText;  // the text the last key was typed onto, or the rule left
};
