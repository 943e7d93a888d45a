#pragma once
// The small modal host of one detail page: the chord symbols (kind 0), the
// extended notation rules (kind 1) or the spacing values (kind 2).

#include <QDialog>

class QLabel;
class TConfigFile;
class TPrintSectionData;
class TScoreOption_Abstand_Frame;
class TScoreOption_Chords_Frame;
class TScoreOption_ExtNotation_Frame;

class TD_ExtendetOptions : public QDialog {
    Q_OBJECT
public:
    enum TKind { ekChords = 0, ekNotation = 1, ekSpacing = 2 };
    explicit TD_ExtendetOptions(QWidget *parent = nullptr);

    void SetKind(int kind);
    int Kind() const { return FKind; }
    void LoadNotationFromSection(const TPrintSectionData &section, TConfigFile *settings);
    void StoreNotationToSection(TPrintSectionData &section) const;
    void LoadChords(TConfigFile &store);
    bool StoreChords(TConfigFile &store);

    QLabel *TitleLabel = nullptr;
    TScoreOption_Chords_Frame *ChordsFrame = nullptr;
    TScoreOption_ExtNotation_Frame *NotationFrame = nullptr;
    TScoreOption_Abstand_Frame *SpacingFrame = nullptr;

private:
    int FKind = ekChords;
};
