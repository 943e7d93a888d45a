/*
 * Edits a tempo text that is either in the music font or in a plain one, with buttons that insert
 * music symbols. The check box decides the font of the whole line, and FontCheckBoxClick carries
 * that over to the edit field. The field's font is in turn what GetFontName reports, so text and
 * font are both read from the field.
 */
#include "scoreeditor/ui/TTempoEingabeDlg.h"

#include "scoreeditor/ui/ScoreOptionsCommon.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace ScoreOptions;

// Also serves as the mark by which Setup recognises music text, so stored names must match it
// exactly.
const char *const TempoMarkFontName = "DA5d Odizav";

namespace {

// The order is that of the buttons: button n inserts the character at n - 1.
constexpr std::array<char, TTempoEingabeDlg::SymbolCount> SymbolChars{'_', '^', ']', '\\', '[', '@',
                                                                      '?', '<', ';', '{',  '|'};
constexpr int MusicFontSize = 20, PlainFontSize = 10;
constexpr const char *PlainFontName = "MS Sans Serif";
constexpr const char *HelpTopic = "?336_1,a3,a33";

} // namespace

TTempoEingabeDlg::TTempoEingabeDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TTempoEingabeDlg"));
    setWindowTitle(Text(7310));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, PageColour);
    setPalette(pal);
    auto *grid = new QGridLayout(this);
    Edit = new QLineEdit(this);
    Edit->setObjectName(QStringLiteral("Edit"));
    grid->addWidget(Edit, 0, 0, 1, SymbolCount);
    FontCheckBox = new QCheckBox(Text(7311), this);
    FontCheckBox->setObjectName(QStringLiteral("FontCheckBox"));
    grid->addWidget(FontCheckBox, 1, 0, 1, SymbolCount);
    grid->addWidget(new QLabel(Label(7312), this), 2, 0, 1, SymbolCount);
    QFont music{QString::fromLatin1(TempoMarkFontName)};
    music.setPointSize(14);
    for (int n = 1; n <= SymbolCount; ++n) {
        auto *b = new QPushButton(QString(QChar::fromLatin1(SymbolChars[size_t(n - 1)])), this);
        b->setObjectName(QStringLiteral("MultiToolBttn%1").arg(n));
        b->setFont(music);
        b->setFixedSize(28, 32);
        // Keeps the focus and caret in the edit field while symbols are clicked.
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, [this, n] { MultiToolBttnBttnChecked(n); });
        Symbols[size_t(n - 1)] = b;
        grid->addWidget(b, 3, n - 1);
    }
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(Text(7100), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("OKBtn"));
    buttons->addButton(Text(7101), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("CancelBtn"));
    buttons->addButton(HelpButton(this, HelpTopic), QDialogButtonBox::HelpRole);
    grid->addWidget(buttons, 4, 0, 1, SymbolCount);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(FontCheckBox, &QCheckBox::toggled, this, [this] { FontCheckBoxClick(); });
    // toggled reports changes alone, so the starting font has to be set by hand.
    FontCheckBoxClick();
}

void TTempoEingabeDlg::Setup(const QString &text, const QString &fontName)
{
    // Any name other than the music font's selects the plain font, and GetFontName then returns
    // that plain name rather than the one passed in.
    FontCheckBox->setChecked(fontName == QLatin1String(TempoMarkFontName));
    FontCheckBoxClick();
    Edit->setText(text);
}

QString TTempoEingabeDlg::GetText() const { return Edit->text(); }

QString TTempoEingabeDlg::GetFontName() const { return Edit->font().family(); }

void TTempoEingabeDlg::FontCheckBoxClick()
{
    const bool music = FontCheckBox->isChecked();
    QFont font(QLatin1String(music ? TempoMarkFontName : PlainFontName));
    font.setPointSize(music ? MusicFontSize : PlainFontSize);
    Edit->setFont(font);
}

void TTempoEingabeDlg::MultiToolBttnBttnChecked(int n)
{
    if (n < 1 || n > SymbolCount)
        return;
    // A symbol needs the music font, so the whole line switches to it, including text already
    // typed.
    if (!FontCheckBox->isChecked()) {
        FontCheckBox->setChecked(true);
        FontCheckBoxClick();
    }
    // Goes in at the caret and replaces selected text.
    Edit->insert(QString(QChar::fromLatin1(SymbolChars[size_t(n - 1)])));
}
