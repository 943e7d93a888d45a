#pragma once
// The split key of a grand staff: one slider over the MIDI keys.

#include <QDialog>

class TScrollComponent;

class TSplitKeyDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int MaxKey = 127;
    explicit TSplitKeyDlg(QWidget *parent = nullptr);
    void SetSplitKey(int key);
    int GetSplitKey() const;

    TScrollComponent *Slider = nullptr;
};
