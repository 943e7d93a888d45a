// A start without a MIDI device to play on: the window tells the user, in
// the program's message dialog and in the program's language, why nothing
// will be heard.
#include "GuiDriver.h"

#include "shell/ProgramMain.h"
#include "shell/TMV.h"

namespace sound_device_notice_gui_test {

TEST_F(TGuiTest, TheNoSoundDeviceNoticeIsShownInTheWindow)
{
    QString notice;
    AnswerNextDialog(ReadDialog(&notice, PressOk()));
    TellNoSoundDevice(&Window(), "/dev/snd/seq cannot be opened: No such file or directory.");
    EXPECT_TRUE(notice.contains(QStringLiteral("Kein MIDI-Gerät zum Abspielen gefunden"))) << notice.toStdString();
    EXPECT_TRUE(notice.contains(QStringLiteral("/dev/snd/seq cannot be opened"))) << notice.toStdString();
}

} // namespace sound_device_notice_gui_test
