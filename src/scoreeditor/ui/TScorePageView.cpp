#include "scoreeditor/ui/TScorePageView.h"

#include "base/LanguageTexts.h"
#include "controls/TQORMessageDlg.h"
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
#include <QScrollBar>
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
constexpr int CaptionInfo = 12150;
constexpr int ShrunkSystemText = 14540, ShrunkSizeText = 14541;
constexpr int Percent = 100;

QString Lang(int id) { return QString::fromStdString(GetLangText(id, ".E.")); }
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
    FVBar = new QScrollBar(Qt::Vertical, this);
    FVBar->setObjectName(QStringLiteral("ScorePageVScroll"));
    FHBar = new QScrollBar(Qt::Horizontal, this);
    FHBar->setObjectName(QStringLiteral("ScorePageHScroll"));
    FVBar->hide();
    FHBar->hide();
    connect(FVBar, &QScrollBar::valueChanged, this, [this](int v) { ScrollTo(FScrollX, v); });
    connect(FHBar, &QScrollBar::valueChanged, this, [this](int v) { ScrollTo(v, FScrollY); });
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
    if (song != FSong)
        FToldShrunk.clear();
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
    FVBar->setValue(0);
    FHBar->setValue(0);
    // The first layout is the song's own and is never deleted.
    FHost.UpdateLayoutMenus(1, layoutIndex > 0);
    ShowStavesNotShown();
    Invalidate();
    if (FView->SystemShrunk() && FToldShrunk.insert(layoutIndex).second)
        QTimer::singleShot(0, this, &TScorePageView::TellShrunkSystem);
}

void TScorePageView::TellShrunkSystem()
{
    if (!FView || !FView->SystemShrunk())
        return;
    const int percent = int(FView->SystemShrinkFactor() * Percent);
    ShowMessageBox(
        this, Lang(CaptionInfo),
        Lang(ShrunkSystemText) + QLatin1Char('#') + Lang(ShrunkSizeText) + QStringLiteral(" %1 %").arg(percent), 0);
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
    // The rendered pages stay: the next one may be ready.
    FImageValid = false;
    FVBar->setValue(0);
    ScrollTo(FScrollX, 0);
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
    const int across = Viewport().width();
    const int x = w + 2 * margin <= across ? std::max(margin, (across - w) / 2) : margin - FScrollX;
    return QRect(x, NoticeHeight() + margin - FScrollY, w, h);
}

QRect TScorePageView::Viewport() const
{
    return QRect(0, 0, width() - (FVBar->isVisibleTo(this) ? FVBar->sizeHint().width() : 0),
                 height() - (FHBar->isVisibleTo(this) ? FHBar->sizeHint().height() : 0));
}

void TScorePageView::UpdateScrollBars()
{
    const TScoreData *layout = FView ? FView->ScoreData() : nullptr;
    const double zoom = Zoom();
    const int margin = int(PageMargin * zoom);
    const int pageW = layout && zoom > 0 ? int(layout->PWith * zoom) + 2 * margin : 0;
    const int pageH = layout && zoom > 0 ? int(layout->PHeight * zoom) + 2 * margin + NoticeHeight() : 0;
    const int barW = FVBar->sizeHint().width(), barH = FHBar->sizeHint().height();
    // Each bar takes room from the other direction.
    bool vertical = pageH > height();
    const bool horizontal = pageW > width() - (vertical ? barW : 0);
    vertical = vertical || (horizontal && pageH > height() - barH);
    const int across = width() - (vertical ? barW : 0);
    const int down = height() - (horizontal ? barH : 0);
    FVBar->setGeometry(across, 0, barW, down);
    FHBar->setGeometry(0, down, across, barH);
    FVBar->setVisible(vertical);
    FHBar->setVisible(horizontal);
    const QSignalBlocker blockV(FVBar), blockH(FHBar);
    FVBar->setRange(0, vertical ? pageH - down : 0);
    FVBar->setPageStep(std::max(1, down));
    FVBar->setSingleStep(ScrollPixels);
    FHBar->setRange(0, horizontal ? pageW - across : 0);
    FHBar->setPageStep(std::max(1, across));
    FHBar->setSingleStep(ScrollPixels);
    FScrollY = FVBar->value();
    FScrollX = FHBar->value();
}

void TScorePageView::ScrollTo(int x, int y)
{
    if (x == FScrollX && y == FScrollY)
        return;
    FScrollX = x;
    FScrollY = y;
    update();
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
    UpdateScrollBars();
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
    // A zoomed page scrolls; at its ends, and when it fits, the wheel turns pages.
    if (FVBar->isVisibleTo(this)) {
        const int next = std::clamp(FScrollY - delta / WheelStep * ScrollPixels, 0, FVBar->maximum());
        if (next != FScrollY) {
            FVBar->setValue(next);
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
    output.KeepPagesLaidOut(true);
    output.SetSongAndArrangement(FSong, FLayoutIndex);
    const int pages = WriteScorePdf(output, fileName, QString::fromStdString(FSong->SongName));
    RefreshAll();
    return pages;
}
