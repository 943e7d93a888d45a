#pragma once
// Note and chord mutes of one style section table: a box per note (C..B)
// or per chord type, ticked when the section plays it.

#include "styles/CtabMuteBits.h"

#include <QDialog>

#include <array>

class QCheckBox;

class TCASMMuteFrom : public QDialog {
    Q_OBJECT
public:
    TCASMMuteFrom(QWidget *parent, bool chordMode);

    void SetNoteBits(const TCtabNoteBits &bits);
    TCtabNoteBits NoteBits() const;
    void SetChordBits(const TCtabChordBits &bits);
    TCtabChordBits ChordBits() const;
    QCheckBox *Box(int number) const { return FBoxes[std::size_t(number - 1)]; }

private:
    void TickAll(bool on);
    void TickFamily(bool major);
    int ShownBoxes() const;

    bool FChordMode;
    std::array<QCheckBox *, CtabChordTypeCount> FBoxes{};
};
