// The note head palette: each button places the head its hint names and
// its picture shows, in both languages, while the heads a drum map stores
// keep the shapes drum staves have always drawn.
#include "ImportedScoreRig.h"
#include "LanguageFileTexts.h"

#include "MusicGlyphs.h"
#include "engraving/NoteHeads.h"
#include "scoreeditor/NoteCommands.h"
#include "scoreeditor/ui/ScorePalettePictures.h"
#include "scoreeditor/ui/ScorePaletteTables.h"

#include <gtest/gtest.h>

namespace note_head_buttons_test {

using namespace imported_score_test;

namespace {

struct THeadButton {
    int Button;
    int Glyph; // what the score draws for the placed head (black values)
    const char *German, *English; // a word of the button's hint
};

constexpr THeadButton Buttons[] = {
    {1, Glyph::BlackHead, "Normaler", "Normal"},
    {2, Glyph::HarmonicHead, "Flageolett", "Harmonic"},
    {3, Glyph::CrossHead, "Kreuz-", "Cross"},
    {4, Glyph::DiamondHead, "Rauten-", "Diamond"},
    {5, Glyph::CircledCrossHead, "Kreuz im Kreis", "Circled cross"},
    {6, Glyph::DiamondHeadOpen, "Offener Rauten", "Open diamond"},
    {7, Glyph::SlashHeadOpen, "Schrägstrich", "Slash"},
    {8, Glyph::TriangleHead, "Dreieck-", "Triangle"},
    {9, Glyph::SquareHead, "Quadratisch", "Square"},
    {10, Glyph::TriangleHeadOpen, "Offener Dreieck", "Open triangle"},
    {11, Glyph::StruckHead, "Durchgestrichen", "Struck-through"},
    {12, Glyph::NoHead, "ohne Hals", "without stem"},
};

int PlacedGlyph(int button) { return HeadTypeGlyph(NoteHeadKindOfButton(button), hcBlack, false); }

QImage Cell(const QImage &row, int button)
{
    return row.copy((button - 1) * PaletteCellWidth, 0, PaletteCellWidth, PaletteCellHeight);
}

} // namespace

TEST(NoteHeadButtons, EachButtonPlacesTheHeadItsHintNames)
{
    const QHash<int, QString> german = LanguageFileTexts("de.tsv"), english = LanguageFileTexts("gb.tsv");
    const std::span<const int> hints = GridHintIds(pgNoteHeads);
    ASSERT_EQ(hints.size(), std::size(Buttons));
    for (const THeadButton &b : Buttons) {
        SCOPED_TRACE(b.Button);
        const int hint = hints[size_t(b.Button - 1)];
        EXPECT_TRUE(german.value(hint).contains(QString::fromUtf8(b.German))) << german.value(hint).toStdString();
        EXPECT_TRUE(english.value(hint).contains(QString::fromUtf8(b.English))) << english.value(hint).toStdString();
        EXPECT_EQ(PlacedGlyph(b.Button), b.Glyph);
    }
}

// The pictures are drawn from the heads the buttons place: no two alike.
TEST(NoteHeadButtons, EachPictureShowsThePlacedHead)
{
    EnsureAppAndFonts();
    const QImage row = PaletteGridPicture(pgNoteHeads, 1.0).toImage();
    for (const THeadButton &b : Buttons) {
        SCOPED_TRACE(b.Button);
        for (const THeadButton &other : Buttons) {
            if (other.Button != b.Button) {
                EXPECT_NE(Cell(row, b.Button), Cell(row, other.Button)) << other.Button;
            }
        }
    }
}

// The General MIDI drum map stores head type 1 for the hi-hats and
// cymbals and 3 for the crash cymbal: they stay a cross and a triangle.
TEST(NoteHeadButtons, DrumMapHeadsKeepTheirShapes)
{
    TChunk drums;
    drums.Name("Drums");
    drums.Note(DrumChannel, 0, 46, Quarter); // open hi-hat
    drums.Note(DrumChannel, Quarter, 51, Quarter); // ride cymbal
    drums.Note(DrumChannel, 2 * Quarter, 49, Quarter); // crash cymbal
    drums.Note(DrumChannel, 3 * Quarter, 38, Quarter); // snare
    TImportedScore score(Format1({Conductor(), drums}));
    const std::vector<std::string> texts = Texts(score.Page());
    const auto count = [&](int glyph) {
        return std::count(texts.begin(), texts.end(), GlyphText(glyph).toStdString());
    };
    EXPECT_EQ(count(Glyph::CrossHead), 2);
    EXPECT_EQ(count(Glyph::TriangleHead), 1);
    EXPECT_EQ(count(Glyph::DiamondHead), 0);
}

} // namespace note_head_buttons_test
