#pragma once
// Asks for a length as a count of note units: the final bar's shortening
// or the upbeat.  A count that needed cleaning is shown cleaned and must be
// confirmed with a second OK.

#include <QDialog>

class TC2_QORGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;

class TSchlusstaktDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int UnitCount = 4;
    static constexpr int EighthUnit = 2;
    explicit TSchlusstaktDlg(QWidget *parent = nullptr);

    void SetValues(int count, int unit, bool upbeat);
    void GetValues(int &count, int &unit) const;
    // False when the count was cleaned and the dialog stays open.
    bool OKBtnClick();

    TC2_QORGroupBox *AnzahlGroupBox = nullptr;
    QLineEdit *Edit = nullptr;
    QListWidget *ListBox = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
};
