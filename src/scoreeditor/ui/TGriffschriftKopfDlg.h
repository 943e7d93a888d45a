#pragma once
// The note-head glyph picker of the accordion tablature rows: the 19 head
// characters of the music font "ZE6".

#include <QDialog>

class QListWidget;

class TGriffschriftKopfDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr char DefaultGlyph = 'n';
    explicit TGriffschriftKopfDlg(QWidget *parent = nullptr);
    // Selects the character's entry; any other character leaves the list.
    void SetGlyph(char glyph);
    char GetGlyph() const;

    QListWidget *HeaderList = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
