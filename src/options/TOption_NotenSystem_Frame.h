/*
 * Declares a page whose controls are public pointers, null until the constructor creates them, and
 * whose overrides caption the controls, fill them from the settings and write them back.
 */
#pragma once
// The staff system options page: default distances, grouping lines, track
// labels and what a new score shows.

#include "options/TOptionPage.h"

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

class TOption_NotenSystem_Frame : public TOptionPage {
    Q_OBJECT
public:
    // Sizes both arrays below and the table of distances in the .cpp, so a new distance needs a
    // table row as well.
    static constexpr int DistanceCount = 6;
    // Upper limit of each distance field; the lower one is 0.
    static constexpr int MaxDistance = 500;

    explicit TOption_NotenSystem_Frame(QWidget* parent = nullptr);

    void ApplyLanguageTexts() override;
    void LoadSettings(TConfigFile& settings) override;
    void StoreSettings(TConfigFile& settings) override;

    QGroupBox* SpurBox = nullptr;
    QCheckBox* ersteSeiteCheck = nullptr;
    QCheckBox* weitereSeitenCheck = nullptr;
    QCheckBox* immerCheck = nullptr;
    QGroupBox* AbstandBox = nullptr;
    // SystemOben, SystemUnten, SystemSplitabstand, SystemAkkordabstand,
    // SystemTextabstand, SystemAbstandEdit, with their labels.
    std::array<QLineEdit*, DistanceCount> Distances{};
    // Shares its index with Distances: entry i labels field i.
    std::array<QLabel*, DistanceCount> DistanceLabels{};
    QGroupBox* GruppenBox = nullptr;
    QCheckBox* VerbindenCheck = nullptr;
    QCheckBox* SchweifteCheck = nullptr;
    QCheckBox* LinienEndeimmerCheck = nullptr;
    QCheckBox* LinienAnfangCheck = nullptr;
    QGroupBox* ShowBox = nullptr;
    QCheckBox* SongtextCheck = nullptr;
    QCheckBox* ChordCheck = nullptr;
    QCheckBox* StrophenCheck = nullptr;
    QCheckBox* PartCheck = nullptr;
    QComboBox* PartLabelTypeComboBox = nullptr;
    QCheckBox* VoltenCheck = nullptr;
    QCheckBox* GitarrenCheck = nullptr;

private:
    // True when the combo box's second entry is chosen; StoreSettings saves this flag, not the
    // index.
    bool FPartsFromMarkers = false;
};
