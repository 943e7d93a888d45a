// Files that do not open and saves that are refused, as a user meets them:
// a style file that is no MIDI file and a damaged band song named on the
// command line, a damaged song chosen with File > Open, a MIDI import that
// is never confirmed, a write-protected song and a folder that may not be
// written.
// Each message names the file and the cause in the interface language
// under the error caption, and no file that did not open joins the recent
// files, in the File menu or in the history file on disk.

#include "GuiDriver.h"

#include "../common/SongBuilder.h"
#include "../common/UnprivilegedUser.h"
#include "base/FileFailure.h"
#include "base/LanguageTexts.h"
#include "base/ProgramFolders.h"
#include "base/RecentFiles.h"
#include "shell/TMV.h"
#include "shell/TSongForm.h"
#include "song/TPart.h"
#include "song/TTapeSong.h"
#include "songfiles/SMFTexts.h"
#include "songfiles/SongFile.h"
#include "songfiles/TTapeSongList.h"

#include "FixtureNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <limits>

#include <sys/stat.h>

namespace file_failures_gui_test {

namespace {

QString Lang(int id, const char* english) { return QString::fromStdString(GetLangText(id, english)); }
QString Cause(int id) { return QString::fromStdString(FileFailureCause(id)); }

// The message as ReadDialog keeps it: its title, then its lines.
struct TMessage {
    QString Caption, File, Cause;
};

TMessage Lines(const QString& text)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    return {lines.value(0), lines.value(1), lines.value(2)};
}

// The recent files as the File menu shows them and as the history file on
// disk holds them.
bool RemembersFile(TMV& w, const QString& path)
{
    for (int i = 0; i < 5; ++i)
        if (QAction* item = w.RecentFileItem(i); item && item->isVisible() && item->text() == path)
            return true;
    QFile history(QString::fromStdString(DocumentsFolder + "FileHistory.ini"));
    return history.open(QIODevice::ReadOnly) && history.readAll().contains(path.toUtf8());
}

QString Fixture(const char* name) { return QString::fromStdString(fixtures::FixturePath(name)); }

} // namespace

