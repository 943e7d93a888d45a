/*
 * Shows a name field and an owner-drawn list of output devices, and ties the list to ChosenDevice
 * in both directions. FRows stands between them: it gives the list its texts, paints the rows and
 * turns a row back into a device. On show, ChosenDevice selects a row; on a click, the row sets
 * ChosenDevice.
 */
#include "devices/ui/TDeviceWahl.h"

#include "base/ui/HelpPages.h"
#include "controls/C2_Containers.h"
#include "controls/C2_PushButtons.h"
#include "devices/TInstrLib.h"
#include "devices/ui/DeviceDlgCommon.h"
#include "devices/ui/DeviceListItems.h"
#include "devices/ui/TOwnerDrawList.h"

#include <QLabel>
#include <QLineEdit>

TDeviceWahl::TDeviceWahl(TInstrLib* library, TMidiEngine* engine, QWidget* owner)
    : QDialog(owner), FLibrary(library)
{
    DevDlg::SetupForm(this, 7520, 330, 420);
    C2_QORPanel1 = new TC2_QORPanel(this);
    C2_QORPanel1->SetBorderColor(DevDlg::GroupBorder);
    C2_QORPanel1->setGeometry(8, 8, 314, 370);
    LabelSysexname = DevDlg::MakeLabel(C2_QORPanel1, QString(), QRect(10, 10, 290, 16));
    Sysexname = new QLineEdit(C2_QORPanel1);
    Sysexname->setGeometry(10, 28, 294, 22);
    Label2 = DevDlg::MakeLabel(C2_QORPanel1, QString(), QRect(10, 60, 290, 16));
    DeviceListBox = new TOwnerDrawList(C2_QORPanel1, DeviceRowHeight);
    // A height of 282 holds four whole rows of 68 (272) with a little left for the frame.
    DeviceListBox->setGeometry(10, 78, 294, 282);
    // FRows is consulted at paint time, so the port label that SetTexts stores after the rows are
    // built still appears.
    DeviceListBox->SetDrawRow([this](QPainter& p, const QRect& r, bool s, int row) { FRows.Draw(p, r, s, row); });
    connect(DeviceListBox, &TOwnerDrawList::OnClick, this, &TDeviceWahl::DeviceListBoxClick);
    OKBtn = DevDlg::MakeButton(this, DevDlg::TextOk, 77, 388, DevDlg::mrOk);
    CancelBtn = DevDlg::MakeButton(this, DevDlg::TextCancel, 162, 388, DevDlg::mrCancel);
    HelpBtn = DevDlg::MakeButton(this, DevDlg::TextHelp, 247, 388, 0);
    OKBtn->setDefault(true);
    connect(HelpBtn, &TC2_TextBttn::OnClick, this, &TDeviceWahl::HelpBtnClick);

    DeviceListBox->SetRows(FRows.Build(FLibrary, engine));
    SetTexts();
}

void TDeviceWahl::SetTexts()
{
    setWindowTitle(DevDlg::Text(7520));
    LabelSysexname->setText(DevDlg::Text(7521));
    Label2->setText(DevDlg::Text(7522));
    FRows.PortLabel = DevDlg::Text(7523);
}

void TDeviceWahl::FormShow()
{
    int row = -1;
    // Devices are matched by name, and the first of several equal names wins. Without a device or
    // a match the row stays -1, which clears the selection. SetItemIndex emits no OnClick, so
    // ChosenDevice is unchanged either way.
    if (ChosenDevice)
        for (int i = 0; i < DeviceListBox->count(); ++i)
            if (DeviceListBox->item(i)->text() == QString::fromStdString(ChosenDevice->DevName)) {
                row = i;
                break;
            }
    DeviceListBox->SetItemIndex(row);
}

void TDeviceWahl::showEvent(QShowEvent* e)
{
    // Runs whenever the form is shown, so a caller can set ChosenDevice after construction and
    // still see it selected.
    FormShow();
    QDialog::showEvent(e);
}

void TDeviceWahl::DeviceListBoxClick()
{
    ChosenDevice = FRows.Device(DeviceListBox->ItemIndex());
}

void TDeviceWahl::HelpBtnClick()
{
    ShowHelpTopic(QStringLiteral("?4113sysex,a4,a411"));
}
