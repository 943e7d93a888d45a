/*
 * Builds a single column of track buttons from a constant table and sends each click on as a
 * number through OnBttnMessage. The constructor fixes names, places and codes; SetCaptions adds
 * the texts later and can be run again for another language. FitToButtons measures the last
 * button, so it relies on transpose staying at the bottom.
 */
#include "sequencer/TSeqTrackToolDlg.h"

#include "base/LanguageTexts.h"
#include "base/ui/CaptionTexts.h"

#include <QPushButton>

namespace {

// A row's position gives both its place in the column and its code, index plus one; moving a row
// without changing TCode would make a button report another operation.
struct SeqTrackToolDlgTPaletteButton {
    const char* Name;
    int Caption;
    bool Ellipsis;
};

// In code order 1..7, top to bottom; transpose is the last.
constexpr std::array<SeqTrackToolDlgTPaletteButton, TSeqTrackToolDlg::ButtonCount> SeqTrackToolDlgPaletteButtons{{
    {"TTool_TrackBttn", 4001, true},
    {"TTool_ExportBttn", 4005, true},
    {"TTool_ImportBttn", 4004, true},
    {"TTool_CopyBttn", 4007, false},
    {"TTool_InsertBttn", 4003, false},
    {"TTool_DeleteBttn", 4006, false},
    {"TTool_TransposeBttn", 4000, true},
}};

constexpr int SeqTrackToolDlgTitleText = 14430;
constexpr int SeqTrackToolDlgLeft = 2;
constexpr int SeqTrackToolDlgTop = 18;
constexpr int SeqTrackToolDlgButtonWidth = 118;
constexpr int SeqTrackToolDlgButtonHeight = 20;
const QColor SeqTrackToolDlgPaletteCaption(0x9A, 0x54, 0x5F);

} // namespace

TSeqTrackToolDlg::TSeqTrackToolDlg(QWidget* owner) : TToolFormBaseDlg(owner)
{
    setObjectName(QStringLiteral("SeqTrackToolDlg"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    FCaptionColor = SeqTrackToolDlgPaletteCaption;
    setStyleSheet(QStringLiteral("TSeqTrackToolDlg{background-color:#E0DED8;} QPushButton{color:#42413C;} "
                                 "QPushButton:disabled{color:#A09D94;}"));
    for (std::size_t i = 0; i < SeqTrackToolDlgPaletteButtons.size(); ++i) {
        auto* button = new QPushButton(this);
        button->setObjectName(QLatin1String(SeqTrackToolDlgPaletteButtons[i].Name));
        button->setFocusPolicy(Qt::NoFocus);
        // With no gaps or skipped rows the place follows from the index: transpose, index 6,
        // starts at 18 + 6 * 20 = 138.
        button->setGeometry(SeqTrackToolDlgLeft, SeqTrackToolDlgTop + int(i) * SeqTrackToolDlgButtonHeight,
                            SeqTrackToolDlgButtonWidth, SeqTrackToolDlgButtonHeight);
        const int code = int(i) + 1;
        // The code is captured by value, because the loop variable is gone when the click arrives.
        connect(button, &QPushButton::clicked, this, [this, code] { emit OnBttnMessage(this, 0, code); });
        FButtons[i] = button;
    }
    // The named members point to the same buttons as FButtons and can be set only after the loop
    // has filled it.
    TTool_TrackBttn = Button(TrackCode);
    TTool_ExportBttn = Button(ExportCode);
    TTool_ImportBttn = Button(ImportCode);
    TTool_CopyBttn = Button(CopyCode);
    TTool_InsertBttn = Button(InsertCode);
    TTool_DeleteBttn = Button(DeleteCode);
    TTool_TransposeBttn = Button(TransposeCode);
}

void TSeqTrackToolDlg::SetCaptions()
{
    setWindowTitle(QString::fromStdString(GetLangText(SeqTrackToolDlgTitleText, MissingTextMarker)));
    for (std::size_t i = 0; i < SeqTrackToolDlgPaletteButtons.size(); ++i) {
        QString text = QString::fromStdString(GetLangText(SeqTrackToolDlgPaletteButtons[i].Caption, ".E."));
        if (SeqTrackToolDlgPaletteButtons[i].Ellipsis)
            text = WithDots(text);
        FButtons[i]->setText(text);
    }
}

void TSeqTrackToolDlg::FitToButtons()
{
    // right() and bottom() name the last pixel inside the button, so 1 is added before the margin
    // of 2: 122 wide and 157 + 1 + 2 = 160 high.
    setFixedSize(TTool_TransposeBttn->geometry().right() + 1 + 2, TTool_TransposeBttn->geometry().bottom() + 1 + 2);
}
