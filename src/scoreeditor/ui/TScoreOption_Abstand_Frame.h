#pragma once
// The spacing page: the spacing mode and, in the user-defined mode, the 37
// spacing values (31 note widths and six line lengths).  The values are
// program-wide; the page edits working copies, which reach the program's
// table and the store when the host stores the page.

#include "scoreeditor/ui/TScoreOptionsPage.h"

#include "scorelayout/NoteTables.h"

#include <array>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class TC2_QORGroupBox;

class TScoreOption_Abstand_Frame : public TScoreOptionsPage {
    Q_OBJECT
public:
    static constexpr int RowCount = 37;
    explicit TScoreOption_Abstand_Frame(QWidget *parent = nullptr);

    void SetupTexts() override;
    void LoadSettings(TConfigFile &store) override { LoadSettingsWithMode(store, true); }
    void StoreSettings(TConfigFile &store) override { StoreSettingsWithMode(store, true); }
    void LoadSettingsWithMode(TConfigFile &store, bool withMode);
    void StoreSettingsWithMode(TConfigFile &store, bool withMode);
    void StoreWidths(TConfigFile &store) { StoreSettingsWithMode(store, false); }

    int Mode() const;
    void SetMode(int mode);
    // Row 1..37 as the list shows it.
    int Value(int row) const;
    void ModeClick();
    void AbstandListBoxClick();
    void AbstandwertChange();
    void Reload(int mode);

    std::array<QRadioButton *, 4> ModeButtons{}; // Eng, Standard, Weite, User
    QListWidget *AbstandListBox = nullptr;
    QLineEdit *Abstandwert = nullptr;
    QLabel *WertLabel = nullptr;
    std::array<QPushButton *, 3> ReloadButtons{}; // ReloadEng, ReloadNormal, ReloadWeit
    TC2_QORGroupBox *SpaceGroupBox = nullptr, *WerteGroupBox = nullptr;

private:
    void FillList();
    void EnableUserControls(bool on);
    TNoteWidthTable FValues;
};
