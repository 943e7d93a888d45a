#pragma once
// What the device dialogs share: their numbered texts, the window and list
// colours, the framed groups and the OK / Cancel / Help buttons.

#include <cstdint>

#include <QColor>
#include <QDialog>
#include <QRect>
#include <QString>

class QLabel;
class QPainter;
class TC2_QORGroupBox;
class TC2_TextBttn;
class TC2_SpeedBttn;

namespace DevDlg {

const QColor WindowBack{224, 222, 216};
const QColor GroupBorder{160, 157, 148};
const QColor SelectedBack{128, 128, 128};
// Pixels of this colour in the symbol pictures are see-through.
const QColor SymbolKey{192, 192, 192};

// Modal results of the device dialogs.
enum : int { mrOk = QDialog::Accepted, mrCancel = 2, mrAbort = 3 };

constexpr int TextOk = 7100;
constexpr int TextCancel = 7101;
constexpr int TextHelp = 7106;

// Text of that number in the current language (".E." when it has none).
QString Text(int id);
// The same followed by ":".
QString Label(int id);

// Window colour and a fixed client size.
void SetupForm(QDialog* form, int textId, int width, int height);
TC2_QORGroupBox* MakeGroup(QWidget* parent, int textId, const QRect& r);
QLabel* MakeLabel(QWidget* parent, const QString& text, const QRect& r);
// A caption button of 75 x 25; a modal result other than 0 closes the form.
TC2_TextBttn* MakeButton(QWidget* parent, int textId, int x, int y, int modalResult);
// The three buttons of every device dialog in a row from (x, y), 85 apart;
// Help opens the topic.
void MakeOkCancelHelp(QDialog* form, int x, int y, const QString& helpTopic, TC2_TextBttn** ok = nullptr,
                      TC2_TextBttn** cancel = nullptr);

// Sixteen channel buttons "1" to "16" in one group, two rows of eight.
struct TChannelButtons {
    TC2_SpeedBttn* Ch[16] = {};
    void Create(QWidget* parent, int x, int y);
    // Buttons whose bit is clear in the mask are disabled; with no mask
    // (nullptr) every button is enabled.
    void Enable(const uint16_t* mask);
    // Channel 0-15 pressed; none for anything else.
    void Press(int channel);
    // The pressed channel, -1 when none.
    int Pressed() const;
};

} // namespace DevDlg
