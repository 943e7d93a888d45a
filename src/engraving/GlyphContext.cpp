/*
 * Fills a glyph context from program-wide font settings and, in a separate step, from stored glyph
 * codes.
 */
#include "engraving/GlyphContext.h"

#include "base/NotationFontRecords.h"
#include "base/ProgramFolders.h"

TGlyphContext GlyphContextFromProgram()
{
    TGlyphContext g;
    g.MainFont = MainFontSetting;
    g.SymbolFont = SymbolFontSetting;
    g.NoteFont = NoteFontSetting;
    g.TextFontName = DefaultTextFontName;
    return g;
}

void LoadNoteGlyphCodes(TGlyphContext& context, TConfigFile& store)
{
    // The order must follow TNoteGlyphRole, as the index here is also the index into
    // NoteGlyphCodes.
    const TIntSetting* settings[6] = {&Setting::NoteGlyphHalfThirdRow,   &Setting::NoteGlyphHalfFourthRow,
                                      &Setting::NoteGlyphWholeThirdRow,  &Setting::NoteGlyphWholeFourthRow,
                                      &Setting::NoteGlyphRowMarkThird,   &Setting::NoteGlyphRowMarkOther};
    for (size_t i = 0; i < 6; ++i) {
        const int32_t v = GetSetting(store, *settings[i]);
        // Tested before narrowing, since 300 would otherwise wrap to 44.
        if (v >= 0 && v <= 255)
            context.NoteGlyphCodes[i] = uint8_t(v);
    }
}
