/*
 * Keeps a frameless text field as wide as its text and turns certain keys into signals. Enter and
 * Escape are swallowed when pressed and take effect on release: Enter emits Committed, Escape
 * hides the field and emits Discarded. Losing the focus also discards, except to a popup. The
 * field does not hide itself after Committed.
 */
#include "scoreeditor/ui/TInPlaceTextEdit.h"

#include "scorelayout/THarmonicaLayout.h"

#include <QFocusEvent>
#include <QKeyEvent>

#include <array>
#include <utility>

namespace {

// A text 50 pixels wide makes the field 70 wide; an empty one gets 40.
constexpr int ExtraWidth = 20, EmptyWidth = 40;
// The keys of the punctuation a shifted digit row stands for.
constexpr int CommaKey = 188, MinusKey = 189, FullStopKey = 190;

// The digit or punctuation key behind what Qt reports with Shift held.
constexpr std::array<std::pair<int, int>, 15> ShiftedKeys{{{Qt::Key_Exclam, '1'},
                                                           {Qt::Key_At, '2'},
                                                           {Qt::Key_QuoteDbl, '2'},
                                                           {Qt::Key_NumberSign, '3'},
                                                           {Qt::Key_section, '3'},
                                                           {Qt::Key_Dollar, '4'},
                                                           {Qt::Key_Percent, '5'},
                                                           {Qt::Key_AsciiCircum, '6'},
                                                           {Qt::Key_Ampersand, '7'},
                                                           {Qt::Key_Asterisk, '8'},
                                                           {Qt::Key_ParenLeft, '9'},
                                                           {Qt::Key_Less, CommaKey},
                                                           {Qt::Key_Semicolon, CommaKey},
                                                           {Qt::Key_Underscore, MinusKey},
                                                           {Qt::Key_Greater, FullStopKey}}};

bool IsEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

} // namespace

TInPlaceTextEdit::TInPlaceTextEdit(QWidget *parent) : QLineEdit(parent)
{
    setObjectName(QStringLiteral("InPlaceEdit"));
    setFrame(false);
    // Without a frame nothing paints the ground: the text beneath would
    // show through.
    setAutoFillBackground(true);
    hide();
    // textChanged also fires for text set by code, which textEdited would not, so the width
    // follows there too.
    connect(this, &QLineEdit::textChanged, this, [this] { FitWidth(); });
}

// Finds the digit or punctuation key behind a Qt key and gives it to DigitToShiftSymbol. Qt may
// report the key itself or the shifted symbol: Key_5 and Key_Percent both lead to '5'. Unmatched
// keys, Key_0 among them, give 0.
int TInPlaceTextEdit::ShiftedCharacter(int qtKey)
{
    int key = 0;
    // Qt's codes for these keys equal the characters '1' to '9' that the table holds.
    if (qtKey >= Qt::Key_1 && qtKey <= Qt::Key_9)
        key = qtKey;
    else if (qtKey == Qt::Key_Comma)
        key = CommaKey;
    else if (qtKey == Qt::Key_Minus)
        key = MinusKey;
    else if (qtKey == Qt::Key_Period || qtKey == Qt::Key_Colon)
        key = FullStopKey;
    for (const auto &[reported, behind] : ShiftedKeys)
        if (reported == qtKey)
            key = behind;
    return key ? DigitToShiftSymbol(key) : 0;
}

void TInPlaceTextEdit::FitWidth()
{
    const QString shown = text();
    resize(shown.isEmpty() ? EmptyWidth : fontMetrics().horizontalAdvance(shown) + ExtraWidth, height());
}

void TInPlaceTextEdit::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        // Its release hides the field; the view must not see it.
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_PageUp || e->key() == Qt::Key_PageDown) {
        e->accept();
        // Sent on each press, so a held key repeats it; true means page down.
        emit PageKey(e->key() == Qt::Key_PageDown);
        return;
    }
    if (IsEnter(e->key())) {
        // Enter only ends the selection here; its release takes the text.
        setCursorPosition(selectedText().size());
        e->accept();
        return;
    }
    if (FShiftedDigits && e->modifiers().testFlag(Qt::ShiftModifier)) {
        // A result of 0 falls through to ordinary typing; otherwise insert replaces any selected
        // text.
        if (const int c = ShiftedCharacter(e->key())) {
            insert(QString(QChar(c)));
            e->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(e);
}

void TInPlaceTextEdit::keyReleaseEvent(QKeyEvent *e)
{
    // A held key can send repeated releases marked as auto-repeat; only the real one may end the
    // edit.
    if (!e->isAutoRepeat() && e->key() == Qt::Key_Escape) {
        Discard();
        e->accept();
        return;
    }
    if (!e->isAutoRepeat() && IsEnter(e->key()) && isVisible()) {
        e->accept();
        emit Committed();
        return;
    }
    QLineEdit::keyReleaseEvent(e);
}

void TInPlaceTextEdit::focusOutEvent(QFocusEvent *e)
{
    QLineEdit::focusOutEvent(e);
    // A popup of the field itself (its context menu) is no leaving.
    if (e->reason() != Qt::PopupFocusReason)
        Discard();
}

void TInPlaceTextEdit::Discard()
{
    // hide() takes the focus away from a focused field and so leads back here; this test stops a
    // second Discarded.
    if (!isVisible())
        return;
    hide();
    emit Discarded();
}
