/*
 * Builds, lays out and runs a modal message box. The show functions create a box on the heap, fill
 * it and pass it to RunBox, which runs it, deletes it and returns the answer, or logs the text
 * when nobody attends. SetMessage splits the text, settles the width, lets PlaceTexts find the
 * heights, and then sizes the box and arranges buttons and picture by kind. Measuring and painting
 * share the same text conversion and wrap option; if one changes without the other, lines are cut
 * off or leave gaps.
 */
#include "controls/TQORMessageDlg.h"

#include "controls/C2_PushButtons.h"
#include "controls/qor_scl_2.h"

#include "base/LanguageTexts.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

TQORMessageDlg* CurrentMessageDlg = nullptr;

namespace {

// Measured from the box's left edge. The text column starts at 59, so a label stands 61 - 59 = 2
// pixels inside it.
constexpr int TextLeft = 61;
// The text scrolls in its own column right of the box's picture.
constexpr int TextColumnLeft = TextLeft - 2;
constexpr int TextInColumn = TextLeft - TextColumnLeft;
// The narrowest box, 380 wide, leaves 380 - 91 = 289 pixels for a line.
constexpr int WidthBesideText = 91; // the picture column and the right margin
// The caption of the boxes that report a failure ("Fehler").
constexpr int ErrorCaptionText = 1200;
// A single line starts at 19; two lines start at 17 and 33 unless the first one wraps.
constexpr int OneLineTop = 19;
constexpr int FirstLineTop = 17;
constexpr int SecondLineTop = 33;
constexpr int LineGap = 2;
constexpr int ButtonTop = 62;
// 94 - 62 = 32 pixels from the top of the buttons to the lower edge, kept the same however tall
// the box grows.
constexpr int BelowButtons = TQORMessageDlg::DesignHeight - ButtonTop;
constexpr int TextToButtons = 12;
constexpr int ScreenMargin = 8;
// Room for a window manager's title bar and frame.
constexpr int FrameAllowance = 40;

// Line breaks in a text start new lines, as a plain label shows them.
QString LaidOutText(QString text)
{
    // QTextLayout breaks at the line separator character but not at a newline, so each newline is
    // exchanged before the text is measured or painted.
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return text;
}

QTextOption WrapOption()
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

// The width at which the text breaks at its own newlines and nowhere else. Each line is measured
// alone, because horizontalAdvance would add up the whole text as one line.
int NaturalWidth(const QFontMetrics& fm, const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

// Lays the text out without drawing it and adds up the line heights. The width must be the one the
// label gets, or the label breaks its lines elsewhere than measured.
int WrappedHeight(const QFont& font, const QString& text, int width)
{
    QTextLayout layout(LaidOutText(text), font);
    layout.setTextOption(WrapOption());
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    // Rounded up, so that a fraction of a pixel doesn't cut the last line.
    return int(std::ceil(height));
}

// A text line of the box: wraps as WrappedHeight measures it, also inside
// a word too long for the line (a file path).
class TMessageLine : public QLabel {
public:
    using QLabel::QLabel;

protected:
    // Takes the place of QLabel's own painting, so the label's alignment and indent have no effect
    // here; the text fills the whole rectangle.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setFont(font());
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(QRectF(rect()), LaidOutText(text()), WrapOption());
    }
};

// Falls back from the widget's screen to the primary one and then to a fixed size, so the layout
// always has an area to work with.
QRect ScreenArea(const QWidget* widget)
{
    QScreen* screen = widget ? widget->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

} // namespace

// Held inside a function so that it exists at its first use, even if that comes while other
// globals are still being set up.
static TMessageTextSource& TextSource()
{
    static TMessageTextSource source;
    return source;
}

void SetMessageTextSource(TMessageTextSource source) { TextSource() = std::move(source); }

// An installed source answers alone, without asking the language store. Setting an empty function
// brings the store back.
QString MessageText(int id, const QString& dflt)
{
    if (TextSource())
        return TextSource()(id, dflt);
    return QString::fromStdString(GetLangText(id, dflt.toStdString()));
}

// The picture belongs to its parent and starts hidden; SetMessage shows the one that fits the
// kind.
static QLabel* MakePicture(QWidget* parent, const char* skin, int left, int top, int w, int h)
{
    auto* l = new QLabel(parent);
    l->setGeometry(left, top, w, h);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setPixmap(LoadSkinPiece(QLatin1String(skin), parent->devicePixelRatioF()));
    l->hide();
    return l;
}

TQORMessageDlg::TQORMessageDlg(QWidget* owner) : QDialog(owner)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowSystemMenuHint);
    setModal(true);
    QFont f = font();
    f.setPixelSize(12);
    TextScroll = new QScrollArea(this);
    TextScroll->setFrameShape(QFrame::NoFrame);
    TextScroll->setFocusPolicy(Qt::NoFocus);
    TextScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TextScroll->viewport()->setAutoFillBackground(false);
    // The labels are children of the pane, not of the box, so that they move when the column
    // scrolls.
    auto* pane = new QWidget;
    TextScroll->setWidget(pane);
    // The box's own background shows through (setWidget turns filling on).
    pane->setAutoFillBackground(false);
    Text1 = new TMessageLine(pane);
    Text2 = new TMessageLine(pane);
    for (QLabel* t : {Text1, Text2}) {
        t->setFont(f);
        t->setTextFormat(Qt::PlainText);
        // Said, not only drawn: whatever widens a window to its labels'
        // captions (the caption fitter of dialogs placed by hand) leaves a
        // wrapping line at the width the box gave it.
        t->setWordWrap(true);
        QPalette pal = t->palette();
        pal.setColor(QPalette::WindowText, Qt::black);
        t->setPalette(pal);
    }
    Text1->move(TextInColumn, 14);
    Text2->move(TextInColumn, SecondLineTop);
    Info = MakePicture(this, "MSG_INFO", 20, 12, 29, 53);
    Frage = MakePicture(this, "MSG_QUESTION", 17, 13, 32, 60);
    Ausrufe = MakePicture(this, "MSG_EXCLAMATION", 20, 12, 21, 53);
    BandBMP = MakePicture(this, "MSG_BAND", 20, 12, 29, 31);
    TapeBmp = MakePicture(this, "MSG_TAPE", 20, 20, 37, 26);
    // The given result is what the box answers for this button. The position is provisional, as
    // SetMessage moves the buttons it shows.
    auto button = [this](int left, int result) {
        auto* b = new TC2_BitBttn(this);
        b->setGeometry(left, 62, 80, 25);
        b->SetModalResult(result);
        return b;
    };
    OKBtn = button(60, mrMsgOk);
    NoBtn = button(160, mrMsgNo);
    CancelBtn = button(260, mrMsgCancel);
    OKBtn->setDefault(true);
    OKBtn->setAutoDefault(true);
    // Has to stay last: it runs SetMessage, which uses the labels, the pictures, the buttons and
    // the scroll column.
    FormCreate();
}

