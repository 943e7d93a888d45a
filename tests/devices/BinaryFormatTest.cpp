#include "Fixtures.h"
#include "LibDump.h"

#include "base/FileFields.h"
#include "base/QorErrors.h"
#include "base/TFileHeader.h"

#include <gtest/gtest.h>

namespace binary_format_test {

namespace {

// The format a header of that version gives record readers, with slots 10,
// 11 and 18 set as given.
TFileFormat FileVersions(int16_t version, uint8_t libVersion, uint8_t deviceVersion, uint8_t stringFlag)
{
    TFileFormat format;
    format.Version = version;
    format.Widths = FieldWidthsOf(version);
    format.ClassVersions[csSysexDef] = libVersion;
    format.ClassVersions[csDevice] = deviceVersion;
    format.ClassVersions[csStringFlag] = stringFlag;
    return format;
}

TBytes Concat(std::initializer_list<TBytes> parts)
{
    TBytes all;
    for (const auto &p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// A stream text as the writer puts it: type 6, length, characters.
TBytes Str(const std::string &s)
{
    TBytes b{6, uint8_t(s.size())};
    b.insert(b.end(), s.begin(), s.end());
    return b;
}

class BinaryFormat : public ::testing::Test {
protected:
    void SetUp() override { ResetDeviceGlobals(); }
    void TearDown() override { ResetDeviceGlobals(); }
};

TEST_F(BinaryFormat, InstrumentRecordBytes)
{
    TInstrument i("Pad", 88, 60, 3 * 128 + 5, -2);
    i.Flag = 1;
    TWriter w;
    i.WriteToStream(w);
    const TBytes expected = Concat({{210, 0}, Str("Pad"), {88, 3, 60, 0xFE, 1, 5, 0, 0, 0}});
    EXPECT_EQ(w.Data(), expected);

    TReader r(expected, FileVersions(5, 4, 3, 2));
    auto back = TInstrument::CreateFromReader(r);
    EXPECT_EQ(back->BankNr, 3 * 128 + 5);
    EXPECT_EQ(back->Vol, -2);
    EXPECT_EQ(back->KeyNr, 60);
    EXPECT_TRUE(r.AtEnd());
}

TEST_F(BinaryFormat, ControllerReadFixUps)
{
    struct Case {
        uint8_t number, range, type;
        uint16_t rpn;
        uint8_t wantType;
        uint16_t wantRpn;
    };
    const Case cases[] = {
        {1, crOnOff, ctNotSet, 0, ctSingle, 0},       // old file, on/off: one message
        {1, cr128, ctNotSet, 0, ctSingle, 0},         // old file, 128 values
        {1, cr16384, ctNotSet, 0, ctPair, 0x0121},    // old file, wider range: a pair, numbered at once
        {7, cr128, ctPair, 0, ctPair, 0x0727},        // pair without numbers: n and n + 32
        {7, cr128, ctPair, 0x0102, ctPair, 0x0102},   // stored pair kept
        {100, cr128, ctPair, 0, ctPair, 0x6484},      // 100 + 32 = 132
    };
    const TFileFormat format = FileVersions(5, 4, 3, 2);
    for (const auto &c : cases) {
        const TBytes rec = Concat({{211, 0}, Str("C"), Str(""), {c.number, c.range, 0, c.type},
                                   {uint8_t(c.rpn & 0xFF), uint8_t(c.rpn >> 8)}});
        TReader r(rec, format);
        auto ctrl = TController::CreateFromReader(r);
        EXPECT_EQ(ctrl->CtrlType, c.wantType) << int(c.number) << "/" << int(c.range);
        EXPECT_EQ(ctrl->CtrlRPN, c.wantRpn) << int(c.number);
    }
}

TEST_F(BinaryFormat, OldSysexRecordSplitsItsDataText)
{
    // Counted strings (format 2): length word, characters, zero.
    auto counted = [](const std::string &s) {
        TBytes b{uint8_t(s.size()), 0};
        b.insert(b.end(), s.begin(), s.end());
        b.push_back(0);
        return b;
    };
    const TBytes rec = Concat({{212, 0}, counted("Reset"), counted("f0 7e 7f 09 01 f7"), {1, 0}, {0, 0, 0, 0}});
    TReader r(rec, FileVersions(2, 2, 2, 0));
    auto s = TSysex::CreateFromReader(r);
    ASSERT_EQ(s->Infos.Count(), 6);
    EXPECT_EQ(s->Infos[1]->Value, 0x7E);
    EXPECT_EQ(s->Infos[1]->Name, "Info");
    // The data text is rebuilt from the described bytes.
    EXPECT_EQ(s->SysexData, "F0 7E 7F 09 01 F7");
    EXPECT_EQ(s->SysexFlag, 1);
    EXPECT_TRUE(r.AtEnd());
}

TEST_F(BinaryFormat, Format4LibraryKeepsTheGMDeviceCurrent)
{
    TInstrLib lib("x.lbr", 3);
    lib.Devices.InDevice(0)->DevName = "Keyboard";
    std::unique_ptr<TDevice> gm = std::make_unique<TOutDevice>("My GM", true, dtGeneralMidi, 0);
    lib.AddDevice(gm);
    OutputDeviceName = "My GM";
    InputDeviceName = "Keyboard";
    const TBytes bytes = lib.SaveToBytes(4);

    OutputDeviceName = "nothing";
    InputDeviceName = "nothing";
    auto back = TInstrLib::LoadFromBytes(bytes);
    EXPECT_EQ(OutputDeviceName, "My GM");
    EXPECT_EQ(InputDeviceName, "Keyboard");
    EXPECT_EQ(back->Devices.Count(), 2);
    // The tail: output index as a 4-byte field, input index 4 bytes, 10 zeros.
    const TBytes tail(bytes.end() - 18, bytes.end());
    EXPECT_EQ(tail, (TBytes{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(BinaryFormat, Format2InputIndexIsStillFourBytes)
{
    TInstrLib lib("x.lbr", 3);
    std::unique_ptr<TDevice> gm = std::make_unique<TOutDevice>("General Midi", true, dtGeneralMidi, 0);
    lib.AddDevice(gm);
    const TBytes bytes = lib.SaveToBytes(2);
    // 2-byte output index 1, 4-byte input index 0, 10 zeros.
    const TBytes tail(bytes.end() - 16, bytes.end());
    EXPECT_EQ(tail, (TBytes{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    auto back = TInstrLib::LoadFromBytes(bytes);
    EXPECT_EQ(OutputDeviceName, "General Midi");
}

TEST_F(BinaryFormat, StoredIndexOfWrongTypeFallsBackToDefaultNames)
{
    TInstrLib lib("x.lbr", 3);
    std::unique_ptr<TDevice> free = std::make_unique<TOutDevice>("Free", true, dtFreeMidi, 0);
    lib.AddDevice(free);
    OutputDeviceName = "Free"; // a free device may not be the main device
    const TBytes bytes = lib.SaveToBytes(5);
    OutputDeviceName = "x";
    InputDeviceName = "y";
    TInstrLib::LoadFromBytes(bytes);
    EXPECT_EQ(OutputDeviceName, "General Midi");
    EXPECT_EQ(InputDeviceName, "Midi In") << "index 0 names the input device of the file";
}

TEST_F(BinaryFormat, OldGMFlagBecomesGMDevice)
{
    TOutDevice d("Old", true, dtFreeMidi, 7);
    d.OutDev_Flag = odfOldGM | odfProgramChange;
    auto back = ReadDeviceFileBytes(WriteDeviceFileBytes(d, 5));
    EXPECT_EQ(back->DevType, dtGeneralMidi);
    EXPECT_EQ(back->OutDev_SyId, 0);
    EXPECT_EQ(back->OutDev_Flag, odfProgramChange);
}

TEST_F(BinaryFormat, OldDeviceRecordGainsCombiFamilyAndNoPortName)
{
    // Record of device class version 2: port name replaced by 15 zeros.
    const TBytes rec = Concat({Str("Old"), {0, 0}, {5, 0, 0, 0}, {0xFF, 0xFD}, {0, 2}, {1, 0, 0, 0},
                               {0, 0, 0, 0, 8, 0}, {0}, TBytes(15, 0)});
    TReader r(rec, FileVersions(3, 2, 2, 2));
    auto d = TOutDevice::CreateFromReader(r, false);
    EXPECT_TRUE(r.AtEnd());
    ASSERT_EQ(d->Families.Count(), 1);
    EXPECT_EQ(d->Families[0]->FamName, "FamName_CombiControllers");
    EXPECT_EQ(d->Families[0]->FamType, fkCombi);
    EXPECT_EQ(d->Families[0]->FamSymId, -1);
    EXPECT_EQ(d->DevSzPName, "");
    EXPECT_EQ(d->DevPort, 0) << "port 5 does not exist on a system without ports";
}

TEST_F(BinaryFormat, PortsBelowTheSystemCountAreKept)
{
    TOutDevice d("P", true, dtGeneralMidi, 0);
    d.DevPort = 3;
    d.DevSzPName = "Port Three";
    const TBytes bytes = WriteDeviceFileBytes(d, 5);
    TOutDevice::SystemOutPortCount = 4;
    auto back = ReadDeviceFileBytes(bytes);
    EXPECT_EQ(back->DevPort, 3);
    EXPECT_EQ(back->DevSzPName, "Port Three");
    TOutDevice::SystemOutPortCount = 3;
    EXPECT_EQ(ReadDeviceFileBytes(bytes)->DevPort, 0);
}

TEST_F(BinaryFormat, RoundTripInEveryFormat)
{
    auto lib = BuildRichLibrary();
    TOutDevice::SystemOutPortCount = 32;
    const std::string original = DumpLibrary(*lib);
    for (int16_t format : {3, 4, 5}) {
        auto back = TInstrLib::LoadFromBytes(lib->SaveToBytes(format));
        // Headers carry no wave format, so readers drop it.
        TDumpOptions o;
        o.WaveFormat = false;
        EXPECT_EQ(DumpLibrary(*back, o), DumpLibrary(*lib, o)) << "format " << format;
    }
    EXPECT_EQ(DumpLibrary(*lib), original) << "writing changes nothing";
}

TEST_F(BinaryFormat, WaveAndCombiMembersAreWrittenWithTheirCount)
{
    auto lib = BuildRichLibrary();
    auto back = TInstrLib::LoadFromBytes(lib->SaveToBytes(5));
    const auto *sampler = back->FindOutDevice("Sampler");
    ASSERT_NE(sampler, nullptr);
    const auto *waves = sampler->FindFamily("Loops", fkWave);
    ASSERT_NE(waves, nullptr);
    ASSERT_EQ(waves->Count(), 2);
    EXPECT_EQ(waves->Wave(0)->FileName, "kick.wav");
    EXPECT_EQ(waves->Wave(1)->Number, 1);
    const auto *combis = sampler->GetFamilyOfKind(0, fkCombi);
    ASSERT_EQ(combis->Count(), 1);
    EXPECT_EQ(combis->Combi(0)->Params[13], 10);
}

TEST_F(BinaryFormat, MembersOfAnotherKindAreNotCounted)
{
    // The text reader puts members into a family whatever its kind.
    TOutDevice d("D", true, dtGeneralMidi, 0);
    auto *f = d.AddFamily("Mixed", 0, fkControllers);
    f->Members.AddNew<TController>("C", 1);
    f->Members.AddNew<TInstrument>("I", 0, 0, 0, 0);
    auto back = ReadDeviceFileBytes(WriteDeviceFileBytes(d, 5));
    ASSERT_EQ(back->Families[0]->Count(), 1);
    EXPECT_EQ(back->Families[0]->GetItem(0)->GetName(), "C");
}

TEST_F(BinaryFormat, Format2LayoutRules)
{
    auto lib = BuildRichLibrary();
    std::unique_ptr<TDevice> in2 = std::make_unique<TInDevice>("Second In");
    lib->Devices.Add(std::move(in2));
    TOutDevice::SystemOutPortCount = 32;
    TReader reader(lib->SaveToBytes(2));
    auto back = TInstrLib::LoadFromReader(reader);
    EXPECT_EQ(reader.Format().Slot(csSysexDef), 2);
    // Only the first input device, no combined-controller families stored
    // (the reader adds an empty one to every old device), no port names.
    EXPECT_EQ(back->Devices.Count(), 3);
    EXPECT_EQ(back->FindInDevice("Second In"), nullptr);
    const auto *gm = back->FindOutDevice("General Midi");
    EXPECT_EQ(gm->DevSzPName, "");
    ASSERT_EQ(gm->CountFamiliesOfKind(fkCombi), 1);
    EXPECT_EQ(gm->GetFamilyOfKind(0, fkCombi)->Count(), 0);
    // Sysex described bytes are rebuilt from the data text.
    const auto *reset = dynamic_cast<const TSysex *>(gm->FindItemByName(fkSysex, "GM Reset"));
    ASSERT_NE(reset, nullptr);
    EXPECT_EQ(reset->Infos[1]->Name, "Info");
    EXPECT_EQ(reset->SysexData, "F0 7E 7F 09 01 F7");
}

TEST_F(BinaryFormat, SysexPlaceholdersSurviveTheBinaryForm)
{
    // Mended: the reader rebuilt every data text from the described bytes,
    // turning "x" into "00" and the message into a fixed one.
    TOutDevice d("D", false, dtGeneralMidi, 0);
    auto *tune = d.AddSysex("Tune", "F0 41 10 x F7");
    ASSERT_EQ(tune->GetPlaceholderKind(), 7);
    auto back = ReadDeviceFileBytes(WriteDeviceFileBytes(d, 5));
    const auto *s = dynamic_cast<const TSysex *>(back->FindItemByName(fkSysex, "Tune"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->SysexData, "F0 41 10 x F7");
    EXPECT_EQ(s->GetPlaceholderKind(), 7);
}

TEST_F(BinaryFormat, NewerLibraryIsRefused)
{
    auto lib = BuildRichLibrary();
    TBytes bytes = lib->SaveToBytes(5);
    // Slot 10 of the header's class-version vector: after magic, kind,
    // version, two texts of one blank and 35 reserved bytes.
    const std::size_t vector = 2 + 1 + 2 + 3 + 3 + 35;
    ASSERT_EQ(bytes[vector + csSysexDef], 4);
    bytes[vector + csSysexDef] = ProgramLibraryClassVersion + 1;
    EXPECT_THROW(TInstrLib::LoadFromBytes(bytes), ELibraryVersionError);
    bytes[vector + csSysexDef] = ProgramLibraryClassVersion;
    EXPECT_NO_THROW(TInstrLib::LoadFromBytes(bytes));
}

TEST_F(BinaryFormat, NotALibraryFile)
{
    EXPECT_THROW(TInstrLib::LoadFromBytes(TBytes{1, 2, 3}), EReadError);
    TBytes song = BuildRichLibrary()->SaveToBytes(5);
    song[2] = 1; // another file kind
    EXPECT_THROW(TInstrLib::LoadFromBytes(song), EReadError);
}

TEST_F(BinaryFormat, EveryTruncationIsAReadError)
{
    auto lib = BuildRichLibrary();
    for (int16_t format : {2, 5}) {
        const TBytes bytes = lib->SaveToBytes(format);
        for (std::size_t n = 0; n < bytes.size(); ++n) {
            const TBytes cut(bytes.begin(), bytes.begin() + std::ptrdiff_t(n));
            EXPECT_THROW(TInstrLib::LoadFromBytes(cut), EReadError) << "format " << format << " length " << n;
        }
    }
}

TEST_F(BinaryFormat, DamagedBytesReadOrFailCleanly)
{
    // Every byte of a library set to 0xFF and to 0 in turn: the reader
    // either reads a library or raises a read error.
    auto lib = BuildRichLibrary();
    for (int16_t format : {2, 5}) {
        const TBytes bytes = lib->SaveToBytes(format);
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            for (uint8_t v : {uint8_t(0xFF), uint8_t(0)}) {
                TBytes damaged = bytes;
                damaged[i] = v;
                try {
                    TInstrLib::LoadFromBytes(damaged);
                } catch (const EReadError &) {
                }
            }
        }
    }
}

TEST_F(BinaryFormat, HugeCountsAreAReadError)
{
    TInstrLib lib("x", 3);
    TBytes bytes = lib.SaveToBytes(5);
    // The device list header follows the header (80 bytes) and the tag.
    ASSERT_EQ(bytes[80], 216);
    bytes[82] = 0xFF;
    bytes[83] = 0xFF;
    EXPECT_THROW(TInstrLib::LoadFromBytes(bytes), EReadError);
}

} // namespace

} // namespace binary_format_test
