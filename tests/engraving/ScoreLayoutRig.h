#pragma once
// A headless engine over a built song: binds the layout, sets the line
// width and lays out lines, as a score view does.

#include "LineDump.h"
#include "SongBuilder.h"

#include "base/TConfigFile.h"
#include "drawing/RecordingCanvas.h"
#include "engraving/TScoreBase.h"
#include "scorelayout/NoteTables.h"

#include <memory>
#include <vector>

struct TScoreLayoutRig {
    explicit TScoreLayoutRig(uint16_t ppq = 96, int32_t bars = 8) : Build(ppq, bars)
    {
        UpdateNoteWidthTable(1, nullptr);
        UpdateDurationTable();
    }

    // Binds the engine; a width of 0 keeps the page's usable width.
    void Bind(uint8_t viewMode = vkPage, int32_t lineWidth = 0, bool proportional = false)
    {
        if (!Layout)
            Layout = Build.Layout(Store);
        Engine.BindSong(&Build.Song());
        Engine.BindLayout(Layout.get(), 0, viewMode, proportional);
        Engine.FScale = 1.0;
        Engine.UpdateLineWidth();
        if (lineWidth > 0)
            Engine.FLineWidth = lineWidth;
    }

    TPageLineObject &NewLine()
    {
        Lines.push_back(std::make_unique<TPageLineObject>(1, 0, 0, 400));
        return *Lines.back();
    }

    // Lines of the automatic layout from bar 1 to the last bar, with the
    // line infos given per line index (none past the vector).
    std::vector<std::string> LayoutAll(const std::vector<const TLineInfoObject *> &infos = {},
                                       bool automatic = true)
    {
        std::vector<std::string> dumps;
        const int32_t last = Engine.CountLayoutBars();
        int32_t first = 1;
        for (std::size_t n = 0; first <= last && n < 10000; ++n) {
            TPageLineObject &line = NewLine();
            const TLineInfoObject *info = n < infos.size() ? infos[n] : nullptr;
            Engine.LayoutLine(Canvas, first, last, line, info, 0, automatic, false);
            dumps.push_back(DumpLine(Engine, line));
            if (!line.BarInfos || line.BarInfos->Empty())
                break;
            first = line.BarInfos->LastBarNumber() + 1;
        }
        return dumps;
    }

    TConfigFile Store{"unused", 1};
    TSongBuilder Build;
    std::unique_ptr<TScoreData> Layout;
    TScoreBase Engine;
    TMeasuringCanvas Canvas;
    std::vector<std::unique_ptr<TPageLineObject>> Lines;
};
