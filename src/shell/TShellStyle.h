#pragma once
// The application's style: the desktop's own, wrapped when it is one of Qt's
// plain styles (Fusion, Windows), whose toolbar and menu bar extension arrows
// are then read as PNG straight away.  Qt reads them through an image reader
// that does not know the format, and that asks every image plugin first: the
// main window's menu bar made all of them and their libraries load before
// the window's first paint.  The arrows are the same pictures.

#include <QIcon>
#include <QProxyStyle>

class TShellStyle : public QProxyStyle {
public:
    // Takes the base style over.
    explicit TShellStyle(QStyle* base);

    QIcon standardIcon(StandardPixmap id, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;

    // Wraps the application's style when it is a plain one; any other style
    // (a desktop's own, one chosen with -style) stays as it is.
    static void Install();

private:
    // Null when one of the pictures is missing (another Qt): the base
    // style's icon then stands.
    static QIcon ExtensionArrow(StandardPixmap id, bool rightToLeft);
};
