#pragma once
// The track palette: properties, export, import, copy, insert, delete and
// transpose a track.  Each button reports its code (OnBttnMessage); the
// arrangement window carries the operation out and enables the buttons.

#include "controls/D_ToolFormBase.h"

#include <array>

class QPushButton;

class TSeqTrackToolDlg : public TToolFormBaseDlg {
    Q_OBJECT
public:
    enum TCode : int {
        TrackCode = 1,
        ExportCode = 2,
        ImportCode = 3,
        CopyCode = 4,
        InsertCode = 5,
        DeleteCode = 6,
        TransposeCode = 7,
    };
    static constexpr int ButtonCount = 7;

    explicit TSeqTrackToolDlg(QWidget* owner);
    void SetCaptions();
    // Height to the transpose button's bottom + 2, width to its right + 2.
    void FitToButtons();
    QPushButton* Button(int code) const { return FButtons[std::size_t(code - 1)]; }

    QPushButton* TTool_TrackBttn;
    QPushButton* TTool_ExportBttn;
    QPushButton* TTool_ImportBttn;
    QPushButton* TTool_CopyBttn;
    QPushButton* TTool_InsertBttn;
    QPushButton* TTool_DeleteBttn;
    QPushButton* TTool_TransposeBttn;

private:
    std::array<QPushButton*, ButtonCount> FButtons{};
};
