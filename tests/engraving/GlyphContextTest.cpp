/*
 * Checks how a drawing context gets its fonts, line widths and glyph codes: from program-wide
 * records, from a settings store, or from its own defaults.
 */
#include "engraving/GlyphContext.h"

#include "base/NotationFontRecords.h"
#include "base/SettingIds.h"
#include "base/TConfigFile.h"

#include <gtest/gtest.h>

namespace glyph_context_test {

TEST(GlyphContext, FilledFromTheProgramWideRecordsAndDefaults)
{
    ResetNotationFontRecords();
    SetupNotationFonts(43, 115, 600, 2.0);
    const TGlyphContext g = GlyphContextFromProgram();
    EXPECT_EQ(g.MainFont.Name, "ZE6");
    // The size is 43 times the last argument, 2.0; the scale below equals 96 / 600.
    EXPECT_EQ(g.MainFont.Size, 86);
    EXPECT_DOUBLE_EQ(g.MainFont.Scale, 0.16);
    EXPECT_EQ(g.NoteFont.Name, "VE6 Zerez");
    EXPECT_EQ(g.SymbolFont.Name, "VU6 Virudaz");
    EXPECT_DOUBLE_EQ(g.LineW, 1.5);
    EXPECT_DOUBLE_EQ(g.NeckLW, 2.0);
    EXPECT_DOUBLE_EQ(g.BeamH, 10.0);
    EXPECT_EQ(g.NoteGlyphCodes, (std::array<uint8_t, 6>{110, 111, 110, 111, 116, 118}));
    // a context is a copy: later changes of the records do not reach it
    SetupNotationFonts(43, 115, 96, 1.0);
    EXPECT_EQ(g.MainFont.Size, 86);
    // The records outlive the test, so the 96 and 1.0 set above must not leak into later ones.
    ResetNotationFontRecords();
}

TEST(GlyphContext, RowNotationCodesFromTheSettings)
{
    TConfigFile store("unused", ProgramSettingsVersion);
    store.SetInteger(Setting::NoteGlyphHalfThirdRow.Id, 120);
    store.SetInteger(Setting::NoteGlyphRowMarkOther.Id, 119);
    // Cut to a uint8_t, 300 would become 44, so the default expected below shows it is rejected,
    // not truncated.
    store.SetInteger(Setting::NoteGlyphWholeFourthRow.Id, 300); // not a character code: kept
    TGlyphContext g;
    LoadNoteGlyphCodes(g, store);
    EXPECT_EQ(g.NoteGlyphCodes, (std::array<uint8_t, 6>{120, 111, 110, 111, 116, 119}));
}

TEST(GlyphContext, BeamNeverThinnerThanThreeUnits)
{
    TGlyphContext g;
    // Below the minimum, so 3.0 is returned; 12.0 further down passes unchanged.
    g.BeamH = 1.0;
    EXPECT_DOUBLE_EQ(g.BeamThickness(), 3.0);
    g.BeamH = 12.0;
    EXPECT_DOUBLE_EQ(g.BeamThickness(), 12.0);
}

} // namespace glyph_context_test
