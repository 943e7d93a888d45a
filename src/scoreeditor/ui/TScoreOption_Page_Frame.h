#pragma once
// The page setup page: paper format and size, orientation, page layout
// mode, margins, header and footer heights and the distances of titles,
// comments and systems, with a page preview.  In the program options it
// writes every change into the store at once.

#include "scoreeditor/ui/TScoreOptionsPage.h"

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QCheckBox;
class TC2_QORGroupBox;
class TNumberField;
class TPrintPaper;

class TScoreOption_Page_Frame : public TScoreOptionsPage {
    Q_OBJECT
public:
    static constexpr int EditCount = 12;
    // Edit order: top, bottom, left, right, width, height, header, next
    // header, footer, title distance, comment distance, system distance.
    enum TEdit {
        eTop,
        eBottom,
        eLeft,
        eRight,
        eWidth,
        eHeight,
        eHeader,
        eNextHeader,
        eFooter,
        eTitle,
        eComment,
        eSystem
    };

    explicit TScoreOption_Page_Frame(QWidget *parent = nullptr);

    void SetupTexts() override;
    void LoadFromArrangement(TScoreOptionsWork &work) override;
    void StoreToArrangement() override;
    void LoadSettings(TConfigFile &store) override;
    void StoreSettings(TConfigFile &store) override;
    void HideLayoutControls() override;

    void FormatComboBoxChange();
    void LayoutComboBoxChange();
    void OrientationClick(bool portrait);
    void EditChange(int edit);

    QLineEdit *Edit(int n) const { return FEdits[size_t(n)]; }
    int32_t Units(int n) const;

    TC2_QORGroupBox *GroupBox = nullptr;
    QRadioButton *HochCheck = nullptr;
    QRadioButton *QuerCheck = nullptr;
    QComboBox *FormatComboBox = nullptr;
    QComboBox *LayoutComboBox = nullptr;
    QCheckBox *ersteSeiteLeerCheck = nullptr;
    TPrintPaper *Preview = nullptr;

private:
    void ApplyPaperFormat();
    void SwapSizeFor(bool portrait);
    void SetMarginCaptions(int layoutIndex);
    void UpdatePreview();
    void SetUnits(int n, int32_t units);
    void SetLength(int n, int32_t units);
    void UpdateRanges();
    void ShowValidValues();
    void StoreAllValues();

    std::array<QLineEdit *, EditCount> FEdits{};
    std::array<QLabel *, EditCount> FLabels{};
    std::array<TNumberField *, EditCount> FFields{};
    QLabel *FFormatLabel = nullptr;
    QLabel *FLayoutLabel = nullptr;
    bool FPresetRunning = false;
};
