#include "shell/TShellStyle.h"

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>

namespace shell_style_test {

namespace {

struct TArrowCase {
    QStyle::StandardPixmap Id;
    Qt::LayoutDirection Direction;
    const char* Name;
};

const TArrowCase ArrowCases[] = {
    {QStyle::SP_ToolBarHorizontalExtensionButton, Qt::LeftToRight, "horizontal"},
    {QStyle::SP_ToolBarHorizontalExtensionButton, Qt::RightToLeft, "horizontal, right to left"},
    {QStyle::SP_ToolBarVerticalExtensionButton, Qt::LeftToRight, "vertical"},
};

// The same sizes, and at each of them and at a size in between the same
// picture.
void ExpectSameIcon(const QIcon& ours, const QIcon& qts, const char* what)
{
    ASSERT_FALSE(qts.availableSizes().isEmpty()) << what;
    EXPECT_EQ(ours.availableSizes(), qts.availableSizes()) << what;
    QList<QSize> sizes = qts.availableSizes();
    sizes.append(QSize(12, 12));
    for (const QSize& size : sizes) {
        const QImage a = ours.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage b = qts.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_FALSE(a.isNull()) << what;
        EXPECT_EQ(a, b) << what << " at " << size.width() << "x" << size.height();
    }
}

// Our arrows are Qt's own, in both plain styles and both directions.
TEST(ShellStyleTest, ExtensionArrowsAreTheBaseStylesOwn)
{
    for (const char* styleName : {"fusion", "windows"}) {
        const std::unique_ptr<QStyle> plain(QStyleFactory::create(QLatin1String(styleName)));
        ASSERT_TRUE(plain) << styleName;
        TShellStyle ours(QStyleFactory::create(QLatin1String(styleName)));
        for (const TArrowCase& c : ArrowCases) {
            QStyleOption option;
            option.direction = c.Direction;
            ExpectSameIcon(ours.standardIcon(c.Id, &option), plain->standardIcon(c.Id, &option), c.Name);
        }
        // Other pictures are the base style's.
        EXPECT_EQ(ours.standardIcon(QStyle::SP_TitleBarCloseButton).availableSizes(),
                  plain->standardIcon(QStyle::SP_TitleBarCloseButton).availableSizes());
    }
}

// A window's menu bar and toolbar take their overflow arrows from the
// installed style, once: a second install leaves it alone.
TEST(ShellStyleTest, InstallWrapsAPlainApplicationStyleOnce)
{
    QApplication::setStyle(QStringLiteral("fusion"));
    TShellStyle::Install();
    auto* installed = dynamic_cast<TShellStyle*>(QApplication::style());
    ASSERT_NE(installed, nullptr);
    TShellStyle::Install();
    EXPECT_EQ(QApplication::style(), installed);

    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("File"));
    window.addToolBar(QStringLiteral("Tools"));
    EXPECT_EQ(window.menuBar()->style(), installed);
    QApplication::setStyle(QStringLiteral("fusion"));
}

} // namespace

} // namespace shell_style_test
