/*
 * A colour dialog in which a grid of fixed colours and three channel scroll bars set one shared
 * colour. Both inputs end in SetColor, which stores the value and brings the panel, bars and
 * labels into line with it; a flag keeps the bars from reporting back while it moves them. The
 * buttons close the dialog with a result code and leave the colour as it stands.
 */
#include "controls/DColor.h"

#include "controls/C2_Containers.h"
#include "controls/C2_PushButtons.h"
#include "controls/PickerDialogs.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <array>

TDlg_Color *Dlg_Color = nullptr;

namespace {

constexpr int TitleText = 7470;
constexpr int FrameText = 7471;
constexpr int BlueText = 7472;
constexpr int GreenText = 7473;
constexpr int RedText = 7474;
constexpr int CellSize = 24;
constexpr int ChannelMax = 255;
constexpr int LabelDigits = 3;

// Colour words with red in the lowest byte, so 0x0000FF is red and 0xFF0000 is blue.
constexpr std::array<uint32_t, 16> GridColours = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
    0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
};

QString Padded(int value) { return QString::number(value).rightJustified(LabelDigits, QLatin1Char(' ')); }

} // namespace

// The extra pixel makes room for the right and bottom border lines of the last cells.
TColorGrid::TColorGrid(QWidget *parent) : QWidget(parent) { setFixedSize(Columns * CellSize + 1, Rows * CellSize + 1); }

int TColorGrid::CellAt(QPoint pt) const
{
    // Integer division rounds toward zero, so without this test x = -5 would count as column 0.
    if (pt.x() < 0 || pt.y() < 0)
        return -1;
    const int col = pt.x() / CellSize, row = pt.y() / CellSize;
    return col < Columns && row < Rows ? row * Columns + col : -1;
}

void TColorGrid::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    for (int i = 0; i < Columns * Rows; ++i) {
        const QRect cell((i % Columns) * CellSize, (i / Columns) * CellSize, CellSize, CellSize);
        p.fillRect(cell, picker::FromColourWord(TDlg_Color::GridIndexToColour(i)));
        p.setPen(Qt::gray);
        // The outline reaches one pixel past the cell, so neighbours share a line.
        p.drawRect(cell);
    }
}

void TColorGrid::mouseReleaseEvent(QMouseEvent *e)
{
    if (const int i = CellAt(e->position().toPoint()); i >= 0)
        emit CellClicked(i);
}

TDlg_Color::TDlg_Color(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Dlg_Color"));
    picker::PrepareDialog(*this);
    setFixedSize(300, 250);
    BackColorFrame = new TC2_QORGroupBox(this);
    BackColorFrame->SetBorderColor(picker::FromColourWord(picker::TitleColour));
    BackColorFrame->setGeometry(8, 6, 284, 196);
    ColorGrid = new TColorGrid(BackColorFrame);
    ColorGrid->move(45, 20);
    connect(ColorGrid, &TColorGrid::CellClicked, this, [this](int i) { SetColor(GridIndexToColour(i)); });
    const auto makeRow = [this](int y, QScrollBar *&bar, QLabel *&value, const char *name) {
        bar = new QScrollBar(Qt::Horizontal, BackColorFrame);
        bar->setObjectName(QLatin1String(name));
        bar->setRange(0, ChannelMax);
        bar->setGeometry(60, y, 170, 16);
        value = new QLabel(Padded(0), BackColorFrame);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setGeometry(236, y, 28, 16);
        // Connected after the range is set; all three bars must exist before one of them changes,
        // because ScrollChanged reads them all.
        connect(bar, &QScrollBar::valueChanged, this, &TDlg_Color::ScrollChanged);
    };
    makeRow(84, ScrollRed, LabelRed, "ScrollRed");
    makeRow(106, ScrollGreen, LabelGreen, "ScrollGreen");
    makeRow(128, ScrollBlue, LabelBlue, "ScrollBlue");
    for (auto [y, id] : {std::pair{84, RedText}, {106, GreenText}, {128, BlueText}}) {
        auto *l = new QLabel(picker::Text(id), BackColorFrame);
        l->setGeometry(8, y, 50, 16);
    }
    ColorPanel = new QWidget(BackColorFrame);
    ColorPanel->setObjectName(QStringLiteral("ColorPanel"));
    // Without this the palette colour that SetColor assigns would not be painted.
    ColorPanel->setAutoFillBackground(true);
    ColorPanel->setGeometry(45, 154, 193, 30);
    OkBtn = picker::MakeButton(this, picker::OkText, 14, 214);
    CancelBtn = picker::MakeButton(this, picker::CancelText, 107, 214);
    HelpBtn = picker::MakeButton(this, picker::HelpText, 200, 214);
    connect(OkBtn, &QAbstractButton::clicked, this, [this] { done(picker::ResultOk); });
    connect(CancelBtn, &QAbstractButton::clicked, this, [this] { done(picker::ResultCancel); });
    SetCaptions();
    // Comes after the panel, bars and labels have been created, since it writes to all of them.
    SetColor(0);
    Dlg_Color = this;
}

TDlg_Color::~TDlg_Color()
{
    // A dialog created later may have taken over the global pointer, and its entry must survive.
    if (Dlg_Color == this)
        Dlg_Color = nullptr;
}

// An index outside the table gives black.
uint32_t TDlg_Color::GridIndexToColour(int index)
{
    return index >= 0 && index < int(GridColours.size()) ? GridColours[size_t(index)] : 0;
}

void TDlg_Color::SetColor(uint32_t colour)
{
    // Drops the top byte, leaving three channels: 0x0080FF splits into red 255, green 128 and blue
    // 0.
    FColour = colour & 0xFFFFFF;
    QPalette pal = ColorPanel->palette();
    pal.setColor(QPalette::Window, picker::FromColourWord(FColour));
    ColorPanel->setPalette(pal);
    // setValue emits valueChanged at once. Unguarded, moving the red bar would call ScrollChanged,
    // which would mix the new red with the old green and blue and overwrite FColour before the
    // other bars were set.
    FSetting = true;
    ScrollRed->setValue(int(FColour & 0xFF));
    ScrollGreen->setValue(int((FColour >> 8) & 0xFF));
    ScrollBlue->setValue(int((FColour >> 16) & 0xFF));
    FSetting = false;
    LabelRed->setText(Padded(ScrollRed->value()));
    LabelGreen->setText(Padded(ScrollGreen->value()));
    LabelBlue->setText(Padded(ScrollBlue->value()));
}

void TDlg_Color::ScrollChanged()
{
    if (FSetting)
        return;
    // Packs the channels in the order SetColor unpacks them: red 255, green 128 and blue 0 give
    // 0x0080FF.
    SetColor(uint32_t(ScrollRed->value()) | uint32_t(ScrollGreen->value()) << 8 | uint32_t(ScrollBlue->value()) << 16);
}

void TDlg_Color::SetCaptions()
{
    setWindowTitle(picker::Text(TitleText));
    BackColorFrame->setTitle(picker::Text(FrameText));
}

void TDlg_Color::showEvent(QShowEvent *e)
{
    // The window and frame titles are fetched anew at each showing; the row labels and buttons
    // keep the text they were built with.
    SetCaptions();
    QDialog::showEvent(e);
}
