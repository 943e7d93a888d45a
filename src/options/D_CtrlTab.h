#pragma once
// TCtrlTabDlg: offered after a start that follows an improper end of the
// program, with a row per song whose auto-save copy was left behind
// ("date%file name").  OK (result 1) reopens them, Cancel (result 2) skips
// them; what happens then is the main window's.

#include <QDialog>

#include <string>
#include <vector>

class QLabel;
class TC2_TextBttn;
class TQORScrollListBox;

class TCtrlTabDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int RowHeight = 16;
    static constexpr int CancelResult = 2;

    explicit TCtrlTabDlg(QWidget* owner = nullptr);

    void SetSongLines(const std::vector<std::string>& lines);

    QLabel* InfoLabel = nullptr;
    TQORScrollListBox* SongListBox = nullptr;
    TC2_TextBttn* OKBtn = nullptr;
    TC2_TextBttn* CancelBtn = nullptr;
    TC2_TextBttn* HelpBtn = nullptr;

public slots:
    void reject() override; // Escape and the close box skip, as Cancel does
};
