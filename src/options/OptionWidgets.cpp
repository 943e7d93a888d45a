/*
 * Gives the option pages their colours, texts and ready-placed controls. The Make functions create
 * a control under its parent, which owns it, and pass it through Placed for its name and position.
 * Colours are handed around as Windows numbers and become a QColor for painting; a colour panel
 * keeps the number itself as a property. TPathPanel holds the full path apart from the shown text
 * and fits the text again on each resize.
 */
#include "options/OptionWidgets.h"

#include "base/LanguageTexts.h"
#include "controls/C2_CaptionFit.h"
#include "controls/DColor.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>

QColor OptionsBackground() { return ColourOfWindowsValue(0xD8DEE0); }
QColor OptionsFrameColour() { return ColourOfWindowsValue(0x949DA0); }

// The lowest byte is red: 0xD8DEE0 gives red 0xE0, green 0xDE and blue 0xD8. Bits above the lowest
// 24 are dropped.
QColor ColourOfWindowsValue(int32_t value) { return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF); }

int32_t WindowsValueOfColour(const QColor& colour)
{
    return colour.red() | (colour.green() << 8) | (colour.blue() << 16);
}

QString Lang(int id) { return QString::fromStdString(GetLangText(id, MissingTextMarker)); }

QString LangColon(int id) { return Lang(id) + QLatin1Char(':'); }

void PaintBackground(QWidget* w, const QColor& colour)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, colour);
    w->setPalette(pal);
    // Without this a child widget would not fill itself with its palette's Window colour.
    w->setAutoFillBackground(true);
}

namespace {

template <class W>
W* Placed(W* w, const char* name, int x, int y, int width, int height)
{
    w->setObjectName(QLatin1String(name));
    w->setGeometry(x, y, width, height);
    return w;
}

} // namespace

QGroupBox* MakeGroup(QWidget* parent, const char* name, int x, int y, int w, int h)
{
    auto* box = Placed(new QGroupBox(parent), name, x, y, w, h);
    // The #name selector keeps the rule to this box, so group boxes nested in it get no frame from
    // it. It matches by object name, which Placed has just set.
    box->setStyleSheet(QStringLiteral("QGroupBox#%1 { border: 1px solid %2; margin-top: 8px; }"
                                      "QGroupBox#%1::title { subcontrol-origin: margin; left: 8px; padding: 0 3px; }")
                           .arg(QLatin1String(name), OptionsFrameColour().name()));
    return box;
}

QLabel* MakeLabel(QWidget* parent, const char* name, int x, int y, int w, int h)
{
    return Placed(new QLabel(parent), name, x, y, w, h);
}

QCheckBox* MakeCheck(QWidget* parent, const char* name, int x, int y, int w)
{
    return Placed(new QCheckBox(parent), name, x, y, w, 20);
}

QRadioButton* MakeRadio(QWidget* parent, const char* name, int x, int y, int w)
{
    return Placed(new QRadioButton(parent), name, x, y, w, 20);
}

QPushButton* MakeButton(QWidget* parent, const char* name, int x, int y, int w, int h)
{
    return Placed(new QPushButton(parent), name, x, y, w, h);
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, int x, int y, int w)
{
    return Placed(new QLineEdit(parent), name, x, y, w, 22);
}

QLabel* MakeColourPanel(QWidget* parent, const char* name, int x, int y, int w, int h)
{
    auto* panel = Placed(new QLabel(parent), name, x, y, w, h);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setAutoFillBackground(true);
    return panel;
}

void ShowColour(QLabel* panel, int32_t windowsColour)
{
    // The number is kept beside the painted colour, so PanelColour returns what was passed in
    // without converting back.
    panel->setProperty("windowsColour", windowsColour);
    PaintBackground(panel, ColourOfWindowsValue(windowsColour));
}

// A panel that was never given a colour yields 0, which is black.
int32_t PanelColour(const QLabel* panel) { return panel->property("windowsColour").toInt(); }

bool PickColourAt(QWidget* anchor, int32_t& colour)
{
    TDlg_Color dlg(anchor);
    dlg.SetColor(uint32_t(colour));
    const QPoint corner = anchor->mapToGlobal(QPoint(0, 0));
    // The size has to be settled before the move, which uses it: with the anchor at 500, 400 and a
    // dialog of 300 x 200, the dialog goes to 200, 200.
    dlg.adjustSize();
    dlg.move(corner - QPoint(dlg.width(), dlg.height()));
    if (dlg.exec() != QDialog::Accepted)
        return false;
    colour = int32_t(dlg.Color());
    return true;
}

TPathPanel::TPathPanel(QWidget* parent) : QLabel(parent)
{
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    // The path may be longer than any panel: it never widens the page.
    setMinimumWidth(0);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void TPathPanel::SetPath(const QString& path)
{
    FPath = path;
    setToolTip(path);
    ShowFitted();
}

void TPathPanel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    ShowFitted();
}

void TPathPanel::ShowFitted()
{
    // As QLabel places its text: an indent of -1 in a frame is half an "x".
    const int shownIndent = indent() >= 0      ? indent()
                            : frameWidth() > 0 ? fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2
                                               : 0;
    // With a contents width of 200, no margin and an "x" 7 pixels wide, the indent is 3 and the
    // room 197. A panel narrower than its indent gets 0 instead of a negative room.
    const int room = std::max(contentsRect().width() - 2 * margin() - shownIndent, 0);
    setText(ElidedToRoom(fontMetrics(), FPath, Qt::ElideMiddle, room));
}

TPathPanel* MakePathPanel(QWidget* parent, const char* name, int x, int y, int w, int h)
{
    return Placed(new TPathPanel(parent), name, x, y, w, h);
}
