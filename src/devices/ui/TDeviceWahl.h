#pragma once
// TDeviceWahl: names a system-exclusive message and chooses the output
// device of the library that is to hold it.  The caller sets ChosenDevice
// before showing the form and reads it and Sysexname afterwards.

#include "devices/ui/DeviceListItems.h"

#include <QDialog>
#include <vector>

class QLabel;
class QLineEdit;
class TC2_QORPanel;
class TC2_TextBttn;
class TInstrLib;
class TMidiEngine;
class TOutDevice;
class TOwnerDrawList;

class TDeviceWahl : public QDialog {
    Q_OBJECT
public:
    TDeviceWahl(TInstrLib* library, TMidiEngine* engine, QWidget* owner = nullptr);

    TOutDevice* ChosenDevice = nullptr;

    QLineEdit* Sysexname = nullptr;
    QLabel* LabelSysexname = nullptr;
    QLabel* Label2 = nullptr;
    TOwnerDrawList* DeviceListBox = nullptr;
    TC2_QORPanel* C2_QORPanel1 = nullptr;
    TC2_TextBttn* OKBtn = nullptr;
    TC2_TextBttn* CancelBtn = nullptr;
    TC2_TextBttn* HelpBtn = nullptr;

    const std::vector<int>& RowMap() const { return FRows.Map; }
    void FormShow();
    void DeviceListBoxClick();
    void HelpBtnClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void SetTexts();

    TInstrLib* FLibrary;
    TDeviceRows FRows;
};