void TQORMessageDlg::FormCreate()
{
    SetMessageIds(0, 0, 0);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, C2::WindowColor);
    setPalette(pal);
    setAutoFillBackground(true);
}

// QDialog's own reject would answer 0, which is none of the box's results.
void TQORMessageDlg::reject() { done(mrMsgCancelKey); }

void TQORMessageDlg::SetMessageIds(int captionId, int textId, int kind)
{
    SetMessage(MessageText(captionId, QStringLiteral(".E.")), MessageText(textId, QStringLiteral(".E.")), kind);
}

// Can be called again on the same box. On a large screen a text 300 wide gives a box of 300 + 91 =
// 391, one of 100 stays at the minimum of 380, and one of 800 wraps at 640 - 91 = 549.
void TQORMessageDlg::SetMessage(const QString& caption, const QString& text, int kind)
{
    setWindowTitle(caption);
    const QFontMetrics fm(Text1->font());
    // The first # splits the text; later ones stay in the second line as ordinary characters.
    const int hash = int(text.indexOf(QLatin1Char('#')));
    const bool twoLines = hash >= 0;
    Text1->setText(twoLines ? text.left(hash) : text);
    Text2->setText(twoLines ? text.mid(hash + 1) : QString());
    Text2->setVisible(twoLines);
    const int widest = std::max(NaturalWidth(fm, Text1->text()), twoLines ? NaturalWidth(fm, Text2->text()) : 0);
    // The box has no final place yet, so the parent's screen sets the limits where there is a
    // parent.
    const QRect area = ScreenArea(parentWidget() ? parentWidget() : this);
    const int widestBox = std::min(MaxWidth, area.width() - 2 * ScreenMargin);
    // The minimum width wins over a very narrow screen, so the space for text doesn't fall below
    // 289.
    const int textWidth = std::min(widest, std::max(MinWidth, widestBox) - WidthBesideText);
    const int W = std::max(textWidth + WidthBesideText, MinWidth);
    const int maxHeight = area.height() - 2 * ScreenMargin - FrameAllowance;
    // The width must be set before PlaceTexts, which reads it back and changes only the height. At
    // least 30 pixels remain right of the text, where the scroll bar stands.
    TextScroll->resize(W - TextColumnLeft, TextScroll->height());
    PlaceTexts(twoLines, textWidth, maxHeight);
    // PlaceTexts ends the column LineGap above the buttons, so adding the gap gives their top: for
    // a short text 60 + 2 = 62, and the box is 94 high.
    const int buttonTop = TextScroll->height() + LineGap;
    setFixedSize(W, buttonTop + BelowButtons);

    // Undoes what an earlier call hid or showed. The constructor has already run kind 0, which
    // hides No and Cancel, and the cases below only hide what they don't need.
    NoBtn->show();
    CancelBtn->show();
    for (QLabel* pic : {Info, Frage, Ausrufe, BandBMP, TapeBmp})
        pic->hide();
    // OK reads the same in both languages the program ships: without the
    // language files the only button of a box still says what it does.
    const QString ok = MessageText(12160, QStringLiteral("OK"));
    const QString no = MessageText(12161, QStringLiteral(".E."));
    const QString cancel = MessageText(12162, QStringLiteral(".E."));
    const QString yes = MessageText(12163, QStringLiteral(".E."));
    auto place = [buttonTop](TC2_BitBttn* b, const QString& caption, int left) {
        b->setText(caption);
        b->move(left, buttonTop);
    };
    switch (kind) {
    case 0:
        place(OKBtn, ok, (W - 80) / 2);
        NoBtn->hide();
        CancelBtn->hide();
        // A box under the error caption tells of a failure, not a fact.
        (caption == MessageText(ErrorCaptionText, QStringLiteral("Error")) ? Ausrufe : Info)->show();
        break;
    case 1: {
        // In a box 380 wide x is 90, which puts the buttons at 90 and 230.
        const int x = (W - 200) / 2;
        place(OKBtn, ok, x);
        place(CancelBtn, cancel, x + 140);
        NoBtn->hide();
        Ausrufe->show();
        break;
    }
    case 3: {
        // In a box 380 wide x is 60, which puts the three buttons at 60, 165 and 270.
        const int x = (W - 200) / 3;
        place(OKBtn, yes, x);
        place(NoBtn, no, x + 105);
        place(CancelBtn, cancel, x + 210);
        Frage->show();
        break;
    }
    // A kind not listed above also lands here and gets the question picture.
    default: { // 4, 127 and 255 ask Yes or No
        const int x = (W - 200) / 2;
        place(OKBtn, yes, x);
        place(NoBtn, no, x + 140);
        CancelBtn->hide();
        (kind == 127 ? BandBMP : kind == 255 ? TapeBmp : Frage)->show();
        break;
    }
    }
}

