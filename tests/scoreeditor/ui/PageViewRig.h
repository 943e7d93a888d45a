#pragma once
// A windowless page view over a built song: one or more treble staves of
// quarter notes, laid out on the default layout's pages.

#include "SongBuilder.h"

#include "base/TConfigFile.h"
#include "drawing/NotationFonts.h"
#include "drawing/RecordingCanvas.h"
#include "scoreeditor/ui/TScoreEditor.h"
#include "scorelayout/NoteTables.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/TScoreData.h"

#include <QApplication>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The offscreen application with the music fonts, made once.
inline void EnsureAppAndFonts()
{
    if (QGuiApplication::instance())
        return;
    static int argc = 1;
    static char arg0[] = "test";
    static char *argv[] = {arg0, nullptr};
    // Widget tests share the program: the application must serve widgets.
    new QApplication(argc, argv);
    LoadMusicFonts(QStringLiteral(MV_BINARY_DIR "/data/fonts"));
}

struct TPageViewRig {
    explicit TPageViewRig(int32_t bars = 40, int tracks = 1) : Build(96, bars)
    {
        EnsureAppAndFonts();
        UpdateNoteWidthTable(1, nullptr);
        UpdateDurationTable();
        for (int t = 1; t <= tracks; ++t) {
            Build.Track(t + 1, "Staff " + std::to_string(t));
            for (int32_t bar = 1; bar <= bars; ++bar)
                for (int q = 0; q < 4; ++q)
                    Build.Note(Build.BarTick(bar) + q * Build.Quarter(), Build.Quarter(), uint8_t(60 + q + t));
        }
    }

    // Makes the layout, lets the test change it, then binds and lays out.
    TScoreEditor &Bind(const std::function<void(TScoreData &)> &change = {})
    {
        Layout = Build.Layout(Store);
        if (change)
            change(*Layout);
        View = std::make_unique<TScoreEditor>(Canvas, Setup);
        View->SetLayout(&Build.Song(), Layout.get(), 0);
        return *View;
    }

    TPageObject &Page(int n) { return *Layout->GetPage(n); }

    TConfigFile Store{"unused", 1};
    TSongBuilder Build;
    TPrintPageSetup Setup;
    TMeasuringCanvas Canvas;
    std::unique_ptr<TScoreData> Layout;
    std::unique_ptr<TScoreEditor> View;
};

// The texts a recorded page drew, with the alignment in force.
struct TDrawnText {
    int X, Y;
    int Align;
    std::string Text;
    bool operator==(const TDrawnText &) const = default;
};

inline std::vector<TDrawnText> DrawnTexts(const std::vector<std::string> &log)
{
    std::vector<TDrawnText> out;
    int align = 0;
    for (const std::string &line : log) {
        if (line.rfind("SetTextAlign ", 0) == 0) {
            align = std::stoi(line.substr(13));
        } else if (line.rfind("TextOut ", 0) == 0) {
            const std::size_t c1 = line.find(','), c2 = line.find(',', c1 + 1);
            const std::size_t q = line.find('"');
            out.push_back({std::stoi(line.substr(8, c1 - 8)), std::stoi(line.substr(c1 + 1, c2 - c1 - 1)), align,
                           line.substr(q + 1, line.size() - q - 2)});
        }
    }
    return out;
}
