#pragma once
// A MIDI file made by a test, read as File > Open reads it and its default
// score laid out on pages: for tests of how files other programs wrote are
// engraved, and what to find in the drawing calls and pictures of their
// pages.

#include "PageViewRig.h"
#include "SMFTrackChunk.h"
#include "../../songfiles/SongFixture.h"

#include "base/CheckedMath.h"
#include "drawing/QorCanvas.h"
#include "drawing/RecordingCanvas.h"
#include "engraving/TLayoutReport.h"
#include "engraving/TScoreBase.h"
#include "scoreeditor/ui/TScoreEditor.h"
#include "scorelayout/NoteTables.h"
#include "scorelayout/TPrintSectionData.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/TScoreData.h"
#include "song/TTapeSong.h"
#include "songfiles/TSMFReader.h"

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <utility>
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

namespace imported_score_test {

using namespace smf;

constexpr uint16_t Ppq = 480;
constexpr uint32_t Quarter = Ppq, Eighth = Ppq / 2, Sixteenth = Ppq / 4, Bar = 4 * Ppq;
constexpr uint8_t DrumChannel = 9;
constexpr int PdfShiftUnits = 43;
constexpr double PrintUnitsPerInch = 600;

using TChunk = TSmfTrackChunk;

inline TBytes Format1(const std::vector<TChunk> &chunks) { return SmfFormat1(chunks, Ppq); }

// Horizontal lines a bar or more long: the staff lines, top to bottom.
inline std::vector<int> StaffLineYs(const std::vector<std::string> &log)
{
    std::set<int> ys;
    for (const std::string &line : log) {
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (line.rfind("DrawLineWidth ", 0) == 0 &&
            std::sscanf(line.c_str() + 14, "%d,%d,%d,%d", &x1, &y1, &x2, &y2) == 4 && y1 == y2 && x2 - x1 > 50)
            ys.insert(y1);
    }
    return {ys.begin(), ys.end()};
}

// The staves of the first system: five lines each, 20 units apart at the
// page's scale.
inline std::vector<std::pair<int, int>> FirstSystemStaves(const std::vector<int> &lines, int count)
{
    std::vector<std::pair<int, int>> staves;
    for (std::size_t i = 0; i + 4 < lines.size() && int(staves.size()) < count;) {
        const int space = lines[i + 1] - lines[i];
        if (lines[i + 4] - lines[i] == 4 * space || std::abs((lines[i + 4] - lines[i]) - 4 * space) <= 2) {
            staves.push_back({lines[i], lines[i + 4]});
            i += 5;
        } else {
            ++i;
        }
    }
    return staves;
}

// The bar lines across a staff: thin filled rectangles, or lines from the
// staff's top to its bottom line.
inline std::vector<int> BarLineXs(const std::vector<std::string> &log, int top, int bottom)
{
    constexpr int ThickestBarLine = 12;
    std::set<int> xs;
    const auto across = [&](int y1, int y2) { return std::min(y1, y2) <= top + 2 && std::max(y1, y2) >= bottom - 2; };
    int moveX = 0, moveY = 0;
    for (const std::string &line : log) {
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (line.rfind("Rectangle ", 0) == 0 &&
            std::sscanf(line.c_str() + 10, "%d,%d,%d,%d", &x1, &y1, &x2, &y2) == 4 && x2 - x1 <= ThickestBarLine &&
            across(y1, y2))
            xs.insert(x1);
        else if (line.rfind("MoveTo ", 0) == 0)
            std::sscanf(line.c_str() + 7, "%d,%d", &moveX, &moveY);
        else if (line.rfind("LineTo ", 0) == 0 && std::sscanf(line.c_str() + 7, "%d,%d", &x1, &y1) == 2 &&
                 x1 == moveX && across(moveY, y1))
            xs.insert(x1);
    }
    return {xs.begin(), xs.end()};
}

inline std::vector<std::string> Texts(const std::vector<std::string> &log)
{
    std::vector<std::string> out;
    for (const TDrawnText &t : DrawnTexts(log))
        out.push_back(t.Text);
    return out;
}

inline bool Drew(const std::vector<std::string> &texts, const std::string &text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

inline QString RunTool(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment = {})
{
    QProcess process;
    if (!environment.isEmpty())
        process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
        return QStringLiteral("no end");
    return process.exitCode() == 0 ? QString() : QString::fromLocal8Bit(process.readAllStandardError());
}

// Pixels of an image that ink touches, one flag each: hairlines of a
// fraction of a pixel are drawn light by one renderer and dark by another.
inline std::vector<bool> Ink(const QImage &image)
{
    constexpr int Paper = 224;
    std::vector<bool> ink(std::size_t(image.width()) * std::size_t(image.height()));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink[std::size_t(y) * std::size_t(image.width()) + std::size_t(x)] = qGray(image.pixel(x, y)) < Paper;
    return ink;
}

// The share of the first image's ink that the second has not within a
// pixel, at the best of the shifts of the second tried (a pixel around
// dx, dy).
inline double UnmatchedInk(const QImage &a, const QImage &b, int shiftX, int shiftY)
{
    const int w = std::min(a.width(), b.width()), h = std::min(a.height(), b.height());
    const std::vector<bool> inkA = Ink(a), inkB = Ink(b);
    const auto at = [](const std::vector<bool> &ink, int width, int x, int y) {
        return ink[std::size_t(y) * std::size_t(width) + std::size_t(x)];
    };
    double best = 1.0;
    for (int dy = shiftY - 1; dy <= shiftY + 1; ++dy)
        for (int dx = shiftX - 1; dx <= shiftX + 1; ++dx) {
            long total = 0, missed = 0;
            for (int y = 1; y + 1 < h; ++y)
                for (int x = 1; x + 1 < w; ++x) {
                    if (!at(inkA, a.width(), x, y))
                        continue;
                    ++total;
                    bool found = false;
                    for (int ny = -1; ny <= 1 && !found; ++ny)
                        for (int nx = -1; nx <= 1 && !found; ++nx) {
                            const int bx = x + dx + nx, by = y + dy + ny;
                            found =
                                bx >= 0 && by >= 0 && bx < b.width() && by < b.height() && at(inkB, b.width(), bx, by);
                        }
                    missed += !found;
                }
            if (total > 0)
                best = std::min(best, double(missed) / double(total));
        }
    return best;
}

} // namespace imported_score_test
