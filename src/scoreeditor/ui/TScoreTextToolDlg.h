#pragma once
// The lyrics tool: a small floating window with the text of a verse, a
// karaoke line or a chord line.  "Take" hands the text to the score
// window, whose page view then places it one syllable a click; the tool
// shows the syllable that comes next.  It owns no song data: its buttons
// send their messages to the window, which carries them out, and its text
// outlives it in a list kept while it is closed.

#include "controls/D_ToolFormBase.h"

#include <QEvent>
#include <QStringList>

#include <string>

class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TPrintSectionData;

class TScoreTextToolDlg : public TToolFormBaseDlg {
    Q_OBJECT
public:
    // The button messages the window carries out.
    enum TMessage : int {
        tmTake = 1, tmUndo = 2, tmLoad = 4, tmSave = 5, tmClose = 6,
        tmStandardFont = 7, tmHarmonicaFont = 8, tmOrdelFont = 9, tmChordFont = 10
    };
    // The kinds of text the tool shows.
    enum TTextKind : int { tkKaraoke = 1, tkLyrics = 2, tkChords = 3, tkHarmonica = 4, tkOrdel = 5 };
    // The event the close button posts to the window (its message 0x40C).
    static const QEvent::Type CloseEvent;
    static constexpr int SplitterMin = 100, SplitterMax = 300;

    explicit TScoreTextToolDlg(QWidget *owner);

    void ConfigureTextTool(const QString &caption, const std::string &fontName, const TPrintSectionData *section,
                           int kind);
    // The layout's section gives the fonts; its standard font names the
    // font menu's first entry.
    void SetTextToolSection(const TPrintSectionData *section);
    void SetSplitter(int y);
    int Splitter() const;
    const std::string &GetTextToolFontName() const { return FFontName; }
    int GetTextToolFontSize() const { return FFontSize; }
    int Kind() const { return FKind; }
    // False while the save dialog is open.
    bool Shown() const { return FShown; }
    void SetShown(bool shown) { FShown = shown; }

    QPlainTextEdit *TextMemo = nullptr;
    QWidget *SplitterPanel = nullptr;
    QPushButton *LoadTxtBtn = nullptr;
    QLabel *ActFontPanel = nullptr;
    QToolButton *ArrangeWahlButton = nullptr;
    QPushButton *TakeTextBtn = nullptr;
    QPushButton *AutoInsertBtn = nullptr;
    QPushButton *UndoLyricsBtn = nullptr;
    QPushButton *SaveTxtBtn = nullptr;
    QPushButton *CloseTextEditorBttn = nullptr;
    QMenu *FontPopupMenu = nullptr;

    // The text the memo held for a text tool (a button of the text palette)
    // when the tool closed or another text tool was chosen last.
    static QStringList &KeptText(int tool);
    // The memo keeps the text of the tool shown so far and shows the text
    // of this tool: each text tool starts with its own text.
    void ShowTextOf(int tool);
    // Keeps the memo's text for the tool shown.
    void KeepText() const;
    int TextOf() const { return FTextOf; }
    // The memo's text as placing counts it: every line followed by two
    // blanks, so that positions in it and in the memo agree.
    QString TakeableText() const;
    // Where placing starts: 1 with the caret at the very end, else the caret.
    int StartPosition() const;
    // Marks the characters of the syllable that comes next.
    void SelectSyllable(int start, int length);

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    int FTextOf = 0;
    void BuildButtons();
    void BuildFontMenu();
    void SendMessage(int code);
    void PostClose();
    void ChooseFont(int kind, const std::string &name, int size, const QString &memoFont, int memoSize,
                    int message);
    void SplitterDrag(int y);

    const TPrintSectionData *FSection = nullptr;
    std::string FFontName;
    int FFontSize = 0;
    int FKind = tkKaraoke;
    bool FShown = true;
    bool FSplitterHeld = false;
};
