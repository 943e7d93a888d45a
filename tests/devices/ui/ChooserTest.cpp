// The instrument chooser and the sysex target device dialog on the engine's
// loopback ports: lists, channel rules, previews, the test keyboard and the
// thru instrument following a device switch.
#include "DeviceUiFixtures.h"
#include "DeviceUiTestUtil.h"
#include "engine/EngineTestRig.h"

#include "controls/qor_scl.h"
#include "devices/ui/TDeviceWahl.h"
#include "devices/ui/TOwnerDrawList.h"
#include "devices/ui/TPrgChgWahlDlg.h"
#include "engine/EngineBinding.h"

#include "controls/C2_PushButtons.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace chooser_test {

namespace {

using Bytes = std::vector<uint8_t>;

// TakeSent empties the port's record, so each call returns only what was sent since the last one,
// as pairs of port and bytes. Some tests call it just to discard earlier messages.
std::vector<std::pair<int, Bytes>> Sent(TEngineRig& rig)
{
    std::vector<std::pair<int, Bytes>> out;
    for (const TLoopbackSent& s : rig.Ports->TakeSent())
        out.emplace_back(s.Port, s.Bytes);
    return out;
}

using Msgs = std::vector<std::pair<int, Bytes>>;

class Chooser : public ::testing::Test {
protected:
    // The members are built in this order because each needs the ones before: the library must
    // exist before Lib refers to it, and the dialog takes both library and engine. The dialog is
    // destroyed first.
    dt::TProgramObjects Objects{dt::BuildDialogLibrary()};
    TEngineRig Rig;
    TInstrLib& Lib = *DeviceLibrary();
    TPrgChgWahlDlg Dlg{&Lib, Rig.Engine.get()};

