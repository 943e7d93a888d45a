#pragma once
// The map picker: a list of the program's note maps (drum maps or the
// others) or of its accordion and harmonica layouts, with a preview of the
// chosen entry, shown modally.  The score options' clef page and the
// new-song wizard open it; after OK the caller reads the chosen index.

#include <QDialog>

class QLabel;
class QListWidget;
class TC2_TextBttn;
class TTuneGroup;

class TNotenMapWahlDlg : public QDialog {
    Q_OBJECT
public:
    explicit TNotenMapWahlDlg(QWidget* parent = nullptr);
    ~TNotenMapWahlDlg() override;

    // Note-map mode lists the note maps whose drum flag is clear (nonDrum)
    // or set; layout mode the accordion layouts (read from
    // "HarmonicaMap.ini" in the configuration folder when not read yet).
    // The entry of the index is selected, the first when the index lies
    // beyond the list.
    void FillMapList(int index, bool noteMapMode, bool nonDrum);
    // The chosen entry, 0 when none.
    int GetSelectedIndex() const;
    // The chosen note map's staff lines; 5 without one or in layout mode.
    int GetMapLineCount() const;
    bool NoteMapMode() const { return FNoteMapMode; }

    void ListBoxClick();
    void HelpBtnClick();

    QListWidget* ListBox = nullptr;
    TTuneGroup* TuneGroup = nullptr;
    QWidget* PaintBox = nullptr;
    TC2_TextBttn* OKBtn = nullptr;
    TC2_TextBttn* CancelBtn = nullptr;
    TC2_TextBttn* HelpBtn = nullptr;

private:
    void FormCreate();
    void DrawPreview();

    bool FNoteMapMode = true;
    bool FNonDrum = false;
    QString FNoteMapCaption;
    QString FLayoutCaption;
};
