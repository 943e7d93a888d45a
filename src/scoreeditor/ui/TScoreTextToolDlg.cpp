/*
 * Runs the floating text window and turns clicks and keys in it into messages for its parent. The
 * connected buttons and the font entries end in SendMessage, which emits a code; closing by
 * button, Escape or the base class's signal ends in PostClose, which posts an event instead. Text
 * lives in the memo and, for each text tool, in a static store that KeepText writes and ShowTextOf
 * reads back. TakeableText, StartPosition and SelectSyllable share one way of counting, two
 * characters per line end, and must change together. The constructor leaves the button row at the
 * top; SetSplitter puts it below the memo.
 */
#include "scoreeditor/ui/TScoreTextToolDlg.h"

#include "base/LanguageTexts.h"
#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "scorelayout/TPrintSectionData.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>

#include <algorithm>
#include <map>

namespace {

QString TextToolLang(int id) { return QString::fromStdString(GetLangText(id, ".E.")); }

constexpr int WindowText = 5655, TakeText = 5610, AutoInsertText = 5611, UndoText = 5612;
constexpr int HarmonicaText = 5910, OrdelText = 5911, ChordText = 5912;
constexpr int LoadText = 1070, SaveText = 1071, CloseText = 7102;

constexpr int ClientWidth = 456, ClientHeight = 240;
constexpr int MemoTop = 24, MemoWidth = 449;
// ButtonGap counts from the splitter's top edge, so with a bar 4 pixels high the row starts 2
// pixels below it.
constexpr int ButtonGap = 6, ScoreTextToolDlgButtonHeight = 23, Margin = 2;
constexpr int SplitterHeight = 4;
constexpr int MemoFontSize = 12;
constexpr int StandardPlaceSize = 30;
constexpr int StandardMemoSize = 8;
const char *const StandardMemoFont = "MS Sans Serif";
// The harmonica font types its dollar sign as this character.
constexpr int HarmonicaDollarCode = 231;
const char *const HarmonicaFont = "ZI6 Rudirirur";

// Where the button row's parts sit: left edge and width.
struct TRowPlace {
    int Left, Width;
};
// Neighbours stand 4 pixels apart, except that the font button touches the font panel (62 + 120 =
// 182). The close button must stay rightmost, because SetSplitter derives the window's width from
// it.
constexpr TRowPlace LoadPlace{4, 54}, FontPanelPlace{62, 120}, FontButtonPlace{182, 18}, TakePlace{204, 70},
    UndoPlace{278, 60}, SavePlace{342, 54}, ClosePlace{400, 52};

} // namespace

// The number is handed out at run time, so a receiver has to compare with this member and not with
// a literal.
const QEvent::Type TScoreTextToolDlg::CloseEvent = QEvent::Type(QEvent::registerEventType());

// The map is shared by all instances and lasts until the program ends, which is how text survives
// the window. Asking for an unknown tool creates an empty list for it, and the returned reference
// stays valid when other tools are added.
QStringList &TScoreTextToolDlg::KeptText(int tool)
{
    static std::map<int, QStringList> kept;
    return kept[tool];
}

void TScoreTextToolDlg::KeepText() const
{
    // Tool 0 stands for no text tool, and nothing is stored for it. Splitting at line feeds here
    // and joining with them in ShowTextOf loses no blank lines.
    if (FTextOf != 0)
        KeptText(FTextOf) = TextMemo->toPlainText().split(QLatin1Char('\n'));
}

void TScoreTextToolDlg::ShowTextOf(int tool)
{
    // Loading the same tool again would replace what was typed since with the older stored text.
    if (tool == FTextOf)
        return;
    // Must run before FTextOf changes, or the old tool's text would be stored under the new tool.
    KeepText();
    FTextOf = tool;
    TextMemo->setPlainText(KeptText(tool).join(QLatin1Char('\n')));
}

