#pragma once
// The global graphics options page: colours and frame of new drawn areas,
// the guitar chord library, the piano chord pictures and the keyboard move
// steps of symbols.  Colours and the two paths go into the working settings
// at once; the rest when the page is stored.

#include "options/TOptionPage.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class TPathPanel;
class QPushButton;
class QSpinBox;

class TGradientSample : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    void SetColours(int32_t from, int32_t to);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int32_t FFrom = 0;
    int32_t FTo = 0;
};

class TOption_GlobalGrafik_Frame : public TOptionPage {
    Q_OBJECT
public:
    explicit TOption_GlobalGrafik_Frame(QWidget* parent = nullptr);

    void ApplyLanguageTexts() override;
    void LoadSettings(TConfigFile& settings) override;
    void StoreSettings(TConfigFile& settings) override;

    void PickColour(int setting, QLabel* panel, QWidget* anchor);
    void GuitarSpeedBttnClick();
    void PianoSpeedBttnClick();

    std::function<bool(QWidget* anchor, int32_t& colour)> RunColourPicker;
    std::function<QString(const QString& filter, const QString& start)> ChooseFile;

    QGroupBox* GrafikGroupBox = nullptr;
    QLabel* HauptFarbeLabel = nullptr;
    QLabel* ersteFarbePanel = nullptr;
    QPushButton* ersteFarbeBttn = nullptr;
    QLabel* FarbverlaufLabel = nullptr;
    TGradientSample* Farbverlauf = nullptr;
    QLabel* zweiteFarbePanel = nullptr;
    QPushButton* zweiteFarbeBttn = nullptr;
    QCheckBox* RahmenCheckBox = nullptr;
    QLabel* RahmendickeLabel = nullptr;
    QSpinBox* RahmenSpin = nullptr;
    QLabel* RahmenFarbePanel = nullptr;
    QPushButton* dritteFarbeBttn = nullptr;
    QGroupBox* GuitarBox = nullptr;
    QLabel* GuitarLabel = nullptr;
    TPathPanel* GuitarDir = nullptr;
    QPushButton* GuitarSpeedBttn = nullptr;
    QLabel* GuitarSizeLabel = nullptr;
    QSpinBox* GuitarSizeSpin = nullptr;
    QGroupBox* PianoBox = nullptr;
    QLabel* PianoLabel = nullptr;
    TPathPanel* PianoDir = nullptr;
    QPushButton* PianoSpeedBttn = nullptr;
    QLabel* PianoSizeLabel = nullptr;
    QSpinBox* PianoSizeSpin = nullptr;
    QGroupBox* JumpAndGridBox = nullptr;
    QLabel* JumpTrack = nullptr;
    QSpinBox* JumpTrackSpin = nullptr;
    QLabel* SnapTrack = nullptr;
    QSpinBox* SnapTrackSpin = nullptr;
    QLabel* JumpGlobal = nullptr;
    QSpinBox* JumpGlobalSpin = nullptr;
    QLabel* SnapGlobal = nullptr;
    QSpinBox* SnapGlobalSpin = nullptr;

    // The effective paths of the empty defaults.
    static std::string GuitarLibraryPath(TConfigFile& settings);
    static std::string PianoFolderPath(TConfigFile& settings);

private:
    TConfigFile* FSettings = nullptr;
};