TEST_F(TGuiTest, FilesThatOpenNothingAreNamedWithTheirCauseAndAreNoRecentFiles)
{
    // Named on the command line (a double click in a file manager): a
    // style file that holds no MIDI file and a damaged band song.
    const struct {
        const char* Name;
        QString Cause;
    } cases[] = {
        {"Garbage.sty", QString::fromStdString(SMFText(TSMFText::NoHeader))},
        {"Damaged.bsn", Cause(ffNotOwnFile)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString path = UserFile(QLatin1String(c.Name));
        WriteTestFile(path, std::string("not a file of this program, only some bytes"));
        QString text;
        AnswerNextDialog(ReadDialog(&text, PressOk()));
        RestartProgram(path);
        ASSERT_TRUE(WaitFor([&] { return !text.isEmpty(); }));
        const TMessage m = Lines(text);
        EXPECT_EQ(m.Caption, Lang(1200, "Error"));
        EXPECT_TRUE(m.File.contains(path)) << text.toStdString();
        EXPECT_EQ(m.Cause, c.Cause);
        EXPECT_TRUE(WaitFor([&] { return Window().StartPage() != nullptr; }));
        EXPECT_EQ(Window().SongList().Count(), 0);
        EXPECT_FALSE(RemembersFile(Window(), path));
    }
    // A damaged song through File > Open.
    const QString song = UserFile(QStringLiteral("Damaged.tsn"));
    WriteTestFile(song, std::string("not a song, only some bytes"));
    QString text;
    OpenWithFileMenu(song, {ReadDialog(&text, PressOk())});
    const TMessage m = Lines(text);
    EXPECT_EQ(m.Caption, Lang(1200, "Error"));
    EXPECT_TRUE(m.File.contains(song)) << text.toStdString();
    EXPECT_EQ(m.Cause, Cause(ffDamaged));
    EXPECT_EQ(Window().SongList().Count(), 0);
    EXPECT_FALSE(RemembersFile(Window(), song));
}

// Songs whose parts or events lie at or past the last tick a song has:
// refused as the reader finds them, with the file's own message, once.
TEST_F(TGuiTest, ASongWithPartsAtTheTickLimitIsRefusedWithTheFilesMessage)
{
    const struct {
        const char* Name;
        int32_t Start, End, NoteTick;
    } cases[] = {
        {"EndAtLimit.tsn", 0, NoSongEnd, 0},
        {"EndPastLimit.tsn", 0, std::numeric_limits<int32_t>::max(), 0},
        {"StartAtLimit.tsn", NoSongEnd, NoSongEnd, 0},
        {"NegativeStart.tsn", std::numeric_limits<int32_t>::min(), 383, 0},
        {"NoteAtLimit.tsn", 384, 767, NoSongEnd - 384},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TSongBuilder builder(96, 4);
        builder.Track(2, "Piano").Note(0, 96, 60);
        TPart& part = *builder.Song().Track(2)->PartList->Items(0);
        part.PartStart = c.Start;
        part.PartEnd = c.End;
        if (c.NoteTick)
            part.Notes->Items(part.Notes->Count() - 1)->Tick = c.NoteTick; // the note-off
        const QString path = UserFile(QLatin1String(c.Name));
        builder.Song().SongName = path.toStdString();
        SaveSongFile(path.toStdString(), builder.Song());
        QString text;
        OpenWithFileMenu(path, {ReadDialog(&text, PressOk())});
        const TMessage m = Lines(text);
        EXPECT_EQ(m.Caption, Lang(1200, "Error"));
        EXPECT_TRUE(m.File.contains(path)) << text.toStdString();
        EXPECT_EQ(m.Cause, Cause(ffDamaged)) << text.toStdString();
        EXPECT_EQ(Window().SongList().Count(), 0);
        EXPECT_EQ(SongWindow(), nullptr);
    }
}

TEST_F(TGuiTest, AnImportNeverConfirmedIsNoRecentFile)
{
    const QString mid = UserFile(QStringLiteral("Tune.mid"));
    QFile::remove(mid);
    ASSERT_TRUE(QFile::copy(Fixture(fixtures::FourTracksMid), mid));
    bool rememberedMeanwhile = true;
    OpenWithFileMenu(mid, {[&](QWidget* dialog) {
                         // The import dialog is open: the file is not yet one the user opened.
                         rememberedMeanwhile = RemembersFile(Window(), mid);
                         PressCancel()(dialog);
                     }});
    EXPECT_FALSE(rememberedMeanwhile);
    EXPECT_EQ(Window().SongList().Count(), 0);
    EXPECT_FALSE(RemembersFile(Window(), mid));
    // Confirmed, it is one, at once on disk too.
    OpenWithFileMenu(mid, {StartMidiImport()});
    ASSERT_TRUE(WaitFor([&] { return SongWindow() != nullptr; }));
    EXPECT_TRUE(RemembersFile(Window(), mid));
}

TEST_F(TGuiTest, ARefusedSaveSaysWhyAndKeepsTheSongAndItsFile)
{
    const QString song = UserFile(QStringLiteral("Kept.tsn"));
    QFile::remove(song);
    ASSERT_TRUE(QFile::copy(Fixture(fixtures::LayoutsTsn), song));
    QFile(song).setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    const QByteArray before = [&] {
        QFile f(song);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    OpenWithFileMenu(song);
    ASSERT_TRUE(WaitFor([&] { return SongWindow() != nullptr; }));
    SongWindow()->Song()->Modified = true;
    QString text;
    AnswerNextDialog(ReadDialog(&text, PressOk()));
    Trigger(QStringLiteral("SaveMenu"));
    TMessage m = Lines(text);
    EXPECT_EQ(m.Caption, Lang(1200, "Error"));
    EXPECT_TRUE(m.File.contains(song)) << text.toStdString();
    EXPECT_EQ(m.Cause, Cause(ffWriteProtected));
    EXPECT_TRUE(SongWindow()->Song()->Modified) << "the changes are not saved";
    QFile kept(song);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), before);

    // Save As into a folder that may not be written (also for root: the
    // test then acts as an ordinary user).
    const QString locked = UserFile(QStringLiteral("Locked/"));
    QDir().mkpath(locked);
    const QString target = locked + QStringLiteral("Copy.tsn");
    text.clear();
    {
        const TUnprivilegedUser user({locked.toStdString()});
        ::chmod(locked.toLocal8Bit().constData(), 0555);
        AnswerNextDialog(ChooseFile(target, QStringLiteral("MV-Song Version 6 (*.tsn *.TSN)")));
        AnswerNextDialog(ReadDialog(&text, PressOk()));
        Trigger(QStringLiteral("SaveAsMenu"));
        ::chmod(locked.toLocal8Bit().constData(), 0755);
    }
    m = Lines(text);
    EXPECT_EQ(m.Caption, Lang(1200, "Error"));
    EXPECT_TRUE(m.File.contains(target)) << text.toStdString();
    EXPECT_EQ(m.Cause, Cause(ffFolderNotWritable));
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_TRUE(QDir(locked).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_TRUE(SongWindow()->Song()->Modified);
    AnswerNextDialog(PressNo());
    Trigger(QStringLiteral("Songschliessen"));
}

} // namespace file_failures_gui_test
