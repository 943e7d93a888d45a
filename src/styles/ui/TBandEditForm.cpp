/*
 * Places the editor beside its scroll bar and keeps the two in step, the bar counting in the
 * editor's page units.
 */
#include "styles/ui/TBandEditForm.h"

#include "styles/ui/TBandEditor.h"

#include <QScrollBar>

#include <algorithm>

namespace {

constexpr int BarWidth = 17;
constexpr int SmallSteps = 40;

} // namespace

TBandEditForm::TBandEditForm(QWidget *parent, TBandEditorHost &host) : QWidget(parent)
{
    setObjectName("BandEditForm");
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xE0, 0xDE, 0xD8));
    setPalette(pal);
    FEditor = new TBandEditor(this, host);
    FBar = new QScrollBar(Qt::Vertical, this);
    FBar->setObjectName("BandEditScrollBar");
    connect(FBar, &QScrollBar::valueChanged, FEditor, [this](int v) { FEditor->SetScrollTop(v); });
}

void TBandEditForm::ResetScrollBar()
{
    const int max = FEditor->ScrollMax();
    // Without the blocker a changed value would reach SetScrollTop, which closes an open chord
    // edit.
    const QSignalBlocker block(FBar);
    FBar->setRange(0, max);
    FBar->setPageStep(std::max(1, FEditor->VisibleUnits()));
    // A range of 400 units gives steps of 10; short ranges still move by 1.
    FBar->setSingleStep(std::max(1, max / SmallSteps));
    FBar->setValue(std::min(FEditor->ScrollTop(), max));
}

void TBandEditForm::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    FBar->setGeometry(width() - BarWidth, 1, BarWidth, std::max(1, height() - 1));
    FEditor->setGeometry(1, 1, std::max(1, width() - BarWidth - 1), std::max(1, height() - 1));
    // Comes last, as the range depends on the editor's new size.
    ResetScrollBar();
}
