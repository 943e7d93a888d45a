/*
 * Turns the rows of one constant table into the palette's buttons, stacks them and puts the name
 * field with its enter button below. A click or a typed character leaves as a number through
 * OnBttnMessage; nothing is carried out here. The constructor leaves the table's buttons without
 * text, so SetCaptions has to run before the palette is readable, and again after a language
 * change. FitToButtons reads the geometry the constructor set.
 */
#include "sequencer/TSeqPartToolDlg.h"

#include "base/LanguageTexts.h"
#include "base/ui/CaptionTexts.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

// The row's index plus one is the code its button emits, so the rows must stay in step with TCode.
struct TPaletteButton {
    const char* Name;
    int Caption;   // 0: no caption text
    bool Ellipsis; // the caption is followed by "..."
};

// In code order 1..11; the spare button 3 has no operation and stays hidden.
constexpr std::array<TPaletteButton, TSeqPartToolDlg::ButtonCount> PaletteButtons{{
    {"PTool_CutBttn", 4009, true},
    {"p_ToolTransparentBttn", 4010, false},
    {"SpeedButton1", 0, false},
    {"PTool_SplitBttn", 4011, true},
    {"PTool_GeneratorBttn", 4012, true},
    {"PTool_HarmoniserBttn", 4013, true},
    {"PTool_CopyBttn", 4007, false},
    {"PTool_InsertBttn", 4003, false},
    {"PTool_DeleteBttn", 4006, false},
    {"PTool_TransposeBttn", 4000, false},
    {"PTool_InsNameBttn", 0, false},
}};

// The enter button shows a sign instead of a caption, so its text appears as a tooltip.
constexpr int InsNameHint = 4014;
constexpr int TitleText = 14431;
constexpr int Left = 2;
constexpr int Top = 18;
constexpr int ButtonWidth = 118;
constexpr int ButtonHeight = 20;
constexpr int NameButtonWidth = 22;
const QColor PaletteCaption(0x9A, 0x54, 0x5F);

} // namespace

TSeqPartToolDlg::TSeqPartToolDlg(QWidget* owner) : TToolFormBaseDlg(owner)
{
    setObjectName(QStringLiteral("SeqPartToolDlg"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    FCaptionColor = PaletteCaption;
    setStyleSheet(QStringLiteral(
        "TSeqPartToolDlg{background-color:#E0DED8;} QPushButton{color:#42413C;} QPushButton:disabled{color:#A09D94;}"));
    // Grows only for stacked buttons. Nine of the eleven are stacked, so y ends at 18 + 9 * 20 =
    // 198 and the name row starts at 200.
    int y = Top;
    for (std::size_t i = 0; i < PaletteButtons.size(); ++i) {
        auto* button = new QPushButton(this);
        button->setObjectName(QLatin1String(PaletteButtons[i].Name));
        button->setFocusPolicy(Qt::NoFocus);
        const int code = int(i) + 1;
        // The spare button is still created, so that FButtons[code - 1] holds for the codes after
        // it.
        if (code == SpareCode)
            button->hide();
        else if (code != InsNameCode) {
            button->setGeometry(Left, y, ButtonWidth, ButtonHeight);
            y += ButtonHeight;
        }
        connect(button, &QPushButton::clicked, this, [this, code] { emit OnBttnMessage(this, 0, code); });
        FButtons[i] = button;
    }
    PTool_CutBttn = Button(CutCode);
    p_ToolTransparentBttn = Button(TransparentCode);
    p_ToolTransparentBttn->setCheckable(true);
    PTool_SplitBttn = Button(SplitCode);
    PTool_GeneratorBttn = Button(GeneratorCode);
    PTool_HarmoniserBttn = Button(HarmoniserCode);
    PTool_CopyBttn = Button(CopyCode);
    PTool_InsertBttn = Button(InsertCode);
    PTool_DeleteBttn = Button(DeleteCode);
    PTool_TransposeBttn = Button(TransposeCode);
    PTool_InsNameBttn = Button(InsNameCode);
    PTool_NameEdit = new QLineEdit(this);
    PTool_NameEdit->setObjectName(QStringLiteral("PTool_NameEdit"));
    PTool_NameEdit->setGeometry(Left, y + 2, ButtonWidth - NameButtonWidth, ButtonHeight);
    PTool_InsNameBttn->setGeometry(Left + ButtonWidth - NameButtonWidth, y + 2, NameButtonWidth, ButtonHeight);
    PTool_InsNameBttn->setText(QStringLiteral("\u21B5"));
    // textEdited fires for the user's typing but not for setText, so filling in a name from the
    // program reports nothing.
    connect(PTool_NameEdit, &QLineEdit::textEdited, this, [this] { emit OnBttnMessage(this, 0, NameEditCode); });
}

void TSeqPartToolDlg::SetCaptions(bool transparentDown)
{
    setWindowTitle(QString::fromStdString(GetLangText(TitleText, MissingTextMarker)));
    for (std::size_t i = 0; i < PaletteButtons.size(); ++i) {
        const TPaletteButton& b = PaletteButtons[i];
        if (b.Caption == 0)
            continue;
        QString text = QString::fromStdString(GetLangText(b.Caption, ".E."));
        if (b.Ellipsis)
            text = WithDots(text);
        FButtons[i]->setText(text);
    }
    PTool_InsNameBttn->setToolTip(QString::fromStdString(GetLangText(InsNameHint, ".E.")));
    // setChecked does not raise clicked, so showing the state sends no TransparentCode.
    p_ToolTransparentBttn->setChecked(transparentDown);
}

void TSeqPartToolDlg::FitToButtons()
{
    // QRect's right() and bottom() are the last pixel inside, hence the + 1 before the margin of
    // 2: 119 + 1 + 2 = 122 wide and 219 + 1 + 2 = 222 high.
    setFixedSize(PTool_InsNameBttn->geometry().right() + 1 + 2, PTool_NameEdit->geometry().bottom() + 1 + 2);
}
