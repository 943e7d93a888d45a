#pragma once
// The properties of a free text box or filled box of a score page, of a
// score font setting, or of a named free track text: position and size in
// millimetres, the font part with its memo, the box colours with their
// gradient and frame, and the colour grid with its red, green and blue
// bars.  The caller loads it with one of the load operations, shows it
// modally and on OK reads it back with the matching store or get.

#include "base/FontSettings.h"

#include <QDialog>

#include <cstdint>
#include <string>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;
class QSpinBox;
class TColorGrid;
class TFreeDrawMainObject;
class TFreeDrawPaintBoxObject;
class TFreeDrawTextObject;
class TQORFarbverlauf;

class TGlobalSymbDlg : public QDialog {
    Q_OBJECT
public:
    // Which colour the grid and the bars edit.
    enum TColourTarget : int { ctFill = 0, ctGradient = 1, ctFrame = 2, ctText = 3 };

    explicit TGlobalSymbDlg(QWidget *parent = nullptr);
    ~TGlobalSymbDlg() override;

    void LoadFromObject(const TFreeDrawMainObject &object);
    // An untouched width keeps its exact value; a position or size that is
    // no number keeps the object's.
    void StoreToObject(TFreeDrawMainObject &object) const;
    void LoadText(const TFreeDrawTextObject &text);
    void LoadBox(const TFreeDrawPaintBoxObject &box);
    void LoadFontSetting(const TFontSetting &font, bool compact);
    void LoadNamedFontText(const std::string &codedText, const std::string &name);
    void LoadFontText(const std::string &codedText);
    std::string GetFontText() const;
    std::string Name() const;
    // The font choices as the defaults of new texts (settings 3080-3087).
    void StoreFontDefaults() const;
    void SetEditedColour(uint32_t colour);
    int ColourTarget() const { return FTarget; }

    QGroupBox *WerteBox = nullptr;
    QLineEdit *LeftEdit = nullptr, *TopEdit = nullptr, *WidthEdit = nullptr, *HeightEdit = nullptr;
    QSpinBox *LineSpin = nullptr;
    QGroupBox *FontBox = nullptr;
    QComboBox *Schriften = nullptr;
    QDoubleSpinBox *TextSizeSpin = nullptr;
    QPushButton *FettBtn = nullptr, *KursivBtn = nullptr, *UnterBtn = nullptr;
    QPushButton *LeftBtn = nullptr, *CenterBtn = nullptr, *RightBtn = nullptr;
    QPlainTextEdit *OutText = nullptr;
    QCheckBox *TextRahmenCheck = nullptr;
    QGroupBox *RectBox = nullptr;
    TQORFarbverlauf *QORFarbverlauf = nullptr;
    QPushButton *FuellSpeedBttn = nullptr, *VerlaufSpeedBttn = nullptr, *RahmenSpeedBttn = nullptr;
    QCheckBox *FillCheck = nullptr, *VerlaufCheck = nullptr, *FrameCheck = nullptr;
    QGroupBox *BackColorFrame = nullptr;
    TColorGrid *ColorGrid = nullptr;
    QScrollBar *ScrollRed = nullptr, *ScrollGreen = nullptr, *ScrollBlue = nullptr;
    QLabel *LabelRed = nullptr, *LabelGreen = nullptr, *LabelBlue = nullptr;
    QPushButton *StandardButton = nullptr;
    QGroupBox *BezeichnungsBox = nullptr;
    QLineEdit *BezeichnungsEdit = nullptr;
    QPushButton *OKBtn = nullptr, *CancelBtn = nullptr, *HelpBtn = nullptr;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void BuildValues();
    void BuildFont();
    void BuildRect();
    void BuildColours();
    void BuildButtons();
    void SetCaptions();
    void ChooseTarget(int target);
    void ShowPreview(uint32_t start, uint32_t end);
    void MoveBars(uint32_t colour);
    void BarsChanged();
    uint32_t BarsColour() const;
    int Alignment() const;
    void SetAlignment(int alignment);
    void HideForFontOnly();
    void StoreTextDefaults() const;
    void StoreBoxDefaults() const;

    int FTarget = ctFill;
    uint32_t FFill = 0, FGradient = 0, FFrame = 0;
    std::string FWidthText;
    bool FMovingBars = false;
};

// The dialog while it is open, else nullptr.
extern TGlobalSymbDlg *GlobalSymbDlg;
