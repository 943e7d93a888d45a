#pragma once
// A MIDI file made by a test, read as File > Open reads it and its default
// score laid out on pages: for tests of how files other programs wrote are
// engraved.

#include "PageViewRig.h"
#include "SMFTrackChunk.h"
#include "../../songfiles/SongFixture.h"

#include "drawing/RecordingCanvas.h"
#include "engraving/TLayoutReport.h"
#include "engraving/TScoreBase.h"
#include "scoreeditor/ui/TScoreEditor.h"
#include "scorelayout/NoteTables.h"
#include "scorelayout/TPrintSectionData.h"
#include "scorelayout/TScoreData.h"
#include "song/TTapeSong.h"
#include "songfiles/TSMFReader.h"

#include <cstdint>
#include <string>
#include <vector>

// The conductor chunk of a notation program: a time signature and a key.
inline TSmfTrackChunk Conductor(int8_t sharps = 0, uint8_t minor = 0, uint8_t numerator = 4,
                                uint8_t denominatorPower = 2)
{
    TSmfTrackChunk c;
    c.Meta(0, 0x58, {numerator, denominatorPower, 24, 8}).Meta(0, 0x59, {uint8_t(sharps), minor});
    return c;
}

// A file read as File > Open reads it, without a device library, and its
// default score laid out on pages.
struct TImportedScore {
    explicit TImportedScore(const TBytes &file)
    {
        EnsureAppAndFonts();
        UpdateNoteWidthTable(1, nullptr);
        TSMFReader reader(Song, {}, {}, nullptr, Defaults.Get());
        reader.ReadFromBytes(file.data(), file.size(), "imported.mid");
        UpdateDurationTable();
        View.SetSongAndArrangement(&Song, 0);
    }

    std::vector<std::string> Page(int n = 0)
    {
        TRecordingCanvas page(skPDF);
        View.DrawPage(page, n);
        return page.Log();
    }
    // What every page drew, staff by staff and bar by bar.
    std::vector<TLayoutReportBar> Report()
    {
        TLayoutReport report;
        View.Engine().SetLayoutReport(&report);
        TMeasuringCanvas pages(skPDF);
        View.DrawPages(pages);
        View.Engine().SetLayoutReport(nullptr);
        return report.Bars();
    }
    const TPrintTrackList &Staves() const { return *View.ScoreData()->PrintSection->PrintTrackList; }

    TResolutionGuard Guard;
    TTestDefaults Defaults;
    TTapeSong Song{"imported.mid"};
    // A PDF file has no printer's margins.
    TPrintPageSetup Setup = [] {
        TPrintPageSetup s;
        s.OffsetX = s.OffsetY = 0;
        return s;
    }();
    TMeasuringCanvas Measuring;
    TScoreEditor View{Measuring, Setup};
};
