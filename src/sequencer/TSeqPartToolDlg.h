#pragma once
// The part palette: cut, transparent view, split, generator, harmoniser,
// copy, insert, delete, transpose and rename the selected parts.  It holds
// no logic: each button reports its code (OnBttnMessage) and the
// arrangement window carries the operation out and enables the buttons to
// fit the selection.

#include "controls/D_ToolFormBase.h"

#include <array>

class QLineEdit;
class QPushButton;

class TSeqPartToolDlg : public TToolFormBaseDlg {
    Q_OBJECT
public:
    enum TCode : int {
        CutCode = 1,
        TransparentCode = 2,
        SpareCode = 3,
        SplitCode = 4,
        GeneratorCode = 5,
        HarmoniserCode = 6,
        CopyCode = 7,
        InsertCode = 8,
        DeleteCode = 9,
        TransposeCode = 10,
        InsNameCode = 11,
        NameEditCode = 12,
    };
    static constexpr int ButtonCount = 11;

    explicit TSeqPartToolDlg(QWidget* owner);
    void SetCaptions(bool transparentDown);
    // Height to the name edit's bottom + 2, width to the name button's right + 2.
    void FitToButtons();
    QPushButton* Button(int code) const { return FButtons[std::size_t(code - 1)]; }

    QPushButton* PTool_CutBttn;
    QPushButton* p_ToolTransparentBttn;
    QPushButton* PTool_SplitBttn;
    QPushButton* PTool_GeneratorBttn;
    QPushButton* PTool_HarmoniserBttn;
    QPushButton* PTool_CopyBttn;
    QPushButton* PTool_InsertBttn;
    QPushButton* PTool_DeleteBttn;
    QPushButton* PTool_TransposeBttn;
    QPushButton* PTool_InsNameBttn;
    QLineEdit* PTool_NameEdit;

private:
    std::array<QPushButton*, ButtonCount> FButtons{};
};
