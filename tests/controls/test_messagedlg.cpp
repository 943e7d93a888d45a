// The program's message box: layout by kind and text, results per button.
#include "ControlsTestUtil.h"

#include "controls/C2_CaptionFit.h"
#include "controls/C2_PushButtons.h"
#include "controls/TQORMessageDlg.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace test_messagedlg_test {

namespace {

// These are the fixed measures of the smallest box: one line of text, one button, 380 x 94 pixels.
TEST(MessageDlg, ShortTextGivesMinimumWidth)
{
    TQORMessageDlg dlg;
    dlg.SetMessage("Caption", "Short.", 0);
    EXPECT_EQ(dlg.width(), 380);
    EXPECT_EQ(dlg.height(), 94);
    EXPECT_EQ(dlg.windowTitle(), "Caption");
    EXPECT_EQ(dlg.Text1->y(), 19);
    EXPECT_TRUE(dlg.Text2->isHidden());
    EXPECT_EQ(dlg.OKBtn->x(), 150);
    EXPECT_EQ(dlg.OKBtn->y(), 62);
    EXPECT_TRUE(dlg.NoBtn->isHidden());
    EXPECT_TRUE(dlg.CancelBtn->isHidden());
    EXPECT_FALSE(dlg.Info->isHidden());
}

TEST(MessageDlg, TwoLinesAndWidthFromLongerLine)
{
    TQORMessageDlg dlg;
    const QString first = "Aufnahmestart ist nicht bestimmt !";
    const QString second = "Takt bei Aufnahmestart selektieren. Takt bei Aufnahmestart selektieren. Und mehr.";
    dlg.SetMessage("Aufnahme", first + "#" + second, 1);
    EXPECT_EQ(dlg.Text1->text(), first);
    EXPECT_EQ(dlg.Text2->text(), second);
    EXPECT_EQ(dlg.Text1->y(), 17);
    EXPECT_EQ(dlg.Text2->y(), 33);
    EXPECT_FALSE(dlg.Text2->isHidden());
    // The longer of the two lines decides the width, here the second: its advance in the label's
    // font plus 91 pixels, but at least 380. The font differs between systems, so the expected
    // width is measured and not written down.
    const int w = QFontMetrics(dlg.Text1->font()).horizontalAdvance(second) + 91;
    EXPECT_EQ(dlg.width(), std::max(w, 380));
    EXPECT_FALSE(dlg.Ausrufe->isHidden());
    // The box may have grown beyond 380 and moved its buttons, so their distance is checked
    // instead of their places. At minimum width they stand at 90 and 230.
    EXPECT_EQ(dlg.CancelBtn->x(), dlg.OKBtn->x() + 140);
    EXPECT_TRUE(dlg.NoBtn->isHidden());
}

// The first "#" splits the text; a later one is ordinary text and is kept.
TEST(MessageDlg, SecondHashStaysOnSecondLine)
{
    TQORMessageDlg dlg;
    dlg.SetMessage("", "one#two#three", 0);
    EXPECT_EQ(dlg.Text1->text(), "one");
    EXPECT_EQ(dlg.Text2->text(), "two#three");
}

TEST(MessageDlg, ButtonPlacesAndPicturesByKind)
{
    // A position of -1 means that the button must be hidden. The picture is a pointer to member,
    // so one loop can check a different label for each kind.
    struct Case {
        int kind;
        int ok, no, cancel;
        QLabel* TQORMessageDlg::*picture;
    };
    const Case cases[] = {
        {3, 60, 165, 270, &TQORMessageDlg::Frage},    {4, 90, 230, -1, &TQORMessageDlg::Frage},
        {127, 90, 230, -1, &TQORMessageDlg::BandBMP}, {255, 90, 230, -1, &TQORMessageDlg::TapeBmp},
        {1, 90, -1, 230, &TQORMessageDlg::Ausrufe},   {0, 150, -1, -1, &TQORMessageDlg::Info},
    };
    // One box serves all the cases, so SetMessage also has to undo what the kind before it left
    // behind: after kind 3 with three buttons, kind 4 must hide Cancel again.
    TQORMessageDlg dlg;
    for (const Case& c : cases) {
        dlg.SetMessage("", "x", c.kind);
        EXPECT_EQ(dlg.OKBtn->x(), c.ok) << c.kind;
        EXPECT_EQ(dlg.NoBtn->isHidden(), c.no < 0) << c.kind;
        if (c.no >= 0) {
            EXPECT_EQ(dlg.NoBtn->x(), c.no) << c.kind;
        }
        EXPECT_EQ(dlg.CancelBtn->isHidden(), c.cancel < 0) << c.kind;
        if (c.cancel >= 0) {
            EXPECT_EQ(dlg.CancelBtn->x(), c.cancel) << c.kind;
        }
        int shown = 0;
        for (QLabel* pic : {dlg.Info, dlg.Frage, dlg.Ausrufe, dlg.BandBMP, dlg.TapeBmp})
            shown += pic->isHidden() ? 0 : 1;
        // Counting the visible pictures catches one left over from the case before, which the
        // check of the expected picture alone would miss.
        EXPECT_EQ(shown, 1) << c.kind;
        EXPECT_FALSE((dlg.*(c.picture))->isHidden()) << c.kind;
    }
}

// A box under the error caption reports a failure: the warning picture,
// not the information one; any other caption keeps the information.
TEST(MessageDlg, AnErrorShowsTheWarningPicture)
{
    TQORMessageDlg dlg;
    // Both calls use kind 0, so the caption is what decides the picture. It is fetched by its id,
    // as the word for an error depends on the language.
    dlg.SetMessage(MessageText(1200, QStringLiteral("Error")), QStringLiteral("Cannot read the file."), 0);
    EXPECT_FALSE(dlg.Ausrufe->isHidden());
    EXPECT_TRUE(dlg.Info->isHidden());
    dlg.SetMessage(QStringLiteral("Info"), QStringLiteral("Saved."), 0);
    EXPECT_FALSE(dlg.Info->isHidden());
    EXPECT_TRUE(dlg.Ausrufe->isHidden());
}

TEST(MessageDlg, ButtonCaptionsAreLanguageTexts)
{
    // Ids 12160 to 12163 are the button captions; 500 and 501 stand for a caption and a text of
    // the test's own.
    SetMessageTextSource([](int id, const QString& dflt) {
        switch (id) {
        case 12160: return QString("OK");
        case 12161: return QString("No");
        case 12162: return QString("Cancel");
        case 12163: return QString("Yes");
        case 500: return QString("Title");
        case 501: return QString("Line one#Line two");
        default: return dflt;
        }
    });
    TQORMessageDlg dlg;
    dlg.SetMessageIds(500, 501, 3);
    EXPECT_EQ(dlg.windowTitle(), "Title");
    // The "#" is found in the text that was looked up, so a translation can split its lines where
    // it likes.
    EXPECT_EQ(dlg.Text2->text(), "Line two");
    // The same button reads "Yes" when the box asks a question of kind 3 and "OK" for kind 0, so
    // its caption must be set anew with each message.
    EXPECT_EQ(dlg.OKBtn->text(), "Yes");
    EXPECT_EQ(dlg.NoBtn->text(), "No");
    EXPECT_EQ(dlg.CancelBtn->text(), "Cancel");
    dlg.SetMessage("", "x", 0);
    EXPECT_EQ(dlg.OKBtn->text(), "OK");
    // Without a source the ids 500 and 501 have no text and the title falls back to ".E.", while
    // the button keeps a readable caption.
    SetMessageTextSource({});
    dlg.SetMessageIds(500, 501, 0);
    EXPECT_EQ(dlg.windowTitle(), ".E.");
    EXPECT_EQ(dlg.OKBtn->text(), "OK") << "the one button a user must press has a caption";
}

// Answers the next box with the given action once it is shown.
template <typename Action>
int Answer(int kind, Action act)
{
    // The timer must be started first, because ShowMessageBox does not return until the box is
    // answered. The timer then fires inside the box's own event loop, where CurrentMessageDlg
    // points to the open box.
    QTimer::singleShot(0, [act] {
        ASSERT_NE(CurrentMessageDlg, nullptr);
        act(CurrentMessageDlg);
    });
    const int r = ShowMessageBox(nullptr, "Test", "Question?", kind);
    // The pointer is valid only while the box is open and must be null again afterwards.
    EXPECT_EQ(CurrentMessageDlg, nullptr);
    return r;
}

TEST(MessageDlg, ResultsPerButton)
{
    // The result belongs to the button and not to its caption: OKBtn gives 1 for kind 3, where it
    // reads as yes, and for kind 0 alike. No gives 7 and Cancel 3.
    EXPECT_EQ(Answer(3, [](TQORMessageDlg* d) { d->OKBtn->click(); }), 1);
    EXPECT_EQ(Answer(3, [](TQORMessageDlg* d) { d->NoBtn->click(); }), 7);
    EXPECT_EQ(Answer(3, [](TQORMessageDlg* d) { d->CancelBtn->click(); }), 3);
    EXPECT_EQ(Answer(0, [](TQORMessageDlg* d) { d->OKBtn->click(); }), 1);
    // Closing the window gives 2, which differs from the 3 of the Cancel button. Kind 4 has no
    // Cancel button, yet it can be closed.
    EXPECT_EQ(Answer(4, [](TQORMessageDlg* d) { d->close(); }), 2);
}

// Escape counts as closing the window, even for kind 0, where OK is the only button.
TEST(MessageDlg, EscapeAnswersTwoForEveryKind)
{
    for (int kind : {0, 1, 3, 4, 127, 255})
        EXPECT_EQ(Answer(kind, [](TQORMessageDlg* d) { QTest::keyClick(d, Qt::Key_Escape); }), 2) << kind;
}

TEST(MessageDlg, ShownAtGivenPosition)
{
    // Position and width are read while the box is open. The click then ends its loop and lets the
    // call below return 1.
    QTimer::singleShot(0, [] {
        EXPECT_EQ(CurrentMessageDlg->pos(), QPoint(40, 50));
        EXPECT_EQ(CurrentMessageDlg->width(), 380);
        CurrentMessageDlg->OKBtn->click();
    });
    EXPECT_EQ(ShowMessageBoxAt(nullptr, "", "x", 0, 40, 50), 1);
}

// Texts longer than a readable line wrap; the box grows downwards, keeps
// its buttons below the text and stays within the screen.
namespace {

// Makes two words per count, so 2 gives "track0 chunk track1 chunk". The numbers make lost or
// repeated parts show up when texts are compared.
QString Words(int count)
{
    QStringList words;
    for (int i = 0; i < count; ++i)
        words << QStringLiteral("track%1 chunk").arg(i);
    return words.join(QLatin1Char(' '));
}

QRect ScreenArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// Every visible button lies inside the box and below every text line.
void ExpectButtonsBelowTheText(const TQORMessageDlg& dlg)
{
    // The second line counts only when it is shown, since a hidden label can still hold an old
    // geometry.
    const int textBottom =
        std::max(dlg.Text1->geometry().bottom(), dlg.Text2->isHidden() ? 0 : dlg.Text2->geometry().bottom());
    for (const TC2_BitBttn* b : {dlg.OKBtn, dlg.NoBtn, dlg.CancelBtn}) {
        if (b->isHidden())
            continue;
        EXPECT_TRUE(dlg.rect().contains(b->geometry())) << b->x() << "," << b->y();
        // Text that scrolls may reach far below its visible area, so the nearer of the two edges
        // counts: with text down to 5000 and a scroll area ending at 600, the buttons must start
        // below 600.
        EXPECT_GT(b->y(), std::min(textBottom, dlg.TextScroll->geometry().bottom()));
    }
}

} // namespace

// The path has no blank to break at, so it has to be broken inside the word or the box would grow
// too wide. Kinds 0, 1 and 3 bring one, two and three buttons.
TEST(MessageDlg, LongTextsWrapAndKeepTheButtonsBelowThem)
{
    struct {
        const char* Name;
        QString Text;
    } cases[] = {
        {"one long line", Words(300)},
        {"a second long line", QStringLiteral("/home/user/Music/song.mid:#") + Words(300)},
        {"a path without blanks", QStringLiteral("/very/long/path/") + QString(400, QLatin1Char('x'))},
        {"line breaks", QStringLiteral("file:#first note\nsecond note\nthird note")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        for (int kind : {0, 1, 3}) {
            TQORMessageDlg dlg;
            dlg.SetMessage(QStringLiteral("Caption"), c.Text, kind);
            EXPECT_LE(dlg.width(), TQORMessageDlg::MaxWidth);
            EXPECT_LE(dlg.width(), ScreenArea().width());
            EXPECT_LE(dlg.height(), ScreenArea().height());
            // The label sits inside the scroll area, so its right edge is mapped to the box before
            // it is compared with the box's width.
            EXPECT_LE(dlg.Text1->mapTo(&dlg, QPoint(dlg.Text1->width(), 0)).x(), dlg.width());
            ExpectButtonsBelowTheText(dlg);
        }
    }
    // The texts stay as given: callers read them back.
    TQORMessageDlg dlg;
    dlg.SetMessage(QString(), QStringLiteral("a#") + Words(300), 0);
    // Wrapping must happen in the display alone; breaks written into the string would fail this
    // comparison.
    EXPECT_EQ(dlg.Text2->text(), Words(300));
    EXPECT_GT(dlg.Text2->height(), 3 * QFontMetrics(dlg.Text2->font()).height());
    EXPECT_GT(dlg.height(), TQORMessageDlg::DesignHeight);
}

// The longest numbered text of each language, as a user meets it on a
// laptop's 1024 x 768 screen: wrapped into a box no wider than 640 pixels,
// whole, with nothing to scroll and its buttons below it.
QString LongestLanguageText(const QString& table)
{
    QFile file(QStringLiteral(MV_SOURCE_DIR "/data/lang/") + table);
    // ASSERT cannot be used in a function that returns a value. If the file does not open, the
    // result stays empty and the caller's check for more than 200 characters stops the test.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << table.toStdString();
    QString longest;
    for (const QByteArray& line : file.readAll().split('\n')) {
        // Takes everything after the first tab, so further tabs stay in the text. A line without a
        // tab gives an empty string and can never be the longest.
        const QString text = QString::fromUtf8(line).section(QLatin1Char('\t'), 1);
        if (text.size() > longest.size())
            longest = text;
    }
    return longest;
}

TEST(MessageDlg, LongestMessageOfEachLanguageFitsASmallScreen)
{
    // Serves as a measure only; the screen the test runs on may have another size. The box may
    // take at most half the height, 384 pixels.
    const QSize smallScreen(1024, 768);
    for (const char* table : {"gb.tsv", "de.tsv"}) {
        SCOPED_TRACE(table);
        const QString text = LongestLanguageText(QLatin1String(table));
        ASSERT_GT(text.size(), 200);
        TQORMessageDlg dlg;
        dlg.SetMessage(QStringLiteral("Caption"), text, 3);
        // Shown, a box placed by hand has its captions fitted: its wrapped
        // lines keep the width the box gave them.
        FitCaptions(&dlg);
        EXPECT_LE(dlg.width(), TQORMessageDlg::MaxWidth);
        EXPECT_LE(dlg.height(), smallScreen.height() / 2);
        EXPECT_EQ(dlg.TextScroll->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        EXPECT_GT(dlg.Text1->height(), 2 * QFontMetrics(dlg.Text1->font()).height()) << "not wrapped";
        ExpectButtonsBelowTheText(dlg);
        // With MV_RENDER_DIR set, the boxes are also saved as pictures to look at, for example
        // message_gb.tsv.png. Without it nothing is written.
        const QByteArray dir = qgetenv("MV_RENDER_DIR");
        if (!dir.isEmpty())
            dlg.grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/message_%1.png").arg(QLatin1String(table)));
    }
}

TEST(MessageDlg, TextTallerThanTheScreenScrolls)
{
    TQORMessageDlg dlg;
    // 40000 words, enough to exceed the height of a usual screen even at the greatest width of the
    // box.
    dlg.SetMessage(QString(), Words(20000), 0);
    EXPECT_LE(dlg.height(), ScreenArea().height());
    EXPECT_EQ(dlg.TextScroll->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_GT(dlg.Text1->height(), dlg.TextScroll->height());
    ExpectButtonsBelowTheText(dlg);
    // A short text afterwards needs no scrolling.
    dlg.SetMessage(QString(), QStringLiteral("x"), 0);
    // The same box is used again, so the scroll bar and the height left by the long text have to
    // be reset.
    EXPECT_EQ(dlg.TextScroll->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(dlg.height(), TQORMessageDlg::DesignHeight);
}

TEST(MessageDlg, WrappedTextIsDrawnInsideTheBox)
{
    TQORMessageDlg dlg;
    dlg.SetMessage(QString(), Words(120), 0);
    // The box is rendered into an image without being shown. White underneath makes sure that
    // unpainted pixels do not count as dark.
    QImage img(dlg.size(), QImage::Format_ARGB32);
    img.fill(Qt::white);
    dlg.render(&img);
    // Dark text pixels on more than one line, none right of the text column.
    const QRect text(dlg.Text1->mapTo(&dlg, QPoint(0, 0)), dlg.Text1->size());
    int rowsWithText = 0;
    const int lineHeight = QFontMetrics(dlg.Text1->font()).height();
    // Goes down in bands one line high and counts a band as soon as one pixel is darker than grey
    // 100. The row is limited to the last one of the image, as a band may reach past it.
    for (int y = text.top(); y < text.bottom(); y += lineHeight) {
        bool dark = false;
        for (int dy = 0; dy < lineHeight && !dark; ++dy)
            for (int x = text.left(); x < text.right() && !dark; ++x)
                dark = qGray(img.pixel(x, std::min(y + dy, img.height() - 1))) < 100;
        rowsWithText += dark ? 1 : 0;
    }
    EXPECT_GE(rowsWithText, 3);
    // Looks at the rows of the text alone, so the buttons below are left out. The 4 pixels allow
    // for glyph edges that reach slightly past the label.
    for (int y = text.top(); y < text.bottom(); ++y)
        for (int x = text.right() + 4; x < dlg.width(); ++x)
            ASSERT_GE(qGray(img.pixel(x, y)), 100) << x << "," << y;
}

TEST(MessageDlg, ShownBoxStaysOnTheScreenWhereverItIsAsked)
{
    const QRect area = ScreenArea();
    // One point lies off the screen to the upper left, the other 10 pixels from the lower right
    // corner, where a box of this size cannot fit without being moved.
    for (QPoint at : {QPoint(-500, -400), QPoint(area.right() - 10, area.bottom() - 10)}) {
        QRect shown;
        QTimer::singleShot(0, [&shown] {
            // The geometry is copied out here because the box is gone when the call returns. The
            // frame is included, so the title bar has to be on the screen too.
            shown = CurrentMessageDlg->frameGeometry();
            CurrentMessageDlg->OKBtn->click();
        });
        EXPECT_EQ(ShowMessageBoxAt(nullptr, "", Words(200), 0, at.x(), at.y()), 1);
        EXPECT_TRUE(area.contains(shown))
            << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
    }
}

} // namespace

} // namespace test_messagedlg_test
