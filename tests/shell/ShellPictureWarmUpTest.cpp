/*
 * Checks that pictures decoded ahead by a warm-up look the same as those read from the resource
 * files. A warm-up works for as long as its object lives: meanwhile Take hands out the pictures it
 * was given by name, at the screen's own density, and afterwards it finds none. ShellPicture is
 * therefore asked both without and with one, and the results are compared by density and pixels.
 * The names the main window wants first are checked against the resources too.
 */
#include "shell/ShellPictures.h"
#include "shell/TMV.h"
#include "shell/TShellPictureWarmUp.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>

#include <gtest/gtest.h>

namespace shell_picture_warm_up_test {

namespace {

QStringList PictureNames()
{
    QStringList names;
    // The double-density files are left out, as they belong to the same names; chopped(4) removes
    // ".png".
    for (const QString& file : QDir(QStringLiteral(":/shell/")).entryList({QStringLiteral("*.png")}, QDir::Files))
        if (!file.contains(QLatin1String("@2x"))) names += file.chopped(4);
    return names;
}

// Brings both sides to one format, since images of different formats compare as unequal.
QImage Argb(const QPixmap& picture) { return picture.toImage().convertToFormat(QImage::Format_ARGB32); }

// Taken from the warm-up or read from the file, every picture is the same,
// at single and at double density.
TEST(ShellPictureWarmUpTest, TakenPicturesAreTheFilesOwn)
{
    const QStringList names = PictureNames();
    // Without this an empty resource folder would let the loops pass unnoticed.
    ASSERT_GT(names.size(), 20);
    const qreal ratio = qGuiApp->devicePixelRatio();
    for (const qreal asked : {ratio, 2.0}) {
        std::vector<QPixmap> fromFiles;
        // Read before the warm-up exists, so these surely come from the files.
        for (const QString& name : names) fromFiles.push_back(ShellPicture(name, asked));
        TShellPictureWarmUp warmUp(names);
        for (int i = 0; i < names.size(); ++i) {
            QImage taken;
            const bool found = TShellPictureWarmUp::Take(names[i], asked, taken);
            EXPECT_EQ(found, asked == ratio) << names[i].toStdString() << " at " << asked;
            const QPixmap shown = ShellPicture(names[i], asked);
            EXPECT_FALSE(shown.isNull()) << names[i].toStdString();
            EXPECT_EQ(shown.devicePixelRatio(), fromFiles[i].devicePixelRatio()) << names[i].toStdString();
            EXPECT_EQ(Argb(shown), Argb(fromFiles[i])) << names[i].toStdString() << " at " << asked;
        }
    }
}

// Only the named pictures are decoded ahead; others come from the files.
TEST(ShellPictureWarmUpTest, NothingIsTakenWithoutAWarmUpOrForAPictureNotNamed)
{
    QImage image;
    const qreal ratio = qGuiApp->devicePixelRatio();
    EXPECT_FALSE(TShellPictureWarmUp::Take(QStringLiteral("NEW"), ratio, image));
    {
        TShellPictureWarmUp warmUp({QStringLiteral("NEW")});
        EXPECT_FALSE(TShellPictureWarmUp::Take(QStringLiteral("LOAD"), ratio, image));
        EXPECT_FALSE(ShellPicture(QStringLiteral("LOAD")).isNull());
        EXPECT_TRUE(ShellPicture(QStringLiteral("NO_SUCH_PICTURE")).isNull());
        EXPECT_TRUE(TShellPictureWarmUp::Take(QStringLiteral("NEW"), ratio, image));
        EXPECT_FALSE(image.isNull());
    }
    EXPECT_FALSE(TShellPictureWarmUp::Take(QStringLiteral("NEW"), ratio, image));
}

// The window's first pictures all exist: none is decoded for nothing.
TEST(ShellPictureWarmUpTest, TheWindowsFirstPicturesExist)
{
    const QStringList names = TMV::FirstPictureNames();
    EXPECT_GE(names.size(), 20);
    for (const QString& name : names) EXPECT_FALSE(ShellPicture(name).isNull()) << name.toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("STARTNEW")));
}

} // namespace

} // namespace shell_picture_warm_up_test
