// Saving a song imported from a MIDI file: the song type is offered first,
// the extension the user types decides what is written, and a MIDI export
// leaves the song its own name and the recent files to the song.
#include "GuiDriver.h"

#include "FixtureNames.h"
#include "base/RecentFiles.h"
#include "controls/C2_CaptionControls.h"
#include "controls/C2_PushButtons.h"
#include "shell/TMV.h"
#include "shell/TSongForm.h"
#include "song/TTapeSong.h"
#include "songfiles/ui/TSaveSMFDlg.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

namespace save_kind_gui_test {

using namespace fixtures;

namespace {

QByteArray HeadOf(const QString& path, int bytes)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(bytes) : QByteArray();
}

} // namespace

TEST_F(TGuiTest, ImportedSongSavedAsTsnIsASongAndExportsLeaveItsName)
{
    const QString mid = UserFile(QStringLiteral("Imported.mid"));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(FixturePath(FourTracksMid)), mid));
    OpenWithFileMenu(mid, {StartMidiImport()});
    TSongForm* song = WaitForWidget<TSongForm>();
    ASSERT_NE(song, nullptr);

    // Save offers the song type first; the user types a name without an
    // extension and leaves the type as it is: a song file is written.
    const QString saved = UserFile(QStringLiteral("Imported.tsn"));
    QString offered;
    AnswerNextDialog([&](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        ASSERT_NE(files, nullptr);
        offered = files->selectedNameFilter();
        ChooseFile(UserFile(QStringLiteral("Imported")), offered)(dialog);
    });
    Trigger(QStringLiteral("SaveBttn"));
    EXPECT_TRUE(offered.startsWith(QStringLiteral("MV-Song"))) << offered.toStdString();
    ASSERT_TRUE(WaitFor([&] { return QFileInfo(saved).size() > 0; }));
    EXPECT_NE(HeadOf(saved, 4), QByteArray("MThd")) << "a song file, not a MIDI export";
    EXPECT_FALSE(QFileInfo::exists(UserFile(QStringLiteral("Imported.tsn.mid"))));
    EXPECT_EQ(song->Song()->SongName, saved.toStdString());
    const QString title = Window().windowTitle();
    EXPECT_TRUE(title.endsWith(saved)) << title.toStdString();

    // Two exports in a row, format 1 and then format 0, each through the
    // menu: the song stays the song file.
    const QString first = UserFile(QStringLiteral("Imported copy.mid"));
    const QString second = UserFile(QStringLiteral("Imported format 0.mid"));
    AnswerNextDialog(ChooseFile(first));
    AnswerNextDialog(SaveMidiExport());
    Trigger(QStringLiteral("ExportMIDIMenu"));
    AnswerNextDialog(ChooseFile(second));
    AnswerNextDialog([](QWidget* dialog) {
        auto* export_ = qobject_cast<TSaveSMFDlg*>(dialog);
        ASSERT_NE(export_, nullptr);
        export_->Format0->SetChecked(true);
        export_->Format0Click();
        SaveMidiExport()(dialog);
    });
    Trigger(QStringLiteral("ExportMIDIMenu"));
    ASSERT_TRUE(WaitFor([&] { return QFileInfo(second).size() > 0; }));
    EXPECT_EQ(HeadOf(first, 10).right(2), QByteArray("\0\1", 2));
    EXPECT_EQ(HeadOf(second, 10).right(2), QByteArray("\0\0", 2));
    EXPECT_EQ(song->Song()->SongName, saved.toStdString());
    EXPECT_EQ(Window().windowTitle(), title);
    EXPECT_FALSE(song->Song()->Modified);
    // The exports are copies: the recent files name the song, not them.
    ASSERT_NE(RecentFiles, nullptr);
    EXPECT_EQ(RecentFiles->GetFileName(0), saved.toStdString());
    for (int i = 0; i < int(RecentFiles->Count()); ++i)
        for (const QString& export_ : {first, second})
            EXPECT_NE(RecentFiles->GetFileName(i), export_.toStdString());
}

} // namespace save_kind_gui_test
