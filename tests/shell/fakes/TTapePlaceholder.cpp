/*
 * Builds a framed panel with a title label of fixed height above a stretch, logs operation names
 * in Calls in order of arrival, and colours the title by its active state. Derived windows add
 * their content below the title.
 */
#include "fakes/TTapePlaceholder.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int TitleHeight = 18;
const QColor ActiveTitle(10, 36, 106);
const QColor InactiveTitle(128, 128, 128);
} // namespace

TTapePlaceholderFrame::TTapePlaceholderFrame(const QString& name, QWidget* parent) : QFrame(parent)
{
    setObjectName(name);
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    FTitle = new QLabel(name, this);
    FTitle->setObjectName(QStringLiteral("Title"));
    FTitle->setFixedHeight(TitleHeight);
    // Without this the label would not paint the Window colour that SetTitleActive puts in its
    // palette.
    FTitle->setAutoFillBackground(true);
    layout->addWidget(FTitle);
    layout->addStretch(1);
    SetTitleActive(false);
}

void TTapePlaceholderFrame::RemoveStretch()
{
    QLayout* frame = layout();
    // Searches from the end for a direct spacer; one inside a nested row is not found.
    for (int i = frame->count() - 1; i >= 0; --i)
        if (frame->itemAt(i)->spacerItem()) {
            // The layout gives up the item it takes; nothing else owns it.
            delete frame->takeAt(i);
            return;
        }
}

void TTapePlaceholderFrame::Record(std::string_view operation)
{
    // A string_view need not end in a zero, so its size goes along.
    Calls << QString::fromUtf8(operation.data(), qsizetype(operation.size()));
}

void TTapePlaceholderFrame::SetTitleActive(bool on)
{
    FActive = on;
    QPalette p = FTitle->palette();
    p.setColor(QPalette::Window, on ? ActiveTitle : InactiveTitle);
    p.setColor(QPalette::WindowText, Qt::white);
    FTitle->setPalette(p);
}
