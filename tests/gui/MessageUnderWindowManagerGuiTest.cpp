// The program's messages as a user's desktop shows them: a window manager
// frames and places every window, and the box it maps is the one the user
// reads.  A band song saved as a song tells, in a long text, that the song
// file does not hold the chord sheet; the box a window manager maps for it
// is no wider than the box's cap and fits a 1366 x 768 screen, its text
// wrapped, its OK button inside.
#include "BandSheetSteps.h"
#include "GuiDriver.h"
#include "TapeViewSteps.h"

#include "controls/C2_PushButtons.h"
#include "controls/TQORMessageDlg.h"
#include "shell/TMV.h"
#include "shell/TSongForm.h"
#include "shell/TSongWizardDlg.h"
#include "shell/TTapeForm.h"
#include "song/TTapeSong.h"
#include "styles/ui/TBandEditor.h"
#include "styles/ui/TBandForm.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QScreen>
#include <QWindow>

namespace message_under_window_manager_gui_test {

namespace {

constexpr int SmallScreenWidth = 1366;
constexpr int SmallScreenHeight = 768;
constexpr int WindowManagerStartMs = 5000;

// A window manager on the test's X server for as long as it lives.  It
// takes over the windows already shown and frames every later one.
class TWindowManager {
public:
    TWindowManager()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (program.isEmpty())
            return;
        FProcess.setProgram(program);
        FProcess.setArguments({QStringLiteral("--sm-disable")});
        // What it says of its themes and menus is not the test's.
        FProcess.setStandardOutputFile(QProcess::nullDevice());
        FProcess.setStandardErrorFile(QProcess::nullDevice());
        FProcess.start();
        FProcess.waitForStarted(WindowManagerStartMs);
    }
    ~TWindowManager()
    {
        if (FProcess.state() == QProcess::NotRunning)
            return;
        FProcess.terminate();
        if (!FProcess.waitForFinished(WindowManagerStartMs))
            FProcess.kill();
    }
    TWindowManager(const TWindowManager&) = delete;
    TWindowManager& operator=(const TWindowManager&) = delete;

    bool Running() const { return FProcess.state() == QProcess::Running; }

private:
    QProcess FProcess;
};

// A window a window manager has framed: its frame reaches past the
// window's own area.  The X window's margins are asked, not the widget's:
// the widget keeps the margins of its last move, and a manager that moves
// the window before it sets the frame's extents leaves them at none.
bool Framed(const QWidget& window)
{
    const QWindow* handle = window.windowHandle();
    return handle && !handle->frameMargins().isNull();
}

// The box as the window manager mapped it, once it framed it.
struct TMappedBox {
    QRect Frame;
    QRect Window;
    QRect OkButton;
    int TextLines = 0;
};

TDialogAnswer MeasureMappedBox(TMappedBox* mapped)
{
    return [mapped](QWidget* dialog) {
        auto* box = qobject_cast<TQORMessageDlg*>(dialog);
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(WaitFor([&] { return Framed(*box); })) << "the window manager frames the box";
        // Framed, the box has the size the window manager gave its X
        // window, as the manager's configure notice told the program.
        mapped->Frame = box->windowHandle()->frameGeometry();
        mapped->Window = box->windowHandle()->geometry();
        mapped->OkButton = QRect(box->OKBtn->mapTo(box, QPoint(0, 0)), box->OKBtn->size());
        mapped->TextLines = box->Text1->height() / QFontMetrics(box->Text1->font()).height();
        ClickButton(box->OKBtn);
    };
}

} // namespace

TEST_F(TGuiTest, ABandSongSavedAsASongToldInABoxTheWindowManagerMapsWithinItsCap)
{
    TWindowManager manager;
    ASSERT_TRUE(manager.Running())
        << "the window manager openbox is not installed (scripts/setup.sh installs it)";
    ASSERT_TRUE(WaitFor([&] { return Framed(Window()); })) << "the window manager took the main window";

    AnswerNextDialog(ChooseBandSong(FourFourEntry));
    Trigger(QStringLiteral("neuerSong"));
    TSongForm* song = WaitForWidget<TSongForm>();
    ASSERT_NE(song, nullptr);
    TBandForm* band = ShownBandForm(song);
    ASSERT_NE(band, nullptr);
    TBandEditor& editor = *band->Editor();
    ASSERT_TRUE(StartChordEdit(editor, 0));
    TypeChord(editor, "C");
    ASSERT_TRUE(song->Song()->ChordSheetModified);

    // Save As with the band window active: No saves the song, whose file
    // does not hold the edited sheet, and the box says so.
    const QString path = UserFile(QStringLiteral("Band as song.tsn"));
    TMappedBox mapped;
    AnswerNextDialog(PressNo());
    AnswerNextDialog(ChooseFile(path));
    AnswerNextDialog(MeasureMappedBox(&mapped));
    Trigger(QStringLiteral("SaveAsMenu"));
    ASSERT_TRUE(WaitFor([&] { return QFileInfo(path).isFile(); }));
    ASSERT_TRUE(mapped.Frame.isValid()) << "the box was shown";

    EXPECT_LE(mapped.Window.width(), TQORMessageDlg::MaxWidth);
    EXPECT_LE(mapped.Frame.width(), SmallScreenWidth);
    EXPECT_LE(mapped.Frame.height(), SmallScreenHeight);
    EXPECT_GT(mapped.TextLines, 2) << "the long text wraps";
    EXPECT_TRUE(QRect(QPoint(0, 0), mapped.Window.size()).contains(mapped.OkButton)) << "OK lies inside the box";
    const QRect screen = Window().screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(mapped.Frame)) << "the whole box is on the screen";
}

} // namespace message_under_window_manager_gui_test
