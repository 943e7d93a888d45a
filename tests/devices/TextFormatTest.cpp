/*
 * Checks the line-based text form of instrument libraries, devices and their parts, made of tags,
 * Key=Value lines and leading spaces. Objects are turned into lines, read back and compared,
 * either as dumps or field by field; file tests add the ANSI encoding and the CR LF line ends. The
 * block readers take an index by reference, start at the opening line and leave it on the closing
 * tag, so a caller has to step past that tag itself. Old, incomplete and damaged input is covered
 * too: it gives defaults, capped values or EReadError.
 */
#include "Fixtures.h"
#include "LibDump.h"

#include "base/QorErrors.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace text_format_test {

namespace {

class TextFormat : public ::testing::Test {
protected:
    void SetUp() override { ResetDeviceGlobals(); }
    void TearDown() override { ResetDeviceGlobals(); }
};

TEST_F(TextFormat, SmallLibraryLinesAndIndentation)
{
    TInstrLib lib("C:/libs/small.lbr", 3);
    std::unique_ptr<TDevice> dev = std::make_unique<TOutDevice>("GM", true, dtGeneralMidi, 1);
    // The raw pointer is taken while dev still holds the device, because the families are filled
    // in through it before the library gets the device.
    auto *d = static_cast<TOutDevice *>(dev.get());
    auto *f = d->AddFamily("Piano", 1, fkInstruments);
    f->AddMember("Grand");
    auto *s = d->AddFamily("FamName_Sysex", -1, fkSysex);
    s->Members.AddNew<TSysex>("On", "F0 F7");
    lib.AddDevice(dev);
    // The input device at the top was not added by the test; a newly constructed library already
    // has it. The sysex data "F0 F7" yields one ExtInfo per byte, written in decimal as 240 and
    // 247. The two channel values split 16 bits between them: 512 is bit 9 alone, and 65023 =
    // 65535 - 512 is all the others.
    const TLines expected = {
        "<QOR Library>",
        " DataVersion=4",
        " LibInfo='Instrument Library'",
        " LibName='C:/libs/small.lbr'",
        "  <InDevice>",
        "   DevName='Midi In'",
        "   DevPort=0",
        "   DevType=8",
        "   DevSzPName=''",
        "   InSetSysex=FALSE",
        "   ThruSetSysex=FALSE",
        "  </InDevice>",
        "  <OutDevice>",
        "   DevName='GM'",
        "   DevPort=0",
        "   DevType=1",
        "   DevSzPName=''",
        "   OutDev_SyId=1",
        "   OutDev_Flag=0",
        "   OutDev_InstrChn=65023",
        "   OutDev_DrumCh=512",
        "   <FamList>",
        "    <Family>",
        "     FamName='Piano'",
        "     FamSymId=1",
        "     FamType=1",
        "     <Instr>",
        "      Name='Grand'",
        "     </Instr>",
        "    </Family>",
        "    <Family>",
        "     FamName='FamName_Sysex'",
        "     FamSymId=-1",
        "     FamType=4",
        "     <Sysex>",
        "      SysexName='On'",
        "      SysexData='F0 F7'",
        "      <ExtInfoList>",
        "       <ExtInfo>",
        "        Value=240",
        "       </ExtInfo>",
        "       <ExtInfo>",
        "        Value=247",
        "       </ExtInfo>",
        "      </ExtInfoList>",
        "     </Sysex>",
        "    </Family>",
        "   </FamList>",
        "  </OutDevice>",
        "</QOR Library>",
    };
    EXPECT_EQ(lib.TextLines(), expected);
    EXPECT_EQ(lib.DataVersion, 4) << "a library of data version 3 is written as 4 and stays 4";
}

TEST_F(TextFormat, DeviceFileStartsAtTheLeftMargin)
{
    TOutDevice d("GM", true, dtGeneralMidi, 0);
    d.AddFamily("Piano", 1, fkInstruments)->AddMember("Grand");
    const TLines lines = d.TextDeviceFile();
    EXPECT_EQ(lines.front(), "<OutDevice>");
    EXPECT_EQ(lines[1], " DevName='GM'");
    EXPECT_EQ(lines[9], " <FamList>");
    EXPECT_EQ(lines[10], "  <Family>");
    EXPECT_EQ(lines[14], "   <Instr>");
    EXPECT_EQ(lines[15], "    Name='Grand'");
    std::size_t i = 0;
    auto back = TOutDevice::ReadText(lines, i);
    EXPECT_EQ(DumpDevice(*back), DumpDevice(d));
    // The reader stops on the closing tag, not after it.
    EXPECT_EQ(i, lines.size() - 1);
}

TEST_F(TextFormat, RoundTripKeepsWhatTheTextFormHolds)
{
    auto lib = BuildRichLibrary();
    const TLines lines = lib->TextLines();
    // The path given here counts only when the text has no LibName line, as in
    // FortyDevicesAreAllRead, where it becomes the name.
    auto back = TInstrLib::CreateFromTextLines(lines, "/elsewhere/read.lbr");
    TDumpOptions o;
    o.CtrlText = false; // binary files only
    o.Waves = false;    // wave and combined members have no text form
    EXPECT_EQ(DumpLibrary(*back, o), DumpLibrary(*lib, o));
    EXPECT_EQ(back->LibName, "/tmp/rich.lbr") << "the stored name, not the path read from";
    EXPECT_EQ(back->DataVersion, 4);
    // Writing the library that was read gives the same lines again, so repeated saving does not
    // change the text.
    EXPECT_EQ(back->TextLines(), lines);
}

TEST_F(TextFormat, RecordFilterSysexSurvivesTheTextForm)
{
    // Mended: a filter passing sysex used to be written without a line and
    // read back without sysex.
    TInstrLib lib("l", 5);
    auto *in = lib.Devices.InDevice(0);
    in->InSet.IncludeRange(0xF0, 0xF0);
    in->InSet.Include(0xF7);
    // 0x80 to 0x9F are the note-off and note-on status bytes of all 16 channels. Taking the whole
    // range out gives the single line ThruSetNote=FALSE.
    in->ThruSet.ExcludeRange(0x80, 0x9F);
    const TLines lines = lib.TextLines();
    // The search compares whole lines, so the three leading spaces are part of what is expected.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "   InSetSysex=TRUE"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "   ThruSetNote=FALSE"), lines.end());
    auto back = TInstrLib::CreateFromTextLines(lines, "l");
    const auto *bin = back->Devices.InDevice(0);
    EXPECT_EQ(bin->InSet, in->InSet);
    EXPECT_EQ(bin->ThruSet, in->ThruSet);
    EXPECT_TRUE(bin->InSet.Has(0xF0));
    // Sysex was added to the input filter only. The thru filter still lacks it after reading, so
    // the two are stored independently.
    EXPECT_FALSE(bin->ThruSet.Has(0xF0));
}

TEST_F(TextFormat, FilterKeysOfOldFilesRemoveTheirKindWhateverTheValue)
{
    // FALSE, 0 and an empty value all remove the kind, so it is the key's presence that counts.
    // The program change key is accepted with either ending, PrgChn for thru and PrgChg for input.
    // Kinds without a line stay in, as the check of 0x90 shows.
    const TLines lines = {"<InDevice>", " ThruSetPrgChn=FALSE", " InSetPrgChg=0", " InSetPress=", "</InDevice>"};
    std::size_t i = 0;
    auto d = TInDevice::ReadText(lines, i);
    EXPECT_FALSE(d->ThruSet.Has(0xC3));
    EXPECT_FALSE(d->InSet.Has(0xC0));
    EXPECT_FALSE(d->InSet.Has(0xA5));
    EXPECT_TRUE(d->InSet.Has(0x90));
    // Without a DevName line the reader supplies its own default. It is spelled without the space
    // in "Midi In", the name of a new library's input device.
    EXPECT_EQ(d->DevName, "MidiIn");
}

TEST_F(TextFormat, InstrumentWithZeroNumbersHoldsOnlyItsName)
{
    TInstrument i("Piano", 0, 0, 0, 0);
    TLines lines;
    // The given indentation is used for the tags, and the key line gets one space more. Numbers
    // that are zero are left out.
    i.WriteText(lines, "     ");
    EXPECT_EQ(lines, (TLines{"     <Instr>", "      Name='Piano'", "     </Instr>"}));
}

TEST_F(TextFormat, BlockReadersAndDefaults)
{
    // Bad numbers are treated in three ways: DevType and FamType are ignored and keep their
    // defaults, OutDev_SyId and FamSymId are capped, and CtrlType=7 ends up as 1. Vol and BankNr
    // are taken as they stand, even -5 and 130. Most lines have no indentation, which the reader
    // does not need.
    const TLines lines = {
        "<OutDevice>",
        "DevType=12",       // 10 or more: ignored
        "OutDev_SyId=40",   // capped at 12
        "<FamList>",
        "<Family>",
        "FamSymId=99",      // capped at 16
        "FamType=9",        // 9 or more: ignored
        "<Ctrl>",
        "CtrlType=7",
        "CtrlRange=11",
        "</Ctrl>",
        "<Instr>",
        "  Name='Piano'",
        "Vol=-5",
        "BankNr=130",
        "</Instr>",
        "<Sysex>",
        "SysexFlag=12",
        "</Sysex>",
        "</Family>",
        "</FamList>",
        "</OutDevice>",
    };
    std::size_t i = 0;
    auto d = TOutDevice::ReadText(lines, i);
    EXPECT_EQ(d->DevName, "MidiOut");
    EXPECT_EQ(d->DevType, dtGeneralMidi);
    EXPECT_EQ(d->OutDev_SyId, 12);
    ASSERT_EQ(d->Families.Count(), 1);
    const auto *f = d->Families[0];
    EXPECT_EQ(f->FamSymId, 16);
    EXPECT_EQ(f->FamType, fkInstruments);
    // Controllers, instruments and sysex messages share one member list, so the index passed to
    // Controller, Instrument or Sysex counts members of every kind. Blocks without a name line are
    // called "Ctrl" and "Sysex".
    ASSERT_EQ(f->Count(), 3) << "members in file order, whatever the family kind";
    EXPECT_EQ(f->Controller(0)->Name, "Ctrl");
    EXPECT_EQ(f->Controller(0)->CtrlType, 1);
    EXPECT_EQ(f->Controller(0)->CtrlRange, 11);
    EXPECT_EQ(f->Instrument(1)->Name, "Piano");
    EXPECT_EQ(f->Instrument(1)->Vol, -5);
    EXPECT_EQ(f->Instrument(1)->BankNr, 130);
    EXPECT_EQ(f->Sysex(2)->SysexName, "Sysex");
    EXPECT_EQ(f->Sysex(2)->SysexFlag, 12) << "read through the key Flag=";
    EXPECT_EQ(i, lines.size() - 1);
}

TEST_F(TextFormat, FortyDevicesAreAllRead)
{
    TLines lines = {"<QOR Library>"};
    for (int n = 0; n < 40; ++n) {
        lines.push_back("<OutDevice>");
        lines.push_back(" DevName='Dev" + std::to_string(n) + "'");
        lines.push_back("</OutDevice>");
    }
    lines.push_back("</QOR Library>");
    auto lib = TInstrLib::CreateFromTextLines(lines, "p");
    // The count is exactly 40, so reading adds no device beyond those in the text. Without their
    // lines, the data version is 5 and the name is the path passed in.
    EXPECT_EQ(lib->Devices.Count(), 40);
    EXPECT_EQ(lib->DataVersion, 5);
    EXPECT_EQ(lib->LibName, "p");
}

TEST_F(TextFormat, DamagedTextNeverCrashes)
{
    // The cases are blocks that are never closed, half-quoted and empty values, a number of twenty
    // digits, and closing tags without an opening one.
    const TLines cases[] = {
        {"<QOR Library>", "<OutDevice>", "<FamList>", "<Family>", "<Sysex>", "<ExtInfoList>", "<ExtInfo>"},
        {"<OutDevice>", "DevName='", "DevName=", "DevPort=-", "<FamList>"},
        {"<InDevice>", "InDevCh=99999999999999999999"},
        {"LibName='x", "DataVersion=abc", "</QOR Library>", "</OutDevice>"},
    };
    for (const auto &lines : cases) {
        // Damaged text may give a library or raise EReadError; both pass. Any other exception
        // escapes the catch and fails the test. Whatever was read is also written again, so a
        // half-filled library must be writable too.
        try {
            auto lib = TInstrLib::CreateFromTextLines(lines, "p");
            lib->TextLines();
        } catch (const EReadError &) {
        }
    }
    // The number does not fit even into 64 bits. It must be reported, not wrapped or capped.
    EXPECT_THROW(TInstrLib::CreateFromTextLines({"<InDevice>", "InDevCh=99999999999999999999"}, "p"), EReadError);
}

TEST_F(TextFormat, FileRoundTripIsAnsiWithCrLf)
{
    auto lib = BuildRichLibrary();
    lib->LibInfo = "Bläser";
    const std::string path = testing::TempDir() + "/text_lib.lbr";
    lib->WriteTextFile(path);
    // The file is compared as raw bytes, because the line ends and the encoding are what is being
    // tested.
    const TBytes raw = ReadWholeFile(path);
    const std::string text(raw.begin(), raw.end());
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(text.rfind("<QOR Library>\r\n", 0), 0u);
    // The umlaut takes one byte in the file, 0xE4, and must come back as the same text when read.
    EXPECT_NE(text.find(" LibInfo='Bl\xE4ser'\r\n"), std::string::npos);
    auto back = TInstrLib::CreateFromTextFile(path);
    EXPECT_EQ(back->LibInfo, "Bläser");
    std::filesystem::remove(path);
}

TEST_F(TextFormat, SysexExportBlockOfTheDeviceEditor)
{
    // Each of the six data bytes gets an entry in Infos, so index 3 is 09 and index 4 is 01. Only
    // index 4 has IsHex and Range changed, and only its line differs in those columns:
    // "01;0;+-;Mode;" against "1;+" in the others.
    TSysex gmOn("GM On", "F0 7E 7F 09 01 F7");
    gmOn.SysexFlag = 1;
    gmOn.Infos[3]->Name = "Device";
    gmOn.Infos[4]->IsHex = false;
    gmOn.Infos[4]->Range = 5;
    gmOn.Infos[4]->Name = "Mode";
    // The existing line shows that the block is appended to the list and does not replace it.
    TLines lines{"before"};
    gmOn.WriteExportBlock(lines);
    const TLines want = {"before",
                         "<Sysex GM On>",
                         "Msg=F0 7E 7F 09 01 F7",
                         "Flags=1",
                         "  F0;1;+;Info;",
                         "  7E;1;+;Info;",
                         "  7F;1;+;Info;",
                         "  09;1;+;Device;",
                         "  01;0;+-;Mode;",
                         "  F7;1;+;Info;",
                         "</Sysex>",
                         ""};
    EXPECT_EQ(lines, want);
    EXPECT_EQ(gmOn.Infos.Count(), 6); // the message is left as it was
    EXPECT_EQ(gmOn.SysexData, "F0 7E 7F 09 01 F7");

    // A message without data still writes a whole block; on disk each line
    // ends with CR LF.
    TSysex empty("Empty", "");
    TLines block;
    empty.WriteExportBlock(block);
    // Without data there are no byte lines between Flags and the closing tag. The block's last
    // entry is an empty line, hence the second CR LF at the end.
    EXPECT_EQ(JoinTextLines(block), "<Sysex Empty>\r\nMsg=\r\nFlags=0\r\n</Sysex>\r\n\r\n");
}

TEST_F(TextFormat, InstrDefText)
{
    TInstrDef def("GM", "Piano", "acoustic Grand Piano");
    TLines lines = {"<Track>"};
    def.WriteText(lines);
    lines.push_back("</InstrDef>");
    EXPECT_EQ(lines[1], " DeviceName='GM'");
    std::size_t i = 0;
    auto back = TInstrDef::ReadText(lines, i, "</InstrDef>");
    EXPECT_EQ(*back, def);
    EXPECT_EQ(i, 4u);
}

} // namespace

} // namespace text_format_test
