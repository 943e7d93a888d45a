/*
 * Holds the controls and the working data of a page with two levels of selection: a layout from
 * the library, then a line within it. The handlers are public methods, which the constructor ties
 * to the widgets' signals, and they share the current layout and line as their state. Pointers
 * from CurrentLayout and CurrentLine stay valid only while that layout or line remains in the
 * library.
 */
#pragma once
// The help-line options page: named layouts of guide lines over the score
// page.  It edits a copy of the program-wide help-line library made the
// first time it is shown; every edit marks the copy modified, and only then
// does OK put it in place of the program's library and write its file.

#include "options/TOptionPage.h"

#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class THelpLine;
class THelpLineLayout;
class THelpLineLibrary;
class TPrintPaper;

class TOption_Helpline_Frame : public TOptionPage {
    Q_OBJECT
public:
    explicit TOption_Helpline_Frame(QWidget* parent = nullptr);
    // Defined in the source file, because the unique_ptr needs the complete THelpLineLibrary to
    // delete it and this header only declares the name.
    ~TOption_Helpline_Frame() override;

    void ApplyLanguageTexts() override;
    bool FillsFromOwnData() const override { return true; }
    void ShowPage() override;
    // Null until ShowPage has run for the first time.
    const THelpLineLibrary* LibraryCopy() const { return FLibrary.get(); }
    THelpLineLayout* CurrentLayout() const { return FLayout; }
    THelpLine* CurrentLine() const { return FLine; }

    void HelpLineLayoutListClick();
    void HelpLineLayoutNameEditKeyUp();
    void HilfsLineFormatComboBoxChange();
    void SizeEditKeyUp(QLineEdit* edit);
    void SizeEditExit();
    void OrientationClick(bool portrait);
    void InsertHelplineLayoutBttnChange();
    void DeleteHelplineLayoutBttnChange();
    void HelpLineListClick();
    void LineOrientationClick(bool vertical);
    void LineTieClick(bool notation);
    void HelplineXPosEditExit();
    void ersteFarbeBttnClick();
    void InsertHelplineBttnChange();
    void DeleteHelplineBttnChange();
    void ShowPaperSize();
    void RedrawPreview();

    // Returns true with the new value in colour, or false to leave the line unchanged.
    std::function<bool(QWidget* anchor, int32_t& colour)> RunColourPicker;

    TPrintPaper* HelplinePrintPaper = nullptr;
    QGroupBox* HelplineLibraryBox = nullptr;
    QListWidget* HelpLineLayoutList = nullptr;
    QLabel* NameLabel = nullptr;
    QLineEdit* HelpLineLayoutNameEdit = nullptr;
    QLabel* FormatLabel = nullptr;
    QComboBox* HilfsLineFormatComboBox = nullptr;
    QLabel* WidthLabel = nullptr;
    QLineEdit* HelplineBreiteEdit = nullptr;
    QLabel* HeightLabel = nullptr;
    QLineEdit* HelplineHoeheEdit = nullptr;
    QRadioButton* HL_HochCheck = nullptr;
    QRadioButton* HL_QuerCheck = nullptr;
    QPushButton* InsertHelplineLayoutBttn = nullptr;
    QPushButton* DeleteHelplineLayoutBttn = nullptr;
    QGroupBox* HelplineLayoutListBox = nullptr;
    QListWidget* HelpLineList = nullptr;
    QLabel* TieLabel = nullptr;
    QRadioButton* HelplinePageRadioBttn = nullptr;
    QRadioButton* HelplineScoreRadioBttn = nullptr;
    QLabel* HelplineXposLabel = nullptr;
    QLineEdit* HelplineXPosEdit = nullptr;
    QRadioButton* HelplineHorizontalRadioBttn = nullptr;
    QRadioButton* HelplineVertikalRadioBttn = nullptr;
    QLabel* ColourLabel = nullptr;
    QLabel* LineFarbePanel = nullptr;
    QPushButton* ersteFarbeBttn = nullptr;
    QPushButton* InsertHelplineBttn = nullptr;
    QPushButton* DeleteHelplineBttn = nullptr;

private:
    void StorePaper(bool portrait);
    void ShowLine();
    void Modified();
    // Row -1 selects nothing; the same holds for ChooseLineRow.
    void ChooseLayoutRow(int row);
    void ChooseLineRow(int row);

    std::unique_ptr<THelpLineLibrary> FLibrary;
    // Owned by FLibrary, and null when no layout is chosen.
    THelpLineLayout* FLayout = nullptr;
    // Owned by the current layout, so it must be reset whenever FLayout changes.
    THelpLine* FLine = nullptr;
};
