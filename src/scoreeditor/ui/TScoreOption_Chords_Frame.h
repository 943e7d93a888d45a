#pragma once
// The chord symbols page: the suffixes of major seventh, minor, suspended,
// diminished, augmented, ninth and power chords, the program's chord font
// and the name H for B natural.  Program-wide settings.

#include "scoreeditor/ui/TScoreOptionsPage.h"

#include <array>

class QButtonGroup;
class QCheckBox;
class QLabel;

class TScoreOption_Chords_Frame : public TScoreOptionsPage {
    Q_OBJECT
public:
    static constexpr int GroupCount = 7;
    explicit TScoreOption_Chords_Frame(QWidget *parent = nullptr);

    void SetupTexts() override;
    void LoadSettings(TConfigFile &store) override;
    void StoreSettings(TConfigFile &store) override;
    // Stores and tells whether any value differs from what the store held.
    bool StoreSettingsTracked(TConfigFile &store);

    int Choice(int group) const;
    void Choose(int group, int value);
    QString Preview(int group) const;

    std::array<QButtonGroup *, GroupCount> Groups{};
    std::array<QLabel *, GroupCount> Previews{};
    QLabel *ChordExampleLabel = nullptr;
    QLabel *ChordOptionsLabel = nullptr;
    QCheckBox *MCFontCheck = nullptr;
    QCheckBox *hCheck = nullptr;
};
