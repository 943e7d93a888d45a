/*
 * Checks the editing of one output device: the model that changes its families and members, and
 * the free functions that hold the rules for drum keys, controllers, bank select and message
 * bytes. Tests that edit through the model build a TOutDevice, put a TDeviceEditModel on it and
 * call SplitFamilies first, which fills the lists by kind that the later calls work on. The model
 * edits the device it was given, so results are read from the device as well as from the model.
 * The rule functions need no model and run on small hand-made families, controllers and messages.
 */
#include "devices/DeviceEditRules.h"
#include "devices/TDeviceEditModel.h"

#include <gtest/gtest.h>

namespace device_edit_model_test {

namespace {

// Keeps the order of the device's list, so one comparison checks content and order together.
std::vector<std::string> FamilyNames(const TOutDevice &d)
{
    std::vector<std::string> r;
    for (const auto &f : d.Families)
        r.push_back(f->FamName);
    return r;
}

std::vector<std::string> MemberNames(const TInstrFamily &f)
{
    std::vector<std::string> r;
    for (const auto &m : f.Members)
        r.push_back(m->GetName());
    return r;
}

TInstrument *AddDrum(TInstrFamily &set, const std::string &name, uint8_t key, uint8_t program = 0)
{
    // The set owns the new drum and the caller gets a plain pointer to it. The constructor takes
    // the program before the key, the reverse of the parameters here.
    return static_cast<TInstrument *>(set.Members.Add(std::make_unique<TInstrument>(name, program, key, 0, 0)));
}

// A device whose families are mixed up, with a wave family and without a
// sysex family.
std::unique_ptr<TOutDevice> MixedDevice()
{
    auto d = std::make_unique<TOutDevice>("Synth", true, dtFreeMidi, 0);
    d->Families.AddNew<TInstrFamily>("Waves", fkWave, 0);
    d->Families.AddNew<TInstrFamily>("Kit", fkDrumSet, 0);
    d->Families.AddNew<TInstrFamily>("Ctrl", fkControllers, -1);
    d->Families.AddNew<TInstrFamily>("Combi", fkCombi, -1);
    d->Families.AddNew<TInstrFamily>("Lead", fkInstruments, 0);
    d->Families.AddNew<TInstrFamily>("Pads", fkInstruments, 0);
    AddDrum(*d->FindFamily("Kit", fkDrumSet), "Kick", 36);
    return d;
}

TEST(DeviceEditModel, StoreOrdersFamiliesByKindAndKeepsOtherKinds)
{
    auto d = MixedDevice();
    TDeviceEditModel model(*d);
    model.SplitFamilies();
    ASSERT_EQ(model.SysexFamilies.size(), 1u); // given to a device without one
    // The kit came with a single drum on key 36; splitting fills it up to 128 keys.
    EXPECT_EQ(model.DrumSets[0]->Count(), 128);
    // Rows count within the kind: 0 is "Lead" and 1 is "Pads", as the device holds them, so the
    // swap must give "Pads", "Lead" after storing.
    model.ExchangeFamilies(fkInstruments, 0, 1);
    model.StoreFamilies();
    // The stored order is instruments, drum sets, controllers, combi, sysex. The wave family goes
    // behind them instead of being dropped.
    EXPECT_EQ(FamilyNames(*d),
              (std::vector<std::string>{"Pads", "Lead", "Kit", "Ctrl", "Combi", "FamName_Sysex", "Waves"}));
    // Six families from MixedDevice and the added sysex family: storing neither loses nor doubles
    // one.
    EXPECT_EQ(d->Families.Count(), 7);
}

TEST(DeviceEditModel, CompleteDrumKeysFillsEveryKey)
{
    TInstrFamily set("Rock", fkDrumSet, 0);
    for (int key = 35; key <= 81; ++key)
        AddDrum(set, "Drum " + std::to_string(key), uint8_t(key), 25);
    // The bank is set while key 35 is still the first drum. Completing puts "Key 0" in front of
    // it, so a bank and program left on key 35 alone would no longer be found by the GetFirst
    // calls below.
    set.SetFirstBank(130);
    CompleteDrumKeys(set);
    ASSERT_EQ(set.Count(), 128);
    // In a completed set the row equals the key number, which is what lets the checks below use
    // keys as rows.
    for (int key = 0; key < 128; ++key)
        EXPECT_EQ(set.Instrument(key)->KeyNr, key);
    EXPECT_EQ(set.Instrument(0)->Name, "Key 0");
    EXPECT_EQ(set.GetFirstProgram(), 25); // "Key 0" carries the program and the bank
    EXPECT_EQ(set.GetFirstBank(), 130);
    // Fillers behind the real drums, here from key 82 on, get program 0 and bank 0; they do not
    // copy the 25 and 130 of the set.
    EXPECT_EQ(set.Instrument(82)->Name, "Key 82");
    EXPECT_EQ(set.Instrument(82)->PatchNr, 0);
    EXPECT_EQ(set.Instrument(82)->BankNr, 0);
    // Rows 0 to 34 are fillers, so the first row with a drum of its own is 35.
    EXPECT_EQ(FirstRealDrumRow(set), 35);

    // A set without drums stays empty; it is not filled with 128 placeholder keys.
    TInstrFamily empty("Empty", fkDrumSet, 0);
    CompleteDrumKeys(empty);
    EXPECT_EQ(empty.Count(), 0);
}

TEST(DeviceEditModel, ProtectedNamesByDeviceTypeAndKind)
{
    // Family chooses the function under test: true asks IsGMFamilyName, false asks IsGMItemName,
    // which also gets a set named DrumSet.
    struct TCase {
        uint8_t DevType;
        bool Family;
        int Kind;
        const char *Name;
        const char *DrumSet;
        bool Protected;
    };
    // Names are protected on the General MIDI and GS devices here, not on the free and wave ones.
    // Instrument families, instruments and controllers match in any case ("bass", "volume"), but
    // the drum set name must match exactly: "GM drumset" is free. A drum is protected through its
    // set, so "Side Stick" is fixed in "GM Drumset" and free in "Rock".
    const TCase cases[] = {
        {dtGS, true, ekInstrument, "bass", "", true},
        {dtGeneralMidi, true, ekInstrument, "My Bass", "", false},
        {dtFreeMidi, true, ekInstrument, "Bass", "", false},
        {dtWave, true, ekInstrument, "Bass", "", false},
        {dtGS, true, ekDrum, "GM Drumset", "", true},
        {dtGS, true, ekDrum, "GM drumset", "", false},
        {dtGeneralMidi, false, ekInstrument, "ACOUSTIC GRAND PIANO", "", true},
        {dtGeneralMidi, false, ekDrum, "Side Stick", "GM Drumset", true},
        {dtGeneralMidi, false, ekDrum, "Side Stick", "Rock", false},
        {dtGeneralMidi, false, ekController, "volume", "", true},
        {dtGeneralMidi, false, ekController, "Cutoff", "", false},
        {dtGS, false, ekSysex, "GM Reset", "", true},
        {dtFreeMidi, false, ekSysex, "GM Reset", "", false},
    };
    for (const auto &c : cases) {
        TOutDevice d("D", true, c.DevType, 0);
        TDeviceEditModel model(d);
        TInstrFamily set(c.DrumSet, fkDrumSet, 0);
        const bool got = c.Family ? model.IsGMFamilyName(c.Name, c.Kind) : model.IsGMItemName(c.Name, c.Kind, &set);
        // DevType is a uint8_t and would be streamed as a character, hence the cast to int.
        EXPECT_EQ(got, c.Protected) << int(c.DevType) << " " << c.Kind << " " << c.Name;
    }
}

TEST(DeviceEditModel, UniqueNames)
{
    TOutDevice d("D", false, dtFreeMidi, 0);
    // The two names in the way belong to different kinds, an instrument family and a drum set,
    // because a family name has to be unique across both.
    d.Families.AddNew<TInstrFamily>("bass", fkInstruments, 0);
    d.Families.AddNew<TInstrFamily>("Bass-1", fkDrumSet, 0);
    auto *pads = d.Families.AddNew<TInstrFamily>("Pads", fkInstruments, 0);
    pads->AddMember("Warm");
    pads->AddMember("Halo");
    auto *edited = d.Families.AddNew<TInstrFamily>("Edited", fkInstruments, 0);
    d.AddSysex("reset", "F0 F7");
    TDeviceEditModel model(d);
    model.SplitFamilies();

    // "Bass" collides with "bass" since case is ignored, and "Bass-1" is the drum set, so the
    // first free suffix is 2.
    model.RenameFamily(*edited, "Bass");
    EXPECT_EQ(edited->FamName, "Bass-2");
    model.RenameFamily(*edited, "Edited"); // its own name is free for it
    EXPECT_EQ(edited->FamName, "Edited");

    // Copying a family copies its members under new names too, as instrument names must be unique
    // beyond their own family. The second copy below finds "Warm" and "Warm-1" taken and gets
    // "Warm-2".
    auto *copy = model.InsertInstrumentFamily("Pads", 0, pads);
    EXPECT_EQ(copy->FamName, "Pads-1");
    EXPECT_EQ(MemberNames(*copy), (std::vector<std::string>{"Warm-1", "Halo-1"}));
    auto *other = model.InsertInstrumentFamily("Strings", 0, pads);
    EXPECT_EQ(other->FamName, "Strings");
    EXPECT_EQ(MemberNames(*other), (std::vector<std::string>{"Warm-2", "Halo-2"}));

    auto *msg = model.InsertSysex("Reset", nullptr);
    EXPECT_EQ(msg->SysexName, "Reset-1");
    // The second argument is left out of the search. "Reset" is still taken by "reset", but
    // "Reset-1" is the message's own name, so the count stops there and does not go on to 2.
    EXPECT_EQ(model.UniqueSysexName("Reset", msg), "Reset-1");
    // The first member is "Warm" itself, so only its case changes. Without that exception the next
    // call has to pass "Warm", "Warm-1" and "Warm-2" and ends at 3.
    EXPECT_EQ(model.UniqueInstrumentName("warm", pads->GetItem(0)), "warm");
    EXPECT_EQ(model.UniqueInstrumentName("warm"), "warm-3");
    // No controller was added here; the name collides with one the device was constructed with.
    EXPECT_EQ(model.UniqueControllerName("volume"), "volume-1");
}

TEST(DeviceEditModel, RenamesThroughTheNameDialog)
{
    TOutDevice d("D", false, dtFreeMidi, 0);
    d.Families.AddNew<TInstrFamily>("bass", fkInstruments, 0);
    auto *kit = d.Families.AddNew<TInstrFamily>("Kit", fkDrumSet, 1);
    d.AddSysex("reset", "F0 F7");
    auto *init = static_cast<TSysex *>(d.AddSysex("Init", "F0 F7"));
    TDeviceEditModel model(d);
    model.SplitFamilies();

    // A name in use is made unique; the picture follows the dialog.
    EXPECT_TRUE(model.RenameFamilyAndPicture(*kit, "Bass", 3));
    // "bass" is an instrument family and the renamed one a drum set, yet the name counts as taken.
    EXPECT_EQ(kit->FamName, "Bass-1");
    EXPECT_EQ(kit->FamSymId, 3);
    // The picture alone: the name stays as it is, without a suffix.
    EXPECT_TRUE(model.RenameFamilyAndPicture(*kit, "Bass-1", 4));
    EXPECT_EQ(kit->FamName, "Bass-1");
    EXPECT_EQ(kit->FamSymId, 4);
    EXPECT_TRUE(model.RenameSysex(*init, "Reset"));
    EXPECT_EQ(init->SysexName, "Reset-1");
    // Typing the present name again must not add a second suffix such as "Reset-2".
    EXPECT_TRUE(model.RenameSysex(*init, "Reset-1"));
    EXPECT_EQ(init->SysexName, "Reset-1");

    // Blank names are refused and change nothing.
    model.Changed = false;
    // Each blank name comes with picture 0, while the kit has picture 4. The check for 4 below
    // shows that a refused dialog is not applied by half. Changed was cleared before the loop, so
    // it speaks for these calls only.
    for (const std::string blank : {"", " ", " \t "}) {
        EXPECT_FALSE(model.RenameFamilyAndPicture(*kit, blank, 0)) << '"' << blank << '"';
        EXPECT_FALSE(model.RenameSysex(*init, blank)) << '"' << blank << '"';
    }
    EXPECT_EQ(kit->FamName, "Bass-1");
    EXPECT_EQ(kit->FamSymId, 4);
    EXPECT_EQ(init->SysexName, "Reset-1");
    EXPECT_FALSE(model.Changed);
    // Spaces around a visible character do not make a name blank.
    EXPECT_FALSE(IsBlankName(" a "));
}

TEST(DeviceEditModel, InsertAndDeleteDrumSets)
{
    TOutDevice d("D", false, dtFreeMidi, 0);
    TDeviceEditModel model(d);
    model.SplitFamilies();
    // Without a current drum set the new one is appended.
    EXPECT_EQ(model.InsertDrumSet("Drumset1", 2, TDrumSetBasis::GeneralMidi, nullptr, -1), 0);
    // The pointer stays usable after later inserts in front of or behind the set, so it serves
    // below as the source of the copy.
    TInstrFamily *gm = model.DrumSets[0];
    ASSERT_EQ(gm->Count(), 128);
    // Row and key agree here as well: named drums sit on their keys, and a key without one, such
    // as 0, gets the filler name.
    EXPECT_EQ(gm->Instrument(35)->Name, "Acoustic Bass Drum");
    EXPECT_EQ(gm->Instrument(82)->Name, "Shaker");
    EXPECT_EQ(gm->Instrument(0)->Name, "Key 0");
    EXPECT_EQ(gm->FamSymId, 2);

    // The last argument is the current row and the result is the row of the new set: after row 0
    // comes row 1.
    EXPECT_EQ(model.InsertDrumSet("Drumset2", 0, TDrumSetBasis::Empty, nullptr, 0), 1);
    EXPECT_EQ(model.DrumSets[1]->Count(), 128);
    // A copy goes after the current set in both lists.
    EXPECT_EQ(model.InsertDrumSet("drumset1", 0, TDrumSetBasis::Copy, gm, 0), 1);
    // "drumset1" differs from "Drumset1" only in case, so it gets a suffix and keeps the case as
    // typed. "Drumset2" moves down to row 2.
    EXPECT_EQ(model.DrumSets[1]->FamName, "drumset1-1");
    // Both lists hold the same object, not two copies, so a change through the model is a change
    // in the device.
    EXPECT_EQ(d.GetFamilyOfKind(1, fkDrumSet), model.DrumSets[1]);

    // The result is the row to select next. Of three rows, deleting row 2 gives 1; deleting row 0
    // of the remaining two gives 0, since the next set moves up; deleting the last set gives -1.
    EXPECT_EQ(model.DeleteFamily(fkDrumSet, 2), 1); // the last row: the one before
    EXPECT_EQ(model.DeleteFamily(fkDrumSet, 0), 0);
    EXPECT_EQ(model.DeleteFamily(fkDrumSet, 0), -1);
    EXPECT_EQ(d.CountFamiliesOfKind(fkDrumSet), 0);
}

TEST(DeviceEditModel, EveryModelEditMarksTheEditChanged)
{
    // Each entry pairs a label for the failure message with one edit. An edit that does not set
    // Changed would go unnoticed by whoever asks the model whether there is something to keep, so
    // a new editing method belongs in this table.
    const std::vector<std::pair<const char *, std::function<void(TDeviceEditModel &)>>> edits = {
        {"exchange families", [](TDeviceEditModel &m) { m.ExchangeFamilies(fkInstruments, 0, 1); }},
        {"exchange members", [](TDeviceEditModel &m) { m.ExchangeMembers(*m.InstrFamilies[0], 0, 1); }},
        {"insert family", [](TDeviceEditModel &m) { m.InsertInstrumentFamily("New", 0, nullptr); }},
        {"insert drum set", [](TDeviceEditModel &m) { m.InsertDrumSet("Kit", 0, TDrumSetBasis::Empty, nullptr, -1); }},
        {"delete family", [](TDeviceEditModel &m) { m.DeleteFamily(fkInstruments, 0); }},
        {"insert instrument", [](TDeviceEditModel &m) { m.InsertInstrument(*m.InstrFamilies[0], "I", nullptr); }},
        {"insert drum", [](TDeviceEditModel &m) { m.InsertDrumInstrument(*m.InstrFamilies[0], "D", nullptr); }},
        {"delete member", [](TDeviceEditModel &m) { m.DeleteMember(*m.InstrFamilies[0], 0); }},
        {"insert controller", [](TDeviceEditModel &m) { m.InsertController("C"); }},
        {"insert message", [](TDeviceEditModel &m) { m.InsertSysex("S", nullptr); }},
        {"delete all messages", [](TDeviceEditModel &m) { m.DeleteAllSysex(); }},
    };
    for (const auto &[what, edit] : edits) {
        // Every edit gets a fresh device and model, otherwise the flag set by one would hide a
        // miss in the next. Two families and two members give the exchanges a row 0 and a row 1.
        TOutDevice d("D", false, dtFreeMidi, 0);
        auto *a = d.AddFamily("A", 0, fkInstruments);
        a->AddMember("a1");
        a->AddMember("a2");
        d.AddFamily("B", 0, fkInstruments);
        TDeviceEditModel model(d);
        model.SplitFamilies();
        // Splitting prepares the lists and does not count as an edit.
        EXPECT_FALSE(model.Changed);
        edit(model);
        EXPECT_TRUE(model.Changed) << what;
    }
}

TEST(DeviceEditModel, InsertedMembersFollowTheCurrentOne)
{
    TOutDevice d("D", false, dtFreeMidi, 0);
    auto *f = d.AddFamily("Keys", 0, fkInstruments);
    auto *epiano = static_cast<TInstrument *>(f->AddMember("E-Piano"));
    epiano->PatchNr = 4;
    epiano->BankNr = 130;
    TDeviceEditModel model(d);
    model.SplitFamilies();
    // The new member takes program 4 and bank 130 from the current one, but not its name or its
    // place.
    TInstrument *added = model.InsertInstrument(*f, "Instrument-2", epiano);
    EXPECT_EQ(added->Name, "Instrument-2");
    EXPECT_EQ(added->PatchNr, 4);
    EXPECT_EQ(added->BankNr, 130);
    EXPECT_EQ(added->KeyNr, 255);
    // Without a current member the name is still checked, and "e-piano" meets "E-Piano".
    EXPECT_EQ(model.InsertInstrument(*f, "e-piano", nullptr)->Name, "e-piano-1");
}

TEST(DeviceEditRules, ControllerNumbersByType)
{
    struct TCase {
        uint8_t Type;
        int Value;
        int Expected;
    };
    // A single controller is capped at 127, so 200 becomes 127. A type without a value starts at
    // 120, so 7 and 119 are raised and 121 stays. A pair may exceed 127 and keeps 200.
    for (const TCase &c : {TCase{ctSingle, 200, 127}, TCase{ctSingle, 7, 7}, TCase{ctNoValue, 7, 120},
                           TCase{ctNoValue, 119, 120}, TCase{ctNoValue, 121, 121}, TCase{ctPair, 200, 200}})
        EXPECT_EQ(ControllerNumberForType(c.Type, c.Value), c.Expected) << int(c.Type) << " " << c.Value;

    TController volume("Volume", 7);
    // Changing the type also corrects the fields that depend on it: number 7 rises to 120 and the
    // range is reset to one that fits the type.
    SetControllerType(volume, ctNoValue);
    EXPECT_EQ(volume.CtrlNr, 120);
    EXPECT_EQ(volume.CtrlRange, crNone);
    SetControllerType(volume, ctPair);
    EXPECT_EQ(volume.CtrlRange, crMsbLsb);
    EXPECT_EQ(AllowedControllerRanges(ctPair), (std::array<bool, 6>{true, true, true, true, true, true}));
    EXPECT_EQ(AllowedControllerRanges(ctSingle), (std::array<bool, 6>{true, false, false, true, true, false}));
    // A type outside the known ones gives no answer at all, which callers must tell apart from a
    // list of refused ranges.
    EXPECT_EQ(AllowedControllerRanges(3), std::nullopt);
    EXPECT_EQ(ControllerPairNumber(0, 32), 32);
    // The first number counts 256 here, so 1 and 2 give 256 + 2 = 258. Bank numbers below use 128
    // instead.
    EXPECT_EQ(ControllerPairNumber(1, 2), 258);
}

TEST(DeviceEditRules, BankSlidersFollowBankSelect)
{
    struct TCase {
        uint8_t Type;
        uint8_t Range;
        TBankControls Shown;
        // A hidden slider counts as 0: with both shown 1 * 128 + 3 = 131, with the MSB alone 128,
        // with neither 0.
        uint16_t Bank; // from MSB 1 and LSB 3
    };
    // Passed as the present state. Type 3 is unknown, so that case must hand this state back
    // unchanged.
    const TBankControls all;
    for (const TCase &c :
         {TCase{ctPair, crMsbLsb, {false, true, true}, 131}, TCase{ctSingle, cr128, {false, true, false}, 128},
          TCase{ctSingle, crOnOff, {false, false, false}, 0}, TCase{3, cr128, all, 131}}) {
        TOutDevice d("D", false, dtFreeMidi, 0);
        auto *bank = static_cast<TController *>(d.FindItemByName(fkControllers, "Bank Select"));
        ASSERT_NE(bank, nullptr);
        bank->CtrlType = c.Type;
        bank->CtrlRange = c.Range;
        const TBankControls shown = BankControlsFor(d, all);
        EXPECT_EQ(shown, c.Shown) << int(c.Type);
        EXPECT_EQ(BankNumberFromSliders(shown, 1, 3), c.Bank) << int(c.Type);
    }
    TOutDevice bare("D", true, dtFreeMidi, 0);
    // Without a "Bank Select" controller the present state is returned too; it differs from the
    // default here, so a result reset to the default would fail.
    EXPECT_EQ(BankControlsFor(bare, {false, true, false}), (TBankControls{false, true, false}));
}

TEST(DeviceEditRules, BankSelectNumberFieldsOfTheControllerPage)
{
    struct TCase {
        uint8_t Type;
        // Empty means that the page has no fields of this sort, which is different from fields
        // with default values, as a single controller has.
        std::optional<TBankNumberFields> Fields;
    };
    for (const TCase &c :
         {TCase{ctSingle, TBankNumberFields{}}, TCase{ctPair, std::nullopt},
          TCase{ctRpn, TBankNumberFields{true, "RPN MSB", "RPN LSB"}},
          TCase{ctNrpn, TBankNumberFields{true, "NRPN MSB", "NRPN LSB"}}, TCase{ctNoValue, std::nullopt}}) {
        TOutDevice d("D", false, dtFreeMidi, 0);
        static_cast<TController *>(d.FindItemByName(fkControllers, "Bank Select"))->CtrlType = c.Type;
        EXPECT_EQ(BankSelectNumberFields(d), c.Fields) << int(c.Type);
    }
    // A device without "Bank Select" answers like a pair does: no fields.
    EXPECT_EQ(BankSelectNumberFields(TOutDevice("D", true, dtFreeMidi, 0)), std::nullopt);
}

TEST(DeviceEditRules, SysexByteRowsKeepTheFrame)
{
    TSysex m("M", "F0 43 10 F7");
    // Arguments are the byte count and the clicked row. The first and last rows are the F0 and F7
    // frame, so a click there moves to the nearest byte inside; a message of two bytes has none
    // and gives -1.
    EXPECT_EQ(SysexByteRowForClick(4, 0), 1);
    EXPECT_EQ(SysexByteRowForClick(4, 3), 2);
    EXPECT_EQ(SysexByteRowForClick(4, 2), 2);
    EXPECT_EQ(SysexByteRowForClick(2, 1), -1);
    // An exchange is refused as soon as one of the two rows belongs to the frame, and the text
    // stays untouched.
    EXPECT_FALSE(ExchangeSysexBytes(m, 0, 1));
    EXPECT_FALSE(ExchangeSysexBytes(m, 2, 3));
    EXPECT_TRUE(ExchangeSysexBytes(m, 1, 2));
    EXPECT_EQ(m.SysexData, "F0 10 43 F7");

    StoreSysexByte(m, 1, 0x7F, false, 5);
    EXPECT_EQ(m.SysexData, "F0 7F 43 F7");
    EXPECT_EQ(m.GetBytes(), (TBytes{0xF0, 0x7F, 0x43, 0xF7}));
    // The new byte is 00 and goes after row 2; the result is its row.
    EXPECT_EQ(InsertSysexByte(m, 2, "Newinfo"), 3);
    EXPECT_EQ(m.SysexData, "F0 7F 43 00 F7");
    // Deleting returns the next row to select, kept inside the frame: the removed row 3 was the
    // last inner one, so 2 follows. Once only F0 and F7 are left the result is -1.
    EXPECT_EQ(DeleteSysexByte(m, 3), 2);
    EXPECT_EQ(DeleteSysexByte(m, 1), 1);
    EXPECT_EQ(DeleteSysexByte(m, 1), -1);
    EXPECT_EQ(m.SysexData, "F0 F7");
    EXPECT_EQ(DeleteSysexByte(m, 0), -1);           // F0 stays
    EXPECT_EQ(InsertSysexByte(m, 0, "Newinfo"), 1); // between F0 and F7
    EXPECT_EQ(m.SysexData, "F0 00 F7");

    TSysex pattern("P", "F0 41 xx F7");
    StoreSysexByte(pattern, 1, 0x42, true, 1);
    EXPECT_EQ(pattern.SysexData, "F0 41 xx F7"); // the placeholder run stays
}

} // namespace

} // namespace device_edit_model_test