TScoreTextToolDlg::TScoreTextToolDlg(QWidget *owner) : TToolFormBaseDlg(owner)
{
    setObjectName(QStringLiteral("ScoreTextToolDlg"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowTitle(TextToolLang(WindowText));
    LeftPanel->hide();
    resize(ClientWidth, ClientHeight);
    TextMemo = new QPlainTextEdit(this);
    TextMemo->setObjectName(QStringLiteral("TextMemo"));
    TextMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The height of 177 is what SetSplitter(202) would give: 202 - 24 - 1.
    TextMemo->setGeometry(0, MemoTop, MemoWidth, 177);
    // The filter sees the memo's keys before the memo does, so eventFilter can swallow Escape and
    // exchange a character.
    TextMemo->installEventFilter(this);
    SplitterPanel = new QWidget(this);
    SplitterPanel->setObjectName(QStringLiteral("SplitterPanel"));
    SplitterPanel->setCursor(Qt::SplitVCursor);
    SplitterPanel->installEventFilter(this);
    BuildButtons();
    BuildFontMenu();
    connect(this, &TToolFormBaseDlg::OnCloseToolDlg, this, [this] { PostClose(); });
}

void TScoreTextToolDlg::BuildButtons()
{
    // Fixes left edge and width for good; the top of 0 is provisional, since SetSplitter later
    // moves the row but keeps each x.
    auto button = [this](const char *name, const QString &caption, TRowPlace place) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(place.Left, 0, place.Width, ScoreTextToolDlgButtonHeight);
        // A click must not take the focus from the memo, where the user's caret tells
        // StartPosition where to begin.
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    LoadTxtBtn = button("LoadTxtBtn", TextToolLang(LoadText), LoadPlace);
    TakeTextBtn = button("TakeTextBtn", TextToolLang(TakeText), TakePlace);
    // Shares its place with TakeTextBtn, so just one of the two may be visible at a time.
    AutoInsertBtn = button("AutoInsertBtn", TextToolLang(AutoInsertText), TakePlace);
    AutoInsertBtn->hide();
    UndoLyricsBtn = button("UndoLyricsBtn", TextToolLang(UndoText), UndoPlace);
    UndoLyricsBtn->setEnabled(false);
    SaveTxtBtn = button("SaveTxtBtn", TextToolLang(SaveText), SavePlace);
    CloseTextEditorBttn = button("CloseTextEditorBttn", TextToolLang(CloseText), ClosePlace);
    ActFontPanel = new QLabel(this);
    ActFontPanel->setObjectName(QStringLiteral("ActFontPanel"));
    ActFontPanel->setFrameShape(QFrame::Panel);
    ActFontPanel->setFrameShadow(QFrame::Sunken);
    ActFontPanel->setGeometry(FontPanelPlace.Left, 0, FontPanelPlace.Width, ScoreTextToolDlgButtonHeight);
    ArrangeWahlButton = new QToolButton(this);
    ArrangeWahlButton->setObjectName(QStringLiteral("ArrangeWahlButton"));
    ArrangeWahlButton->setText(QStringLiteral("\u25BE"));
    ArrangeWahlButton->setGeometry(FontButtonPlace.Left, 0, FontButtonPlace.Width, ScoreTextToolDlgButtonHeight);
    connect(TakeTextBtn, &QPushButton::clicked, this, [this] { SendMessage(tmTake); });
    connect(UndoLyricsBtn, &QPushButton::clicked, this, [this] { SendMessage(tmUndo); });
    connect(LoadTxtBtn, &QPushButton::clicked, this, [this] { SendMessage(tmLoad); });
    connect(SaveTxtBtn, &QPushButton::clicked, this, [this] { SendMessage(tmSave); });
    connect(CloseTextEditorBttn, &QPushButton::clicked, this, [this] { PostClose(); });
    // The menu does not exist yet at this point; the handler reads the member on the click, after
    // BuildFontMenu has run.
    connect(ArrangeWahlButton, &QToolButton::clicked, this,
            [this] { FontPopupMenu->popup(ActFontPanel->mapToGlobal(ActFontPanel->rect().bottomLeft())); });
}

void TScoreTextToolDlg::BuildFontMenu()
{
    FontPopupMenu = new QMenu(this);
    FontPopupMenu->setObjectName(QStringLiteral("FontPopupMenu"));
    // The handlers read FSection when an entry is chosen, not when the menu is built, so a section
    // set later takes effect without rebuilding. The object names matter: SetTextToolSection finds
    // its entry by one.
    auto entry = [this](const char *name, const QString &caption, auto handler) {
        QAction *item = FontPopupMenu->addAction(caption);
        item->setObjectName(QLatin1String(name));
        connect(item, &QAction::triggered, this, handler);
    };
    // Each font comes from the shown layout's section; without one the
    // entry only sends its message.
    entry("StandardFontMenu", QString(), [this] {
        // Here the memo's font differs from the font for placing: the text is placed in the
        // section's free text font at size 30 but edited in a plain font at size 8.
        ChooseFont(tkKaraoke, FSection ? FSection->FreeTextFont.Name : FFontName, StandardPlaceSize,
                   QLatin1String(StandardMemoFont), StandardMemoSize, tmStandardFont);
    });
    // The section's own size goes to placing, while the memo shows the same font at a fixed 12
    // points. The two entries below work alike.
    entry("HarmonicaFontMenu", TextToolLang(HarmonicaText), [this] {
        const TSectionFont f = FSection ? FSection->HarmFont : TSectionFont{FFontName, 0, FFontSize};
        ChooseFont(tkHarmonica, f.Name, f.Size, QString::fromStdString(f.Name), MemoFontSize, tmHarmonicaFont);
    });
    entry("OrdelFontMenu", TextToolLang(OrdelText), [this] {
        const TSectionFont f = FSection ? FSection->AccordionFont : TSectionFont{FFontName, 0, FFontSize};
        ChooseFont(tkOrdel, f.Name, f.Size, QString::fromStdString(f.Name), MemoFontSize, tmOrdelFont);
    });
    entry("MVChordsMenu", TextToolLang(ChordText), [this] {
        const TSectionFont f = FSection ? FSection->ChordFont : TSectionFont{FFontName, 0, FFontSize};
        ChooseFont(tkChords, f.Name, f.Size, QString::fromStdString(f.Name), MemoFontSize, tmChordFont);
    });
}

void TScoreTextToolDlg::SetTextToolSection(const TPrintSectionData *section)
{
    // The pointer is kept, not the section's contents, so the section must stay alive until
    // another one or null is set here.
    FSection = section;
    // The name must match the one given in BuildFontMenu, as the result is used directly. With a
    // null section the entry keeps its last caption.
    if (section)
        FontPopupMenu->findChild<QAction *>(QStringLiteral("StandardFontMenu"))
            ->setText(QString::fromStdString(section->FreeTextFont.Name));
}

void TScoreTextToolDlg::ChooseFont(int kind, const std::string &name, int size, const QString &memoFont, int memoSize,
                                   int message)
{
    // Font and kind are stored before the message goes out, so a receiver that asks for them while
    // handling it gets the new choice. Without a section the arguments are ignored and the old
    // choice stays.
    if (FSection) {
        FFontName = name;
        FFontSize = size;
        FKind = kind;
        ActFontPanel->setText(QString::fromStdString(name));
        TextMemo->setFont(QFont(memoFont, memoSize));
    }
    SendMessage(message);
}

// The caller names the font, but its size comes from the section's font for this kind. Without a
// section, or for an unlisted kind, FFontSize keeps its former value. The memo uses 12 points
// regardless.
void TScoreTextToolDlg::ConfigureTextTool(const QString &caption, const std::string &fontName,
                                          const TPrintSectionData *section, int kind)
{
    ActFontPanel->setText(QString::fromStdString(fontName));
    FKind = kind;
    FFontName = fontName;
    TextMemo->setFont(QFont(QString::fromStdString(fontName), MemoFontSize));
    SetTextToolSection(section);
    if (section) {
        switch (kind) {
        case tkKaraoke: FFontSize = section->KaraokeFont.Size; break;
        case tkLyrics: FFontSize = section->LyricsFont.Size; break;
        case tkChords: FFontSize = section->ChordFont.Size; break;
        case tkHarmonica: FFontSize = section->HarmFont.Size; break;
        case tkOrdel: FFontSize = section->AccordionFont.Size; break;
        default: break;
        }
    }
    setWindowTitle(caption);
    update();
}

// Lays out everything that depends on the splitter. With y = 202 the memo becomes 177 high, the
// row starts at 208 and ends at 230, and the window becomes 454 by 233. The limits SplitterMin and
// SplitterMax are applied in SplitterDrag, not here.
void TScoreTextToolDlg::SetSplitter(int y)
{
    SplitterPanel->setGeometry(0, y, MemoWidth, SplitterHeight);
    for (QWidget *w : std::initializer_list<QWidget *>{LoadTxtBtn, ActFontPanel, ArrangeWahlButton, TakeTextBtn,
                                                       AutoInsertBtn, UndoLyricsBtn, SaveTxtBtn, CloseTextEditorBttn})
        w->move(w->x(), y + ButtonGap);
    TextMemo->resize(TextMemo->width(), y - MemoTop - 1);
    const QRect close = CloseTextEditorBttn->geometry();
    // QRect's right and bottom name the last pixel inside, hence the 1 added before the margin.
    resize(close.right() + 1 + Margin, close.bottom() + 1 + Margin);
}

int TScoreTextToolDlg::Splitter() const { return SplitterPanel->y(); }

// The y is relative to the bar, which itself moves, so it is added to the current top: at 290 a y
// of 20 gives 310, held at 300. Memo and buttons stay put until the button is released.
void TScoreTextToolDlg::SplitterDrag(int y)
{
    const int top = std::clamp(SplitterPanel->y() + y, SplitterMin, SplitterMax);
    SplitterPanel->move(SplitterPanel->x(), top);
}

// An empty memo still has one block and so yields two blanks, not an empty string.
QString TScoreTextToolDlg::TakeableText() const
{
    QString text;
    for (QTextBlock b = TextMemo->document()->begin(); b.isValid(); b = b.next())
        text += b.text() + QStringLiteral("  ");
    return text;
}

int TScoreTextToolDlg::StartPosition() const
{
    // The memo counts a line end as one character, the text as two.
    const QTextCursor caret = TextMemo->textCursor();
    // Each earlier line adds one to the caret's position. For the lines "ab" and "cd" the text is
    // "ab  cd  "; a caret before the c is at 3 in the memo and at 3 + 1 = 4 here. At the very end
    // it is 5 + 1 = 6, and 6 + 2 equals the size 8, so the result is 1.
    const int position = caret.position() + caret.blockNumber();
    return TakeableText().size() == position + 2 ? 1 : position;
}

void TScoreTextToolDlg::SelectSyllable(int start, int length)
{
    // Back from the text's count (two per line end) to the memo's.
    QTextDocument *doc = TextMemo->document();
    int offset = start, line = 0;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next(), ++line) {
        // A block's length already includes its line end, so one more gives the two that
        // TakeableText adds. With "ab" and "cd", start 4 uses up the first line's 4 and leaves
        // offset 0 in the second.
        const int room = b.length() + 1;
        if (offset < room || !b.next().isValid())
            break;
        offset -= room;
    }
    const QTextBlock block = doc->findBlockByNumber(line);
    QTextCursor cursor(block);
    // An offset within the two blanks falls back to the line's end, and the selection never runs
    // on into the next line.
    const int from = std::min(offset, block.length() - 1);
    cursor.setPosition(block.position() + from);
    cursor.setPosition(std::min(block.position() + from + length, block.position() + block.length() - 1),
                       QTextCursor::KeepAnchor);
    TextMemo->setFocus();
    TextMemo->setTextCursor(cursor);
}

void TScoreTextToolDlg::SendMessage(int code) { emit OnBttnMessage(this, 0, code); }

void TScoreTextToolDlg::PostClose()
{
    // Posting lets the current key or click handler finish before the parent reacts, which matters
    // if the parent deletes this window. The event queue owns the event.
    if (parent())
        QApplication::postEvent(parent(), new QEvent(CloseEvent));
}

bool TScoreTextToolDlg::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == TextMemo && e->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(e);
        if (key->key() == Qt::Key_Escape) {
            PostClose();
            return true;
        }
        // The exchange depends on the memo's current font, so in another font the same key types
        // its own character.
        if (key->text().size() == 1 && key->text()[0].unicode() == HarmonicaDollarCode &&
            TextMemo->font().family() == QLatin1String(HarmonicaFont)) {
            TextMemo->insertPlainText(QStringLiteral("$"));
            return true;
        }
    }
    if (watched == SplitterPanel) {
        if (e->type() == QEvent::MouseButtonPress)
            FSplitterHeld = static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton;
        else if (e->type() == QEvent::MouseMove && FSplitterHeld)
            SplitterDrag(static_cast<QMouseEvent *>(e)->position().toPoint().y());
        else if (e->type() == QEvent::MouseButtonRelease && FSplitterHeld) {
            FSplitterHeld = false;
            // The release does the full layout once and stores the place, so moving the mouse
            // writes no settings.
            SetSplitter(SplitterPanel->y());
            if (ProgramSettings)
                ProgramSettings->SetInteger(Setting::TextToolSplitter.Id, SplitterPanel->y());
        }
    }
    return TToolFormBaseDlg::eventFilter(watched, e);
}
