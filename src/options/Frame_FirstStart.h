#pragma once
// TFr_FirstStart: the page a new user sees before anything else: the
// program language, the MIDI output port (tried on a test keyboard), the
// view songs open in and whether chord names use B or H.  TFirstStartDlg is
// the small window that hosts it; the main window shows it once, when the
// program starts without a settings file.

#include <QDialog>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class TMidiEngine;
class TTestPiano;
class TTestPianoPlayer;

class TFr_FirstStart : public QWidget {
    Q_OBJECT
public:
    struct TBildListInfo {
        QString Name;
        int Picture = 0; // 2 a hardware MIDI port, 0 any other output
    };

    static constexpr int MaxPorts = 32;
    static constexpr int RowHeight = 48;
    static constexpr int DesignWidth = 620;
    static constexpr int DesignHeight = 470;
    static constexpr int NotationView = 3;
    static constexpr int SequencerView = 2;

    TFr_FirstStart(TMidiEngine* engine, QWidget* parent = nullptr);
    ~TFr_FirstStart() override;

    int CountPorts();
    void SetupPage();
    void FillPortList();
    // A port name cut with ".." so that it ends before the width.
    static QString FitPortName(const QString& name, const QFontMetrics& fm, int width);

    void Button2Click();
    void PortBoxClick();
    void NextBtnClick();
    void TestPianoMouseDown(int x);
    void TestPianoMouseMove(int x);
    void TestPianoMouseUp();

    int SelectedPort = -1;
    bool PortChosen = false;
    int PortCount = 0;
    std::vector<TBildListInfo> PortList;

    // What the page asks of its host.
    std::function<void()> ShowAgain;
    std::function<void()> GoOn;

    QGroupBox* GroupBox4 = nullptr;
    QListWidget* SprachListe = nullptr;
    QPushButton* Button2 = nullptr;
    QGroupBox* GroupBox6 = nullptr;
    QLabel* Label1 = nullptr;
    QListWidget* PortBox = nullptr;
    TTestPiano* TestPiano1 = nullptr;
    QGroupBox* GroupBox5 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QGroupBox* GroupBox7 = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    QRadioButton* RadioButton4 = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QPushButton* NextBtn = nullptr;
    QPushButton* FirstHelp = nullptr;

private:
    void ApplyCaptions();
    TMidiEngine* FEngine;
    std::unique_ptr<TTestPianoPlayer> FPiano;
};

class TFirstStartDlg : public QDialog {
    Q_OBJECT
public:
    explicit TFirstStartDlg(TMidiEngine* engine, QWidget* owner = nullptr);
    TFr_FirstStart* Page = nullptr;

public slots:
    // Closing the window goes on as Next does, with the page's choices.
    void reject() override;
};

// The window's run as the main window asks for it: the chosen port, -1 for
// none.  Registers ".mid" for the program when its box stays ticked.
int RunFirstStart(QWidget* owner, TMidiEngine& engine);