// Places the labels from the top down and then limits the column's height. The caller must have
// set the texts and the column's width.
void TQORMessageDlg::PlaceTexts(bool twoLines, int textWidth, int maxHeight)
{
    const int top1 = twoLines ? FirstLineTop : OneLineTop;
    Text1->setGeometry(TextInColumn, top1, textWidth, WrappedHeight(Text1->font(), Text1->text(), textWidth));
    // QRect::bottom() is the last row inside the rectangle, so one more gives the first free row.
    int bottom = Text1->geometry().bottom() + 1;
    if (twoLines) {
        // If the first line wraps to a height of 30, it ends at 17 + 30 = 47 and the second starts
        // at 49 instead of 33.
        const int top2 = std::max(SecondLineTop, bottom + LineGap);
        Text2->setGeometry(TextInColumn, top2, textWidth, WrappedHeight(Text2->font(), Text2->text(), textWidth));
        bottom = Text2->geometry().bottom() + 1;
    }
    // The buttons stand at their design place below a short text, below a
    // long one, and where the screen ends below one taller than the screen,
    // which then scrolls above them.
    const int buttonTop = std::max(ButtonTop, bottom + TextToButtons);
    // The lower bound keeps the column from shrinking to nothing on a very low screen. With 700
    // pixels allowed, the buttons stand at 700 - 32 = 668 at the lowest.
    const int lowestButtonTop = std::max(ButtonTop, maxHeight - BelowButtons);
    const bool scrolls = buttonTop > lowestButtonTop;
    TextScroll->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // The pane keeps the full height of the text even when the column is shorter; the difference
    // is what can be scrolled.
    TextScroll->widget()->resize(TextInColumn + textWidth, bottom + LineGap);
    TextScroll->setGeometry(TextColumnLeft, 0, TextScroll->width(), std::min(buttonTop, lowestButtonTop) - LineGap);
}

