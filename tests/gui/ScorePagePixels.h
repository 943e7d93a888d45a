#pragma once
// Where the GUI tests click in the score's page view: the pixel a page
// point is painted on, a pixel over an object of a kind or over an empty
// place of a bar, and the page's drawn objects.

#include "base/CheckedMath.h"
#include "scoreeditor/ui/TScoreEditor.h"
#include "scoreeditor/ui/TScorePageView.h"
#include "scorelayout/TBarInfoObject.h"
#include "scorelayout/TFreeDrawMainObject.h"
#include "scorelayout/TPageLineObject.h"
#include "scorelayout/TPageLineTrackObject.h"
#include "scorelayout/TPageList.h"
#include "scorelayout/TScoreData.h"
#include "song/TTapeSong.h"
#include "song/TTrackHeader.h"

#include <QApplication>
#include <QPoint>
#include <QRect>
#include <QTest>

#include <algorithm>
#include <optional>

// The shown page's drawn objects; nullptr without a page.
inline TFreeDrawList *Drawings(const TScorePageView &view)
{
    TPageObject *page = view.Core()->ScoreData()->CurrentPage;
    return page ? page->FreeDrawList.get() : nullptr;
}

inline int DrawingCount(const TScorePageView &view) { return Drawings(view) ? Drawings(view)->Count() : 0; }

// The pixel the view paints the page point on.
inline QPoint PixelOf(const TScorePageView &view, QPoint unit)
{
    const double z = view.Zoom();
    return {TruncToInt(unit.x() * z) - TruncToInt(view.ScrollUnits().x() * z),
            TruncToInt(unit.y() * z) - TruncToInt(view.ScrollUnits().y() * z)};
}

// The same, kept inside the view.
inline QPoint PixelInside(const TScorePageView &view, QPoint unit)
{
    const QPoint px = PixelOf(view, unit);
    const QRect inside = view.Viewport().adjusted(1, 1, -2, -2);
    return {std::clamp(px.x(), inside.left(), inside.right()), std::clamp(px.y(), inside.top(), inside.bottom())};
}

// A rubber band over the page's first line, dragged with the mouse (the
// select tool marks what it covers).
inline void MarkTheFirstLine(TScorePageView &view)
{
    const TPageLineObject &line = *view.Core()->ScoreData()->CurrentPage->Lines->First();
    const QPoint from = PixelInside(view, {line.Left - 10, line.Top - 10});
    const QPoint to = PixelInside(view, {line.Left + line.BarInfos->RightEdge(), line.Bottom});
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(&view, (from + to) / 2);
    QTest::mouseMove(&view, to);
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, to);
}

// A pixel whose page point the staff test finds an object of the kind at,
// on the first staff of the page's first line in its first three bars,
// looking from 60 units above the staff to below units under it.
inline std::optional<QPoint> PixelOver(TScorePageView &view, TTapeSong &song, TSubSelectMode wanted,
                                       int32_t below = 200)
{
    TPageLineObject &line = *view.Core()->ScoreData()->CurrentPage->Lines->First();
    TPageLineTrackObject &staff = *line.Staves.First();
    for (int b = 0; b < line.BarInfos->Count() && b < 3; ++b) {
        TBarInfoObject &bar = *line.BarInfos->Items(b);
        TPart *part = song.Track(staff.Track)->PartAtBar(bar.BarNumber);
        const int32_t left = line.Left + bar.BarRect.Left, right = line.Left + bar.BarRect.Right;
        for (int32_t y = staff.StaffTop - 60; y < staff.StaffBottom + below; y += 2)
            for (int32_t x = left; x < right; x += 2) {
                const QPoint px = PixelOf(view, {x, y});
                const QPoint at = view.PagePoint(px);
                if (view.Viewport().contains(px) &&
                    view.HitTestStaffAt(line, 0, bar, staff, part, at.x(), at.y()) == wanted)
                    return px;
            }
    }
    return std::nullopt;
}

// A pixel of the first staff in the layout bar where the staff test finds
// nothing: a click there selects the bar.
inline std::optional<QPoint> EmptyPlaceInBar(TScorePageView &view, TTapeSong &song, int32_t layoutBar)
{
    const TPageObject *page = view.Core()->ScoreData()->CurrentPage;
    for (int l = 0; l < page->Lines->Count(); ++l) {
        TPageLineObject &line = *page->Lines->Items(l);
        TPageLineTrackObject &staff = *line.Staves.First();
        for (const auto &bar : *line.BarInfos) {
            if (bar->BarNumber != layoutBar)
                continue;
            TPart *part = song.Track(staff.Track)->PartAtBar(bar->BarNumber);
            const int32_t left = line.Left + bar->BarRect.Left, right = line.Left + bar->BarRect.Right;
            for (int32_t y = staff.FirstLine + 10; y < staff.FirstLine + 80; y += 4)
                for (int32_t x = left + 20; x < right - 20; x += 4) {
                    const QPoint px = PixelOf(view, {x, y});
                    const QPoint at = view.PagePoint(px);
                    if (view.LocateStaffAt(at.x(), at.y(), true, false, 0, nullptr) == 1 &&
                        view.CurBar() == bar.get() &&
                        view.HitTestStaffAt(line, l, *bar, staff, part, at.x(), at.y()) == ssm_None)
                        return px;
                }
        }
    }
    return std::nullopt;
}

// The line of the shown page holding the layout bar, and the bar.
struct TShownBar {
    const TPageLineObject *Line = nullptr;
    TBarInfoObject *Bar = nullptr;
};

inline TShownBar FindBar(const TScorePageView &view, int32_t number)
{
    const TPageObject *page = view.Core()->ScoreData()->CurrentPage;
    if (!page || !page->HasLines())
        return {};
    for (const auto &line : *page->Lines)
        for (const auto &bar : *line->BarInfos)
            if (bar->BarNumber == number)
                return {line.get(), bar.get()};
    return {};
}

// The page holding the layout bar shown, its line at the window's top.
inline bool ShowBar(TScorePageView &view, int32_t number)
{
    for (int page = 0; page < view.PrintPageCount() && !FindBar(view, number).Bar; ++page)
        view.ShowPageIndex(page);
    const TShownBar at = FindBar(view, number);
    if (!at.Bar)
        return false;
    view.SetScroll(0, std::max(0, at.Line->Top - 40));
    QApplication::processEvents();
    return true;
}
