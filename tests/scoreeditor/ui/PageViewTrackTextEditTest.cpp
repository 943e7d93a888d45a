// A marked staff text's properties in the text dialog: the dialog shows the
// text with its font, OK changes text and font as one undo step (undo gives
// the song back), Cancel, an unchanged dialog, an emptied text and a size
// that is no number leave things as they were; a text without font codes
// stays plain unless it is changed.

#include "HitRig.h"
#include "ScoreOptionsRig.h"

#include "SongSnapshot.h"
#include "actions/UndoAppliers.h"
#include "base/SettingIds.h"
#include "engraving/ScoreTexts.h"
#include "scoreeditor/ui/PageViewMenus.h"
#include "scoreeditor/ui/TGlobalSymbDlg.h"
#include "scorelayout/TMarkedList.h"
#include "scorelayout/TPrintSectionData.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/TScoreData.h"
#include "song/TFreeTextObject.h"
#include "song/TStrCounterColl.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace page_view_track_text_edit_test {

using namespace hitrig;

namespace {

constexpr int Track = 2;
constexpr int32_t TrackTextChangeText = 13303;
constexpr int32_t AbovePos = -30, BelowPos = 120;
// A font no test system has: the dialog must keep it.
constexpr const char *RareFont = "Melvado Test Serif";
constexpr int DolceSize = 10;

std::string Dolce() { return EncodeFontText("dolce", 0, false, true, false, false, DolceSize, RareFont); }

using TAnswer = std::function<void(TGlobalSymbDlg &)>;

// Answers the next text dialog; what it showed is kept.
struct TDialogSeen {
    bool Shown = false;
    QString Text;
    QString Font;
    double Size = 0;
    bool Italic = false;
};

// Looks again until the dialog is there: a mouse gesture may let the event
// loop run before the dialog opens.
void Answer(TDialogSeen &seen, TAnswer answer, int triesLeft = 200)
{
    QTimer::singleShot(triesLeft > 0 ? 5 : 0, [&seen, answer, triesLeft] {
        auto *dialog = qobject_cast<TGlobalSymbDlg *>(QApplication::activeModalWidget());
        if (!dialog && triesLeft > 0) {
            Answer(seen, answer, triesLeft - 1);
            return;
        }
        ASSERT_NE(dialog, nullptr) << "no text dialog";
        seen.Shown = true;
        seen.Text = dialog->OutText->toPlainText();
        seen.Font = dialog->Schriften->currentText();
        seen.Size = dialog->TextSizeSpin->value();
        seen.Italic = dialog->KursivBtn->isChecked();
        answer(*dialog);
    });
}

// A staff of track 2 with two texts at one tick: one below the staff, put
// in first, and the marked one above it.
struct TTextRig : THitRig {
    explicit TTextRig(const std::string &above = Dolce())
    {
        Tick = Rig.Build.BarTick(2);
        Texts().Add(TStrCounter::Create(Tick, false, 0, BelowPos, "below"));
        Texts().Add(TStrCounter::Create(Tick, false, 0, AbovePos, above));
        View.ZoomIn();
        View.RelayoutScore();
    }
    TStrCounterColl &Texts()
    {
        return *View.Core()->ScoreData()->PrintSection->PrintTrackList->FindTrack(Track)->FreeTrackTextList;
    }
    TStrCounter &Above() { return *Texts().Items(1); }
    TStrCounter &Below() { return *Texts().Items(0); }
    // The text above the staff marked with a click; false when not found.
    bool MarkAbove()
    {
        const TPageLineObject &line = Line(0);
        for (int staff = 0; staff < line.Staves.Count(); ++staff) {
            if (line.Staves[staff]->Track != Track)
                continue;
            const std::optional<TSpot> spot = FindSpot(*this, 0, staff, 1, ssm_TrackText);
            if (!spot || ClickAt(*this, *spot) != ssm_TrackText)
                return false;
            TextSpot = *spot;
            const auto *mark = dynamic_cast<const TMarkedStringObj *>(View.MarkedObjects().Items(0));
            return mark && mark->Info.Obj.Text.Get() == &Above();
        }
        return false;
    }
    int32_t Tick = 0;
    TSpot TextSpot;
    // The dialog writes the text tool's defaults: into a store of the test's own.
    TScopedProgramSettings Settings;
};

void TypeIntoSize(TGlobalSymbDlg &dialog, const QString &typed)
{
    auto *field = dialog.TextSizeSpin->findChild<QLineEdit *>();
    ASSERT_NE(field, nullptr);
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, typed);
}

} // namespace

