/*
 * Loads the optional background image and repeats it over an area. The null image that stands for
 * plain paper can go straight to TilePaper, which then draws nothing, so callers need no check of
 * their own.
 */
#include "scoreeditor/ui/PaperTexture.h"

#include "base/ProgramFolders.h"
#include "base/PaperTextureFile.h"
#include "base/ProgramSettings.h"
#include "base/SettingIds.h"

#include <QPainter>
#include <QString>

#include <string>

QImage LoadPaperTexture()
{
    QImage paper;
    const bool textured =
        ProgramSettings ? GetSetting(*ProgramSettings, Setting::PaperTexture) : Setting::PaperTexture.Default;
    if (!textured)
        return paper;
    const std::string file = ProgramSettings ? GetPaperTextureFile(*ProgramSettings) : DefaultPaperTextureFile();
    // A missing or unreadable texture leaves plain paper.
    if (!paper.load(QString::fromStdString(file)))
        return QImage();
    return paper;
}

void TilePaper(QPainter &p, const QImage &paper, int tileWidth, int tileHeight, int ox, int oy, int width, int height)
{
    if (paper.isNull() || tileWidth <= 0 || tileHeight <= 0)
        return;
    // The division drops a partial tile, hence one of the two extras: a width of 250 with tiles of
    // 100 gives 4 columns, 400 pixels from ox.
    const int columns = width / tileWidth + 2, rows = height / tileHeight + 2;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            p.drawImage(ox + c * tileWidth, oy + r * tileHeight, paper, 0, 0, tileWidth, tileHeight);
}
