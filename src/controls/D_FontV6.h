#pragma once
// The font picker: a font name, a size in the opener's units (points times
// the divisor; the options keep sizes as points x 6) and bold, italic,
// underline and a frame switch that only openers read.  OK gives 1, Cancel
// 2 and Escape 3; openers treat 2 and 3 alike.

#include <QDialog>
#include <QString>

class QLabel;
class QSpinBox;
class TC2_QORGroupBox;
class TC2_SpeedBttn;
class TC2_TextBttn;
class TFontComboBox;

class TFontV6Dlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int SampleMaxWidth = 360;
    // The sizes in points the picker offers.
    static constexpr int MinPoints = 1;
    static constexpr int MaxPoints = 60;
    static constexpr int DefaultDivisor = 6;

    explicit TFontV6Dlg(QWidget *parent = nullptr);
    ~TFontV6Dlg() override;

    QString FontName = QStringLiteral("Arial");
    int Size = 0;
    int Divisor = DefaultDivisor;

    // The sample takes name, spin size and the three style buttons.
    void UpdateSample();
    // What showing the dialog does: chooses the font's entry (one of its own
    // when it is not installed), sets the spin.
    void PrepareShow();
    void OKBtnClick();

    TC2_QORGroupBox *GroupBox1 = nullptr;
    TFontComboBox *FontComboBox2 = nullptr;
    QSpinBox *ValueSpin = nullptr;
    TC2_SpeedBttn *FettBtn = nullptr;
    TC2_SpeedBttn *KursivBtn = nullptr;
    TC2_SpeedBttn *UnterBtn = nullptr;
    TC2_SpeedBttn *FrameBtn = nullptr;
    QWidget *Panel2 = nullptr;
    QLabel *TestText = nullptr;
    TC2_TextBttn *OKBtn = nullptr;
    TC2_TextBttn *CancelBtn = nullptr;
    TC2_TextBttn *HelpBtn = nullptr;

protected:
    void showEvent(QShowEvent *) override;
    int FontEntry();
    void keyPressEvent(QKeyEvent *) override;
};

extern TFontV6Dlg *FontV6Dlg;