// QDialog centres an unplaced box over its parent in its own handler, so the correction has to
// follow it.
void TQORMessageDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    KeepOnScreen();
}

// The right and bottom of a QRect are inclusive, hence the + 1. In an area from 0 to 1023, a frame
// 640 wide may start at 384 at most. The inner max keeps the upper limit from falling below the
// lower one, which std::clamp doesn't allow; a box larger than the area is aligned to its left or
// top edge.
void TQORMessageDlg::KeepOnScreen()
{
    const QRect frame = frameGeometry();
    // Finds no screen when the frame's centre lies outside all of them; the box's own screen is
    // taken then.
    QScreen* screen = QGuiApplication::screenAt(frame.center());
    const QRect area = screen ? screen->availableGeometry() : ScreenArea(this);
    const int x = std::clamp(frame.left(), area.left(), std::max(area.left(), area.right() + 1 - frame.width()));
    const int y = std::clamp(frame.top(), area.top(), std::max(area.top(), area.bottom() + 1 - frame.height()));
    if (x != frame.left() || y != frame.top())
        move(x, y);
}

namespace {
bool Unattended = false;
} // namespace

void SetMessagesUnattended(bool on) { Unattended = on; }
bool MessagesUnattended() { return Unattended; }

// With nobody at the screen the message goes where a log reader finds it,
// and the box answers as if it had been closed.
static int ReportUnattended(TQORMessageDlg* dlg)
{
    QString text = dlg->Text1 ? dlg->Text1->text() : QString();
    // The # was removed when the text was split, so a space joins the two parts again.
    if (dlg->Text2 && !dlg->Text2->text().isEmpty())
        text += QLatin1Char(' ') + dlg->Text2->text();
    qWarning("%s: %s", qUtf8Printable(dlg->windowTitle()), qUtf8Printable(text));
    // The box is deleted here because RunBox returns without reaching its own delete.
    delete dlg;
    return mrMsgCancelKey;
}

// Takes over the box: it is gone on return, and the caller must not use it again.
static int RunBox(TQORMessageDlg* dlg)
{
    if (Unattended)
        return ReportUnattended(dlg);
    // While exec runs its event loop, the owner may be destroyed and take the box with it. The
    // guard is null then, and the delete below does nothing.
    QPointer<TQORMessageDlg> guard(dlg);
    CurrentMessageDlg = dlg;
    const int result = dlg->exec();
    CurrentMessageDlg = nullptr;
    delete guard.data();
    return result;
}

int ShowMessageBox(QWidget* owner, const QString& caption, const QString& text, int kind)
{
    auto* dlg = new TQORMessageDlg(owner);
    dlg->SetMessage(caption, text, kind);
    return RunBox(dlg);
}

int ShowMessageBoxAt(QWidget* owner, const QString& caption, const QString& text, int kind, int left, int top)
{
    auto* dlg = new TQORMessageDlg(owner);
    dlg->SetMessage(caption, text, kind);
    // A box moved before it is shown isn't centred by QDialog; showEvent still pulls it inside the
    // screen.
    dlg->move(left, top);
    return RunBox(dlg);
}

int ShowMessageBoxIds(QWidget* owner, int captionId, int textId, int kind)
{
    auto* dlg = new TQORMessageDlg(owner);
    dlg->SetMessageIds(captionId, textId, kind);
    return RunBox(dlg);
}
