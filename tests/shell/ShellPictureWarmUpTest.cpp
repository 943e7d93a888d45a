#include "shell/ShellPictures.h"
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
    for (const QString& file : QDir(QStringLiteral(":/shell/")).entryList({QStringLiteral("*.png")}, QDir::Files))
        if (!file.contains(QLatin1String("@2x"))) names += file.chopped(4);
    return names;
}

QImage Argb(const QPixmap& picture) { return picture.toImage().convertToFormat(QImage::Format_ARGB32); }

// Taken from the warm-up or read from the file, every picture is the same,
// at single and at double density.
TEST(ShellPictureWarmUpTest, TakenPicturesAreTheFilesOwn)
{
    const QStringList names = PictureNames();
    ASSERT_GT(names.size(), 20);
    const qreal ratio = qGuiApp->devicePixelRatio();
    for (const qreal asked : {ratio, 2.0}) {
        std::vector<QPixmap> fromFiles;
        for (const QString& name : names) fromFiles.push_back(ShellPicture(name, asked));
        TShellPictureWarmUp warmUp;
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

TEST(ShellPictureWarmUpTest, NothingIsTakenWithoutAWarmUpOrForAnUnknownName)
{
    QImage image;
    const qreal ratio = qGuiApp->devicePixelRatio();
    EXPECT_FALSE(TShellPictureWarmUp::Take(QStringLiteral("NEW"), ratio, image));
    {
        TShellPictureWarmUp warmUp;
        EXPECT_FALSE(TShellPictureWarmUp::Take(QStringLiteral("NO_SUCH_PICTURE"), ratio, image));
        EXPECT_TRUE(ShellPicture(QStringLiteral("NO_SUCH_PICTURE")).isNull());
        EXPECT_TRUE(TShellPictureWarmUp::Take(QStringLiteral("NEW"), ratio, image));
        EXPECT_FALSE(image.isNull());
    }
    EXPECT_FALSE(TShellPictureWarmUp::Take(QStringLiteral("NEW"), ratio, image));
}

} // namespace

} // namespace shell_picture_warm_up_test
