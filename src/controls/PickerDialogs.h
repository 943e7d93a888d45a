#pragma once
// What the three small pickers (colour, font, controller) share: their
// numbered texts, the dialog colour and the OK, Cancel and Help row.

#include <QString>

class QColor;
class QDialog;
class QWidget;
class TC2_TextBttn;

namespace picker {

constexpr unsigned DialogColour = 0xD8DEE0; // colour word, red byte lowest
constexpr unsigned GroupFrameColour = 0x949DA0;
constexpr unsigned TitleColour = 0x5F549A;
constexpr int OkText = 7100;
constexpr int CancelText = 7101;
constexpr int HelpText = 7106;
constexpr int ResultOk = 1;
constexpr int ResultCancel = 2;
constexpr int ResultEscape = 3;

QString Text(int id);
// A stored colour word ($00BBGGRR) as a Qt colour.
QColor FromColourWord(unsigned word);
// Background colour and the language's character set.
void PrepareDialog(QDialog &dialog);
TC2_TextBttn *MakeButton(QWidget *parent, int textId, int x, int y);

} // namespace picker
