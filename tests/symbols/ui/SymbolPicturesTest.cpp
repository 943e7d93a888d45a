/*
 * Loads the pictures through CreateSymbolBitmap and inspects the resulting images, at normal and
 * at double scale. The names come from the symbol library's own table, so a new entry there is
 * tested without a change here.
 */
#include "symbols/ui/SymbolPictures.h"

#include "symbols/SymbolLib.h"

#include <gtest/gtest.h>

namespace symbol_pictures_test {

TEST(SymbolPictures, EveryListedNameLoadsAtBothScales)
{
    for (const std::string& name : SymbolPictureNames()) {
        const QImage normal = CreateSymbolBitmap(name);
        // Stops the test at a null image, before its size and pixels are read.
        ASSERT_FALSE(normal.isNull()) << name;
        EXPECT_EQ(normal.size(), QSize(20, 20)) << name;
        const QImage sharp = CreateSymbolBitmap(name, 2.0);
        ASSERT_FALSE(sharp.isNull()) << name;
        EXPECT_EQ(sharp.size(), QSize(40, 40)) << name;
        // 40 pixels at a ratio of 2.0 still take up 20 units in a layout.
        EXPECT_EQ(sharp.deviceIndependentSize(), QSizeF(20, 20)) << name;
        // A picture, not an empty square: some pixels are drawn.
        int drawn = 0;
        for (int y = 0; y < normal.height(); ++y)
            for (int x = 0; x < normal.width(); ++x)
                drawn += qAlpha(normal.pixel(x, y)) > 0 ? 1 : 0;
        // At least 21 of the 400 pixels must not be fully transparent.
        EXPECT_GT(drawn, 20) << name;
    }
}

TEST(SymbolPictures, NamesOutsideTheTableGiveNoPicture)
{
    EXPECT_TRUE(CreateSymbolBitmap("").isNull());
    EXPECT_TRUE(CreateSymbolBitmap(DevSymbolBitmapName(-1)).isNull());
    EXPECT_TRUE(CreateSymbolBitmap("FamSymb99").isNull());
    EXPECT_TRUE(CreateSymbolBitmap("../skins/x").isNull());
}

} // namespace symbol_pictures_test
