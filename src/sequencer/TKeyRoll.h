#pragma once
// The piano keyboard at the left of the key grid: one key per grid row,
// octave labels, and keys lit red while they sound during step recording.
// Row r shows key 127 - (r + VertOffset), exactly as the key grid does.
// Clicks on it have no effect beyond the window base's handling.

#include "sequencer/TFirstWindow.h"

#include <QRegion>
#include <QString>

#include <bitset>

class TKeyRoll : public TFirstWindow {
    Q_OBJECT
public:
    static constexpr int32_t KeyRowHeight = 8;
    static constexpr int32_t InitialVertOffset = 60;

    explicit TKeyRoll(QWidget *owner);

    // Lights a key red while it sounds, or gives it back its own colour.
    void ShowKey(bool pressed, int key);
    bool IsKeyLit(int key) const { return key >= 0 && key < 128 && FLit.test(std::size_t(key)); }

    // The octave label of a C ("-C2" for key 0 ... "C8" for key 120);
    // empty for other keys.
    static QString OctaveLabel(int key);
    static bool IsBlackKey(int key);
    // The area a key covers, with the parts of a white key that reach
    // beside its black neighbours.
    QRegion KeyArea(int key) const;

protected:
    void Paint(QPainter &painter) override;

private:
    void PaintLitKey(QPainter &painter, int key) const;

    std::bitset<128> FLit;
};
