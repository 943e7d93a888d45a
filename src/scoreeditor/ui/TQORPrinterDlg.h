#pragma once
// The print dialog: the printer with its state, its own page settings, and
// in print mode the page range, the number of copies and collation.  It
// prints nothing itself.  The chosen printer becomes the program's printer
// only on OK, which also stores it; Cancel leaves the printer as it was.

#include <QDialog>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
struct TPrintRange;

// What the dialog shows of a printer.
struct TPrinterEntry {
    QString Name;
    QString Driver;   // make and model
    QString Location; // where it stands, or its device
    int State = 0;    // 0 ready, 1 printing, 2 stopped, 3 failing
};

class TQORPrinterDlg : public QDialog {
    Q_OBJECT
public:
    explicit TQORPrinterDlg(QWidget *parent = nullptr);
    ~TQORPrinterDlg() override;

    // The system's printers when empty; tests put their own here.
    static std::function<std::vector<TPrinterEntry>()> PrinterSource;
    // The jobs waiting in a printer's queue when empty; tests put their own
    // here.
    static std::function<int(const QString &printer)> JobCounter;
    // The system's page settings dialog for a printer when empty; tests
    // replace it.
    static std::function<void(QWidget *owner, const QString &printer)> PropertiesDialog;

    void Prepare(bool printMode);
    void SetPrintRange(const TPrintRange &range);
    // The choice after OK, limited to the score's pages.
    void GetPrintRange(TPrintRange &range, int pageCount) const;
    // The printer chosen in the list; empty without one.
    QString ChosenPrinter() const { return FChosen; }
    bool PrintMode() const { return FPrintMode; }

    QComboBox *ComboBox = nullptr;
    QLabel *StatusLabel = nullptr;
    QLabel *PrinterLabel = nullptr;
    QLabel *StandortLabel = nullptr;
    QPushButton *EigenschaftenBtn = nullptr;
    QGroupBox *PrintPanel = nullptr;
    QRadioButton *PrintAllCheck = nullptr;
    QRadioButton *PrintPageCheck = nullptr;
    QLineEdit *FromPageEdit = nullptr;
    QLineEdit *ToPageEdit = nullptr;
    QGroupBox *NumPanel = nullptr;
    QLineEdit *PrintNumberEdit = nullptr;
    QToolButton *nPageUpBttn = nullptr;
    QToolButton *nPageDownBttn = nullptr;
    QCheckBox *SortCheckBox = nullptr;
    QLabel *SortedImage = nullptr;
    QLabel *UnSortedImage = nullptr;
    QPushButton *PrintBtn = nullptr;
    QPushButton *AbortBttn = nullptr;
    QPushButton *HelpBttn = nullptr;

    static constexpr int SetupModeHeight = 208;
    static constexpr int SetupModeButtonTop = 146;

public slots:
    void accept() override;

private:
    void ComboBoxChange(int index);
    void EigenschaftenBtnClick();
    void PageEditsEnabled(bool on);
    void SortCheckBoxClick();
    void StepCopies(int delta);
    int CopiesValue() const;

    std::vector<TPrinterEntry> FPrinters;
    QString FChosen;
    bool FPrintMode = true;
};

// The number in a typed field: digits and a leading minus kept, nothing
// numeric read as 0, saturating at the 32-bit limits.
int32_t FieldNumber(const QString &text);

// The dialog as the main window's print command opens it; true on OK.
bool RunPrinterDialog(QWidget *owner, bool printMode, TPrintRange &range, int pageCount);
