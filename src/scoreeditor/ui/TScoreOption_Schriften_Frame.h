#pragma once
// The fonts page: the fourteen standard fonts of a score and, in the
// program options, alignment, colour and frame of free track texts and free
// texts.  Every change is written at once: into the print-section copy in
// the score options dialog, into the store in the program options.

#include "scoreeditor/ui/TScoreOptionsPage.h"

#include <QString>

#include <array>
#include <utility>
#include <vector>
#include <functional>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class TC2_QORGroupBox;
struct TSectionFont;

// What the font dialog shows and gives back.
struct TFontChoice {
    QString Name;
    int Height = 0;
    int Divisor = 1;
    uint8_t Style = 0;
    bool NameOnly = false;
};

class TScoreOption_Schriften_Frame : public TScoreOptionsPage {
    Q_OBJECT
public:
    static constexpr int RowCount = 14;
    explicit TScoreOption_Schriften_Frame(QWidget *parent = nullptr);

    void SetupTexts() override;
    void LoadFromArrangement(TScoreOptionsWork &work) override;
    void LoadSettings(TConfigFile &store) override;
    // Writes the free text settings into the store the page was loaded from.
    void StoreSettings(TConfigFile &store) override;
    void StoreTextAlignment();
    void HideLayoutControls() override;
    // The score options dialog shows only the standard fonts.
    void HideFreeTextBoxes();

    void RowButtonClick(int row);
    void GlobalFontBttnClick();
    void ResetBttnClick();
    void ColourClick(bool freeText);

    // The row's text as the list shows it: caption:#name#size#style.
    QString RowText(int row) const;
    static int Divisor(int row);

    // The pickers; tests put their own in.
    std::function<bool(TFontChoice &)> ChooseFont;
    std::function<bool(uint32_t &)> ChooseColour;

    TC2_QORGroupBox *FontsBox = nullptr;
    TC2_QORGroupBox *TrackTextBox = nullptr;
    TC2_QORGroupBox *FreeTextBox = nullptr;
    QListWidget *FontListBox = nullptr;
    std::array<QPushButton *, RowCount> RowButtons{};
    // The alignment and colour captions of the two free-text boxes, with
    // their texts: set in the language of the moment.
    std::vector<std::pair<QLabel *, int>> FFreeTextLabels;
    QPushButton *GlobalFontBttn = nullptr;
    QPushButton *ResetBttn = nullptr;
    QRadioButton *LeftBttn = nullptr, *CenterBttn = nullptr, *RightBttn = nullptr;
    QRadioButton *FreeLeftBttn = nullptr, *FreeCenterBttn = nullptr, *FreeRightBttn = nullptr;
    QWidget *TextColor = nullptr, *FreeTextColor = nullptr;
    QPushButton *C2_TextBttn17 = nullptr, *C2_TextBttn16 = nullptr;
    QCheckBox *TextFrameCheck = nullptr, *FreeTextFrameCheck = nullptr;

private:
    void RefreshRows();
    void FitListToRows();
    TSectionFont *Record(int row) const;
    void SetPanelColour(QWidget *panel, uint32_t colour);
    bool RunFontDialog(TFontChoice &choice);
};
