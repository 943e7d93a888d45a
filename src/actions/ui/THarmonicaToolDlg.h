#pragma once
// THarmonicaToolDlg: the options of an accordion labelling run: the range
// (the current section or the whole track) and the accordion layout, with a
// warning when the target tracks already hold events there.  The program
// makes it once at start; its opener fills the state before showing it.

#include "actions/HarmonicaToolWarning.h"

#include <QDialog>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class TC2_QORGroupBox;
class TC2_RadioBttn;
class TC2_TextBttn;
class TConfigFile;
class TScoreData;
class TTapeSong;

// An accordion layout the run can use, with the channels of its sides.
struct THarmonicaToolLayout {
    std::string Name;
    int TrebleChannel = 0;
    int BassChannel = 0;
};

class THarmonicaToolDlg : public QDialog {
    Q_OBJECT
public:
    // The store holds the range choice; without one the program's settings
    // are used.
    explicit THarmonicaToolDlg(QWidget *owner = nullptr, TConfigFile *store = nullptr);
    ~THarmonicaToolDlg() override;

    // What the opener sets; the layouts fill MapTypeCombo.
    void SetState(TTapeSong *song, const TScoreData *layout, std::vector<THarmonicaToolLayout> layouts, int searchTrack,
                  int32_t firstBar, int32_t lastBar, const QString &eventsWarning, const QString &emptyText);
    void AllesRadioButtonClick();
    void AbschnittRadioButtonClick();
    void HelpBtnClick();
    // Shows the warning for the chosen range and layout; nothing without a
    // song, a layout list, a search track and a chosen layout.
    void UpdateWarning();
    THarmonicaWarning Warning() const { return FWarning; }

    TC2_QORGroupBox *BereichBox = nullptr;
    QLabel *TrackLabel = nullptr;
    QLabel *BarLabel = nullptr;
    TC2_RadioBttn *AbschnittRadioButton = nullptr;
    TC2_RadioBttn *AllesRadioButton = nullptr;
    TC2_QORGroupBox *ActHarmonicaLayout = nullptr;
    QComboBox *MapTypeCombo = nullptr;
    QPlainTextEdit *InfoMemo = nullptr;
    QLabel *WarningMemo = nullptr;
    TC2_TextBttn *OKBtn = nullptr;
    TC2_TextBttn *CancelBtn = nullptr;
    TC2_TextBttn *HelpBtn = nullptr;

protected:
    void showEvent(QShowEvent *e) override;

private:
    TConfigFile &Store() const;

    TConfigFile *FStore;
    TTapeSong *FSong = nullptr;
    const TScoreData *FLayout = nullptr;
    std::vector<THarmonicaToolLayout> FLayouts;
    int FSearchTrack = -1;
    int32_t FFirstBar = 0, FLastBar = 0;
    QString FEventsWarning, FEmptyText;
    THarmonicaWarning FWarning = THarmonicaWarning::NotApplicable;
};
