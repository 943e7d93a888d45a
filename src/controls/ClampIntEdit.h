#pragma once
// Integer edit fields of the option pages: the text is limited while it is
// typed into (ClampIntegerText), with the caret kept where it was.  Every
// options frame, the program's and the score's, uses this one function.

class QLineEdit;

// What an empty field or a lone "-" turns into while it is typed into: the
// limited number ("0" brought into the range), or nothing, so that a cleared
// field takes the next number typed as it is (the score options' fields).
enum class TEmptyIntEdit { Limit, KeepAsTyped };

void ClampIntEdit(QLineEdit* edit, int minimum, int maximum, TEmptyIntEdit empty = TEmptyIntEdit::Limit);
// Connects the field so that every change is limited.
void KeepIntEditInRange(QLineEdit* edit, int minimum, int maximum);
