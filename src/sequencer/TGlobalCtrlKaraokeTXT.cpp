/*
 * Builds the karaoke text window and turns its buttons into requests to the pane. The constructor
 * creates every control at a fixed place, with the memo on top and three buttons in a row below
 * it, and sets the captions last. The chords switch and Save send a button event with a code
 * through the base class's signal. Close posts a free request to the pane, and Escape typed in the
 * memo emits the base class's close signal.
 */
#include "sequencer/TGlobalCtrlKaraokeTXT.h"

#include "base/LanguageTexts.h"
#include "base/ui/CaptionTexts.h"
#include "sequencer/TGlobalCtrlForm.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>

TGlobalCtrlKaraokeTXT* GlobalCtrlKaraokeTXT = nullptr;

namespace {

constexpr int WriteChordsText = 6130;
constexpr int SaveText = 6131;
constexpr int CloseText = 6133;
constexpr int MemoWidth = 520;
constexpr int MemoHeight = 340;
constexpr int ButtonWidth = 120;
constexpr int ButtonHeight = 24;
constexpr int Margin = 6;
constexpr int CaptionBar = 22;

QString GlobalCtrlKaraokeTXTLang(int id) { return QString::fromStdString(GetLangText(id, ".E.")); }

} // namespace

TGlobalCtrlKaraokeTXT::TGlobalCtrlKaraokeTXT(QWidget* owner) : TToolFormBaseDlg(owner)
{
    setObjectName(QStringLiteral("GlobalCtrlKaraokeTXT"));
    LeftPanel->hide();
    TextMemo = new QPlainTextEdit(this);
    TextMemo->setObjectName(QStringLiteral("TextMemo"));
    // Without wrapping each text line stays one line, so a chord line keeps its place above its
    // words. The fixed-pitch font below serves the same alignment.
    TextMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    TextMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TextMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TextMemo->setGeometry(Margin, CaptionBar + Margin, MemoWidth, MemoHeight);
    TextMemo->installEventFilter(this);
    QFont mono(QStringLiteral("monospace"));
    mono.setStyleHint(QFont::TypeWriter);
    mono.setPixelSize(13);
    TextMemo->setFont(mono);
    // QRect's bottom() is the last row inside the rectangle, hence the + 1: the memo covers rows
    // 28 to 367, so the buttons start at 374.
    const int y = TextMemo->geometry().bottom() + 1 + Margin;
    WriteChordsBttn = new QPushButton(this);
    WriteChordsBttn->setObjectName(QStringLiteral("WriteChordsBttn"));
    WriteChordsBttn->setCheckable(true);
    WriteChordsBttn->setChecked(true);
    WriteChordsBttn->setGeometry(Margin, y, ButtonWidth, ButtonHeight);
    SaveTxtBtn = new QPushButton(this);
    SaveTxtBtn->setObjectName(QStringLiteral("SaveTxtBtn"));
    // Save and Close end flush with the memo: Save covers 280 to 399, Close 406 to 525.
    SaveTxtBtn->setGeometry(Margin + MemoWidth - 2 * ButtonWidth - Margin, y, ButtonWidth, ButtonHeight);
    CloseBtn = new QPushButton(this);
    CloseBtn->setObjectName(QStringLiteral("CloseBtn"));
    CloseBtn->setGeometry(Margin + MemoWidth - ButtonWidth, y, ButtonWidth, ButtonHeight);
    connect(WriteChordsBttn, &QPushButton::clicked, this, [this] { WriteChordsBttnClick(); });
    connect(SaveTxtBtn, &QPushButton::clicked, this, [this] { SaveTxtBtnClick(); });
    connect(CloseBtn, &QPushButton::clicked, this, [this] { CloseBtnClick(); });
    setWindowTitle(QStringLiteral("SongText Tool"));
    SetCaptions();
}

void TGlobalCtrlKaraokeTXT::SetCaptions()
{
    WriteChordsBttn->setText(GlobalCtrlKaraokeTXTLang(WriteChordsText));
    SaveTxtBtn->setText(WithDots(GlobalCtrlKaraokeTXTLang(SaveText)));
    CloseBtn->setText(GlobalCtrlKaraokeTXTLang(CloseText));
}

void TGlobalCtrlKaraokeTXT::FitToButtons()
{
    // Needs the geometry from the constructor; the result is 532 by 404.
    resize(CloseBtn->geometry().right() + 1 + 2 + Margin - 2, CloseBtn->geometry().bottom() + 1 + 2 + Margin - 2);
}

// A checkable button has already toggled when clicked arrives, so the receiver reads the new
// chords state.
void TGlobalCtrlKaraokeTXT::WriteChordsBttnClick() { emit OnBttnMessage(this, 0, ButtonRebuild); }

void TGlobalCtrlKaraokeTXT::SaveTxtBtnClick() { emit OnBttnMessage(this, 0, ButtonSave); }

void TGlobalCtrlKaraokeTXT::CloseBtnClick()
{
    // The pane frees the window once this handler has returned.
    if (Pane)
        QCoreApplication::postEvent(Pane, new TToolFreeEvent(TToolFreeEvent::FreeToolWindow));
}

bool TGlobalCtrlKaraokeTXT::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sits on the memo because that is where keys go while the user edits; returning
    // true keeps Escape from the editor.
    if (watched == TextMemo && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        emit OnCloseToolDlg(this);
        return true;
    }
    return TToolFormBaseDlg::eventFilter(watched, event);
}
