/*
 * Paints the bytes of a THexEditModel in two columns and feeds it keys and mouse presses. Each
 * handled input changes the model and then calls Refresh, which scrolls the caret's line into view
 * and asks for a repaint. FHexSide decides which column interprets a key, and a mouse press sets
 * it from the side that was hit. Painting and hit testing share the same margins and character
 * width, so a change to one has to be made in the other.
 */
#include "sequencer/THexForm.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QPainter>

namespace {

constexpr int HexLeft = 1;
constexpr int HexWidth = 128;
constexpr int CharLeft = 136;
constexpr int CharWidth = 105;
constexpr int HexFormMemoHeight = 105;
constexpr int FontPixels = 13;
constexpr int HexFormMargin = 3;
const QColor Background(0xE0, 0xDE, 0xD8);
const QColor CaretMark(0x9A, 0x54, 0x5F);

// Columns are placed by the width of the digit 0, which holds for every character only in a
// fixed-pitch font.
QFont PaneFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(FontPixels);
    return font;
}

} // namespace

THexForm::THexForm(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("HexForm"));
    setFixedSize(PaneWidth, PaneHeight);
    setFocusPolicy(Qt::StrongFocus);
    setFont(PaneFont());
}

// The model sends no notice of changes, so code that alters it through Model() has to call this to
// bring the pane up to date.
void THexForm::Refresh()
{
    ScrollCaretIntoView();
    update();
}

int THexForm::VisibleLines() const
{
    return std::max(1, (HexFormMemoHeight - 2 * HexFormMargin) / fontMetrics().height());
}

void THexForm::ScrollCaretIntoView()
{
    const int line = FModel.CaretByte() / THexEditModel::BytesPerLine;
    if (line < FTop)
        FTop = line;
    else if (line >= FTop + VisibleLines())
        FTop = line - VisibleLines() + 1;
}

void THexForm::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Background);
    const QRect hexRect(HexLeft, 0, HexWidth, HexFormMemoHeight);
    const QRect charRect(CharLeft, 0, CharWidth, HexFormMemoHeight);
    const QColor paper = FModel.ReadOnly() ? QColor(0xEE, 0xEE, 0xEE) : Qt::white;
    p.fillRect(hexRect, paper);
    p.fillRect(charRect, paper);
    p.setPen(QColor(0xA0, 0x9D, 0x94));
    p.drawRect(hexRect.adjusted(0, 0, -1, -1));
    p.drawRect(charRect.adjusted(0, 0, -1, -1));
    const QFontMetrics m = fontMetrics();
    const int cw = m.horizontalAdvance(QLatin1Char('0'));
    const int caretLine = FModel.CaretByte() / THexEditModel::BytesPerLine;
    const int caretColumn = FModel.CaretByte() % THexEditModel::BytesPerLine;
    for (int i = 0; i < VisibleLines() && FTop + i < FModel.LineCount(); ++i) {
        const int line = FTop + i;
        const int y = HexFormMargin + i * m.height();
        if (line == caretLine) {
            // The byte under the caret, marked on both sides; the focused side
            // also shows the caret's digit.
            const int hx = HexLeft + HexFormMargin + caretColumn * 3 * cw;
            const int cx = CharLeft + HexFormMargin + caretColumn * 2 * cw;
            // The marks are filled before the text is drawn, or they would cover it.
            p.fillRect(QRect(hx, y, 2 * cw, m.height()),
                       FHexSide ? QColor(0xD0, 0xD0, 0xF0) : QColor(0xE0, 0xE0, 0xE0));
            p.fillRect(QRect(cx, y, cw, m.height()), FHexSide ? QColor(0xE0, 0xE0, 0xE0) : QColor(0xD0, 0xD0, 0xF0));
            p.setPen(CaretMark);
            const int caretX = FHexSide ? hx + FModel.CaretDigit() * cw : cx;
            p.drawLine(caretX, y, caretX, y + m.height() - 1);
        }
        p.setPen(Qt::black);
        p.drawText(HexLeft + HexFormMargin, y + m.ascent(), QString::fromStdString(FModel.HexLine(line)));
        p.drawText(CharLeft + HexFormMargin, y + m.ascent(), QString::fromLatin1(FModel.CharLine(line).c_str()));
    }
}

// QWidget::event would use Tab and Backtab to move the focus, so both are passed to the key
// handler before it sees them.
bool THexForm::event(QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
            keyPressEvent(k);
            return true;
        }
    }
    return QWidget::event(e);
}

void THexForm::keyPressEvent(QKeyEvent* e)
{
    using TKey = THexEditModel::TKey;
    struct TMap {
        int Qt;
        TKey Key;
    };
    static constexpr TMap keys[] = {
        {Qt::Key_Tab, TKey::Tab},     {Qt::Key_Backtab, TKey::Tab},   {Qt::Key_Return, TKey::Enter},
        {Qt::Key_Enter, TKey::Enter}, {Qt::Key_End, TKey::End},       {Qt::Key_Home, TKey::Home},
        {Qt::Key_Left, TKey::Left},   {Qt::Key_Right, TKey::Right},   {Qt::Key_Up, TKey::Up},
        {Qt::Key_Down, TKey::Down},   {Qt::Key_Insert, TKey::Insert}, {Qt::Key_Delete, TKey::Delete}};
    // Editing keys are looked up before the text, so a key that also carries a character is not
    // typed into the data. Both Tab keys step one byte back, Enter one forward.
    for (const TMap& k : keys)
        if (e->key() == k.Qt) {
            if (FHexSide)
                FModel.HexKey(k.Key);
            else
                FModel.CharKey(k.Key);
            Refresh();
            return;
        }
    const QString text = e->text();
    // Only a single Latin-1 character from 0x20 up fits a byte; other input goes to the base
    // class. On the hex side a letter that is no digit is used up without effect.
    if (text.size() == 1 && text[0].unicode() >= 0x20 && text[0].unicode() < 0x100) {
        if (FHexSide)
            FModel.TypeHex(char(text[0].toUpper().unicode()));
        else
            FModel.TypeChar(uint8_t(text[0].unicode()));
        Refresh();
        return;
    }
    QWidget::keyPressEvent(e);
}

void THexForm::mousePressEvent(QMouseEvent* e)
{
    setFocus();
    const QFontMetrics m = fontMetrics();
    const int cw = std::max(1, m.horizontalAdvance(QLatin1Char('0')));
    const QPoint at = e->position().toPoint();
    const int line = FTop + std::max(0, (at.y() - HexFormMargin) / m.height());
    // The gap between the columns belongs to the hex side.
    FHexSide = at.x() < CharLeft;
    const int column = FHexSide ? (at.x() - HexLeft - HexFormMargin) / cw : (at.x() - CharLeft - HexFormMargin) / cw;
    // A hex byte spans three columns: column 7 is byte 2, second digit, and the space at column 8
    // selects that byte's first digit. A press below the last line is left to SetCaret, which
    // stops at the marker.
    const int byteInLine = std::clamp(FHexSide ? column / 3 : column / 2, 0, THexEditModel::BytesPerLine - 1);
    const int digit = FHexSide && column % 3 == 1 ? 1 : 0;
    FModel.SetCaret(line * THexEditModel::BytesPerLine + byteInLine, digit);
    Refresh();
}
