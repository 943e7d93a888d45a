/*
 * Declares a page whose widgets hold the values being edited, apart from the glyph codes, which
 * have their own array. The same switches and widths can be filled from and stored to the program
 * settings or a print section.
 */
#pragma once
// The extended notation page: the finer notation rules, the five line
// widths and (in the program options) the note-head glyphs of the third and
// fourth accordion button rows.

#include "scoreeditor/ui/TScoreOptionsPage.h"

#include <array>
#include <functional>

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class TC2_QORGroupBox;
class TPrintSectionData;

class TScoreOption_ExtNotation_Frame : public TScoreOptionsPage {
    Q_OBJECT
public:
    static constexpr int SwitchCount = 12;
    static constexpr int WidthCount = 5;
    static constexpr int GlyphCount = 6;
    // The values index Switches directly, so their order must match the switch table, and
    // SwitchCount must match their number. swEasy1 to swEasy4 must stay consecutive, since they
    // are handled as a range.
    enum TSwitch {
        swEasy,
        swEasy1,
        swEasy2,
        swEasy3,
        swEasy4,
        swGroup,
        swRestsInBeams,
        swBreakMid,
        swBreakEnd,
        swSplitTriplets,
        swDoubleDots,
        swSwing
    };

    explicit TScoreOption_ExtNotation_Frame(QWidget *parent = nullptr);

    void SetupTexts() override;
    void LoadSettings(TConfigFile &store) override;
    void StoreSettings(TConfigFile &store) override;
    void LoadFromSection(const TPrintSectionData &section);
    void StoreToSection(TPrintSectionData &section) const;
    // Switches the glyph part to display only; settings may be null.
    void ShowCurrentGlyphs(TConfigFile *settings);
    void SetBackBttnClick();
    void GlyphButtonClick(int glyph);
    void OptionClick();
    char Glyph(int n) const { return FGlyphs[size_t(n)]; }

    // Gets the current glyph by reference and returns true if the new one is to be kept. It must
    // not be empty when a glyph button is clicked.
    std::function<bool(char &)> ChooseGlyph;

    std::array<QCheckBox *, SwitchCount> Switches{};
    std::array<QDoubleSpinBox *, WidthCount> Spins{}; // line, stem, bar, beam, push/pull
    std::array<QLabel *, GlyphCount> GlyphImages{};
    std::array<QPushButton *, GlyphCount> GlyphButtons{};
    QPushButton *SetBackBttn = nullptr;
    TC2_QORGroupBox *GriffschriftKopfGroupBox = nullptr;

private:
    void DrawGlyphSamples();
    std::array<char, GlyphCount> FGlyphs{'n', 'o', 'n', 'o', 't', 'v'};
    // True while the glyphs are display only; StoreSettings then leaves them out.
    bool FForScore = false;
};
