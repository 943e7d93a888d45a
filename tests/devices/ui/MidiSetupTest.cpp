// The MIDI set-up dialogs and the commands that open them, on the engine's
// loopback ports: input port and filters, thru instrument, metronome, time
// code and remote-control keys.
#include "DeviceUiFixtures.h"
#include "DeviceUiTestUtil.h"
#include "engine/EngineTestRig.h"

#include "base/FileUtils.h"
#include "base/SettingIds.h"
#include "controls/C2_CaptionControls.h"
#include "controls/C2_PushButtons.h"
#include "controls/C2_SpinEdit.h"
#include "controls/TQORMessageDlg.h"
#include "controls/qor_scl.h"
#include "devices/ui/D_MTCSetup.h"
#include "devices/ui/D_Metronom.h"
#include "devices/ui/D_MidiIn.h"
#include "devices/ui/D_MidiThru.h"
#include "devices/ui/D_StepDlg.h"
#include "devices/ui/LibrarySave.h"
#include "devices/ui/MidiSetupCommands.h"
#include "devices/ui/TOwnerDrawList.h"
#include "devices/ui/TPrgChgWahlDlg.h"
#include "engine/EngineBinding.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <gtest/gtest.h>

namespace midi_setup_test {

namespace {

// Runs f on the modal dialog once it is up.
void WhenModal(std::function<void(QWidget*)> f)
{
    // A zero timer only fires once an event loop runs, so f is queued here and executed inside the
    // exec() of the dialog opened afterwards. WhenModal therefore has to be called before the
    // blocking call, never after it. f gets null when no modal widget is up at that moment.
    QTimer::singleShot(0, [f] { f(QApplication::activeModalWidget()); });
}

// The process id in the path keeps test processes running at the same time apart, and the name
// keeps the tests of one process apart. The result ends in a slash, so callers append a bare file
// name. A folder that already exists is accepted.
std::string TempFolder(const char* name)
{
    const auto dir = std::filesystem::temp_directory_path() / ("mv-devui-" + std::to_string(getpid())) / name;
    std::filesystem::create_directories(dir);
    return dir.string() + "/";
}

// Members are built in the order they are declared and destroyed in reverse. Lib is a reference
// bound once to what DeviceLibrary() points to at that moment, so it has to stay after Objects,
// and tests change the program's library itself through it, not a copy.
class MidiSetup : public ::testing::Test {
protected:
    dt::TTestSettings Settings;
    dt::TProgramObjects Objects{dt::BuildDialogLibrary()};
    TEngineRig Rig;
    TInstrLib& Lib = *DeviceLibrary();
};

// ---------------------------------------------------------------- MIDI in

TEST(MidiInFilters, SetsToCheckBoxesAndBack)
{
    struct Case {
        const char* name;
        std::function<void(TStatusSet&)> fill;
        std::array<bool, 7> checked; // Note, KeyPress, ChannelPress, Control, Program, Pitch, SysEx
    };
    // A single status is enough to check a whole kind: 0x93 is a note-on on channel 4 and ticks
    // Note. 0xDF and 0xE0 are neighbouring bytes but belong to different kinds, the last channel
    // pressure status and the first pitch bend status. The range 0xB0 to 0xCF spans exactly two
    // kinds of sixteen channels each.
    const Case cases[] = {
        {"empty", [](TStatusSet&) {}, {}},
        {"default", [](TStatusSet& s) { s = TStatusSet::Default(); }, {1, 1, 1, 1, 1, 1, 0}},
        {"one note-on status", [](TStatusSet& s) { s.Include(0x93); }, {1, 0, 0, 0, 0, 0, 0}},
        {"sysex end alone", [](TStatusSet& s) { s.Include(0xF7); }, {0, 0, 0, 0, 0, 0, 1}},
        {"pressure and pitch", [](TStatusSet& s) { s.Include(0xDF); s.Include(0xE0); }, {0, 0, 1, 0, 0, 1, 0}},
        {"controls and programs", [](TStatusSet& s) { s.IncludeRange(0xB0, 0xCF); }, {0, 0, 0, 1, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TInDevice device("Midi In");
        // Both filters are emptied by hand, so that the boxes depend on fill alone and every thru
        // box is expected to be unchecked.
        device.InSet = TStatusSet();
        device.ThruSet = TStatusSet();
        c.fill(device.InSet);
        TMidiInDlg dlg(nullptr);
        dlg.SetDevice(&device);
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(dlg.RecordChecks[i]->Checked(), c.checked[size_t(i)]) << i;
            EXPECT_FALSE(dlg.ThruChecks[i]->Checked()) << i;
        }
        // back: every checked kind whole, in the thru filter too when checked there
        for (int i = 0; i < 7; ++i)
            dlg.ThruChecks[i]->SetChecked(dlg.RecordChecks[i]->Checked());
        // The OK handler is called directly, without exec(), and writes the boxes back into the
        // device passed to SetDevice.
        dlg.OKBtnClick();
        // The way back is wider than the way in. With 0x93 alone in the set, the Note box is
        // checked, and OK then stores the complete note kind, not just 0x93. The expected set is
        // therefore built from whole kinds and not compared with what fill put in.
        TStatusSet want;
        for (int i = 0; i < 7; ++i)
            if (c.checked[size_t(i)])
                IncludeKind(want, MidiMessageKinds[i]);
        EXPECT_EQ(device.InSet, want);
        EXPECT_EQ(device.ThruSet, want);
    }
    // all unchecked: nothing recorded, nothing passed through
    TInDevice device("Midi In");
    TMidiInDlg dlg(nullptr);
    dlg.SetDevice(&device);
    for (int i = 0; i < 7; ++i) {
        dlg.RecordChecks[i]->SetChecked(false);
        dlg.ThruChecks[i]->SetChecked(false);
    }
    dlg.OKBtnClick();
    EXPECT_EQ(device.InSet, TStatusSet());
    EXPECT_EQ(device.ThruSet, TStatusSet());
    // The default filter does contain notes, so the empty sets stored above are a different state
    // from the default.
    EXPECT_TRUE(SetHasKind(TStatusSet::Default(), MidiMessageKinds[0]));
}

TEST(MidiInPorts, PortListAndSelection)
{
    struct Case {
        int inputs, devPort, selected;
    };
    // Without inputs nothing can be selected, whatever port the device names. With two inputs,
    // rows 0 and 1 are valid; 2 is just past the end, and like 40 and -1 it falls back to row 0.
    const Case cases[] = {{0, 0, -1}, {0, 3, -1}, {2, 1, 1}, {2, 2, 0}, {2, 40, 0}, {2, -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.inputs << " inputs, port " << c.devPort);
        TEngineRig rig(1, c.inputs);
        TInDevice device("Midi In");
        device.DevPort = c.devPort;
        TMidiInDlg dlg(rig.Engine.get());
        dlg.SetDevice(&device);
        EXPECT_EQ(dlg.PortBox->count(), c.inputs);
        EXPECT_EQ(int(dlg.PortInfos().size()), c.inputs);
        EXPECT_EQ(dlg.PortBox->ItemIndex(), c.selected);
    }
}

TEST(MidiInPorts, ClickSwitchesTheEngineInputAtOnce)
{
    TEngineRig rig(1, 2);
    TInDevice device("Midi In");
    TMidiInDlg dlg(rig.Engine.get());
    dlg.SetDevice(&device);
    // Inject returns whether the message was taken on that port, which makes it the probe for the
    // input the engine listens to. Port 1 has to be refused before the click, or the acceptance
    // further down would prove nothing.
    EXPECT_FALSE(rig.Ports->Inject(1, {0x90, 60, 100}));
    dlg.PortBox->ClickRow(1);
    // The device and the engine have both changed although OK was never pressed. A caller that
    // lets the user cancel has to undo the switch itself.
    EXPECT_EQ(device.DevPort, 1);
    EXPECT_EQ(device.DevSzPName, "In 1");
    EXPECT_TRUE(rig.Ports->Inject(1, {0x90, 60, 100}));
    EXPECT_FALSE(rig.Ports->Inject(0, {0x90, 60, 100}));
}

TEST(MidiInPorts, LongPortNamesAreCutWithDots)
{
    // A fixed-pitch font of a set pixel size lets the cases state widths as a number of
    // characters.
    QFont mono(QStringLiteral("DejaVu Sans Mono"));
    mono.setPixelSize(12);
    const QFontMetrics fm(mono);
    auto chars = [&fm](int n) { return fm.horizontalAdvance(QString(n, QLatin1Char('x'))); };
    // If the font is not installed, Qt substitutes another one, possibly proportional. The
    // assertion stops the test then, because the expected cuts would no longer hold.
    ASSERT_EQ(fm.horizontalAdvance(QStringLiteral("abc.. MIDI")), chars(10)); // fixed metrics
    struct Case {
        const char* name;
        int widthChars;
        const char* shown;
    };
    // The two dots count towards the width. The full name has 18 characters and fits 18 exactly.
    // At 17 there is room for 15 characters and the dots, at 10 for 8 and the dots. At 2 the dots
    // alone remain.
    const Case cases[] = {{"USB MIDI Interface", 18, "USB MIDI Interface"},
                          {"USB MIDI Interface", 17, "USB MIDI Interf.."},
                          {"USB MIDI Interface", 10, "USB MIDI.."},
                          {"USB", 2, ".."}};
    for (const Case& c : cases)
        EXPECT_EQ(CutNameWithDots(mono, c.name, chars(c.widthChars)), c.shown) << c.widthChars;

    // the row draws the cut name from x = 45
    TEngineRig rig(1, 1);
    TMidiInDlg dlg(rig.Engine.get());
    const QImage row = dlg.PortBox->RenderRow(0, false);
    // Two probe pixels stand for the drawn row: one near the top right corner has to show the
    // light face colour, and one in the middle of the bottom line has to be black.
    EXPECT_EQ(row.pixelColor(row.width() - 2, 2), QColor(224, 222, 216));
    EXPECT_EQ(row.pixelColor(row.width() / 2, row.height() - 1), QColor(Qt::black));
}

TEST(MidiInLed, FlashAndDecay)
{
    TMidiInDlg dlg(nullptr);
    dlg.FlashLed();
    // The start level is left open: it only has to be above zero and to reach zero within ten
    // decay steps.
    const int lit = dlg.LEDComponent->Lit();
    EXPECT_GT(lit, 0);
    for (int i = 0; i < 10; ++i)
        dlg.DecayLed();
    EXPECT_EQ(dlg.LEDComponent->Lit(), 0);
    dlg.DecayLed(); // below zero stays dark
    EXPECT_EQ(dlg.LEDComponent->Lit(), 0);
}

TEST_F(MidiSetup, MidiInOkReplacesTheDeviceAppliesFiltersAndSaves)
{
    // The command saves the library under LibName, so the name is pointed at a temporary folder
    // first.
    Lib.LibName = TempFolder("midiin") + "saved.lbr";
    // Kept only to compare addresses. The command puts another device object in the library, so
    // this pointer must not be dereferenced afterwards.
    TInDevice* before = Lib.GetCurrentInDevice();
    WhenModal([](QWidget* w) {
        auto* dlg = qobject_cast<TMidiInDlg*>(w);
        ASSERT_NE(dlg, nullptr);
        // OpenMidiInDlg refers to the dialog only while it is open; after the command returns it
        // has to be null again.
        EXPECT_EQ(OpenMidiInDlg().data(), dlg);
        dlg->PortBox->ClickRow(1);
        for (int i = 0; i < 7; ++i)
            dlg->ThruChecks[i]->SetChecked(i == 0);
        dlg->OKBtn->click();
    });
    EXPECT_TRUE(RunMidiInCommand(nullptr, *Rig.Engine));
    EXPECT_TRUE(OpenMidiInDlg().isNull());
    TInDevice* after = Lib.GetCurrentInDevice();
    EXPECT_NE(after, before);
    EXPECT_EQ(after->DevPort, 1);
    EXPECT_TRUE(std::filesystem::exists(Lib.LibName));
    EXPECT_FALSE(Lib.Modified);
    // the engine listens on port 1 and passes only notes through
    Rig.Engine->EngineSetThru(true);
    // Whatever was sent so far is dropped, so that the count below covers just the two injected
    // messages.
    Rig.Ports->TakeSent();
    // The controller is accepted because the port is open, but only the Note box was left checked
    // for thru, so it must not reach the output.
    EXPECT_TRUE(Rig.Ports->Inject(1, {0xB0, 7, 100}));
    EXPECT_TRUE(Rig.Ports->Inject(1, {0x90, 60, 100}));
    // Sync has to come between injecting and reading, so that the engine has handled the messages
    // before the sent list is taken.
    Rig.Sync();
    const auto sent = Rig.Ports->TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Bytes[0] & 0xF0, 0x90);
}

TEST_F(MidiSetup, MidiInCancelReopensOnlyAfterAPortSwitch)
{
    WhenModal([](QWidget* w) {
        auto* dlg = qobject_cast<TMidiInDlg*>(w);
        // The click switches the engine to port 1 at once. Rejecting the dialog has to bring it
        // back to the port the library's device still holds, port 0.
        dlg->PortBox->ClickRow(1); // the test switch
        dlg->reject();
    });
    EXPECT_FALSE(RunMidiInCommand(nullptr, *Rig.Engine));
    EXPECT_EQ(Lib.GetCurrentInDevice()->DevPort, 0);
    EXPECT_TRUE(Rig.Ports->Inject(0, {0x90, 60, 100})); // back on the library's port
    EXPECT_FALSE(Rig.Ports->Inject(1, {0x90, 60, 100}));
}

// ---------------------------------------------------------------- library saves

TEST_F(MidiSetup, LibrarySaveAsKeepsThePathUntilASaveSucceeds)
{
    const std::string folder = TempFolder("saveas");
    // A known old path and a set Modified flag make it visible that a failed save touches neither
    // of them.
    ProgramSettings->SetString(Setting::LibraryPath.Id, "old.lbr");
    Lib.Modified = true;
    // the folder is a file: no save, the reason in the message dialog
    {
        // An ordinary file is used as a folder in the path, so the save cannot succeed whatever
        // rights the user has. The temporary stream is closed at the end of the statement.
        std::ofstream(folder + "blocker") << "x";
        WhenModal([](QWidget* w) {
            EXPECT_NE(CurrentMessageDlg, nullptr);
            // The message dialog blocks SaveLibraryAsFile, so it has to be dismissed for the call
            // to return.
            if (w)
                qobject_cast<QDialog*>(w)->reject();
        });
        EXPECT_FALSE(SaveLibraryAsFile(nullptr, Lib, QString::fromStdString(folder + "blocker/lib.lbr"), 1));
        EXPECT_TRUE(Lib.Modified);
        EXPECT_EQ(Lib.LibName, "/tmp/dialogs.lbr");
        EXPECT_EQ(ProgramSettings->GetString(Setting::LibraryPath.Id, ""), "old.lbr");
    }
    struct Case {
        const char* given;
        int filter;
        const char* saved;
        bool text;
    };
    // Filter 1 writes text and filter 2 binary. A name that already ends in .lbr in any mix of
    // cases is kept; otherwise .LBR is appended and nothing is replaced. Only the end counts, so
    // d.lbr.bak becomes d.lbr.bak.LBR.
    const Case cases[] = {{"a.lbr", 1, "a.lbr", true},
                          {"b.LbR", 2, "b.LbR", false},
                          {"c.txt", 1, "c.txt.LBR", true},
                          {"d.lbr.bak", 2, "d.lbr.bak.LBR", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        // Set again in each pass, because the previous save has cleared it.
        Lib.Modified = true;
        ASSERT_TRUE(SaveLibraryAsFile(nullptr, Lib, QString::fromStdString(folder + c.given), c.filter));
        EXPECT_EQ(Lib.LibName, folder + c.saved);
        EXPECT_EQ(ProgramSettings->GetString(Setting::LibraryPath.Id, ""), folder + c.saved);
        EXPECT_FALSE(Lib.Modified);
        std::ifstream in(folder + c.saved, std::ios::binary);
        // The text mark has 13 characters and is searched for in the first 16 bytes, so up to
        // three bytes may stand before it.
        std::string head(16, '\0');
        in.read(head.data(), 16);
        EXPECT_EQ(head.find("<QOR Library>") != std::string::npos, c.text) << head;
    }
    EXPECT_FALSE(SaveLibraryAsFile(nullptr, Lib, QString(), 1)); // cancelled
    // Saving to a path given directly leaves the remembered folder alone.
    EXPECT_EQ(GetLastFolder(*ProgramSettings), DocumentsFolder);
}

// ---------------------------------------------------------------- thru

TEST_F(MidiSetup, ThruShowsTheInstrumentAndDisablesExcludedChannels)
{
    TThruInstr thru;
    thru.Instrument = TInstrDef("General Midi", "Organ", "Drawbar Organ");
    // Channels count from 0 here, so 9 is MIDI channel 10.
    thru.Channel = 9;
    thru.Gain = 12;
    thru.ThruOn = true;
    TMidiThruDlg dlg(&Lib, Rig.Engine.get());
    dlg.ShowThruInstr(thru);
    EXPECT_EQ(dlg.DeviceLabel->text(), "General Midi");
    EXPECT_EQ(dlg.FamilyLabel->text(), "Organ");
    EXPECT_EQ(dlg.InstrumentLabel->text(), "Drawbar Organ");
    EXPECT_TRUE(dlg.ThruActivCheck->Checked());
    EXPECT_EQ(dlg.VolScroller->GetValue(), 12);
    // the default instrument mask leaves out channel 10: pressed, but disabled
    EXPECT_TRUE(dlg.Channels.Ch[9]->Down());
    EXPECT_FALSE(dlg.Channels.Ch[9]->isEnabled());
    EXPECT_TRUE(dlg.Channels.Ch[8]->isEnabled());
    TThruInstr stored;
    // A channel other than the one shown, so that the check below only passes if StoreThruInstr
    // really overwrites it.
    stored.Channel = 3;
    dlg.StoreThruInstr(stored);
    EXPECT_EQ(stored.Instrument, thru.Instrument);
    EXPECT_EQ(stored.Channel, 9);
    EXPECT_EQ(stored.Gain, 12);
    EXPECT_TRUE(stored.ThruOn);
}

TEST_F(MidiSetup, ThruFallsBackToThePianoOfTheOutputDevice)
{
    // One entry lacks the device, one the instrument and one both family and instrument. Each ends
    // at the same piano; no part of the old definition that still exists is kept.
    const TInstrDef gone[] = {TInstrDef("Gone", "Piano", "acoustic Grand Piano"),
                              TInstrDef("General Midi", "Piano", "Gone"),
                              TInstrDef("General Midi", "Gone", "Gone")};
    for (const TInstrDef& def : gone) {
        TThruInstr thru;
        thru.Instrument = def;
        thru.Channel = 16; // beyond the buttons
        TMidiThruDlg dlg(&Lib, nullptr);
        // ShowThruInstr repairs its argument too: after the call, thru itself holds the fallback
        // instrument, not just the labels.
        dlg.ShowThruInstr(thru);
        EXPECT_EQ(thru.Instrument, TInstrDef(OutputDeviceName, "Piano", "acoustic Grand Piano"));
        EXPECT_EQ(dlg.InstrumentLabel->text(), "acoustic Grand Piano");
        EXPECT_EQ(dlg.Channels.Pressed(), -1);
        TThruInstr stored;
        dlg.StoreThruInstr(stored);
        EXPECT_EQ(stored.Instrument, thru.Instrument);
    }
    // no device resolves at all: every channel stays enabled
    TInstrLib empty("/tmp/empty.lbr", 5);
    TThruInstr thru;
    TMidiThruDlg dlg(&empty, nullptr);
    dlg.ShowThruInstr(thru);
    for (auto* b : dlg.Channels.Ch)
        EXPECT_TRUE(b->isEnabled());
}

TEST_F(MidiSetup, ThruCommandHandsTheInstrumentOverAndSwitchesThru)
{
    // Collects every call of the callback, so the comparison below also fails if thru is switched
    // twice or not at all.
    std::vector<bool> switched;
    WhenModal([](QWidget* w) {
        auto* dlg = qobject_cast<TMidiThruDlg*>(w);
        dlg->Channels.Press(5);
        dlg->ThruActivCheck->SetChecked(true);
        dlg->done(QDialog::Accepted);
    });
    EXPECT_TRUE(RunMidiThruCommand(nullptr, *Rig.Engine, [&](bool on) {
        switched.push_back(on);
        // The command leaves the switching to its callback. Without this call the engine would not
        // pass the note injected below.
        SwitchMidiThru(*Rig.Engine, on);
    }));
    EXPECT_EQ(switched, std::vector<bool>{true});
    EXPECT_EQ(ThruInstrument()->Channel, 5);
    EXPECT_EQ(ProgramSettings->GetInteger(Setting::ThruChannel.Id, -1), 5);
    EXPECT_TRUE(ProgramSettings->GetBoolean(Setting::ThruOn.Id, false));
    // thru is on, to port 0 channel 5
    Rig.Ports->TakeSent();
    Rig.Ports->Inject(0, {0x90, 60, 100});
    Rig.Sync();
    const auto sent = Rig.Ports->TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    // The note came in on channel 0 as 0x90 and leaves as 0x95: thru replaces the channel with the
    // chosen one, 5.
    EXPECT_EQ(sent[0].Bytes[0], 0x95);
}

TEST_F(MidiSetup, ThruInstrumentButtonTakesTheChoosersChoice)
{
    // Works on a copy, so the program's own thru instrument is not the object being shown.
    TThruInstr thru = *ThruInstrument();
    TMidiThruDlg dlg(&Lib, Rig.Engine.get());
    dlg.ShowThruInstr(thru);
    // The thru dialog itself is never executed here, so the active modal widget is the chooser
    // that InstrBttnClick opens.
    WhenModal([](QWidget* w) {
        auto* chooser = qobject_cast<TPrgChgWahlDlg*>(w);
        ASSERT_NE(chooser, nullptr);
        EXPECT_EQ(chooser->windowTitle(), "Thru Instrument");
        // Only the family is clicked. The instrument follows by itself, which is why the label
        // ends up at Drawbar Organ.
        chooser->FamilyListBox->ClickRow(1);
        chooser->done(QDialog::Accepted);
    });
    dlg.InstrBttnClick();
    EXPECT_EQ(dlg.FamilyLabel->text(), "Organ");
    EXPECT_EQ(dlg.InstrumentLabel->text(), "Drawbar Organ");
}

// ---------------------------------------------------------------- metronome

TEST_F(MidiSetup, MetronomeWithAMissingDrumIsResetOnOpen)
{
    // The drum does not exist in the library. Velocity and channel are set to unusual values as
    // well, to show that the reset covers the whole metronome and not just the sound. All this has
    // to be set before the dialog is built, because its constructor does the check.
    Metronome()->Sound = TInstrDef("General Midi", "GM Drumset", "Cowbell");
    Metronome()->FirstBeatVelocity = 99;
    Metronome()->Channel = 4;
    TMetronomDlg dlg(&Lib, nullptr);
    EXPECT_EQ(Metronome()->Sound, TInstrDef(OutputDeviceName, "GM Drumset", "Side Stick"));
    EXPECT_EQ(Metronome()->FirstBeatVelocity, 127);
    EXPECT_EQ(Metronome()->OtherBeatVelocity, 64);
    EXPECT_EQ(Metronome()->CountInBars, 2);
    EXPECT_EQ(dlg.DeviceLabel->text(), "General Midi");
    EXPECT_EQ(dlg.InstrumentLabel->text(), "Side Stick");
    EXPECT_EQ(dlg.FirstBeatSpin->Value(), 127);
    EXPECT_EQ(dlg.nBarsSpin->Value(), 2);
    // the default drum mask: channel 10 only
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(dlg.Channels.Ch[i]->isEnabled(), i == 9) << i;
    EXPECT_EQ(dlg.Channels.Pressed(), 9);
}

TEST_F(MidiSetup, MetronomeOkStoresAndTheCommandSavesSettings)
{
    // This drum has to exist in the library, or opening the dialog would reset the metronome.
    Metronome()->Sound = TInstrDef("General Midi", "Room Kit", "Room Kick");
    WhenModal([](QWidget* w) {
        auto* dlg = qobject_cast<TMetronomDlg*>(w);
        EXPECT_EQ(dlg->InstrumentLabel->text(), "Room Kick"); // a drum that exists is kept
        dlg->FirstBeatSpin->SetValue(100);
        dlg->NextBeatSpin->SetValue(50);
        dlg->nBarsSpin->SetValue(4);
        dlg->OKBtn->click();
    });
    EXPECT_TRUE(RunMetronomeCommand(nullptr, Rig.Engine.get()));
    EXPECT_EQ(Metronome()->FirstBeatVelocity, 100);
    EXPECT_EQ(Metronome()->OtherBeatVelocity, 50);
    EXPECT_EQ(Metronome()->CountInBars, 4);
    // The command writes the new values to the program settings as well as to the metronome
    // object.
    EXPECT_EQ(ProgramSettings->GetInteger(Setting::MetronomeFirstVelocity.Id, 0), 100);
    EXPECT_EQ(ProgramSettings->GetString(Setting::MetronomeInstrument.Id, ""), "Room Kick");
}

// ---------------------------------------------------------------- time code

TEST_F(MidiSetup, FrameFormatRadioButtons)
{
    // The lister is shared by the whole process, so one set elsewhere is cleared first.
    SetMidiOutPortLister(nullptr);
    struct Case {
        uint8_t code;
        // A pointer to member names the radio button, so one loop can check a different button of
        // a fresh dialog in each case.
        TC2_RadioBttn* TMidiTimeCodeDlg::*checked;
        int stored;
    };
    // The stored code is the position from 0 to 3. The unknown code 7 selects 24 frames and is
    // stored as 0, so it does not survive a round trip.
    const Case cases[] = {{mtc24, &TMidiTimeCodeDlg::MTC24Frame, 0},
                          {mtc25, &TMidiTimeCodeDlg::MTC25Frame, 1},
                          {mtc30, &TMidiTimeCodeDlg::MTC30FrameNon, 2},
                          {mtc30Drop, &TMidiTimeCodeDlg::MTC30Frame, 3},
                          {7, &TMidiTimeCodeDlg::MTC24Frame, 0}};
    for (const Case& c : cases) {
        TMIDISync sync;
        sync.FrameFormat = c.code;
        TMidiTimeCodeDlg dlg(Rig.Engine.get());
        dlg.ShowSync(&sync);
        EXPECT_TRUE((dlg.*c.checked)->Checked()) << int(c.code);
        EXPECT_EQ(dlg.FrameFormatCode(), c.stored) << int(c.code);
    }
    EXPECT_EQ(dt::En(8127), "30 frames drop");
}

TEST_F(MidiSetup, TimeCodeOkStoresPortsAndFormatThenApplies)
{
    // The hooks have to be in place while the command runs and are removed straight after it, so
    // that they do not outlast this test's engine.
    InstallEngineHooks(*Rig.Engine);
    MidiSync()->InPort = 1;
    MidiSync()->OutPort = 1;
    WhenModal([](QWidget* w) {
        auto* dlg = qobject_cast<TMidiTimeCodeDlg*>(w);
        EXPECT_EQ(OpenTimeCodeDlg().data(), dlg);
        EXPECT_EQ(dlg->MidiOutComboBox->count(), 2);
        EXPECT_EQ(dlg->MidiOutComboBox->currentText(), "Out 1");
        EXPECT_EQ(dlg->MidiInComboBox->currentText(), "In 1");
        // Only the input is changed. The output keeps the preselected Out 1, which shows that OK
        // stores both ports and not just the one touched.
        dlg->MidiInComboBox->setCurrentIndex(0);
        dlg->MTC25Frame->SetChecked(true);
        dlg->OkBtn->click();
    });
    EXPECT_TRUE(RunTimeCodeCommand(nullptr, *Rig.Engine));
    UninstallEngineHooks();
    EXPECT_EQ(ProgramSettings->GetString(Setting::MtcOutPortName, ""), "Out 1");
    // Ports are stored by name. The name In 0 is then turned back into port number 0 in the sync
    // object, as checked below.
    EXPECT_EQ(ProgramSettings->GetString(Setting::MtcInPortName, ""), "In 0");
    EXPECT_EQ(ProgramSettings->GetInteger(Setting::MtcFrameFormat.Id, -1), 1);
    EXPECT_EQ(MidiSync()->InPort, 0);
    EXPECT_EQ(MidiSync()->FrameFormat, mtc25);
}

TEST(TimeCodeNoPorts, EmptyListsStoreTheDeviceNames)
{
    dt::TTestSettings settings;
    TEngineRig rig(0, 0);
    // An empty list from the lister gives the output box no entries; the rig itself is built
    // without ports.
    SetMidiOutPortLister([] { return std::vector<TMidiOutPortInfo>{}; });
    TMIDISync sync;
    sync.InPort = 0;
    TMidiTimeCodeDlg dlg(rig.Engine.get());
    dlg.ShowSync(&sync);
    EXPECT_EQ(dlg.MidiInComboBox->count(), 0);
    EXPECT_EQ(dlg.MidiOutComboBox->count(), 0);
    dlg.OKBtnClick();
    // Cleared again because the lister is shared and would otherwise stay in force for later
    // tests.
    SetMidiOutPortLister(nullptr);
    EXPECT_EQ(ProgramSettings->GetString(Setting::MtcInPortName, ""), InputDeviceName);
    EXPECT_EQ(ProgramSettings->GetString(Setting::MtcOutPortName, ""), OutputDeviceName);
    // the sync object keeps its port when no port has that name
    sync.InPort = 3;
    // Called with empty name lists, so the stored name cannot be matched and port 3 has to stay.
    sync.ApplySettings(*ProgramSettings, TPortNames{});
    EXPECT_EQ(sync.InPort, 3);
    dlg.FlashLed();
    EXPECT_GT(dlg.LEDComponent->Lit(), 0);
}

// ---------------------------------------------------------------- remote keys

TEST(StepDlg, TakesOnlyNoteOnsWithVelocity)
{
    dt::TTestSettings settings;
    TStepDlg dlg;
    dlg.show();
    // Qt gives a widget the keyboard focus only in the active window, and TakeMidiKey writes to
    // the field that has the focus.
    QApplication::setActiveWindow(&dlg);
    EXPECT_EQ(dlg.PlayNum->GetValue(), 95);
    EXPECT_EQ(dlg.BackwardNum->GetValue(), 92);
    dlg.ForwardNum->setFocus();
    // The status is in the low byte, the key in the next and the velocity above it: 0x7F3C90 is
    // status 0x90, key 0x3C = 60, velocity 127. The rows run in order on one dialog, so the 60 in
    // the refused rows is left over from the first. The last row has velocity 1, the smallest that
    // counts, and key 0x45 = 69.
    const std::pair<uint32_t, int> table[] = {
        {0x7F3C90, 60},  // note-on key 60
        {0x003D90, 60},  // velocity 0: a note-off
        {0x7F3E80, 60},  // note-off
        {0x7F07B0, 60},  // controller 7 moved
        {0x7F40E0, 60},  // pitch bend
        {0x7F809F, 60},  // key beyond 127
        {0x01459F, 69},  // note-on on channel 16
    };
    for (auto [packed, shown] : table) {
        dlg.TakeMidiKey(packed);
        EXPECT_EQ(dlg.ForwardNum->GetValue(), shown) << std::hex << packed;
    }
    // The field without the focus has kept its value through all the messages.
    EXPECT_EQ(dlg.PlayNum->GetValue(), 95);
}

TEST(StepDlg, EnterStoresEscapeAborts)
{
    dt::TTestSettings settings;
    // Both enter keys end the dialog with 1 and store the edited 70. Escape ends it with 3 and
    // leaves the 95 in the settings.
    for (auto [key, result, stored] :
         {std::tuple{Qt::Key_Return, 1, 70}, {Qt::Key_Enter, 1, 70}, {Qt::Key_Escape, 3, 95}}) {
        // Put back in each pass, because an earlier one has stored 70.
        ProgramSettings->SetInteger(Setting::RemoteKeyPlay.Id, 95);
        TStepDlg dlg;
        dlg.PlayNum->SetValue(70);
        // The key press is queued and arrives once exec() runs. The copy key = key is needed
        // because a lambda in C++17 cannot capture a structured binding directly.
        QTimer::singleShot(0, &dlg, [&dlg, key = key] { QTest::keyClick(&dlg, key); });
        EXPECT_EQ(dlg.exec(), result);
        EXPECT_EQ(ProgramSettings->GetInteger(Setting::RemoteKeyPlay.Id, 0), stored);
    }
}

TEST_F(MidiSetup, RemoteKeyCommandForwardsInputOnlyWhileOpen)
{
    int reloads = 0;
    // The two results the dialog can end with, as in the test above: 1 for enter and 3 for escape.
    for (int closeWith : {1, 3}) {
        WhenModal([this, closeWith](QWidget* w) {
            auto* dlg = qobject_cast<TStepDlg*>(w);
            EXPECT_EQ(OpenStepDlg().data(), dlg);
            // Empties the input log, so that the single entry expected below is the note injected
            // here.
            Rig.Log.TakeInputs();
            Rig.Ports->Inject(0, {0x90, 50, 90});
            Rig.Sync();
            EXPECT_EQ(Rig.Log.TakeInputs().size(), 1u);
            dlg->done(closeWith);
        });
        EXPECT_EQ(RunRemoteKeyCommand(nullptr, *Rig.Engine, [&] { ++reloads; }), closeWith);
        EXPECT_TRUE(OpenStepDlg().isNull());
        Rig.Ports->Inject(0, {0x90, 50, 90});
        Rig.Sync();
        // The same note no longer reaches the log once the dialog is closed, whichever way it was
        // closed.
        EXPECT_TRUE(Rig.Log.TakeInputs().empty());
    }
    // The reload callback runs once for each command, after an abort as well as after OK.
    EXPECT_EQ(reloads, 2);
}

// ---------------------------------------------------------------- pictures

TEST_F(MidiSetup, Gallery)
{
    InstallEngineHooks(*Rig.Engine);
    TMidiInDlg in(Rig.Engine.get());
    TInDevice device("Midi In");
    device.DevPort = 1;
    in.SetDevice(&device);
    // Flashed just before the picture is taken, so that the LED is shown lit.
    in.FlashLed();
    in.show();
    dt::SaveGallery(&in, "midi_in");

    TMidiThruDlg thru(&Lib, Rig.Engine.get());
    // A copy again, so the values chosen for the picture do not reach the program's thru
    // instrument.
    TThruInstr t = *ThruInstrument();
    t.ThruOn = true;
    t.Gain = 10;
    thru.ShowThruInstr(t);
    thru.show();
    dt::SaveGallery(&thru, "midi_thru");

    TMetronomDlg metronome(&Lib, nullptr);
    metronome.show();
    dt::SaveGallery(&metronome, "metronome");

    TMidiTimeCodeDlg mtc(Rig.Engine.get());
    mtc.ShowSync(MidiSync());
    mtc.show();
    dt::SaveGallery(&mtc, "time_code");

    dt::TTestSettings settings;
    TStepDlg step;
    step.show();
    EXPECT_FALSE(dt::SaveGallery(&step, "remote_keys").isEmpty());
    UninstallEngineHooks();
}

} // namespace

} // namespace midi_setup_test
