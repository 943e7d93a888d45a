#include "scoreeditor/ui/TScorePageView.h"

#include "base/LanguageTexts.h"
#include "scoreeditor/ui/ScorePdfExport.h"
#include "scoreeditor/ui/TScoreEditor.h"
#include "scorelayout/TFieldCollection.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/TScoreData.h"
#include "song/TTapeSong.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>
#include <array>

namespace {

// Factors over the zoom that fits the whole page into the window.
constexpr std::array<double, TScorePageView::ZoomSteps> ZoomFactors = {1.0, 1.25, 1.5, 2.0, 3.0, 4.0};
// Print units of grey around the page.
constexpr int PageMargin = 60;
const QColor DeskColour(128, 128, 128);
constexpr int WheelStep = 120;
constexpr int ScrollPixels = 60;
// "The score shows the first 57 staves of xxx: ..."
constexpr int StavesNotShownText = 14300;
const QString TotalStavesMark = QStringLiteral("xxx");

// The display draws in print units: no printer offsets, scale 1.
TPrintPageSetup ScreenSetup()
{
    TPrintPageSetup setup = PrintPageSetup;
    setup.OffsetX = setup.OffsetY = 0;
    setup.Scale = 1.0;
    setup.Dpi = 600;
    return setup;
}

} // namespace

TScorePageView::TScorePageView(QWidget *parent, IScoreEditorHost &host) : QWidget(parent), FHost(host)
{
    setObjectName(QStringLiteral("ScorePageView"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    FNotice = new QLabel(this);
    FNotice->setObjectName(QStringLiteral("StavesNotShownNotice"));
    FNotice->setWordWrap(true);
    FNotice->setMargin(4);
    FNotice->setAutoFillBackground(true);
    QPalette notice = FNotice->palette();
    notice.setColor(QPalette::Window, QColor(255, 244, 190));
    notice.setColor(QPalette::WindowText, Qt::black);
    FNotice->setPalette(notice);
    FNotice->hide();
}

TScorePageView::~TScorePageView() = default;

void TScorePageView::SetSongAndRestoreTools(TTapeSong *song, int layoutIndex, bool)
{
    FSong = song;
    FPrintView.reset();
    if (!song) {
        FView.reset();
        ShowStavesNotShown();
        Invalidate();
        return;
    }
    Bind(layoutIndex);
}

void TScorePageView::Bind(int layoutIndex)
{
    FLayoutIndex = layoutIndex;
    FView = std::make_unique<TScoreEditor>(FReference, ScreenSetup());
    FView->SetSongAndArrangement(FSong, layoutIndex);
    FPage = 0;
    FScrollY = 0;
    // The first layout is the song's own and is never deleted.
    FHost.UpdateLayoutMenus(1, layoutIndex > 0);
    ShowStavesNotShown();
    Invalidate();
}

void TScorePageView::ShowStavesNotShown()
{
    const int missing = FView ? FView->StavesNotShown() : 0;
    if (missing <= 0) {
        FNotice->hide();
        return;
    }
    QString text = QString::fromStdString(GetLangText(StavesNotShownText, MissingTextMarker));
    text.replace(TotalStavesMark, QString::number(FView->HeldStaves() + missing));
    FNotice->setText(text);
    PlaceNotice();
    FNotice->show();
}

void TScorePageView::PlaceNotice()
{
    FNotice->setFixedWidth(width());
    FNotice->adjustSize();
    FNotice->move(0, 0);
}

void TScorePageView::ShowLayout(int layoutIndex)
{
    if (FSong)
        Bind(layoutIndex);
}

std::string TScorePageView::ArrangeName() const { return "Arrange"; }

int TScorePageView::StaffTrack(int staff) const
{
    const TScoreData *layout = FView ? FView->ScoreData() : nullptr;
    if (!layout || staff < 0 || staff >= layout->PrintSection->PrintTrackList->Count())
        return -1;
    return layout->PrintSection->PrintTrackList->Items(staff)->TrackNr;
}

int TScorePageView::BarNumber() const
{
    const TScoreData *layout = FView ? FView->ScoreData() : nullptr;
    const TPageObject *page = layout ? layout->GetPage(FPage) : nullptr;
    return page ? page->FirstBar : 1;
}

int TScorePageView::PrintPageCount() const { return FView ? FView->PageCount() : 0; }

void TScorePageView::ShowPageIndex(int pageIndex)
{
    const int count = PrintPageCount();
    const int page = count > 0 ? std::clamp(pageIndex, 0, count - 1) : 0;
    if (page == FPage)
        return;
    FPage = page;
    FScrollY = 0;
    // The rendered pages stay: the next one may be ready.
    FImageValid = false;
    update();
}

void TScorePageView::ShowCurrentPage()
{
    if (FView)
        FView->ShowPage(FPage, false);
    Invalidate();
}

void TScorePageView::RefreshAll()
{
    if (!FView || !FSong)
        return;
    const int page = FPage;
    Bind(FLayoutIndex);
    FPage = std::clamp(page, 0, std::max(0, PrintPageCount() - 1));
}

void TScorePageView::ExtendLayoutToBar(int32_t lastBar)
{
    TScoreData *layout = FView ? FView->ScoreData() : nullptr;
    if (!layout || lastBar < layout->FieldList->SongBarEnd())
        return;
    layout->FieldList->AddBarRange(layout->FieldList->SongBarEnd(), lastBar);
    RefreshAll();
}

void TScorePageView::ZoomIn()
{
    if (FZoomStep + 1 < ZoomSteps) {
        ++FZoomStep;
        Invalidate();
    }
}

void TScorePageView::ZoomOut()
{
    if (FZoomStep > 0) {
        --FZoomStep;
        FScrollY = 0;
        Invalidate();
    }
}

double TScorePageView::Zoom() const
{
    const TScoreData *layout = FView ? FView->ScoreData() : nullptr;
    if (!layout || layout->PWith <= 0 || layout->PHeight <= 0)
        return 0.0;
    const double fit = std::min(double(std::max(width(), 1)) / (layout->PWith + 2 * PageMargin),
                                double(std::max(height() - NoticeHeight(), 1)) / (layout->PHeight + 2 * PageMargin));
    return fit * ZoomFactors[std::size_t(FZoomStep)];
}

QRect TScorePageView::PageRect() const
{
    const TScoreData *layout = FView ? FView->ScoreData() : nullptr;
    const double zoom = Zoom();
    if (!layout || zoom <= 0)
        return {};
    const int w = int(layout->PWith * zoom);
    const int h = int(layout->PHeight * zoom);
    const int margin = int(PageMargin * zoom);
    return QRect(std::max(margin, (width() - w) / 2), NoticeHeight() + margin - FScrollY, w, h);
}

int TScorePageView::NoticeHeight() const { return FNotice->isHidden() ? 0 : FNotice->height(); }

QImage TScorePageView::RenderPage(int pageIndex)
{
    const QRect r = PageRect();
    if (!FView || r.isEmpty() || pageIndex < 0 || pageIndex >= PrintPageCount())
        return QImage();
    QImage image(r.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(Zoom(), Zoom());
    {
        TQorDC dc(&painter, FMeasureDC.PixelsPerInch());
        TScreen_Canvas canvas(&dc);
        FView->DrawPage(canvas, pageIndex);
    }
    return image;
}

const QImage &TScorePageView::PageImage()
{
    if (FImageValid)
        return FImage;
    FImageValid = true;
    auto cached = FRendered.find(FPage);
    if (cached == FRendered.end())
        cached = FRendered.emplace(FPage, RenderPage(FPage)).first;
    FImage = cached->second;
    // Only the pages next to this one are kept.
    std::erase_if(FRendered, [this](const auto &entry) { return std::abs(entry.first - FPage) > 1; });
    return FImage;
}

void TScorePageView::PrefetchNextPage()
{
    FPrefetchPending = false;
    const int next = FPage + 1;
    if (!FView || next >= PrintPageCount() || FRendered.count(next) || FPrintView)
        return;
    FRendered.emplace(next, RenderPage(next));
}

void TScorePageView::Invalidate()
{
    FImageValid = false;
    FRendered.clear();
    update();
}

void TScorePageView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), DeskColour);
    const QImage &page = PageImage();
    if (!page.isNull())
        p.drawImage(PageRect().topLeft(), page);
    if (!FPrefetchPending && !FRendered.count(FPage + 1) && FPage + 1 < PrintPageCount()) {
        FPrefetchPending = true;
        QTimer::singleShot(0, this, &TScorePageView::PrefetchNextPage);
    }
}

