#pragma once
// The pictures the main window shows first, decoded ahead on a thread of
// their own, begun after the application object: the start's toolbar and
// start page take them decoded instead of decoding them while the main
// thread builds the window.  While one lives, ShellPicture takes those
// pictures from it; they are the same as read from the files.

#include "shell/StartWarmUp.h"

#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>

class TShellPictureWarmUp {
public:
    // Decodes the named pictures (as ShellPicture names them) for the
    // application's device-pixel ratio.
    explicit TShellPictureWarmUp(QStringList names);
    ~TShellPictureWarmUp(); // waits for the thread
    TShellPictureWarmUp(const TShellPictureWarmUp&) = delete;
    TShellPictureWarmUp& operator=(const TShellPictureWarmUp&) = delete;

    // The decoded picture of name (as ShellPicture names it) for that
    // ratio from the warm-up that lives (waiting for its thread); false
    // when none lives, it decoded for another ratio or has no such picture.
    static bool Take(const QString& name, qreal devicePixelRatio, QImage& image);

private:
    void DecodeAll();

    QStringList FNames;
    qreal FRatio = 1.0;
    QHash<QString, QImage> FImages; // written by the work, read after Finish
    TStartWarmUp FWork;
};
