// The MIDI channel picker as a dialog of its own: a click chooses and
// closes, Escape closes without a choice, and the window fits its buttons.
#include "ShellTestEnv.h"
#include "controls/C2_PushButtons.h"
#include "controls/TMIDIChannel.h"

#include <QTest>
#include <QTimer>

namespace midi_channel_test {

TEST(MIDIChannelDialog, ClickChoosesAndEscapeCloses)
{
    TStartedProgram program;
    TMIDIChannel picker;
    int changes = 0;
    picker.OnChange = [&] { ++changes; };
    QTimer::singleShot(0, [&] { QTest::mouseClick(picker.Button(12), Qt::LeftButton); });
    EXPECT_EQ(picker.exec(), QDialog::Accepted);
    EXPECT_EQ(picker.GetChannel(), 11);
    EXPECT_EQ(changes, 0); // a dialog answers with its result, not the handler
    // The window: eight buttons and 7 pixels wide, two rows and 7 high.
    EXPECT_EQ(picker.width(), 8 * TMIDIChannel::ButtonSize + 1 + 7);
    EXPECT_EQ(picker.height(), 2 * TMIDIChannel::ButtonSize + 1 + 7);

    QTimer::singleShot(0, [&] { QTest::keyClick(&picker, Qt::Key_Escape); });
    EXPECT_EQ(picker.exec(), QDialog::Rejected);
    EXPECT_EQ(picker.GetChannel(), 11);
}

} // namespace midi_channel_test
