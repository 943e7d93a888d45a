#pragma once
// The borderless field laid over one marked text of the score to edit it
// in place.  It grows with its text; Escape or leaving it discards what was
// typed, the release of Enter asks for the text to be taken over.  Over a
// karaoke syllable in the harmonica font, Shift with a digit, comma, minus
// or full stop types the symbol that font shows for the shifted key.

#include <QLineEdit>

class TInPlaceTextEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TInPlaceTextEdit(QWidget *parent);

    void SetShiftedDigits(bool on) { FShiftedDigits = on; }
    bool ShiftedDigits() const { return FShiftedDigits; }
    // The character Shift with the key types in shifted-digit mode; 0 for
    // keys that type as usual.  The key as Qt reports it with Shift held:
    // the digit's own key or the symbol of a shifted digit.
    static int ShiftedCharacter(int qtKey);
    // As wide as the text at the field's font, with room to type on.
    void FitWidth();

signals:
    // Enter was let go: the text is to be taken over.
    void Committed();
    // Escape or the focus went elsewhere: the field hid itself.
    void Discarded();
    // Page Up or Page Down: the window turns the page, which closes the
    // field.
    void PageKey(bool down);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    void Discard();
    bool FShiftedDigits = false;
};
