/*
 * Gives the small dialogs their common texts, background and buttons, with colours stored as words
 * whose lowest byte is red.
 */
#include "controls/PickerDialogs.h"

#include "base/LanguageTexts.h"
#include "controls/C2_PushButtons.h"

#include <QColor>
#include <QDialog>

namespace picker {

namespace {
constexpr int ButtonWidth = 86;
constexpr int ButtonHeight = 26;
} // namespace

QString Text(int id) { return QString::fromStdString(GetLangText(id, MissingTextMarker)); }

QColor FromColourWord(unsigned word)
{
    // 0xD8DEE0 gives red 0xE0, green 0xDE and blue 0xD8; a fourth byte is ignored.
    return QColor(int(word & 0xFF), int((word >> 8) & 0xFF), int((word >> 16) & 0xFF));
}

void PrepareDialog(QDialog &dialog)
{
    QPalette pal = dialog.palette();
    pal.setColor(QPalette::Window, FromColourWord(DialogColour));
    dialog.setPalette(pal);
    dialog.setAutoFillBackground(true);
}

TC2_TextBttn *MakeButton(QWidget *parent, int textId, int x, int y)
{
    auto *b = new TC2_TextBttn(Text(textId), parent);
    b->setGeometry(x, y, ButtonWidth, ButtonHeight);
    // Other texts, such as Help, get no modal result.
    if (textId == OkText)
        b->SetModalResult(ResultOk);
    else if (textId == CancelText)
        b->SetModalResult(ResultCancel);
    return b;
}

} // namespace picker
