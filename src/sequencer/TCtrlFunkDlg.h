#pragma once
// The shape generator's dialog: a curve shape and step for controller and
// pressure values over the loop range, or, for pitch bend, a glide into or
// out of the marked note or an ornament on it.  It only chooses and keeps
// the choices in the settings; the controller pane generates the events.

#include "controls/C2_CheckedDialog.h"

#include <array>

class QLabel;
class QListWidget;
class QStackedWidget;
class QWidget;
class TC2_ComboBox;
class TC2_QORGroupBox;
class TC2_QORTabControl;
class TC2_RadioBttn;
class TC2_TextBttn;
class TConfigFile;
class TScrollComponent;

class TCtrlFunkDlg : public TC2_CheckedDialog {
    Q_OBJECT
public:
    enum TMode { ModeNone = 0, ModeCurve = 1, ModeOrnament = 2, ModeGlide = 3 };
    static constexpr int ShapeCount = 6;
    static constexpr int PatternCount = 10;

    TCtrlFunkDlg(QWidget *owner, TConfigFile *store = nullptr);

    // The curve page; start and end sliders get the value in force.
    void SetupCurve(int startValue);
    void SetupGlide(int key);
    void SetupOrnament(int key);
    // Start and end slider (end = start when hidden) and the shape turned to
    // run from start to end; 0 when they are equal.
    void GetCurveValues(int &startValue, int &endValue, int &shape) const;
    void StoreCurveOrGlide();
    void StoreOrnament();
    // Stores the choices of the shown page.
    void OKBtnClick();
    void PageChoiceChange(int page);
    // A click on a page tab: the page left behind keeps its choices.
    void TabChanged();

    TMode Mode() const { return FMode; }
    int Page() const;
    // The chosen shape 1..6, 0 for ModeFree.
    int ChosenShape() const;

    QStackedWidget *PageChoice = nullptr;
    TC2_QORTabControl *C2_QORTabControl1 = nullptr;
    TC2_QORGroupBox *ModusBox = nullptr;
    std::array<TC2_RadioBttn *, ShapeCount> ModeRadios{};
    TC2_RadioBttn *ModeFree = nullptr;
    QLabel *PitchImage = nullptr;
    QLabel *CtrlImage = nullptr;
    TC2_QORGroupBox *AusichtungBox = nullptr;
    std::array<TC2_RadioBttn *, 3> GlideLengthRadios{};
    TC2_QORGroupBox *StartKeyBox = nullptr;
    TC2_RadioBttn *StartKeyButton = nullptr;
    TC2_RadioBttn *EndKeyButton = nullptr;
    TC2_QORGroupBox *ResolutionBox = nullptr;
    QListWidget *TickerDeltaListBox = nullptr;
    QLabel *StartVolValue = nullptr;
    QLabel *EndVolValue = nullptr;
    TScrollComponent *ScrollVolValue = nullptr;
    TScrollComponent *ScrollEndVolValue = nullptr;
    TC2_QORGroupBox *PitchWertBox = nullptr;
    TC2_ComboBox *PitchDeltaBox = nullptr;
    TC2_ComboBox *SecondIntervallBox = nullptr;
    QLabel *SecondIntervallLabel = nullptr;
    TC2_QORGroupBox *KurvenLaengeBox = nullptr;
    std::array<TC2_RadioBttn *, 3> OrnamentStepRadios{};
    TC2_QORGroupBox *TrillerBox = nullptr;
    std::array<TC2_RadioBttn *, PatternCount> PatternRadios{};
    TC2_TextBttn *OKBtn = nullptr;
    TC2_TextBttn *CancelBtn = nullptr;
    TC2_TextBttn *HelpBtn = nullptr;

protected:
    // OK always closes; it stores the choices of the shown page.
    bool OkChecksPass() override;

private:
    void FormCreate();
    void BuildShapePage(QWidget *page);
    void BuildOrnamentPage(QWidget *page);
    void ShowPage(int page);
    void SetShapeRadio(int shape);
    void HelpBtnClick();
    TConfigFile &Store() const;

    TConfigFile *FStore;
    TMode FMode = ModeNone;
    int FKey = -1;
};
