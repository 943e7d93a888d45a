#pragma once
// Integer edit fields of the option pages: the text is limited while it is
// typed into (ClampIntegerText), with the caret kept where it was.  Every
// options frame, the program's and the score's, uses this one function.

class QLineEdit;

void ClampIntEdit(QLineEdit* edit, int minimum, int maximum);
// Connects the field so that every change is limited.
void KeepIntEditInRange(QLineEdit* edit, int minimum, int maximum);
