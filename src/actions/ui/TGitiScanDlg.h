#pragma once
// TGitiScanDlg: confirms the placing of guitar chord grids on the song's
// chord symbols, which the song window then performs.

#include <QDialog>

class QLabel;
class TC2_QORPanel;
class TC2_TextBttn;

class TGitiScanDlg : public QDialog {
    Q_OBJECT
public:
    explicit TGitiScanDlg(QWidget *owner = nullptr);
    void HelpBtnClick();

    TC2_QORPanel *C2_QORPanel1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Image1 = nullptr;
    TC2_TextBttn *OKBtn = nullptr;
    TC2_TextBttn *CancelBtn = nullptr;
    TC2_TextBttn *HelpBtn = nullptr;

protected:
    // Enter closes with OK, Escape with Abort.
    void keyPressEvent(QKeyEvent *e) override;
};
