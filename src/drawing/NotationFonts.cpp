/*
 * Sets up a canvas for music glyphs and finds the fonts they need. MusicFontFolder() names the
 * folder, LoadMusicFonts() registers its files with Qt, and MissingMusicFonts() asks Qt's
 * database, so it should run after loading.
 */
#include "drawing/NotationFonts.h"

#include "base/CheckedMath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>

void SetPenWidthNonZero(TQOR_Canvas& canvas, int width)
{
    canvas.SetPenWidth(width == 0 ? 1 : width);
}

std::pair<int, int> RestStepRange(int elementKind, int keyType)
{
    // Kinds from 14 up start two steps lower, except for key types 2, 5 and 10.
    const bool shortValue = elementKind >= 14;
    switch (keyType) {
    case 2: case 5: case 10: return {18, 25};
    case 6: return {shortValue ? 24 : 26, 31};
    case 0: case 3: case 4: case 8: case 9: case 11: case 12: return {shortValue ? 30 : 32, 37};
    default: return {shortValue ? 22 : 24, 29}; // 1, 7, 13 and above
    }
}

void GlyphSetup(TQOR_Canvas& canvas, const TFontSetting& setting, bool small, TColor color, bool marked,
                uint16_t align)
{
    canvas.SetFontSetting(setting);
    // Must follow SetFontSetting() to override its size: 20 at scale 1.0 becomes 14.
    if (small)
        canvas.SetFontSize(RoundHalfEven(setting.Size * setting.Scale * 0.7));
    canvas.SetBrushStyle(bsSolid);
    canvas.SetBkMode(1);
    canvas.SetFontColor(marked ? MarkedColor : color);
    canvas.SetTextAlign(align);
}

QStringList LoadMusicFonts(const QString& folder)
{
    QStringList families;
    QDir dir(folder);
    for (const QString& f : dir.entryList({QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files)) {
        const int id = QFontDatabase::addApplicationFont(dir.filePath(f));
        if (id >= 0)
            families += QFontDatabase::applicationFontFamilies(id);
    }
    return families;
}

QString MusicFontFolder()
{
    // The environment variable wins without a check that the folder exists.
    const QByteArray env = qgetenv("MELVADO_FONTS");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    // applicationDirPath() needs the application object, so this step is skipped before one
    // exists.
    if (QCoreApplication::instance()) {
        const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/fonts");
        if (QDir(beside).exists())
            return beside;
    }
#ifdef MV_FONT_DIR
    return QStringLiteral(MV_FONT_DIR);
#else
    return QString();
#endif
}

QStringList MissingMusicFonts()
{
    // Only the font names are read, so the sizes passed here do not matter.
    const TNotationFontSet set = MakeNotationFonts(10, 10, 96, 1.0);
    QStringList missing;
    for (const TFontSetting* record : {&set.Main, &set.Symbol, &set.Chord, &set.Note}) {
        const QString family = QString::fromStdString(record->Name);
        if (!QFontDatabase::hasFamily(family) && !missing.contains(family))
            missing << family;
    }
    return missing;
}
