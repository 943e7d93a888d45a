#pragma once
// How one bar of a score layout is shown: clef, time and key signature,
// its number and a restart of the numbering, space after it, a time/key
// change and an open line end at a line's end, alla breve and the beat
// grouping at the layout's first bar, the staff's clef kind and a section
// label.  The dialog only keeps its boxes consistent and previews the
// bar's head; the opener reads the boxes back and makes the change.

#include "scoreeditor/BarOptionsRules.h"

#include <QDialog>

#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TClefGrid;
class TTuneGroup;

class TBarOptionsDlg : public QDialog {
    Q_OBJECT
public:
    // Escape closes with this result: not confirmed.
    static constexpr int AbortResult = 3;
    static constexpr int MaxStartValue = 999;
    static constexpr int MaxSpaceMm = 80;

    explicit TBarOptionsDlg(QWidget *parent = nullptr);

    // The boxes, their enabling and defaults as the opener decided.
    void SetBoxes(const TBarOptionsState &state);
    TBarOptionsState Boxes() const;
    void SetValues(int clef, int meterIndex, int key, const std::string &groupingText, bool partLabel,
                   const std::string &partText, int groupingIndex);
    void UpdatePreview();
    // The start value and space edits brought into their limits.
    void ApplyLimits();

    QCheckBox *ShowKey = nullptr;
    QCheckBox *ShowBarStyle = nullptr;
    QCheckBox *ShowBarStyleChange = nullptr;
    QCheckBox *ShowTune = nullptr;
    QCheckBox *ShowBarNr = nullptr;
    QCheckBox *NewStartBarNr = nullptr;
    QLineEdit *StartValueEdit = nullptr;
    QLabel *StartValue = nullptr;
    QCheckBox *SpaceAfterBar = nullptr;
    QLineEdit *DeltaEdit = nullptr;
    QLabel *AbstandLabel = nullptr;
    QCheckBox *ShowOpenBarEnd = nullptr;
    QCheckBox *ShowAllaBreve = nullptr;
    QComboBox *AllaBreveCombo = nullptr;
    QCheckBox *GlobalPartCheckBox = nullptr;
    QLineEdit *PartNameEdit = nullptr;
    QListWidget *TaktaufteilungsList = nullptr;
    TTuneGroup *TuneGroup = nullptr;
    TClefGrid *KeyToolBttn = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void BuildDisplayBox(class QVBoxLayout *outer);
    void BuildPartBox(class QVBoxLayout *outer);
    void Connect();
    void SyncEdits();
    void TaktaufteilungsListClick();
    void GlobalPartCheckBoxClick();

    int FMeterIndex = 0;
    TBarOptionsState FDefaults;
};
