/*
 * Checks the text format in which families and messages are exported and imported. Exports are
 * compared as raw file bytes, and imports read either such a file or lines written in the test.
 * FileText and LinesOfFile go through a real file, so together they form a round trip that
 * includes encoding and line ends. Member files are all or nothing and throw on a bad line,
 * whereas message files append what was complete before the stop and report the rest in a result.
 */
#include "devices/DeviceTextExchange.h"

#include "base/FileIO.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace device_text_exchange_test {

namespace {

// ctest runs every test in a process of its own and several at once: each
// test gets its own scratch file.
std::filesystem::path ScratchFile(const char *what)
{
    // There is test info only while a test is running, so this must not be called from a static
    // initialiser. The argument keeps the export and import files of one test apart.
    const auto *test = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::filesystem::temp_directory_path() /
           (std::string("mv_") + what + "_" + test->test_suite_name() + "_" + test->name() + ".txt");
}

// Reads the saved file back as bytes, because a text reader would hide the line ends and the
// encoding that the export tests are about.
std::string FileText(const TLines &lines)
{
    const auto path = ScratchFile("device_text_exchange").string();
    SaveTextLines(path, lines);
    const TBytes bytes = ReadWholeFile(path);
    std::filesystem::remove(path);
    return std::string(bytes.begin(), bytes.end());
}

// The counterpart of FileText: puts exact bytes on disk and lets the normal loader decode them.
TLines LinesOfFile(const std::string &bytes)
{
    const auto path = ScratchFile("device_text_import").string();
    WriteFileAtomically(path, TBytes(bytes.begin(), bytes.end()));
    TLines lines = LoadTextLines(path);
    std::filesystem::remove(path);
    return lines;
}

TInstrument *AddInstrument(TInstrFamily &f, const std::string &name, uint8_t program, uint8_t key, uint16_t bank,
                           int8_t vol, uint8_t flag)
{
    auto *m = static_cast<TInstrument *>(f.Members.Add(std::make_unique<TInstrument>(name, program, key, bank, vol)));
    // The constructor has no parameter for the flag, so it is set afterwards.
    m->Flag = flag;
    return m;
}

// A plain copy of a member's fields for comparing. The numbers are int, so the 8-bit fields are
// compared and printed as numbers, not as characters.
struct TMemberValues {
    std::string Name;
    int Program, Key, Bank, Vol, Flag;
    bool operator==(const TMemberValues &) const = default;
};

// Lets the test framework print differing values; it has to stand in the namespace of the struct
// to be found.
std::ostream &operator<<(std::ostream &os, const TMemberValues &v)
{
    return os << v.Name << "=" << v.Program << "," << v.Key << "," << v.Bank << "," << v.Vol << "," << v.Flag;
}

std::vector<TMemberValues> Values(const TInstrFamily &f)
{
    std::vector<TMemberValues> r;
    for (int i = 0; i < f.Count(); ++i) {
        const TInstrument *m = f.Instrument(i);
        r.push_back({m->Name, m->PatchNr, m->KeyNr, m->BankNr, m->Vol, m->Flag});
    }
    return r;
}

std::vector<std::string> Names(const TInstrFamily &f)
{
    std::vector<std::string> r;
    for (const auto &m : f.Members)
        r.push_back(m->GetName());
    return r;
}

TEST(DeviceTextExport, MemberFileIsByteExact)
{
    TInstrFamily guitars("Guitar", fkInstruments, 3);
    AddInstrument(guitars, "Steel Guitar", 25, 255, 3, 0, 0);
    // Bank 2 * 128 + 1 = 257 is written as two fields, 2 and 1. The name is UTF-8 in memory, and
    // its two bytes C3 B6 become the single byte F6 in the file.
    AddInstrument(guitars, "Fl\xC3\xB6te", 73, 0, 2 * 128 + 1, -5, 2);
    // The fields are program, key, bank MSB, bank LSB, volume and flag. Lines end in CR LF
    // whatever the platform.
    EXPECT_EQ(FileText(ExportMembersText(guitars)), "// Guitar\r\n"
                                                     "Steel Guitar=25,255,0,3,0,0;\r\n"
                                                     "Fl\xF6te=73,0,2,1,-5,2;\r\n");
}

TEST(DeviceTextExport, MessageFileIsByteExact)
{
    TInstrFamily messages("FamName_Sysex", fkSysex, -1);
    auto *on = static_cast<TSysex *>(messages.Members.Add(std::make_unique<TSysex>("GM On", "F0 7E 7F 09 01 F7")));
    on->SysexFlag = sfAtStart;
    // Range 5 is written as "+-" where the other bytes have "+".
    on->Infos[1]->Range = 5;
    // A byte that is not shown as hex gets 0 in the second field, though its value is still
    // written in hex.
    on->Infos[2]->IsHex = false;
    on->Infos[2]->Name = "Device";
    EXPECT_EQ(FileText(ExportSysexText(messages)), "<Sysex GM On>\r\n"
                                                   "Msg=F0 7E 7F 09 01 F7\r\n"
                                                   "Flags=1\r\n"
                                                   "  F0;1;+;Info;\r\n"
                                                   "  7E;1;+-;Info;\r\n"
                                                   "  7F;0;+;Device;\r\n"
                                                   "  09;1;+;Info;\r\n"
                                                   "  01;1;+;Info;\r\n"
                                                   "  F7;1;+;Info;\r\n"
                                                   "</Sysex>\r\n"
                                                   "\r\n");
}

TEST(DeviceTextImport, DrumSetRoundTripDropsVolumeAndColour)
{
    TInstrFamily rock("Rock", fkDrumSet, 0);
    AddInstrument(rock, "Kick", 16, 36, 1 * 128 + 2, -7, 3);
    AddInstrument(rock, "Key 37", 0, 37, 0, 0, 0);
    TInstrFamily target("Jazz", fkDrumSet, 0);
    // The import replaces the members of the target, so "Old" must be gone afterwards.
    AddInstrument(target, "Old", 1, 40, 0, 0, 0);

    ImportMembersText(target, LinesOfFile(FileText(ExportMembersText(rock))));
    // Bank 1 * 128 + 2 comes back as 130. Volume -7 and flag 3 are in the file, but an import into
    // a drum set leaves both at 0.
    EXPECT_EQ(Values(target),
              (std::vector<TMemberValues>{{"Kick", 16, 36, 130, 0, 0}, {"Key 37", 0, 37, 0, 0, 0}}));
}

TEST(DeviceTextImport, InstrumentRoundTripDropsKeyAndFlag)
{
    TInstrFamily pads("Pads", fkInstruments, 0);
    AddInstrument(pads, "Warm", 89, 255, 5, -12, 1);
    AddInstrument(pads, "Halo", 94, 60, 0, 20, 0);
    TInstrFamily target("Copy", fkInstruments, 0);
    ImportMembersText(target, LinesOfFile(FileText(ExportMembersText(pads))));
    // For an instrument family it is the other way round: the volume is kept, and the keys 255 and
    // 60 are read as 0, like the flag.
    EXPECT_EQ(Values(target), (std::vector<TMemberValues>{{"Warm", 89, 0, 5, -12, 0}, {"Halo", 94, 0, 0, 20, 0}}));
}

TEST(DeviceTextImport, MemberLinesAsWritten)
{
    struct TCase {
        const char *Line;
        TMemberValues Expected;
    };
    // Blanks around a number are ignored, but the one before "=" stays in the name. An empty field
    // is 0 and the final semicolon may be missing, so "Bass " gets program 33, key 0 and bank 1 *
    // 128 + 2 = 130. Too large values are not refused up to 255 in the bank fields: program 300
    // wraps to 300 - 256 = 44, volume 200 to 200 - 256 = -56, and the bank ends at 127 * 128 + 127
    // = 16383.
    const TCase cases[] = {
        {"Piano=0,0,0,0,0,0;", {"Piano", 0, 0, 0, 0, 0}},
        // Without commas every field but the last reads as 0; the last is
        // the flag, which an instrument import does not take.
        {"Piano=5;", {"Piano", 0, 0, 0, 0, 0}},
        {"=1,2,0,0,0,0;", {"", 1, 0, 0, 0, 0}},
        {"Bass = 33 ,, 1 , 2,-5,9", {"Bass ", 33, 0, 130, -5, 0}},
        {"Wrap=300,0,255,255,200,0;", {"Wrap", 44, 0, 16383, -56, 0}},
        {"Plus=+7,0,0,0,0,0;", {"Plus", 7, 0, 0, 0, 0}},
    };
    for (const auto &c : cases) {
        TInstrFamily f("F", fkInstruments, 0);
        // Comment lines, empty lines and lines that start with a blank must not become members, so
        // exactly one is expected.
        ImportMembersText(f, {"// header", "", " indented", c.Line});
        ASSERT_EQ(f.Count(), 1) << c.Line;
        EXPECT_EQ(Values(f)[0], c.Expected) << c.Line;
    }
}

TEST(DeviceTextImport, BadMemberFilesLeaveTheFamilyAsItWas)
{
    struct TCase {
        TLines Lines;
        std::size_t Line;
    };
    const TCase cases[] = {
        {{"// x", "A=1,0,0,0,0,0;", "B=1,0,256,0,0,0;"}, 3},
        {{"A=1,0,0,-1,0,0;"}, 1},
        {{"A=1,0,0,0,0,0;", "B=one,0,0,0,0,0;"}, 2},
        {{"A=99999999999,0,0,0,0,0;"}, 1},
    };
    for (const auto &c : cases) {
        TInstrFamily f("F", fkInstruments, 0);
        AddInstrument(f, "Kept", 1, 2, 3, 4, 0);
        try {
            ImportMembersText(f, c.Lines);
            ADD_FAILURE() << "no error for line " << c.Line;
        } catch (const ETextImportError &e) {
            EXPECT_EQ(e.LineNumber, c.Line);
            // Searching backwards from position 0 can match only at the start, so this tests the
            // prefix of the text.
            EXPECT_EQ(std::string(e.what()).rfind("Line " + std::to_string(c.Line) + ": ", 0), 0u) << e.what();
        }
        // "A" was valid in two of the cases and still must not arrive: nothing is replaced until
        // the whole file has been read.
        EXPECT_EQ(Names(f), std::vector<std::string>{"Kept"});
    }
}

// A line that stops the reading of a message file keeps the messages
// completed before it (appended after the family's own) and leaves out the
// one it is in; the message names the line and what was imported.
TEST(DeviceTextImport, AMessageFileStoppedByALineKeepsTheMessagesBeforeIt)
{
    const TLines complete = {"<Sysex One>", "Msg=F0 41 F7", "</Sysex>", "", "<Sysex Two>", "Msg=F0 42 F7", "</Sysex>"};
    const auto after = [&](TLines rest) {
        TLines lines = complete;
        lines.insert(lines.end(), rest.begin(), rest.end());
        return lines;
    };
    struct TCase {
        const char *What;
        TLines Lines;
        std::vector<std::string> Names;
        std::size_t Line;
        // A piece of text the report must contain, such as the offending value or the name of the
        // message left open.
        const char *Says;
    };
    const TCase cases[] = {
        {"byte value not hexadecimal",
         {"<Sysex A>", "Msg=F0 F7", "  F0;1;+;Info;", "  G7;1;+;Info;", "</Sysex>"},
         {"Kept"},
         4,
         "not hexadecimal"},
        {"flags above 65535", {"<Sysex A>", "Flags=65536", "</Sysex>"}, {"Kept"}, 2, "65536"},
        {"flags no number fits", {"<Sysex A>", "Flags=99999999999999", "</Sysex>"}, {"Kept"}, 2, "flags"},
        {"second opening, nothing before", {"<Sysex A>", "Msg=F0 F7", "<Sysex B>", "</Sysex>"}, {"Kept"}, 3, "\"A\""},
        {"second opening after two messages",
         after({"<Sysex Three>", "Msg=F0 43 F7", "<Sysex Four>", "Msg=F0 44 F7", "</Sysex>"}),
         {"Kept", "One", "Two"},
         10,
         "\"Three\" (line 8)"},
        {"no closing tag", after({"", "<Sysex Open>", "Msg=F0 45 F7"}), {"Kept", "One", "Two"}, 9, "\"Open\""},
        {"bad flags after one message",
         {"<Sysex One>", "</Sysex>", "<Sysex B>", "Flags=70000"},
         {"Kept", "One"},
         4,
         "70000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        TInstrFamily f("F", fkSysex, 0);
        f.Members.Add(std::make_unique<TSysex>("Kept", "F0 43 F7"));
        const TSysexImportResult r = ImportSysexText(f, c.Lines);
        EXPECT_EQ(Names(f), c.Names);
        // "Kept" was in the family before the import and does not count as appended.
        EXPECT_EQ(r.Appended, c.Names.size() - 1);
        EXPECT_EQ(r.StopLine, c.Line);
        EXPECT_EQ(r.Problem.rfind("Line " + std::to_string(c.Line) + ": ", 0), 0u) << r.Problem;
        EXPECT_NE(r.Problem.find(c.Says), std::string::npos) << r.Problem;
        // The report uses the singular for exactly one message and the plural for 0 as well.
        const std::string imported = std::to_string(r.Appended) + (r.Appended == 1 ? " message" : " messages");
        EXPECT_NE(r.Problem.find(imported), std::string::npos) << r.Problem;
    }
    TInstrFamily whole("F", fkSysex, 0);
    const TSysexImportResult r = ImportSysexText(whole, complete);
    EXPECT_EQ(r.Appended, 2u);
    // Lines count from 1, so 0 means that nothing stopped the reading.
    EXPECT_EQ(r.StopLine, 0u);
    EXPECT_TRUE(r.Problem.empty());
}

TEST(DeviceTextImport, MessagesAreAppendedWithTheirNames)
{
    TInstrFamily f("FamName_Sysex", fkSysex, -1);
    f.Members.Add(std::make_unique<TSysex>("A", "F0 41 F7"));
    auto *b = static_cast<TSysex *>(f.Members.Add(std::make_unique<TSysex>("B", "F0 42 10 F7")));
    b->SysexFlag = sfBeforePlay | sfAtExit;
    b->Infos[2]->IsHex = false;
    b->Infos[2]->Range = 5;
    b->Infos[2]->Name = "Value";

    // The text is complete before the import touches the family, so f can be both source and
    // target.
    ImportSysexText(f, LinesOfFile(FileText(ExportSysexText(f))));
    // Unlike names given in the edit model, imported ones get no suffix and may occur twice.
    ASSERT_EQ(Names(f), (std::vector<std::string>{"A", "B", "A", "B"}));
    const TSysex *again = f.Sysex(3);
    EXPECT_EQ(again->SysexData, "F0 42 10 F7");
    EXPECT_EQ(again->SysexFlag, sfBeforePlay | sfAtExit);
    // Asserted before the elements are used, as the next checks reach into position 2.
    ASSERT_EQ(again->Infos.Count(), 4);
    EXPECT_EQ(again->Infos[2]->Name, "Value");
    EXPECT_FALSE(again->Infos[2]->IsHex);
    EXPECT_EQ(again->Infos[2]->Range, 5);
}

TEST(DeviceTextImport, MessageLinesOutsideBlocksAndUnclosedMessages)
{
    TInstrFamily f("FamName_Sysex", fkSysex, -1);
    const TSysexImportResult r = ImportSysexText(f, {"stray line", "<Sysex Typed>", "Msg=F0 43 10 4C F7", "Flags=x1y2",
                                                     "garbage", "</Sysex>", "<Sysex Unclosed>", "Msg=F0 F7"});
    // Lines outside a message and unknown lines inside one are skipped without stopping the
    // import.
    ASSERT_EQ(Names(f), std::vector<std::string>{"Typed"});
    EXPECT_EQ(r.StopLine, 7u); // the unclosed message is named by its opening line
    // Without byte lines the bytes come from the data line.
    EXPECT_EQ(f.Sysex(0)->Infos.GetValues(), (TBytes{0xF0, 0x43, 0x10, 0x4C, 0xF7}));
    // Only the digits of "x1y2" are read, which gives 12.
    EXPECT_EQ(f.Sysex(0)->SysexFlag, 12);
}

TEST(DeviceTextImport, ByteLinesWinOverTheDataLine)
{
    TInstrFamily f("FamName_Sysex", fkSysex, -1);
    // In the first message the byte lines disagree with the data line on purpose: 7f against 00.
    // In the second the byte line has 00 where the text has xx.
    ImportSysexText(f, {"<Sysex Edited>", "Msg=F0 00 F7", "  F0;1;+;Info;", "  7f;0;+-;Level;", "  F7;1;+;Info;",
                        "</Sysex>", "<Sysex Pattern>", "Msg=F0 41 xx F7", "  F0;1;+;Info;", "  41;1;+;Info;",
                        "  00;0;+;Value;", "  F7;1;+;Info;", "</Sysex>"});
    ASSERT_EQ(f.Count(), 2);
    // The text is rebuilt from the byte lines, in upper case.
    EXPECT_EQ(f.Sysex(0)->SysexData, "F0 7F F7");
    // The "+-" of the byte line is turned back into range 5, the reverse of the export.
    EXPECT_EQ(f.Sysex(0)->Infos[1]->Range, 5);
    // A message with a placeholder run keeps its text.
    EXPECT_EQ(f.Sysex(1)->SysexData, "F0 41 xx F7");
}

} // namespace

} // namespace device_text_exchange_test
