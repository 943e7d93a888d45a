/*
 * Builds a small confirmation dialog with a panel of text and three buttons, and reports the
 * answer only through the dialog's result code. The constructor lays everything out in fixed
 * pixels. Help opens a topic and leaves the dialog open, while the key handler turns Enter and
 * Escape into result codes of its own.
 */
#include "actions/ui/TGitiScanDlg.h"

#include "base/ui/HelpPages.h"
#include "controls/C2_Containers.h"
#include "controls/C2_PushButtons.h"
#include "devices/ui/DeviceDlgCommon.h"

#include <QKeyEvent>
#include <QLabel>

namespace {

constexpr int GitiScanDlgTextTitle = 7580;
constexpr int GitiScanDlgTextInfo = 7581;
constexpr int TextScan = 7582;
const QString GitiScanDlgHelpTopic = QStringLiteral("?174_1,a1,a17");
constexpr int GitiScanDlgFormWidth = 340;
constexpr int GitiScanDlgFormHeight = 140;

} // namespace

TGitiScanDlg::TGitiScanDlg(QWidget *owner) : QDialog(owner)
{
    DevDlg::SetupForm(this, GitiScanDlgTextTitle, GitiScanDlgFormWidth, GitiScanDlgFormHeight);
    C2_QORPanel1 = new TC2_QORPanel(this);
    C2_QORPanel1->setGeometry(8, 8, GitiScanDlgFormWidth - 16, 80);
    Image1 = DevDlg::MakeLabel(C2_QORPanel1, {}, QRect(10, 10, 32, 32));
    Label1 = DevDlg::MakeLabel(C2_QORPanel1, DevDlg::Text(GitiScanDlgTextInfo),
                               QRect(50, 10, GitiScanDlgFormWidth - 76, 60));
    Label1->setWordWrap(true);
    // The button row starts at 140 - 40 = 100, 12 pixels below the panel, which ends at 88. The
    // buttons stand 85 apart, at x = 85, 170 and 255.
    const int y = GitiScanDlgFormHeight - 40;
    OKBtn = DevDlg::MakeButton(this, TextScan, GitiScanDlgFormWidth - 255, y, DevDlg::mrOk);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = DevDlg::MakeButton(this, DevDlg::TextCancel, GitiScanDlgFormWidth - 170, y, DevDlg::mrCancel);
    HelpBtn = DevDlg::MakeButton(this, DevDlg::TextHelp, GitiScanDlgFormWidth - 85, y, 0);
    connect(HelpBtn, &TC2_TextBttn::OnClick, this, &TGitiScanDlg::HelpBtnClick);
}

void TGitiScanDlg::HelpBtnClick() { ShowHelpTopic(GitiScanDlgHelpTopic); }

void TGitiScanDlg::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        done(DevDlg::mrOk);
        return;
    }
    // Ends with mrAbort, not the mrCancel of the Cancel button; QDialog's own handling would call
    // reject() instead.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        done(DevDlg::mrAbort);
        return;
    }
    QDialog::keyPressEvent(e);
}
