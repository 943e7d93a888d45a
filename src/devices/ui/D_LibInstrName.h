#pragma once
// TInsNameDlg: the name of a new or renamed item of the device library
// (family, drum set, instrument or drum, controller, sysex message or one
// of its bytes), optionally with its symbol picture and the choice to start
// empty, from General MIDI or as a copy of an existing item.  The device
// editor sets the public fields before showing the form and reads the
// controls afterwards.

#include <QDialog>
#include <cstdint>

class QLineEdit;
class TC2_ComboBox;
class TC2_QORGroupBox;
class TC2_RadioBttn;
class TC2_TextBttn;
class TOwnerDrawList;

// Purposes: the caption of the form.
enum : uint8_t {
    inpRename = 0,
    inpNewFamily = 1,
    inpNewDrumSet = 2,
    inpNewController = 3,
    inpNewSysex = 4,
    inpNewInstrument = 5,
    inpNewSysexByte = 6,
};

// Symbol sets.
enum : int { issFamilies = 0, issDrumSets = 1 };
constexpr int FamilySymbolCount = 17;
constexpr int DrumSetSymbolCount = 5;

class TInsNameDlg : public QDialog {
    Q_OBJECT
public:
    explicit TInsNameDlg(QWidget* owner = nullptr);

    bool ShowSymbols = true;
    bool ShowCopyChoice = false;
    int SymbolSet = issFamilies;
    int SymbolIndex = 0;
    uint8_t Unused = 1;
    uint8_t Purpose = inpRename;

    TC2_QORGroupBox* GroupBox1 = nullptr;
    QLineEdit* NameEdit = nullptr;
    TOwnerDrawList* SymbolListBox = nullptr;
    TC2_QORGroupBox* CopyChoice = nullptr;
    TC2_RadioBttn* leer = nullptr;
    TC2_RadioBttn* GMBasis = nullptr;
    TC2_RadioBttn* CopyFrom = nullptr;
    TC2_ComboBox* ActGroup = nullptr;
    TC2_TextBttn* OKBtn = nullptr;
    TC2_TextBttn* CancelBtn = nullptr;
    TC2_TextBttn* HelpBtn = nullptr;

    void SetPurpose(uint8_t purpose);
    // Lays the form out for the fields; runs when the form is shown.
    void FormShow();
    void SymbolListBoxDrawItem(QPainter& p, const QRect& r, bool selected, int index) const;
    void SymbolListBoxClick();
    void ActGroupSelect();
    void Ack();
    void HelpBtnClick();

    static constexpr int GroupTop = 8;
    static constexpr int SymbolListTop = 55;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void SetTexts();
    int SymbolCount() const;
};
