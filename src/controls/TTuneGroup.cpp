#include "controls/TTuneGroup.h"

#include "engraving/BarHeaderPainter.h"
#include "engraving/DrawHelpers.h"
#include "engraving/QorCanvas.h"

#include "base/CheckedMath.h"

#include <QPainter>

namespace {

struct TMetre { int Hi, Lo; };
const TMetre Metres[25] = {{2, 2}, {3, 2}, {4, 2}, {1, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 4}, {6, 4},
                           {7, 4}, {8, 4}, {9, 4}, {10, 4}, {11, 4}, {2, 8}, {3, 8}, {4, 8}, {5, 8},
                           {6, 8}, {7, 8}, {8, 8}, {9, 8}, {10, 8}, {11, 8}, {12, 8}};
const char* const KeyNames[16] = {"C ", "C#", "Db", "D ", "Eb", "E ", "F ", "F#",
                                  "Gb", "G ", "Ab", "A ", "Bb", "H ", "B ", "Cb"};

} // namespace

TTuneGroup::TTuneGroup(QWidget* parent) : QWidget(parent)
{
    resize(80, 80);
}

void TTuneGroup::SetAllValues(int key, bool showMetre, bool showKeySignature, int metreIndex, int staffLines,
                              int clefKind)
{
    FKey = key;
    FShowMetre = showMetre;
    FShowKeySignature = showKeySignature;
    FMetreIndex = metreIndex;
    FStaffLines = staffLines;
    FClefKind = clefKind;
    if (metreIndex >= 0 && metreIndex < 25) {
        FTaktartHi = Metres[metreIndex].Hi;
        FTaktartLo = Metres[metreIndex].Lo;
    }
    update();
}

void TTuneGroup::SetDisplay(bool showKeyName, bool showClef, bool keepGrouping, bool showMetre, bool showKeySignature)
{
    FShowKeyName = showKeyName;
    FShowClef = showClef;
    if (!keepGrouping)
        FGrouping.clear();
    FShowMetre = showMetre;
    FShowKeySignature = showKeySignature;
    update();
}

void TTuneGroup::SetNote(int note, int headKind, int stemDown)
{
    FNote = note;
    FHeadKind = headKind;
    FStemDown = stemDown;
    update();
}

void TTuneGroup::SetAllaBreve(bool on, int kind)
{
    FAllaBreve = on;
    FAllaBreveKind = kind;
    update();
}

void TTuneGroup::SetTaktAufteilung(const QString& text)
{
    FGrouping = text;
    update();
}

int TTuneGroup::NoteToStaffStep(bool* needsAccidental) const
{
    const int octave = std::max(0, FNote / 12);
    const int pc = ((FNote % 12) + 12) % 12;
    static const int degree[12] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, -1, 6};
    const int d = pc == 10 ? (FShowKeySignature ? 5 : 6) : degree[pc];
    if (needsAccidental)
        *needsAccidental = pc == 1 || pc == 3 || pc == 6 || pc == 8 || pc == 10;
    return 7 * octave + d;
}