void TScorePageView::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    PlaceNotice();
    Invalidate();
}

bool TScorePageView::KeyDown(int qtKey, Qt::KeyboardModifiers)
{
    switch (qtKey) {
    case Qt::Key_PageDown: ShowPageIndex(FPage + 1); return true;
    case Qt::Key_PageUp: ShowPageIndex(FPage - 1); return true;
    case Qt::Key_Home: ShowPageIndex(0); return true;
    case Qt::Key_End: ShowPageIndex(PrintPageCount() - 1); return true;
    default: return false;
    }
}

void TScorePageView::keyPressEvent(QKeyEvent *e)
{
    if (!KeyDown(e->key(), e->modifiers()))
        QWidget::keyPressEvent(e);
}

void TScorePageView::MouseWheel(int delta, QPoint)
{
    const QRect page = PageRect();
    // A zoomed page scrolls; at its ends, and when it fits, the wheel turns pages.
    if (page.height() > height()) {
        const int limit = page.height() + page.top() + FScrollY - height() + int(PageMargin * Zoom());
        const int next = std::clamp(FScrollY - delta / WheelStep * ScrollPixels, 0, std::max(0, limit));
        if (next != FScrollY) {
            FScrollY = next;
            update();
            return;
        }
    }
    if (delta < 0)
        ShowPageIndex(FPage + 1);
    else if (delta > 0)
        ShowPageIndex(FPage - 1);
}

void TScorePageView::wheelEvent(QWheelEvent *e)
{
    MouseWheel(e->angleDelta().y(), e->globalPosition().toPoint());
    e->accept();
}

void TScorePageView::contextMenuEvent(QContextMenuEvent *e)
{
    FHost.OpenArrangeMenu(e->globalPos());
    e->accept();
}

void TScorePageView::BeginPrinting(const TPrintPageSetup &printerSetup)
{
    if (!FSong || !FView)
        return;
    FPrintView = std::make_unique<TScoreEditor>(FReference, printerSetup);
    FPrintView->SetSongAndArrangement(FSong, FLayoutIndex);
}

void TScorePageView::PrintPage(TQOR_Canvas &canvas, int pageIndex)
{
    if (FPrintView)
        FPrintView->DrawPage(canvas, pageIndex);
}

void TScorePageView::EndPrinting()
{
    if (!FPrintView)
        return;
    FPrintView.reset();
    // Both outputs lay out the same layout: the display takes its page anew.
    RefreshAll();
}

int TScorePageView::ExportPdf(const QString &fileName)
{
    if (!FSong || !FView)
        return 0;
    TScoreEditor output(FReference, PrintPageSetup);
    output.SetSongAndArrangement(FSong, FLayoutIndex);
    const int pages = WriteScorePdf(output, fileName, QString::fromStdString(FSong->SongName));
    RefreshAll();
    return pages;
}
