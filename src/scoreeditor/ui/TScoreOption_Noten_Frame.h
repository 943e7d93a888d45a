#pragma once
// The notes page: bars per line and line division, upbeat and final bar,
// note density, staff scale, bar numbers, ideal and minimum note length,
// six notation rules and the five line widths (shown only).

#include "scoreeditor/ui/TScoreOptionsPage.h"

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class TC2_QORGroupBox;

class TScoreOption_Noten_Frame : public TScoreOptionsPage {
    Q_OBJECT
public:
    static constexpr int RuleCount = 6;
    static constexpr int WidthCount = 5;
    static constexpr int StaffSizeCount = 9;
    static constexpr std::array<int, StaffSizeCount> StaffScales{136, 118, 107, 104, 94, 88, 80, 70, 53};
    // Program options pages the detail buttons switch to.
    static constexpr int ExtendedNotationPage = 26;
    static constexpr int SpacingPage = 29;

    explicit TScoreOption_Noten_Frame(QWidget *parent = nullptr);

    void SetupTexts() override;
    void LoadFromArrangement(TScoreOptionsWork &work) override;
    void StoreToArrangement() override;
    void LoadSettings(TConfigFile &store) override;
    void StoreSettings(TConfigFile &store) override;
    void HideLayoutControls() override;

    void BarPerLinieChange();
    void RastralComboBoxChange();
    void DetailAufBttnClick();
    void DetailAbBttnClick();
    void DetailDichteBttnClick();
    void NoationExtendeBttnChange();
    void RefreshLengthCaptions();
    // Re-reads the six rules and the widths from the print-section copy.
    void ReadRulesFromSection();

    // The length picker (count, unit, upbeat): true on OK.
    std::function<bool(int &, int &, bool)> ChooseLength;
    // The score host's detail dialogs: the extended notation rules of the
    // print-section copy and the spacing values (density radios in and out).
    std::function<bool(TScoreOptionsWork &)> EditExtendedNotation;
    std::function<bool(int &)> EditSpacing;
    // The program options host switches to one of its pages instead.
    std::function<void(int)> SelectOptionsPage;

    QLineEdit *BarPerLinie = nullptr;
    QCheckBox *freieCheck = nullptr, *SchlussfuellCheck = nullptr;
    QCheckBox *auftaktCheck = nullptr, *SchlusstaktCheck = nullptr;
    QPushButton *DetailAufBttn = nullptr, *DetailAbBttn = nullptr;
    std::array<QRadioButton *, 4> Density{}; // eng, standard, weite, benutzer
    QPushButton *DetailDichteBttn = nullptr;
    QSlider *NoteScroll = nullptr;
    QComboBox *RastralComboBox = nullptr;
    std::array<QRadioButton *, 4> BarNumbers{}; // keine, immer, nurLinie, nur4te
    QCheckBox *RahmenCheck = nullptr;
    std::array<QRadioButton *, 4> Ideal{};   // quarter, eighth, sixteenth, thirty-second
    std::array<QRadioButton *, 2> Minimum{}; // sixteenth, thirty-second
    std::array<QCheckBox *, RuleCount> Rules{};
    std::array<QLabel *, WidthCount> Widths{};
    QPushButton *NotationExtendetBttn = nullptr;
    std::array<TC2_QORGroupBox *, 7> Boxes{};

    int Density_() const;
    void SetDensity(int mode);

private:
    void ChooseLengthFor(bool upbeat);
    void ShowWidths(const std::array<double, WidthCount> &w);
    bool FInPicker = false;
};
