#pragma once
// TGitiDlg: picks a guitar fingering from the guitar chord library: a root,
// a chord family, and one of the fingerings of that cell, each shown with
// its name and diagram.  The caller opens the library, shows the dialog
// modally and after OK reads the chosen chord code and name.

#include "scorelayout/TGitiLibrary.h"

#include <QDialog>
#include <string>

class QLabel;
class TC2_TextBttn;
class TOwnerDrawList;

class TGitiDlg : public QDialog {
    Q_OBJECT
public:
    explicit TGitiDlg(QWidget *owner = nullptr);
    ~TGitiDlg() override;

    // Reads the library into the table; a missing or damaged file leaves
    // the placeholder table, an empty fingering list and a caption that says
    // no library was loaded.
    void OpenLibrary(const std::string &path);
    // The selected fingering's chord code as bytes (grid, position,
    // fingering) and its name; empty unless a library was loaded.
    std::string GetSelectedChordCode() const;
    std::string GetSelectedChordName() const;
    bool Loaded() const { return FLoaded; }

    // The fingerings of the selected root and family; the item of that
    // index selected, else the first.
    void BuildAkkordBox(int index);
    void TonartBoxClick();
    void FamilienBoxClick();
    void AkkordBoxDblClick();
    void HelpBtnClick();

    QLabel *Grundton = nullptr;
    QLabel *Akkordtyp = nullptr;
    QLabel *Akkord = nullptr;
    TOwnerDrawList *TonartBox = nullptr;
    TOwnerDrawList *FamilienBox = nullptr;
    TOwnerDrawList *AkkordBox = nullptr;
    TC2_TextBttn *OKBtn = nullptr;
    TC2_TextBttn *CancelBtn = nullptr;
    TC2_TextBttn *HelpBtn = nullptr;

private:
    const TGitiObject *Selected() const;
    void AkkordBoxDrawItem(QPainter &p, const QRect &r, bool selected, int index);

    TGuitarChordTable FTable;
    bool FLoaded = false;
};
