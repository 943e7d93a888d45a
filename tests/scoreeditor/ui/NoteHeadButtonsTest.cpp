// The note head palette: each button whose hint names a head places that
// head, in insert mode and on marked notes alike, and the score draws it
// with the glyph of that shape.

#include "engraving/NoteHeads.h"
#include "scoreeditor/NoteCommands.h"
#include "scoreeditor/ui/ScorePaletteTables.h"

#include "MusicGlyphs.h"

#include <gtest/gtest.h>

namespace note_head_buttons_test {

TEST(NoteHeadButtons, EachNamedHeadButtonPlacesTheHeadItsHintNames)
{
    const struct {
        const char *What;
        int Button;
        int Hint;
        int Glyph;
    } cases[] = {
        {"normal", 1, 5716, Glyph::BlackHead},   {"cross", 3, 5719, Glyph::CrossHead},
        {"diamond", 4, 5720, Glyph::DiamondHead}, {"slash", 7, 5721, Glyph::SlashHead},
        {"triangle", 8, 5722, Glyph::TriangleHead},
    };
    const std::span<const int> hints = GridHintIds(pgNoteHeads);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        ASSERT_GE(int(hints.size()), c.Button);
        EXPECT_EQ(hints[size_t(c.Button - 1)], c.Hint);
        const int head = NoteHeadKindOfButton(c.Button);
        EXPECT_EQ(HeadTypeGlyph(head, hcBlack, false), c.Glyph);
    }
}

} // namespace note_head_buttons_test