// New words in bold: the text and its codes change in place as one step
// with the symbols' undo text; undo gives the song back, the other text at
// the same tick never changes, the dialog's font becomes the text tool's.
TEST(PageViewTrackTextEdit, OkChangesTextAndFontAsOneStepThatUndoes)
{
    RegisterUndoAppliers(ProgramUndoAppliers());
    TTextRig rig;
    ASSERT_TRUE(rig.MarkAbove());
    TDialogSeen seen;
    const std::string cycle = CheckUndoRedoCycle(
        rig.Song(),
        [&](TTapeSong &) -> std::unique_ptr<TUndoBasisObject> {
            Answer(seen, [](TGlobalSymbDlg &d) {
                d.OutText->setPlainText(QStringLiteral("espressivo"));
                d.FettBtn->setChecked(true);
                d.OKBtn->click();
            });
            EXPECT_TRUE(rig.View.EditMarkedTrackText());
            EXPECT_EQ(rig.Above().Text,
                      EncodeFontText("espressivo", 0, true, true, false, false, DolceSize, RareFont));
            EXPECT_EQ(rig.Below().Text, "below");
            EXPECT_EQ(rig.Host.Steps.size(), 1u);
            if (rig.Host.Steps.size() != 1)
                return nullptr;
            EXPECT_EQ(rig.Host.Steps.front()->DescriptionId, TrackTextChangeText);
            return std::move(rig.Host.Steps.front());
        },
        ProgramUndoAppliers());
    EXPECT_EQ(cycle, "");
    EXPECT_TRUE(seen.Shown);
    EXPECT_EQ(seen.Text, QStringLiteral("dolce"));
    EXPECT_EQ(seen.Font, QLatin1String(RareFont)) << "a missing font stays the text's";
    EXPECT_EQ(seen.Size, DolceSize);
    EXPECT_TRUE(seen.Italic);
    EXPECT_EQ(rig.Above().Text, Dolce()) << "the cycle ends undone";
    EXPECT_EQ(rig.Below().Text, "below");
    EXPECT_EQ(GetSetting(*ProgramSettings, Setting::TextToolFontName), RareFont);
    EXPECT_TRUE(GetSetting(*ProgramSettings, Setting::TextToolBold));
}

// What the dialog is left with decides: nothing recorded for Cancel, OK on
// an untouched dialog, an emptied text or a size that is no number; a new
// text with such a size keeps the text's size.
TEST(PageViewTrackTextEdit, CancelNoChangeAnEmptyTextAndABadSizeKeepWhatTheyShould)
{
    const struct {
        const char *What;
        TAnswer Do;
        std::string After;
    } cases[] = {
        {"Cancel after typing",
         [](TGlobalSymbDlg &d) {
             d.OutText->setPlainText(QStringLiteral("forte"));
             d.CancelBtn->click();
         },
         Dolce()},
        {"OK untouched", [](TGlobalSymbDlg &d) { d.OKBtn->click(); }, Dolce()},
        {"OK on an emptied text",
         [](TGlobalSymbDlg &d) {
             d.OutText->clear();
             d.OKBtn->click();
         },
         Dolce()},
        {"a size that is no number",
         [](TGlobalSymbDlg &d) {
             TypeIntoSize(d, QStringLiteral("x"));
             d.OKBtn->click();
         },
         Dolce()},
        {"a new text with a size that is no number",
         [](TGlobalSymbDlg &d) {
             d.OutText->setPlainText(QStringLiteral("piano"));
             TypeIntoSize(d, QString());
             d.OKBtn->click();
         },
         EncodeFontText("piano", 0, false, true, false, false, DolceSize, RareFont)},
    };
    RegisterUndoAppliers(ProgramUndoAppliers());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        TTextRig rig;
        ASSERT_TRUE(rig.MarkAbove());
        const TSongSnapshot before = SnapshotSong(rig.Song());
        TDialogSeen seen;
        Answer(seen, c.Do);
        EXPECT_TRUE(rig.View.EditMarkedTrackText());
        EXPECT_TRUE(seen.Shown);
        EXPECT_EQ(rig.Above().Text, c.After);
        const bool changed = c.After != Dolce();
        EXPECT_EQ(rig.Host.Steps.size(), changed ? 1u : 0u);
        if (!changed) {
            EXPECT_EQ(SnapshotDifference(before, SnapshotSong(rig.Song())), "");
        }
        EXPECT_EQ(rig.View.MarkedObjects().Count(), 1) << "the text stays marked";
    }
}

