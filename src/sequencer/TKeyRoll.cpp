/*
 * Paints a vertical piano keyboard and shows a set of lit keys on top of it. ShowKey changes one
 * bit of FLit and asks for a repaint of the area KeyArea gives for that key; Paint then draws the
 * visible rows and afterwards fills the lit keys through the same KeyArea. The pixel offsets in
 * Paint and KeyArea therefore have to change together.
 */
#include "sequencer/TKeyRoll.h"

#include <QPainter>

#include <array>

namespace {

const QColor Silver(0xC0, 0xC0, 0xC0);
const QColor LitColour(Qt::red);
constexpr int KeyCount = 128;
constexpr int HighestKey = 127;
constexpr int RowOfA = 58; // key 69
// Row classes (row r shows key 127 - r).
bool IsBlackRow(int r)
{
    // Row 0 is key 127, a G, so the pattern starts there: row 1 is key 126, an F sharp, and black.
    const int c = r % 12;
    return c == 1 || c == 4 || c == 6 || c == 9 || c == 11;
}
bool IsFOrCRow(int r) { return r % 12 == 2 || r % 12 == 7; }
bool IsCRow(int r) { return (r - 7) % 12 == 0; }

const std::array<const char *, 11> OctaveNames{"-C2", "-C1", "C0", "C1", "C2", "C3", "C4", "C5", "C6", "C7", "C8"};

// White keys by pitch class: which neighbours are black (a part of the
// key reaches beside them above, below or both).
enum TReach { None = 0, Above = 1, Below = 2 };
int ReachOf(int pitchClass)
{
    switch (pitchClass) {
    case 0: // C
    case 5: // F
        return Above;
    case 2: // D
    case 7: // G
    case 9: // A
        return Above | Below;
    case 4:  // E
    case 11: // B
        return Below;
    default: return None;
    }
}

} // namespace

TKeyRoll::TKeyRoll(QWidget *owner) : TFirstWindow(owner, KeyRowHeight)
{
    setObjectName(QStringLiteral("KeyRoll"));
    VertOffset = InitialVertOffset;
}

bool TKeyRoll::IsBlackKey(int key)
{
    // The remainder of a negative key is negative in C++; adding 12 brings it back into 0 to 11,
    // so -1 becomes 11, a white B.
    const int c = ((key % 12) + 12) % 12;
    return c == 1 || c == 3 || c == 6 || c == 8 || c == 10;
}

QString TKeyRoll::OctaveLabel(int key)
{
    if (key < 0 || key > HighestKey || key % 12 != 0)
        return {};
    // The index equals (key + 5) / 12: key 0 gives 0, key 60 gives 65 / 12 = 5 and so "C3", key
    // 120 gives 10, the last entry.
    return QString::fromLatin1(OctaveNames.at(std::size_t((132 - (HighestKey - key)) / 12)));
}

void TKeyRoll::Paint(QPainter &painter)
{
    painter.fillRect(rect(), Qt::white);
    const int32_t h = RowHeight;
    if (h <= 0)
        return;
    const int32_t w2 = width() / 2;
    QFont f(QStringLiteral("Sans Serif"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSize(8);
    painter.setFont(f);
    auto text = [&](int32_t x, int32_t y, const QString &s) {
        painter.drawText(QRect(x, y, width(), 3 * h), Qt::AlignLeft | Qt::AlignTop, s);
    };
    for (int32_t i = 0; i <= height() / h; ++i) {
        const int32_t r = i + VertOffset;
        if (r > HighestKey)
            break;
        const int32_t y = i * h;
        if (IsBlackRow(r)) {
            painter.fillRect(QRect(0, y - 1, w2 - 3, h), Qt::black);
            painter.setPen(Qt::black);
            painter.drawLine(w2 - 3, y + h / 2 - 1, width(), y + h / 2 - 1);
            painter.fillRect(QRect(0, y + h - 1, w2 - 1, h / 3), Silver);
            painter.setPen(Silver);
            painter.drawLine(w2 - 2, y - 1, w2 - 2, y + h - 2);
            painter.setPen(Qt::white);
            painter.drawLine(0, y, w2 - 7, y);
        }
        painter.setPen(Qt::black);
        // F and C have no black key below them, so this line is what parts them from the E or B
        // underneath.
        if (IsFOrCRow(r))
            painter.drawLine(0, y + h - 1, width(), y + h - 1);
        if (r == RowOfA)
            text(w2 + 2, y - 5, QStringLiteral("A"));
        if (IsCRow(r))
            text(w2, y - 5, OctaveLabel(HighestKey - r));
    }
    // Lit keys come last because a white key's area reaches into the neighbouring rows, which the
    // loop above would paint over.
    for (int key = 0; key < KeyCount; ++key)
        if (FLit.test(std::size_t(key)))
            PaintLitKey(painter, key);
}

QRegion TKeyRoll::KeyArea(int key) const
{
    const int32_t h = RowHeight;
    const int32_t y = (HighestKey - key - VertOffset) * h;
    const int32_t w2 = width() / 2;
    // Pixel line y is left out up to w2 - 7, so the white highlight Paint draws there still shows
    // on a lit key.
    if (IsBlackKey(key))
        return QRegion(QRect(QPoint(0, y + 1), QPoint(w2 - 3, y + h - 2))) +
               QRegion(QRect(QPoint(w2 - 6, y), QPoint(w2 - 3, y)));
    QRegion area(QRect(0, y, width(), h));
    const int reach = ReachOf(key % 12);
    // Four pixels are half of an eight-pixel row, where Paint draws the line that parts the two
    // white keys beside a black one.
    if (reach & Above)
        area += QRect(QPoint(w2 - 1, y - 4), QPoint(width(), y));
    if (reach & Below)
        area += QRect(QPoint(w2 - 1, y + h - 1), QPoint(width(), y + h + 3));
    return area;
}

void TKeyRoll::PaintLitKey(QPainter &painter, int key) const
{
    for (const QRect &r : KeyArea(key))
        painter.fillRect(r, LitColour);
}

void TKeyRoll::ShowKey(bool pressed, int key)
{
    // A repeated press or release changes nothing and costs no repaint.
    if (key < 0 || key > HighestKey || FLit.test(std::size_t(key)) == pressed)
        return;
    FLit.set(std::size_t(key), pressed);
    RepaintRect(KeyArea(key).boundingRect().adjusted(0, -1, 0, 1));
}
