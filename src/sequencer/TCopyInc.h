#pragma once
// The copy-increment picker: ten rows of note values and tick counts; one
// click chooses the spacing of the event list's copies and closes it.

#include <QDialog>

#include <cstdint>

class QListWidget;

class TCopyInc : public QDialog {
    Q_OBJECT
public:
    explicit TCopyInc(QWidget* parent = nullptr);
    void SetValue(int32_t ticks) { FValue = ticks; }
    int32_t GetValue() const { return FValue; }
    // The row preselected for a value, by the note lengths at the current resolution.
    static int RowForValue(int32_t ticks);
    // The value a click on the row chooses.
    static int32_t ValueOfRow(int row);
    QListWidget* CopyIncBox = nullptr;
    static constexpr int RowCount = 10;

protected:
    void showEvent(QShowEvent* e) override;

private:
    int32_t FValue = 6;
};
