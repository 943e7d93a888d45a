#pragma once
// The titles page: three title lines and their alignment, two left and two
// right comment lines (the first two may be tempo marks in the chord music
// font), the header of following pages, the footer and the page word.

#include "scoreeditor/ui/TScoreOptionsPage.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TC2_QORGroupBox;

class TScoreOption_Titel_Frame : public TScoreOptionsPage {
    Q_OBJECT
public:
    explicit TScoreOption_Titel_Frame(QWidget *parent = nullptr);

    void SetupTexts() override;
    void LoadFromArrangement(TScoreOptionsWork &work) override;
    void StoreToArrangement() override;
    void LoadSettings(TConfigFile &store) override;
    void StoreSettings(TConfigFile &store) override;
    void HideLayoutControls() override;

    void Komment1BttnClick();
    void Komment2BttnClick();
    // Whether the comment edit shows the chord music font.
    static bool HasMusicFont(const QLineEdit *edit);
    static void SetMusicFont(QLineEdit *edit, bool on);

    TC2_QORGroupBox *GroupBox = nullptr;
    QRadioButton *Linkscheck = nullptr;
    QRadioButton *CenterCheck = nullptr;
    QRadioButton *RechtsCheck = nullptr;
    QLineEdit *Titel_1_Edit = nullptr;
    QLineEdit *Titel_2_Edit = nullptr;
    QLineEdit *Titel_3_Edit = nullptr;
    QLineEdit *Komment_1_Edit = nullptr;
    QLineEdit *Komment_2_Edit = nullptr;
    QLineEdit *Komment_3_Edit = nullptr;
    QLineEdit *Komment_4_Edit = nullptr;
    QLineEdit *KopfFolgeEdit = nullptr;
    QLineEdit *FussEdit = nullptr;
    QLineEdit *SeiteEdit = nullptr;
    QCheckBox *SeitenNrCheck = nullptr;
    QPushButton *Komment1Bttn = nullptr;
    QPushButton *Komment2Bttn = nullptr;

private:
    void EditTempoMark(QLineEdit *edit);
    int Alignment() const;
    void SetAlignment(int value);
    void EnableTitleEdits(bool on);
    void ShowTextsWhole();
};
