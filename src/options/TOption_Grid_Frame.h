#pragma once
// The grid options page: the colour scheme of the note grids and what the
// arrangement's part roll draws, with the controller it shows.

#include "options/TOptionPage.h"

#include <cstdint>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

class TOption_Grid_Frame : public TOptionPage {
    Q_OBJECT
public:
    explicit TOption_Grid_Frame(QWidget* parent = nullptr);

    void ApplyLanguageTexts() override;
    void LoadSettings(TConfigFile& settings) override;
    void StoreSettings(TConfigFile& settings) override;
    QString ControllerLabelText() const;
    void ChangeCtrlBttnClick();
    int Controller() const { return FController; }

    // The controller picker; returns the chosen number, -1 on Cancel.
    std::function<int(QWidget* anchor, int current)> RunControllerPicker;

    QGroupBox* GridColorBox = nullptr;
    QRadioButton* TealBttn = nullptr;
    QRadioButton* SilverBttn = nullptr;
    QRadioButton* GreenBttn = nullptr;
    QRadioButton* GrayBttn = nullptr;
    QRadioButton* BlueBttn = nullptr;
    QGroupBox* GridGroupBox = nullptr;
    QCheckBox* PartNameCheck = nullptr;
    QCheckBox* PrgChangeCheck = nullptr;
    QCheckBox* SysexCheck = nullptr;
    QCheckBox* ControllerCheck = nullptr;
    QPushButton* ChangeCtrlBttn = nullptr;
    QLabel* CtrlNameLabel = nullptr;

private:
    QRadioButton* SchemeButton(int scheme) const;
    uint8_t FController = 7;
};