void TTuneGroup::PaintTo(TQOR_Canvas& c)
{
    const auto glyph = [&](int x, int y, int code) { c.TextOut(x, y, GlyphText(code)); };
    const auto line = [&](int x1, int y1, int x2, int y2) { c.DrawLine(x1, y1, x2, y2, 0); };
    c.SetBkMode(1);
    c.SetTextAlign(0);
    c.SetBrushStyle(bsClear);
    // 1. key name and the staff's length
    c.SetFontName(QStringLiteral("MS Sans Serif"));
    c.SetFontSize(8);
    c.SetFontStyle(fsBold);
    c.SetFontColor(0);
    const int key = (FKey >= 0 && FKey < 16) ? FKey : 0;
    int R = 570;
    if (FShowKeyName) {
        c.TextOut(1, 32, QString::fromLatin1(KeyNames[key]));
        R = 90;
    }
    if (FShowMetre)
        R += 47;
    c.SetFontName(QStringLiteral("ZE6"));
    c.SetFontSize(14);
    c.SetFontStyle(0);
    // 2. staff lines
    const int kind = FClefKind & 0x7F;
    const int n = (kind == 9 || kind == 10) ? 5 : FStaffLines;
    int T = -11, B = 25;
    switch (n) {
    case 1: line(20, 34, R, 34); T = -5; B = 7; break;
    case 2: line(20, 28, R, 28); line(20, 40, R, 40); T = -5; B = 7; break;
    case 3: for (int y : {28, 40, 52}) line(20, y, R, y); T = -5; B = 7; break;
    case 4: for (int y : {28, 34, 40, 46}) line(20, y, R, y); T = -11; B = 19; break;
    default: for (int y = 28; y <= 52; y += 6) line(20, y, R, y); break;
    }
    // 3. clef
    int o = 0;
    if (kind == 8)
        o = 3;
    if (FShowClef) {
        switch (kind) {
        case 0: glyph(22, 10, 61); break;
        case 1:
            glyph(22, 10, 61);
            for (int y = 75; y <= 99; y += 6)
                line(20, y, R, y);
            glyph(22, 61, 60);
            break;
        case 2: glyph(22, 14, 60); break;
        case 3: glyph(22, 10, 61); glyph(24, 33, 62); break;
        case 4: glyph(22, 10, 61); glyph(29, -22, 62); break;
        case 5: glyph(22, 14, 60); glyph(24, 20, 62); break;
        case 6: glyph(22, 16, 63); break;
        case 7: glyph(22, 10, 63); break;
        case 8: glyph(24, FStaffLines <= 2 ? 6 : FStaffLines == 4 ? 8 : 10, 64); break;
        case 9:
        case 10:
            glyph(22, kind == 9 ? 10 : 14, kind == 9 ? 61 : 60);
            for (int i = 0; i < FStaffLines + 1; ++i)
                line(20, 75 + 6 * i, R, 75 + 6 * i);
            glyph(22, 72, 59);
            break;
        case 11: glyph(22, 20, 59); break;
        default: break;
        }
    }
    // 4. key signature
    const int acc = KeyAccidentalCount(key);
    if (kind == 8 || kind > 10)
        FShowKeySignature = false;
    if (FShowKeySignature && acc > 0) {
        if (IsFlatKey(key)) {
            int y = 8;
            if (kind == 2 || kind == 5 || kind == 10)
                y = 15;
            else if (kind == 6)
                y = 12;
            else if (kind == 7)
                y = 5;
            DrawKeyFlats(c, 44, y - o, acc, 0.3, true);
            if (kind == 1)
                DrawKeyFlats(c, 44, 61 - o, acc, 0.3, true);
        } else if (kind == 7) {
            DrawKeySharpsAltPattern(c, 44, -o, acc, 0.3, true);
        } else {
            DrawKeySharps(c, 44, -o, acc, 0.3, true);
            if (kind == 1)
                DrawKeySharps(c, 44, 54 - o, acc, 0.3, true);
        }
    }
    // 5. metre
    int X = 44;
    if (FShowMetre) {
        if (FShowKeySignature)
            X += RoundHalfEven(0.3 * 26 * (acc - 1));
        if (FAllaBreve) {
            const int sign = FAllaBreveKind == 0 ? 66 : 65;
            glyph(X + 10, 10 - o, sign);
            if (kind == 1)
                glyph(X + 10, 60 - o, sign);
        } else {
            auto digits = [&](int dy) {
                if (FTaktartLo == 2 || FTaktartLo == 4 || FTaktartLo == 8)
                    glyph(X + 7, o + 16 + dy, '0' + FTaktartLo);
                if (FTaktartHi < 10) {
                    glyph(X + 7, o + 4 + dy, '0' + FTaktartHi);
                } else if (dy == 0) {
                    glyph(X + 3, 4 - o, '1');
                    glyph(X + 11, 4 - o, '0' + (FTaktartHi - 10) % 10);
                } else {
                    glyph(X + 3, o + 52, '1');
                    glyph(X + 11, o + 52, '0' + (FTaktartHi - 10) % 10);
                }
            };
            digits(0);
            if (kind == 1)
                digits(48);
        }
    }
    // 6. note
    if (FNote != -1) {
        bool needs = false;
        const int step = NoteToStaffStep(&needs);
        const int K = 130 - 3 * step;
        const int hx = X + 24;
        switch (FHeadKind) {
        case 1: glyph(hx, K - 2, 'Q'); break;
        case 2: glyph(hx, K - 2, 'O'); break;
        case 4: glyph(hx, K - 2, 'T'); break;
        case 8: glyph(hx, K - 2, 'U'); break;
        case 9: glyph(hx, K - 2, 'V'); break;
        case 10: glyph(hx, K - 2, 'W'); break;
        case 12: glyph(hx, K - 2, 'Y'); break;
        case 13: glyph(hx, K - 2, 'X'); break;
        case 14: glyph(hx, K - 2, 'Z'); break;
        case 3: glyph(hx, K - 3, 'P'); break;
        case 5: glyph(hx, K - 3, 'S'); break;
        case 6: glyph(hx, K - 3, 'R'); break;
        case 7: glyph(hx, K - 3, 'M'); break;
        case 11: break;
        default: glyph(hx, K, 'E'); break;
        }
        const bool accidental = FShowKeySignature && needs;
        if (accidental)
            glyph(X + 15, K + 6, 'G');
        if (FStemDown)
            line(X + 24, K + 33, X + 24, K + 53);
        else
            line(X + 32, K + 13, X + 32, K + 35);
        const int lx = accidental ? X + 12 : X + 22;
        if (K <= T)
            for (int i = 0; i < (T - K) / 6 + 1; ++i)
                line(lx, T + 33 - 6 * i, X + 36, T + 33 - 6 * i);
        else if (K >= B)
            for (int i = 0; i < (K - B) / 6 + 1; ++i)
                line(lx, B + 33 + 6 * i, X + 36, B + 33 + 6 * i);
    }
    // 7. grouping
    if (!FGrouping.isEmpty()) {
        c.SetFontName(QStringLiteral("Arial"));
        c.SetFontSize(12);
        c.SetFontStyle(fsBold);
        c.TextOut(X + 28, 31 - o, FGrouping);
    }
}

void TTuneGroup::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    TQorDC dc(&p, 96);
    TScreen_Canvas c(&dc);
    PaintTo(c);
}
