/*
 * Shows the grid colour scheme and the part display switches, and lets the user pick a controller
 * number. LoadSettings copies the settings into the controls and FController; nothing goes back
 * until StoreSettings, so a picked controller is held in the page meanwhile. The controller's name
 * is looked up in the device library each time the label text is built. The picker is a
 * replaceable function that hands back a number, with a negative one meaning no change.
 */
#include "options/TOption_Grid_Frame.h"

#include "base/SettingIds.h"
#include "controls/D_CtrlWahl.h"
#include "devices/TInstrLib.h"
#include "devices/ui/DevicePictures.h"
#include "options/OptionWidgets.h"
#include "song/ControllerChoice.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <array>

namespace {

// Must match the number of buttons listed in SchemeButton, since both its range check and the loop
// in StoreSettings depend on it.
constexpr int SchemeCount = 5;

// The device's name of a controller number; empty when the default device
// or its first controller family does not know it.
std::string DefaultDeviceControllerName(int number)
{
    const TInstrLib* library = DeviceLibrary();
    // Number 0 is treated as no controller, so the label reads "not set" even if a device has a
    // name for it.
    if (!library || number == 0)
        return {};
    const TOutDevice* device = library->GetDefaultOutDevice();
    if (!device)
        return {};
    std::string name;
    if (!library->GetControllerName(device->DevName, uint8_t(number), name))
        return {};
    return name;
}

} // namespace

TOption_Grid_Frame::TOption_Grid_Frame(QWidget* parent) : TOptionPage(parent)
{
    setObjectName(QStringLiteral("Option_Grid_Frame"));
    GridColorBox = MakeGroup(this, "GridColorBox", 8, 4, 503, 150);
    // Radio buttons with the same parent exclude each other in Qt, so checking one scheme clears
    // the previous one without a button group.
    TealBttn = MakeRadio(GridColorBox, "TealBttn", 16, 24);
    SilverBttn = MakeRadio(GridColorBox, "SilverBttn", 16, 48);
    GreenBttn = MakeRadio(GridColorBox, "GreenBttn", 16, 72);
    GrayBttn = MakeRadio(GridColorBox, "GrayBttn", 16, 96);
    BlueBttn = MakeRadio(GridColorBox, "BlueBttn", 16, 120);
    GridGroupBox = MakeGroup(this, "GridGroupBox", 8, 162, 503, 160);
    PartNameCheck = MakeCheck(GridGroupBox, "PartNameCheck", 16, 24, 400);
    PrgChangeCheck = MakeCheck(GridGroupBox, "PrgChangeCheck", 16, 48, 400);
    SysexCheck = MakeCheck(GridGroupBox, "SysexCheck", 16, 72, 400);
    ControllerCheck = MakeCheck(GridGroupBox, "ControllerCheck", 16, 96, 300);
    ChangeCtrlBttn = MakeButton(GridGroupBox, "ChangeCtrlBttn", 36, 124, 28, 24);
    ChangeCtrlBttn->setText(QStringLiteral("..."));
    CtrlNameLabel = MakeLabel(GridGroupBox, "CtrlNameLabel", 72, 127, 400);
    connect(ChangeCtrlBttn, &QPushButton::clicked, this, [this] { ChangeCtrlBttnClick(); });
    RunControllerPicker = [](QWidget* anchor, int current) {
        const TInstrLib* library = DeviceLibrary();
        // Without a device library there are no rows to offer, so this answers as if the user had
        // cancelled.
        if (!library)
            return -1;
        const TControllerRows rows = ControllerRowsForTrack(*library, nullptr, -1, current);
        std::vector<TControllerPickRow> shown;
        for (const TControllerRow& r : rows.Rows) {
            // A temporary controller carries the name, number and range that CreateSymbolBitmap
            // works from; it is gone after the row has been built.
            TController c(r.Name, r.Number);
            c.SetRange(r.Range);
            shown.push_back({QString::fromStdString(r.Name), r.Number, CreateSymbolBitmap(c)});
        }
        TControllerWahlDlg picker(anchor);
        picker.FillList(std::move(shown), rows.Chosen);
        const QPoint at = anchor->mapToGlobal(QPoint(40, 0));
        // Places the picker with its bottom at the button's top edge. With the button at y = 500
        // and a picker 300 high, the top lands at 200.
        picker.move(at.x(), at.y() - picker.height());
        return picker.exec() == QDialog::Accepted ? picker.SelectedNumber() : -1;
    };
}

