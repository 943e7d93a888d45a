#pragma once
// The karaoke options page: font and colours of the karaoke text and of
// the chord text.  Every choice is written into the working settings at
// once, so its store operation has nothing left to do.

#include "options/TOptionPage.h"

class QGroupBox;
class QLabel;
class QPushButton;

class TOption_Karaoke_Frame : public TOptionPage {
    Q_OBJECT
public:
    static constexpr int KaraokeBase = 3090;
    static constexpr int ChordBase = 3100;

    explicit TOption_Karaoke_Frame(QWidget* parent = nullptr);

    void ApplyLanguageTexts() override;
    void LoadSettings(TConfigFile& settings) override;

    // One section of settings b .. b+7.
    struct TSection {
        int Base = 0;
        int TitleId = 0;
        QGroupBox* Group = nullptr;
        QLabel* NameLabel = nullptr;
        QLabel* NameText = nullptr; // KaraokeStaticText / ChordStaticText
        QLabel* SizeText = nullptr;
        QLabel* StyleText = nullptr;
        QLabel* ColourLabel = nullptr;
        QLabel* ColourPanel = nullptr;
        QLabel* BackLabel = nullptr;
        QLabel* BackPanel = nullptr;
        QLabel* SampleLabel = nullptr;
        QLabel* Sample = nullptr;
        QPushButton* FontBttn = nullptr;
        QPushButton* ColourBttn = nullptr;
        QPushButton* BackBttn = nullptr;
    };
    TSection Karaoke;
    TSection Chord;

    void ShowTextSection(TSection& section);
    void PickColour(TSection& section, int setting, QWidget* anchor);
    void PickFont(TSection& section, QWidget* anchor);

    // The pickers; tests answer here.  True with a choice made.
    std::function<bool(QWidget* anchor, int32_t& colour)> RunColourPicker;
    struct TFontChoice {
        QString Name;
        int Size = 0;
        bool Bold = false, Italic = false, Underline = false;
    };
    std::function<bool(QWidget* anchor, TFontChoice& font)> RunFontPicker;

private:
    void BuildSection(TSection& s, const char* prefix, int y);

    TConfigFile* FSettings = nullptr;
};
