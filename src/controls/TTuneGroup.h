#pragma once
// A small staff in the music font showing a clef, a key signature, a metre
// (numbers or an alla-breve sign), a beat-grouping text, a key name and one
// note: the key and metre display of the bar options, event, transposition
// and note-map dialogs and the song wizard.

#include <QString>
#include <QWidget>

class TQOR_Canvas;

class TTuneGroup : public QWidget {
    Q_OBJECT
public:
    explicit TTuneGroup(QWidget* parent = nullptr);

    void SetAllValues(int key, bool showMetre, bool showKeySignature, int metreIndex, int staffLines, int clefKind);
    void SetDisplay(bool showKeyName, bool showClef, bool keepGrouping, bool showMetre, bool showKeySignature);
    void SetNote(int note, int headKind, int stemDown);
    void SetAllaBreve(bool on, int kind);
    void SetTaktAufteilung(const QString& text);
    int GetTaktartHi() const { return FTaktartHi; }

    // Staff step of FNote and whether it needs an accidental.
    int NoteToStaffStep(bool* needsAccidental = nullptr) const;
    // Draws the control onto any surface (paintEvent uses the screen).
    void PaintTo(TQOR_Canvas& c);

    int FKey = 0;
    int FClefKind = 0;
    int FMetreIndex = 0;
    int FTaktartHi = 0;
    int FTaktartLo = 0;
    bool FShowMetre = false;
    bool FShowKeySignature = true;
    bool FShowKeyName = true;
    bool FShowClef = true;
    int FStaffLines = 5;
    int FNote = -1;
    int FHeadKind = 0;
    int FStemDown = 0;
    bool FAllaBreve = false;
    int FAllaBreveKind = 0;
    QString FGrouping;

protected:
    void paintEvent(QPaintEvent* event) override;
};