    // Clears anything sent while the rig and the dialog were being built, so that a test sees only
    // its own messages.
    void SetUp() override { Rig.Ports->TakeSent(); }
};

TEST_F(Chooser, ListsDevicesOfTypesZeroToTwo)
{
    ASSERT_EQ(Dlg.DeviceListBox->count(), 3);
    EXPECT_EQ(Dlg.DeviceListBox->item(2)->text(), "Empty");
    // List rows and device numbers differ: numbers 0 and 3 are not listed, so row 2 stands for
    // device 4. Code that starts from a clicked row has to go through this map.
    EXPECT_EQ(Dlg.RowMap(), (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(Dlg.windowTitle(), dt::En(8140));
}

TEST_F(Chooser, SelectInstrumentFillsTheThreeLists)
{
    // The arguments after the definition are the track number and the channel. Channel 4 is not
    // the drum channel, so the play channel is the same.
    Dlg.SetupForTrack("Melody", TInstrDef("General Midi", "Piano", "Bright Piano"), 3, 4);
    EXPECT_EQ(Dlg.NameLabel->text(), dt::En(8144) + ": Melody");
    EXPECT_EQ(Dlg.TrackNumberLabel->text(), dt::En(8145) + ": 3");
    EXPECT_EQ(Dlg.DeviceListBox->ItemIndex(), 0);
    EXPECT_EQ(Dlg.FamilyListBox->count(), 2);
    EXPECT_EQ(Dlg.FamilyListBox->ItemIndex(), 0);
    EXPECT_EQ(Dlg.InstrumentListBox->ItemIndex(), 1);
    EXPECT_TRUE(Dlg.InstrumentButton->Down());
    const TInstrumentChoice c = Dlg.GetSelection();
    ASSERT_NE(c.Device, nullptr);
    EXPECT_EQ(c.Device->DevName, "General Midi");
    EXPECT_EQ(c.Family->FamName, "Piano");
    EXPECT_EQ(c.Member->GetName(), "Bright Piano");
    EXPECT_EQ(Dlg.TrackChannel(), 4);
    EXPECT_EQ(Dlg.PlayChannel(), 4);

    // Choosing without a track leaves the name empty and shows a different label before the
    // number. The last argument switches the lists to drum sets.
    Dlg.SelectInstrument(TInstrDef("General Midi", "GM Drumset", "Side Stick"), 9, true);
    EXPECT_TRUE(Dlg.NameLabel->text().isEmpty());
    EXPECT_EQ(Dlg.TrackNumberLabel->text(), dt::En(8146) + ": ");
    EXPECT_TRUE(Dlg.DrumButton->Down());
    EXPECT_EQ(Dlg.Kind(), fkDrumSet);
    EXPECT_EQ(Dlg.InstrumentListBox->ItemIndex(), 1);
    EXPECT_EQ(Dlg.GetSelection().Member->GetName(), "Side Stick");
    EXPECT_TRUE(Sent(Rig).empty()); // showing a choice plays nothing
}

TEST_F(Chooser, UnresolvedDefinitionLeavesNoChoiceAndASilentKeyboard)
{
    // A valid choice is made first, so the next call has something to clear. Rows left over from
    // it would let the keyboard go on playing the old instrument.
    Dlg.SelectInstrument(TInstrDef("General Midi", "Piano", "Bright Piano"), 0, false);
    Dlg.SelectInstrument(TInstrDef("Gone", "Piano", "Bright Piano"), 0, false);
    EXPECT_EQ(Dlg.GetSelection().Device, nullptr);
    EXPECT_EQ(Dlg.DeviceListBox->ItemIndex(), -1);
    EXPECT_EQ(Dlg.FamilyListBox->count(), 0);
    EXPECT_EQ(Dlg.InstrumentListBox->count(), 0);
    Dlg.TestPianoMouseDown(40);
    Dlg.TestPianoMouseUp();
    EXPECT_TRUE(Sent(Rig).empty());
}

TEST_F(Chooser, MemberClickSelectsAndPreviews)
{
    Dlg.SelectInstrument(TInstrDef("General Midi", "Organ", "Drawbar Organ"), 2, false);
    Dlg.InstrumentListBox->ClickRow(0);
    // The click first sends program 16 on channel 2 (0xC2), then key 64 at velocity 64 (0x92).
    // Both go to port 0.
    EXPECT_EQ(Sent(Rig), (Msgs{{0, {0xC2, 16}}, {0, {0x92, 64, 64}}}));
    // The note's end is timed by the rig's own clock. Moving it forward by 1000 ms brings the
    // note-off without a real wait.
    Rig.Clock->RunTo(Rig.Clock->NowNs() + 1000 * Ms);
    EXPECT_EQ(Sent(Rig), (Msgs{{0, {0x82, 64, 64}}}));
    // a drum sounds its own key; the set is chosen by its program
    Dlg.DrumButtonClick();
    Dlg.FamilyListBox->ClickRow(1);
    Dlg.InstrumentListBox->ClickRow(0);
    EXPECT_EQ(Sent(Rig), (Msgs{{0, {0xC9, 8}}, {0, {0x99, 35, 64}}}));
    // a row outside the family does nothing
    Dlg.PlayMember(5);
    EXPECT_TRUE(Sent(Rig).empty());
}

TEST_F(Chooser, ChannelRulesOfTheTwoButtons)
{
    // Channels count from 0: a track on the drum channel 9 auditions
    // instruments on channel 1, drums always on 9.
    struct Case {
        int trackChannel;
        bool drums;
        int playChannel;
    };
    const Case cases[] = {{9, false, 1}, {9, true, 9}, {4, false, 4}, {4, true, 9}, {0, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.trackChannel << (c.drums ? " drums" : " instruments"));
        Dlg.SetupForTrack("T", TInstrDef("General Midi", "Piano", "acoustic Grand Piano"), 1, c.trackChannel);
        c.drums ? Dlg.DrumButtonClick() : Dlg.InstrumentButtonClick();
        EXPECT_EQ(Dlg.PlayChannel(), c.playChannel);
        EXPECT_EQ(Dlg.FamilyListBox->ItemIndex(), 0);
        // Drops what was sent so far, so that exactly two messages remain from the click: the
        // program change and the note.
        Sent(Rig);
        Dlg.InstrumentListBox->ClickRow(0);
        const Msgs sent = Sent(Rig);
        ASSERT_EQ(sent.size(), 2u);
        // The low four bits of a note-on status are the channel, so play channel 1 gives 0x91 and
        // the drum channel 9 gives 0x99.
        EXPECT_EQ(sent[1].second[0], 0x90 + c.playChannel);
    }
}

TEST_F(Chooser, DeviceSwitchKeepsPianoAndMovesTheThruInstrument)
{
    Rig.Engine->EngineSetThru(true);
    Dlg.SelectInstrument(TInstrDef("General Midi", "Piano", "Bright Piano"), 0, false);
    EXPECT_FALSE(Dlg.ThruChanged());
    // The family is looked up by name, not by row: "Piano" is row 0 on the first device and row 1
    // on this one. The click also plays a preview on the new device's port and moves the thru
    // instrument, neither of which SelectInstrument did.
    Dlg.DeviceListBox->ClickRow(1);
    const TInstrumentChoice c = Dlg.GetSelection();
    EXPECT_EQ(c.Device->DevName, "Sampler");
    EXPECT_EQ(Dlg.FamilyListBox->ItemIndex(), 1);
    EXPECT_EQ(c.Family->FamName, "Piano");
    EXPECT_EQ(c.Member->GetName(), "Bright Piano");
    EXPECT_EQ(Sent(Rig), (Msgs{{1, {0xC0, 3}}, {1, {0x90, 64, 64}}}));
    EXPECT_TRUE(Dlg.ThruChanged());
    EXPECT_EQ(ThruInstrument()->Instrument, TInstrDef("Sampler", "Piano", "Bright Piano"));
    // the engine got the new thru instrument: played notes go to port 1
    Rig.Ports->Inject(0, {0x90, 60, 100});
    Rig.Sync();
    const Msgs thru = Sent(Rig);
    ASSERT_FALSE(thru.empty());
    // Only the last message is looked at, since the note may follow other messages for the new
    // instrument.
    EXPECT_EQ(thru.back().first, 1);

    // back to the same device: no new thru instrument
    TInstrDef before = ThruInstrument()->Instrument;
    Dlg.DeviceListBox->ClickRow(1);
    EXPECT_EQ(ThruInstrument()->Instrument, before);
    // a family missing on the new device falls back to the first
    Dlg.SelectInstrument(TInstrDef("General Midi", "Organ", "Drawbar Organ"), 0, false);
    Dlg.DeviceListBox->ClickRow(1);
    // "Organ" does not exist on this device, so both the family and its member come from the top
    // of the lists.
    EXPECT_EQ(Dlg.GetSelection().Family->FamName, "Strings");
    EXPECT_EQ(Dlg.GetSelection().Member->GetName(), "Violins");
}

TEST_F(Chooser, FamilyWithoutMembersLeavesNoFamily)
{
    // The device itself stays chosen. Only the family is null, so callers must check Family
    // separately from Device.
    Dlg.DeviceListBox->ClickRow(2);
    EXPECT_EQ(Dlg.GetSelection().Device->DevName, "Empty");
    EXPECT_EQ(Dlg.GetSelection().Family, nullptr);
    EXPECT_EQ(Dlg.InstrumentListBox->count(), 0);
    Sent(Rig);
    Dlg.TestPianoMouseDown(40);
    EXPECT_TRUE(Sent(Rig).empty());
}

TEST_F(Chooser, TestKeyboardSlidesAndReleases)
{
    Dlg.SelectInstrument(TInstrDef("General Midi", "Piano", "acoustic Grand Piano"), 3, false);
    const int k1 = Dlg.TestPiano->NoteAtX(40), k2 = Dlg.TestPiano->NoteAtX(60);
    // If both positions hit the same key, the slide below would send nothing and the expected list
    // would not fit.
    ASSERT_NE(k1, k2);
    Dlg.TestPianoMouseDown(40);
    Dlg.TestPianoMouseMove(Qt::LeftButton, 41); // same key: nothing
    Dlg.TestPianoMouseMove(Qt::NoButton, 60);   // no button held: nothing
    Dlg.TestPianoMouseMove(Qt::LeftButton, 60);
    Dlg.TestPianoMouseUp();
    // Pressing sends the program and a note with velocity 0 first, then the key itself. On a slide
    // the old key ends before the new one starts, so two keys never sound together. In MIDI a
    // note-on with velocity 0 ends the note.
    const Msgs want{{0, {0xC3, 0}},
                    {0, {0x93, 60, 0}},
                    {0, {0x93, uint8_t(k1), 100}},
                    {0, {0x93, uint8_t(k1), 0}},
                    {0, {0x93, uint8_t(k2), 100}},
                    {0, {0x93, uint8_t(k2), 0}}};
    EXPECT_EQ(Sent(Rig), want);
}

TEST_F(Chooser, ProgramChangeLooksUpTheTracksDevice)
{
    const TInstrDef piano("General Midi", "Piano", "acoustic Grand Piano");
    // The track holds only the address of the definition, so piano must live at least as long as
    // track.
    const TChooserTrack track{"Keys", &piano, 5};
    // With a track given, its name and channel win over the name and channel passed separately.
    // Program 16 is then looked up on the track's device and found as "Drawbar Organ".
    Dlg.SetupForProgramChange(&track, 2, "ignored", 0, 16);
    EXPECT_EQ(Dlg.GetSelection().Member->GetName(), "Drawbar Organ");
    EXPECT_EQ(Dlg.TrackChannel(), 5);
    EXPECT_EQ(Dlg.NameLabel->text(), dt::En(8144) + ": Keys");
    Dlg.SetupForProgramChange(&track, 2, "", 0, 99); // no such program: the default piano
    EXPECT_EQ(Dlg.GetSelection().Member->GetName(), "acoustic Grand Piano");
    // Without a track there is no device to search, so nothing is chosen.
    Dlg.SetupForProgramChange(nullptr, 0, "", 0, 0);
    EXPECT_EQ(Dlg.GetSelection().Device, nullptr);
}

TEST_F(Chooser, EnterAcceptsEscapeCancels)
{
    // Both Enter keys return Accepted, which is 1. Escape returns 2, not Qt's Rejected, which is
    // 0, so a caller must not test for Rejected.
    for (auto [key, result] : {std::pair{Qt::Key_Return, int(QDialog::Accepted)}, {Qt::Key_Enter, 1},
                               {Qt::Key_Escape, 2}}) {
        TPrgChgWahlDlg dlg(&Lib, nullptr);
        // exec blocks until the dialog closes. The key press is therefore queued beforehand and
        // delivered from within its event loop.
        QTimer::singleShot(0, &dlg, [&] { QTest::keyClick(dlg.InstrumentListBox, key); });
        EXPECT_EQ(dlg.exec(), result) << key;
    }
}

TEST(ChooserNoPorts, NoLibraryAndNoPortsAreQuiet)
{
    TEngineRig rig(0, 0);
    // This dialog has no library at all. Clicking in its empty list and selecting a definition
    // must both leave it without a choice.
    TPrgChgWahlDlg none(nullptr, rig.Engine.get());
    EXPECT_EQ(none.DeviceListBox->count(), 0);
    none.DeviceListBoxClick();
    none.SelectInstrument(TInstrDef("General Midi", "Piano", "acoustic Grand Piano"), 0, false);
    EXPECT_EQ(none.GetSelection().Device, nullptr);

    dt::TProgramObjects objects(dt::BuildDialogLibrary());
    TPrgChgWahlDlg dlg(DeviceLibrary(), rig.Engine.get());
    // Now there is a library but no port. Choosing a device still works, while the preview and the
    // test keyboard send nothing.
    dlg.DeviceListBox->ClickRow(0);
    dlg.TestPianoMouseDown(40);
    dlg.TestPianoMouseUp();
    EXPECT_EQ(dlg.GetSelection().Device->DevName, "General Midi");
    EXPECT_TRUE(rig.Ports->TakeSent().empty());
}

TEST(DeviceWahl, PresetChoiceAndClicks)
{
    auto lib = dt::BuildDialogLibrary();
    TDeviceWahl dlg(lib.get(), nullptr);
    EXPECT_EQ(dlg.DeviceListBox->count(), 3); // the wave device is not listed
    dlg.ChosenDevice = lib->FindOutDevice("Sampler");
    // FormShow marks the row of ChosenDevice and is called directly, so the dialog need not be
    // shown. It has to be called again after each change of ChosenDevice.
    dlg.FormShow();
    EXPECT_EQ(dlg.DeviceListBox->ItemIndex(), 1);
    // "Waves" exists in the library but is not listed, so no row is marked.
    dlg.ChosenDevice = lib->FindOutDevice("Waves");
    dlg.FormShow();
    EXPECT_EQ(dlg.DeviceListBox->ItemIndex(), -1);
    dlg.DeviceListBox->ClickRow(2);
    EXPECT_EQ(dlg.ChosenDevice, lib->FindOutDevice("Empty"));
    // Row 7 lies beyond the three entries. Such a click clears the earlier choice instead of
    // keeping it.
    dlg.DeviceListBox->ClickRow(7);
    EXPECT_EQ(dlg.ChosenDevice, nullptr);
    EXPECT_EQ(dlg.windowTitle(), dt::En(7520));
}

TEST_F(Chooser, Gallery)
{
    Dlg.SetupForTrack("Melody", TInstrDef("General Midi", "Piano", "Bright Piano"), 3, 0);
    Dlg.show();
    dt::SaveGallery(&Dlg, "chooser");
    TDeviceWahl wahl(&Lib, Rig.Engine.get());
    wahl.Sysexname->setText("GM Reset");
    wahl.ChosenDevice = Lib.FindOutDevice("Sampler");
    // The device is set before this call, since this is where the list picks it up.
    wahl.FormShow();
    wahl.show();
    EXPECT_FALSE(dt::SaveGallery(&wahl, "device_wahl").isEmpty());
}

} // namespace

} // namespace chooser_test
