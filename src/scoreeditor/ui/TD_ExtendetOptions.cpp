/*
 * Shows one of three option pages under a coloured title, with OK, Cancel and Help below. The
 * constructor creates all pages in the same layout, and SetKind makes one visible and sets the
 * matching title. OK and Cancel merely close the dialog: the opener loads a page before showing it
 * and calls the matching store method after an accept.
 */
#include "scoreeditor/ui/TD_ExtendetOptions.h"

#include "scoreeditor/ui/ScoreOptionsCommon.h"
#include "scoreeditor/ui/TScoreOption_Abstand_Frame.h"
#include "scoreeditor/ui/TScoreOption_Chords_Frame.h"
#include "scoreeditor/ui/TScoreOption_ExtNotation_Frame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace ScoreOptions;

namespace {
// Indexed by FKind, so the order has to follow TKind: chords, notation, spacing.
constexpr int TitleTexts[] = {1831, 1832, 1833};
}

TD_ExtendetOptions::TD_ExtendetOptions(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TD_ExtendetOptions"));
    setWindowTitle(QString());
    QPalette pal = palette();
    pal.setColor(QPalette::Window, PageColour);
    setPalette(pal);
    auto *outer = new QVBoxLayout(this);
    TitleLabel = new QLabel(this);
    TitleLabel->setObjectName(QStringLiteral("TitleLabel"));
    TitleLabel->setAutoFillBackground(true);
    QPalette title = TitleLabel->palette();
    title.setColor(QPalette::Window, QColor(0x6E, 0x6D, 0x6A));
    title.setColor(QPalette::WindowText, Qt::white);
    TitleLabel->setPalette(title);
    TitleLabel->setContentsMargins(8, 4, 8, 4);
    outer->addWidget(TitleLabel);
    ChordsFrame = new TScoreOption_Chords_Frame(this);
    NotationFrame = new TScoreOption_ExtNotation_Frame(this);
    SpacingFrame = new TScoreOption_Abstand_Frame(this);
    // The list type is spelled out because the three pointers have different classes and share
    // just the page base.
    for (TScoreOptionsPage *page :
         std::initializer_list<TScoreOptionsPage *>{ChordsFrame, NotationFrame, SpacingFrame}) {
        page->SetupTexts();
        outer->addWidget(page);
    }
    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(Text(7100), this);
    ok->setObjectName(QStringLiteral("OKBtn"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(Text(7101), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    auto *help = new QPushButton(Text(7106), this);
    help->setObjectName(QStringLiteral("HelpBtn"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    outer->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Comes last because it touches the title label and all three pages.
    SetKind(ekChords);
}

void TD_ExtendetOptions::SetKind(int kind)
{
    // A kind outside 0 to 2, such as 3, falls back to the chords page, which also keeps the index
    // into TitleTexts in range.
    FKind = kind >= ekChords && kind <= ekSpacing ? kind : ekChords;
    ChordsFrame->setVisible(FKind == ekChords);
    NotationFrame->setVisible(FKind == ekNotation);
    SpacingFrame->setVisible(FKind == ekSpacing);
    TitleLabel->setText(Text(TitleTexts[FKind]));
    // The pages differ in what they show, so the dialog is fitted again to the one now visible.
    adjustSize();
}

void TD_ExtendetOptions::LoadNotationFromSection(const TPrintSectionData &section, TConfigFile *settings)
{
    // The section supplies the rules first; the glyph display is then brought up from the
    // settings.
    NotationFrame->LoadFromSection(section);
    NotationFrame->ShowCurrentGlyphs(settings);
}

void TD_ExtendetOptions::StoreNotationToSection(TPrintSectionData &section) const
{
    NotationFrame->StoreToSection(section);
}

void TD_ExtendetOptions::LoadChords(TConfigFile &store) { ChordsFrame->LoadSettings(store); }

bool TD_ExtendetOptions::StoreChords(TConfigFile &store) { return ChordsFrame->StoreSettingsTracked(store); }