// A text without font codes is shown with the text tool's font; OK on it
// unchanged keeps it plain, a new word makes it a coded text in that font.
TEST(PageViewTrackTextEdit, APlainTextStaysPlainUnlessChanged)
{
    RegisterUndoAppliers(ProgramUndoAppliers());
    for (const bool change : {false, true}) {
        SCOPED_TRACE(change ? "changed" : "untouched");
        TTextRig rig("rit.");
        ASSERT_TRUE(rig.MarkAbove());
        TDialogSeen seen;
        Answer(seen, [change](TGlobalSymbDlg &d) {
            if (change)
                d.OutText->setPlainText(QStringLiteral("a tempo"));
            d.OKBtn->click();
        });
        rig.View.EditMarkedTrackText();
        EXPECT_EQ(seen.Text, QStringLiteral("rit."));
        const TFontSetting tool = ReadTextToolFont(*ProgramSettings);
        EXPECT_EQ(seen.Size, double(tool.Size) / 6);
        if (!change) {
            EXPECT_EQ(rig.Above().Text, "rit.");
            EXPECT_TRUE(rig.Host.Steps.empty());
            continue;
        }
        const TFontText coded = DecodeFontText(rig.Above().Text);
        EXPECT_EQ(coded.Plain, "a tempo");
        EXPECT_EQ(coded.FontName, seen.Font.toStdString());
        EXPECT_EQ(rig.Host.Steps.size(), 1u);
    }
}

// A text placed from a free text style carries the style's four codes: the
// dialog shows the style (size, bold, frame, centred), OK leaves it as it is.
TEST(PageViewTrackTextEdit, AStylesTextShowsItsStyleAndStaysUntouched)
{
    TFreeTextObject style("Slower");
    style.FontName = RareFont;
    style.FontSize = 14;
    style.FontStyle = ftsBold;
    style.FontOrientation = 1;
    style.FrameOn = true;
    style.BuildStyleCode();
    TTextRig rig(style.StyleCode);
    ASSERT_TRUE(rig.MarkAbove());
    bool bold = false, framed = false, centred = false;
    TDialogSeen seen;
    Answer(seen, [&](TGlobalSymbDlg &d) {
        bold = d.FettBtn->isChecked();
        framed = d.TextRahmenCheck->isChecked();
        centred = d.CenterBtn->isChecked();
        d.OKBtn->click();
    });
    rig.View.EditMarkedTrackText();
    EXPECT_EQ(seen.Text, QStringLiteral("Slower"));
    EXPECT_EQ(seen.Font, QLatin1String(RareFont));
    EXPECT_EQ(seen.Size, 14);
    EXPECT_TRUE(bold);
    EXPECT_TRUE(framed);
    EXPECT_TRUE(centred);
    EXPECT_EQ(rig.Above().Text, style.StyleCode);
    EXPECT_TRUE(rig.Host.Steps.empty());
}