void TOption_Grid_Frame::ApplyLanguageTexts()
{
    GridColorBox->setTitle(Lang(1700));
    int id = 1701;
    // The list order ties each button to its text: TealBttn takes 1701 and BlueBttn 1705, so
    // reordering it would swap captions.
    for (QRadioButton* b : {TealBttn, SilverBttn, GreenBttn, GrayBttn, BlueBttn})
        b->setText(Lang(id++));
    GridGroupBox->setTitle(Lang(1706));
    PartNameCheck->setText(Lang(1707));
    PrgChangeCheck->setText(Lang(1708));
    SysexCheck->setText(Lang(1709));
    ControllerCheck->setText(Lang(1710));
    ChangeCtrlBttn->setToolTip(Lang(1711));
    CtrlNameLabel->setText(ControllerLabelText());
}

// The position in the array is the stored scheme number, so the order must not change or saved
// settings would select another colour. Numbers outside 0 to 4 fall back to TealBttn; a stored 7
// therefore selects it and is written back as 0.
QRadioButton* TOption_Grid_Frame::SchemeButton(int scheme) const
{
    const std::array<QRadioButton*, SchemeCount> buttons{TealBttn, SilverBttn, GreenBttn, GrayBttn, BlueBttn};
    return scheme >= 0 && scheme < SchemeCount ? buttons[std::size_t(scheme)] : TealBttn;
}

void TOption_Grid_Frame::LoadSettings(TConfigFile& settings)
{
    SchemeButton(GetSetting(settings, Setting::GridBlackKeyColour))->setChecked(true);
    PartNameCheck->setChecked(GetSetting(settings, Setting::PartAreaShowNames));
    PrgChangeCheck->setChecked(GetSetting(settings, Setting::PartAreaShowProgramChanges));
    SysexCheck->setChecked(GetSetting(settings, Setting::PartAreaShowSysex));
    ControllerCheck->setChecked(GetSetting(settings, Setting::PartAreaShowController));
    // Clamping comes before the narrowing cast because a bare cast would wrap: 300 becomes 255
    // here instead of 44.
    FController = uint8_t(std::clamp(GetSetting(settings, Setting::PartAreaController), 0, 255));
    CtrlNameLabel->setText(ControllerLabelText());
}

void TOption_Grid_Frame::StoreSettings(TConfigFile& settings)
{
    // Stays 0 if no button is checked, which matches the fallback in SchemeButton.
    int scheme = 0;
    for (int i = 0; i < SchemeCount; ++i)
        if (SchemeButton(i)->isChecked())
            scheme = i;
    settings.SetInteger(Setting::GridBlackKeyColour.Id, scheme);
    settings.SetInteger(Setting::PartAreaController.Id, FController);
    settings.SetBoolean(Setting::PartAreaShowController.Id, ControllerCheck->isChecked());
    settings.SetBoolean(Setting::PartAreaShowNames.Id, PartNameCheck->isChecked());
    settings.SetBoolean(Setting::PartAreaShowProgramChanges.Id, PrgChangeCheck->isChecked());
    settings.SetBoolean(Setting::PartAreaShowSysex.Id, SysexCheck->isChecked());
}

// "not set" also appears when the number is valid but its name can't be found; FController keeps
// the number and StoreSettings still writes it. If the device calls controller 7 "Volume", the
// text is "Ctrl: 7 = Volume".
QString TOption_Grid_Frame::ControllerLabelText() const
{
    const std::string name = DefaultDeviceControllerName(FController);
    if (name.empty())
        return QStringLiteral("not set");
    return QStringLiteral("Ctrl: %1 = %2").arg(FController).arg(QString::fromStdString(name));
}

void TOption_Grid_Frame::ChangeCtrlBttnClick()
{
    const int chosen = RunControllerPicker(ChangeCtrlBttn, FController);
    // The test has to precede the cast, since -1 as uint8_t would become controller 255.
    if (chosen < 0)
        return;
    FController = uint8_t(chosen);
    CtrlNameLabel->setText(ControllerLabelText());
}
