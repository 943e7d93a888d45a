// The track settings dialog, its channel picker, and what a chosen
// instrument does to a track.
#include "ShellTestEnv.h"
#include "WindowRig.h"

#include "../songfiles/SongFixture.h"
#include "base/NotationCodes.h"
#include "controls/C2_Containers.h"
#include "controls/C2_PushButtons.h"
#include "controls/TMIDIChannel.h"
#include "controls/qor_scl.h"
#include "devices/ui/TOwnerDrawList.h"
#include "devices/ui/TPrgChgWahlDlg.h"
#include "shell/TTrackDialog.h"
#include "shell/TrackInstrument.h"
#include "song/TTapeSong.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace track_dialog_test {

namespace {

// Plays the user inside the instrument chooser: a test puts it in OnChooserShown, and the Accepted
// it returns makes BitBtn1Click go on as after OK.
int ChooseDrums(TPrgChgWahlDlg& chooser)
{
    chooser.DrumButtonClick();
    return QDialog::Accepted;
}

// The family must be picked and clicked before the instrument, since the second list depends on
// the family. Both indexes count from 0, so 1 is the second row, which the tests later read back
// as "Organ" and "Organ 2".
int ChooseOrgan(TPrgChgWahlDlg& chooser)
{
    chooser.InstrumentButtonClick();
    chooser.FamilyListBox->SetItemIndex(1);
    chooser.FamilyListBoxClick();
    chooser.InstrumentListBox->SetItemIndex(1);
    chooser.InstrumentListBoxClick();
    return QDialog::Accepted;
}

// Member order matters: Dialog gets a bare pointer from Library, so Library is declared first and
// destroyed after it. The base class starts the program before any of these widgets exist.
struct TDialogRig : TStartedProgram {
    std::unique_ptr<TInstrLib> Library = MakeTestInstrumentLibrary();
    TTapeSong Song{"x.tsn"};
    TTrackDialog Dialog{Library.get(), nullptr};
    TTrackHeader& Track(int nr) { return *Song.Track(nr); }
    TDialogRig()
    {
        // The tests read these numbers back from the dialog and the track: type 2, channel 4 and
        // volume 90.
        Track(3).Setup("Lead", 2, 4, 0, 90, 0, nullptr, false);
        Track(3).KeyTyp = ck_Bass;
    }
};

} // namespace

TEST(TrackDialog, ANewTrackIsNamedAfterItsNumberUntilTheUserTypes)
{
    TDialogRig rig;
    // Track 7 was never set up, so the dialog proposes a name itself and marks it as untouched.
    // While that mark holds, a chosen instrument may replace the name.
    rig.Dialog.LoadTrack(rig.Track(7));
    EXPECT_EQ(rig.Dialog.TrackNameEdit->text(), QStringLiteral("Instr 7"));
    EXPECT_TRUE(rig.Dialog.NameUntouched);
    rig.Dialog.OnChooserShown = ChooseDrums;
    rig.Dialog.BitBtn1Click();
    EXPECT_EQ(rig.Dialog.TrackNameEdit->text(), QStringLiteral("GM Drumset")) << "the proposed name";

    // The typed text lands behind the proposed name, giving "GM DrumsetKit", and typing clears the
    // mark. The organ chosen next therefore leaves the name alone.
    QTest::keyClicks(rig.Dialog.TrackNameEdit, QStringLiteral("Kit"));
    EXPECT_FALSE(rig.Dialog.NameUntouched);
    rig.Dialog.OnChooserShown = ChooseOrgan;
    rig.Dialog.BitBtn1Click();
    EXPECT_EQ(rig.Dialog.TrackNameEdit->text(), QStringLiteral("GM DrumsetKit"));

    rig.Dialog.LoadTrack(rig.Track(3));
    EXPECT_EQ(rig.Dialog.TrackNameEdit->text(), QStringLiteral("Lead"));
    EXPECT_FALSE(rig.Dialog.NameUntouched);
    EXPECT_EQ(rig.Dialog.TrackNumPanel->text(), QStringLiteral("3"));
    // Clef buttons count from 1 and key types from 0, hence the + 1 here and in the tests below.
    EXPECT_EQ(rig.Dialog.ClefButton(), ck_Bass + 1);
    EXPECT_EQ(rig.Dialog.Picker->GetChannel(), 4);
    EXPECT_EQ(rig.Dialog.VolScroller->GetValue(), 90);
}

TEST(TrackDialog, EveryClefButtonStoresItsKeyType)
{
    TDialogRig rig;
    rig.Dialog.LoadTrack(rig.Track(3));
    rig.Dialog.show();
    // Button n sits at index n - 1 and must store key type n - 1, so the first button stores 0.
    for (int n = 1; n <= TTrackDialog::ClefCount; ++n) {
        QTest::mouseClick(rig.Dialog.ClefButtons[size_t(n - 1)], Qt::LeftButton);
        EXPECT_EQ(rig.Dialog.ClefButton(), n);
        rig.Dialog.StoreTrack(rig.Track(3));
        EXPECT_EQ(rig.Track(3).KeyTyp, n - 1) << n;
    }
}

