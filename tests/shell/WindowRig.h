#pragma once
// The main window on the loopback engine for a fresh user, and helpers to
// answer its message boxes and to look at what it draws.

#include "ShellTestEnv.h"

#include "controls/TQORMessageDlg.h"
#include "engine/TLoopbackBackend.h"
#include "engine/TMidiEngine.h"
#include "shell/TMV.h"
#include "shell/TMidiSession.h"

#include <QDir>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

struct TWindowRig : TStartedProgram {
    TLoopbackBackend* Ports = nullptr;
    std::unique_ptr<TMV> Window;

    explicit TWindowRig(bool create = true)
    {
        if (create)
            Create();
    }
    void Create()
    {
        auto backend = TLoopbackBackend::CreateDefault();
        Ports = backend.get();
        Window =
            std::make_unique<TMV>(std::make_unique<TMidiSession>(std::make_unique<TMidiEngine>(std::move(backend))));
    }
    ~TWindowRig() { Window.reset(); }
};

// Answers the next message box with a button once it shows.
inline void AnswerNextBox(std::function<void(TQORMessageDlg*)> act)
{
    QTimer::singleShot(0, [act] {
        if (CurrentMessageDlg)
            act(CurrentMessageDlg);
    });
}

inline QImage Render(QWidget* w)
{
    QImage img(w->size(), QImage::Format_ARGB32);
    img.fill(Qt::white);
    w->render(&img);
    return img;
}

inline void SaveLook(const QImage& img, const QString& name)
{
    const QString dir = QStringLiteral(MV_BINARY_DIR) + QStringLiteral("/shell_gallery");
    QDir().mkpath(dir);
    img.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}
