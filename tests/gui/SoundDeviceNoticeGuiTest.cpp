// A start without a MIDI device to play on: the window tells the user, in
// the program's message dialog and in the program's language alone, why
// nothing will be heard, and never before the file they asked to open.
#include "GuiDriver.h"

#include "FixtureNames.h"
#include "shell/ProgramMain.h"
#include "shell/TMV.h"

#include <QFile>

namespace sound_device_notice_gui_test {

namespace {

constexpr const char *SystemReason = "/dev/snd/seq cannot be opened: No such file or directory.";

} // namespace

TEST_F(TGuiTest, TheNoSoundDeviceNoticeSpeaksTheInterfaceLanguageOnly)
{
    QString notice;
    AnswerNextDialog(ReadDialog(&notice, PressOk()));
    TellNoSoundDevice(&Window(), SystemReason);
    EXPECT_TRUE(notice.contains(QStringLiteral("Kein MIDI-Gerät zum Abspielen gefunden"))) << notice.toStdString();
    EXPECT_FALSE(notice.contains(QStringLiteral("cannot be opened"))) << notice.toStdString();
}

// The file named on the command line is imported first; the notice comes
// once the song stands, not over the import dialog.
TEST_F(TGuiTest, TheNoDeviceNoticeWaitsForTheFileOfTheCommandLine)
{
    const QString mid = UserFile(QStringLiteral("asked.mid"));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(fixtures::FixturePath(fixtures::FourTracksMid)), mid));
    QStringList order;
    QString notice;
    const TDialogAnswer import = StartMidiImport();
    AnswerNextDialog([&order, import](QWidget *dialog) {
        order << QStringLiteral("import");
        import(dialog);
    });
    bool songStoodAtNotice = false;
    AnswerNextDialog(ReadDialog(&notice, [&](QWidget *dialog) {
        order << QStringLiteral("notice");
        songStoodAtNotice = SongWindow() != nullptr;
        PressOk()(dialog);
    }));
    NoDeviceReason = SystemReason;
    RestartProgram(mid);
    ASSERT_TRUE(WaitFor([&] { return order.size() == 2; })) << order.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(order, (QStringList{QStringLiteral("import"), QStringLiteral("notice")}));
    EXPECT_TRUE(notice.contains(QStringLiteral("Kein MIDI-Gerät zum Abspielen gefunden"))) << notice.toStdString();
    EXPECT_FALSE(notice.contains(QStringLiteral("cannot be opened"))) << notice.toStdString();
    EXPECT_TRUE(songStoodAtNotice) << "the notice came over the import";
}

} // namespace sound_device_notice_gui_test