TEST(TrackDialog, ADrumSetStaysInTheDialogUntilOk)
{
    TDialogRig rig;
    TTrackHeader& t = rig.Track(3);
    rig.Dialog.LoadTrack(t);
    rig.Dialog.OnChooserShown = ChooseDrums;
    rig.Dialog.BitBtn1Click();
    EXPECT_EQ(rig.Dialog.ClefButton(), ck_Drums + 1);
    // Cancel now leaves the track as it was.
    EXPECT_EQ(t.KeyTyp, ck_Bass);
    EXPECT_EQ(t.TrackType, 2);
    EXPECT_EQ(t.Instrument->FamilyName, "Piano");
    // Only this step writes the pending choice into the track: clef, track type and instrument
    // change together.
    rig.Dialog.StoreTrack(t);
    EXPECT_EQ(t.KeyTyp, ck_Drums);
    EXPECT_EQ(t.TrackType, 1);
    EXPECT_EQ(t.Instrument->FamilyName, "GM Drumset");
    EXPECT_EQ(t.Instrument->InstrName, "");

    // The track was in the bass clef before the drums, yet leaving drums gives treble: the earlier
    // clef is not brought back.
    rig.Dialog.OnChooserShown = ChooseOrgan;
    rig.Dialog.BitBtn1Click();
    EXPECT_EQ(rig.Dialog.ClefButton(), ck_Treble + 1) << "drums give way to the treble clef";
    rig.Dialog.StoreTrack(t);
    EXPECT_EQ(t.TrackType, 2);
    EXPECT_EQ(t.Instrument->FamilyName, "Organ");
    EXPECT_EQ(t.Instrument->InstrName, "Organ 2");
}

TEST(TrackDialog, LooksLikeADialog)
{
    TDialogRig rig;
    rig.Dialog.LoadTrack(rig.Track(3));
    rig.Dialog.show();
    const QImage img = Render(&rig.Dialog);
    SaveLook(img, QStringLiteral("track_dialog"));
    // The channel picker stands in the option group, over the clef grid and
    // level with the volume slider.
    EXPECT_EQ(QRect(rig.Dialog.Picker->mapTo(&rig.Dialog, QPoint(0, 0)), rig.Dialog.Picker->size()),
              QRect(rig.Dialog.KeyToolBttn->x() + rig.Dialog.OptionGroupBox->x(),
                    rig.Dialog.VolScroller->y() + rig.Dialog.OptionGroupBox->y(), 152, 42));
    // The global pointer must lead to this very picker, not merely to one that looks alike.
    EXPECT_EQ(MIDIChannel, rig.Dialog.Picker);
    // The window colour of the shell's dialogs.
    EXPECT_EQ(img.pixelColor(3, img.height() - 3), QColor(224, 222, 216));
}

TEST(MIDIChannel, MaskAndPressedButton)
{
    TStartedProgram program;
    TMIDIChannel picker;
    // Bit n - 1 of the mask enables button n: 0x0200 is bit 9, so only button 10 is enabled.
    picker.SetEnabledChannels(0x0200);
    for (int n = 1; n <= 16; ++n)
        EXPECT_EQ(picker.Button(n)->isEnabled(), n == 10) << n;
    // SetChannel takes 0 to 15 and ends at 0 for anything outside, as -1 and 16 show. It does not
    // ask the mask: channels 0 and 15 are accepted though their buttons are disabled.
    picker.SetChannel(0);
    EXPECT_EQ(picker.GetChannel(), 0);
    picker.SetChannel(-1);
    EXPECT_EQ(picker.GetChannel(), 0);
    picker.SetChannel(15);
    EXPECT_EQ(picker.GetChannel(), 15);
    picker.SetChannel(16);
    EXPECT_EQ(picker.GetChannel(), 0);
    int changes = 0;
    picker.OnChange = [&] { ++changes; };
    // All buttons are enabled first, because a disabled one ignores the click. Enabling them must
    // not count as a change; the click on button 5 (channel 4) must count exactly once.
    picker.SetEnabledChannels(0xFFFF);
    picker.show();
    QTest::mouseClick(picker.Button(5), Qt::LeftButton);
    EXPECT_EQ(picker.GetChannel(), 4);
    EXPECT_EQ(changes, 1);
}

TEST(TrackInstrument, ChosenInstrumentSetsTheTrack)
{
    auto lib = MakeTestInstrumentLibrary();
    TOutDevice* device = lib->GetDefaultOutDevice();
    ASSERT_NE(device, nullptr);
    TInstrFamily* drums = device->FindFamily("GM Drumset", fkDrumSet);
    TInstrFamily* strings = device->FindFamily("Strings", fkInstruments);
    TTapeSong song("x.tsn");
    TTrackHeader& t = *song.Track(3);
    t.Setup("T", 2, 3, 0, 100, 0, nullptr, false);

    ApplyInstrumentToTrack(t, {device, drums, drums->GetItem(0), nullptr}, lib.get());
    EXPECT_EQ(t.KeyTyp, ck_Drums);
    EXPECT_EQ(t.TrackType, 1);
    // A drum set leaves the instrument name empty, so the family name alone identifies it.
    EXPECT_EQ(t.Instrument->InstrName, "");
    EXPECT_EQ(t.Instrument->FamilyName, "GM Drumset");

    ApplyInstrumentToTrack(t, {device, strings, strings->GetItem(1), nullptr}, lib.get());
    EXPECT_EQ(t.KeyTyp, ck_Treble);
    EXPECT_EQ(t.TrackType, 2);
    EXPECT_EQ(t.Instrument->InstrName, "Strings 2");
    // The track colour comes from the position of the family within its device, not from the
    // instrument.
    EXPECT_EQ(t.FamilyColorNr, PresetTrackColor(device->GetFamilyIndex(strings)));

    // A clef other than drums survives a new instrument; treble is forced only when the track was
    // in the drum clef.
    t.KeyTyp = ck_Alto;
    ApplyInstrumentToTrack(t, {device, strings, strings->GetItem(0), nullptr}, lib.get());
    EXPECT_EQ(t.KeyTyp, ck_Alto) << "only drums give way";
}

} // namespace track_dialog_test