// Only a staff text as the first mark opens the dialog; a double click on a
// marked staff text opens it too.
TEST(PageViewTrackTextEdit, OnlyAStaffTextOpensTheDialogAndADoubleClickDoes)
{
    TTextRig rig;
    EXPECT_FALSE(rig.View.EditMarkedTrackText()) << "nothing marked";
    const TSpot note = Spot(rig, 0, 0, 1, ssm_Noten);
    ASSERT_EQ(ClickAt(rig, note), ssm_Noten);
    EXPECT_FALSE(rig.View.EditMarkedTrackText()) << "a note";

    ASSERT_TRUE(rig.MarkAbove());
    // The middle of the text's frame: its top stands out of the staff's band.
    TMarkEdges box;
    ASSERT_TRUE(rig.View.MarkedObjects().Items(0)->GetBounds(box));
    const QPoint framed = PixelOf(rig.View, {(box.Left + box.Right) / 2, (box.Top + box.Bottom) / 2});
    TDialogSeen seen;
    Answer(seen, [](TGlobalSymbDlg &d) { d.CancelBtn->click(); });
    QTest::mouseDClick(&rig.View, Qt::LeftButton, Qt::NoModifier, framed);
    EXPECT_TRUE(seen.Shown) << "the double click opened the dialog";
    EXPECT_EQ(seen.Text, QStringLiteral("dolce"));
    EXPECT_TRUE(rig.Host.Steps.empty());
}

namespace {

// Keeps the object menu's entries the view asks for.
struct TMenuSpy : IPageViewMenus {
    bool ShowBarMenu(QPoint, const TBarMenuState &) override { return true; }
    void ShowObjectMenu(QPoint, const TObjectMenuState &state) override
    {
        Shown = true;
        State = state;
    }
    void ShowHiddenBarsMenu(QPoint, int, int) override {}
    void SyllablePlaced() override {}
    bool Shown = false;
    TObjectMenuState State;
};

} // namespace

// A right click inside the staff text's frame offers its properties when it
// is the only mark, and the properties open the text dialog; beside a
// marked note they are not offered.
TEST(PageViewTrackTextEdit, TheObjectMenuOffersThePropertiesOfOneStaffTextOnly)
{
    for (const bool withNote : {false, true}) {
        SCOPED_TRACE(withNote ? "a note marked too" : "the staff text alone");
        TTextRig rig;
        TMenuSpy menus;
        rig.View.SetMenus(&menus);
        ASSERT_TRUE(rig.MarkAbove());
        if (withNote) {
            ASSERT_EQ(ClickAt(rig, Spot(rig, 0, 0, 1, ssm_Noten), Qt::ControlModifier), ssm_Noten);
            ASSERT_EQ(rig.View.MarkedObjects().Count(), 2);
        }
        const TMarkedObjBase *text = nullptr;
        for (int i = 0; i < rig.View.MarkedObjects().Count(); ++i)
            if (rig.View.MarkedObjects().Items(i)->Kind == mkTrackText)
                text = rig.View.MarkedObjects().Items(i);
        ASSERT_NE(text, nullptr);
        const TMarkArea &box = static_cast<const TMarkedStringObj *>(text)->Box;
        const QPoint framed = PixelOf(rig.View, {box.X + box.Width / 2, box.Y + box.Height / 2});
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, framed, rig.View.mapToGlobal(framed));
        QApplication::sendEvent(&rig.View, &rightClick);
        ASSERT_TRUE(menus.Shown);
        EXPECT_EQ(menus.State.Properties, !withNote);
        EXPECT_TRUE(menus.State.Delete);
        EXPECT_FALSE(menus.State.Order);
        if (withNote)
            continue;
        TDialogSeen seen;
        Answer(seen, [](TGlobalSymbDlg &d) { d.CancelBtn->click(); });
        rig.View.EditMarkedObjectProperties();
        EXPECT_TRUE(seen.Shown) << "the properties are the text dialog";
    }
}

// The dialog as a staff text loads it, for a look.
TEST(PageViewTrackTextEdit, TheDialogShowsTheStaffText)
{
    TTextRig rig;
    ASSERT_TRUE(rig.MarkAbove());
    TDialogSeen seen;
    Answer(seen, [](TGlobalSymbDlg &d) {
        d.grab().save(QStringLiteral(MV_BINARY_DIR "/track_text_dialog.png"));
        d.CancelBtn->click();
    });
    rig.View.EditMarkedTrackText();
    EXPECT_TRUE(seen.Shown);
}

} // namespace page_view_track_text_edit_test
