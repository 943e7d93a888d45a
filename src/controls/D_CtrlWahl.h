#pragma once
// The controller picker: a list of a device's controllers, each row with the
// controller's picture and name.  The opener chooses the rows (the track's
// device, see song/ControllerChoice.h) and hands them over with pictures;
// after OK (result 1) it reads the chosen number and short name.

#include <QDialog>
#include <QPixmap>
#include <QString>

#include <vector>

class QListWidget;
class TC2_QORPanel;
class TC2_TextBttn;

struct TControllerPickRow {
    QString Name;
    int Number = 0;
    QPixmap Picture;
};

class TControllerWahlDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int RowHeight = 19;
    static constexpr int DefaultController = 7;
    static constexpr int ShortNameLength = 12;

    explicit TControllerWahlDlg(QWidget *parent = nullptr);
    ~TControllerWahlDlg() override;

    // chosen: the row to preselect, -1 for none.
    void FillList(std::vector<TControllerPickRow> rows, int chosen);
    // The chosen row's number; 7 when no row is chosen.
    int SelectedNumber() const;
    // The chosen row's name cut to 12 characters; "..." when none is chosen.
    QString SelectedShortName() const;
    const std::vector<TControllerPickRow> &Rows() const { return FRows; }

    TC2_QORPanel *C2_CASPanel1 = nullptr;
    QListWidget *CtrlListBox = nullptr;
    TC2_TextBttn *OKBtn = nullptr;
    TC2_TextBttn *CancelBtn = nullptr;
    TC2_TextBttn *HelpBtn = nullptr;

private:
    std::vector<TControllerPickRow> FRows;
};

extern TControllerWahlDlg *ControllerWahlDlg;
