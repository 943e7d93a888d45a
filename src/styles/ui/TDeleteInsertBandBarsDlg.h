#pragma once
// The band-bar dialog: how many chord-sheet bars to insert, delete or copy
// before a bar, or how often to repeat the clipboard's bars there.

#include <QDialog>

class QLabel;
class QLineEdit;

// Its commands, as the edit menu's bar commands hand them to the band
// window.
constexpr int BandBarsInsertCommand = 27;
constexpr int BandBarsDeleteCommand = 28;
constexpr int BandBarsCopyCommand = 29;
constexpr int BandBarsPasteCommand = 30;

class TDeleteInsertBandBarsDlg : public QDialog {
    Q_OBJECT
public:
    explicit TDeleteInsertBandBarsDlg(QWidget *owner);

    // Title and label by command; the first bar (1-based) and the count shown.
    void Prepare(int command, int32_t firstBar, int32_t count);
    // The count as typed, digits only, empty as 0.
    int32_t GetBarCount() const;

    QLabel *VorTaktLabel = nullptr;
    QLabel *TaktNrLabel = nullptr;
    QLabel *InsertLabel = nullptr;
    QLineEdit *nTakteEdit = nullptr;
};
