#pragma once
// A started program for the options tests: settings, language texts, hot
// keys, one note map and a help-line library whose file lies in the test's
// documents folder.

#include "../shell/ShellTestEnv.h"

#include "base/HotKeys.h"
#include "scorelayout/THelpLineLibrary.h"
#include "song/ProgramGlobals.h"
#include "song/TNotenMap.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QWidget>

class TOptionsRig : public TStartedProgram {
public:
    TOptionsRig()
    {
        auto maps = std::make_unique<TNotenMapList>();
        maps->Add(std::make_unique<TNotenMap>("Drums", "DRUM", 5, 1, 1, 0, 0, 0, 0));
        ProgramGlobals().NoteMapList = std::move(maps);
        auto lines = std::make_unique<THelpLineLibrary>(DocumentsFolder + HelpLinesFileName);
        auto layout = std::make_unique<THelpLineLayout>("Grid");
        layout->Add(std::make_unique<THelpLine>());
        lines->Add(std::move(layout));
        SetProgramHelpLineLibrary(std::move(lines));
    }
    ~TOptionsRig()
    {
        ProgramGlobals().NoteMapList.reset();
        SetProgramHelpLineLibrary(nullptr);
    }
};

inline void WriteTestText(const QString& path, const char* text)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(text);
}

inline std::string ReadTestText(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll().toStdString();
}

// The widget as the screen would show it, saved for a look.
inline QImage RenderToPng(QWidget& w, const QString& name)
{
    QImage img(w.size(), QImage::Format_ARGB32);
    img.fill(Qt::white);
    w.render(&img);
    const QString folder = QStringLiteral(MV_BINARY_DIR "/options_pngs");
    QDir().mkpath(folder);
    img.save(QStringLiteral("%1/%2.png").arg(folder, name));
    return img;
}
