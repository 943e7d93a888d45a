#pragma once
// Plain text files of the device editor: the members of one instrument
// family or drum set, and the system-exclusive messages of a device.  Users
// exchange them and type them by hand, so the readers check every number.
// A member import changes the family only when the whole file was read; a
// message import appends the messages completed before a line it cannot
// read, as they stand on their own.
//
// Member file: a "// " header line with the family name, then one line per
// member: Name=program,key,bank MSB,bank LSB,volume,flag;
// Message file: per message a "<Sysex name>" block with "Msg=", "Flags=",
// one line per described byte and "</Sysex>", followed by an empty line.

#include "devices/TInstrLib.h"
#include "devices/TextLines.h"

#include <memory>
#include <vector>

// A line of an imported file that cannot be read: the message names the
// line (1-based) and the reason.
class ETextImportError : public EConvertError {
public:
    ETextImportError(std::size_t lineNumber, const std::string &reason);
    std::size_t LineNumber;
};

TLines ExportMembersText(const TInstrFamily &family);

// The members of a member file for a family of that kind (fkInstruments:
// the key and the flag are not taken; fkDrumSet: the volume and the flag
// are not taken).  ETextImportError for a field that is not a number and a
// bank byte above 255.
std::vector<std::unique_ptr<TInstrument>> ReadMembersText(const TLines &lines, uint8_t kind);

// Replaces the members of the family by those of the file, or leaves the
// family as it was and raises ETextImportError.
void ImportMembersText(TInstrFamily &family, const TLines &lines);

// The message blocks of every message of the family.
TLines ExportSysexText(const TInstrFamily &sysexFamily);

// A message file as far as it could be read: the complete messages before
// the first line that stops the reading, and what stopped it.
struct TSysexTextRead {
    std::vector<std::unique_ptr<TSysex>> Messages;
    // 0 when the whole file was read; else the line (1-based) that stopped
    // it: a byte value that is not hexadecimal, a flag value above 65535, a
    // message opened inside another, or a message not closed at the end
    // (the line that opened it).
    std::size_t StopLine = 0;
    std::string Problem; // names the line and says what was left out
};
TSysexTextRead ReadSysexText(const TLines &lines);

// Appends the complete messages of the file (names are kept as they are),
// those before a line that stops the reading included, and tells what was
// left out; the family's other messages stay as they were.
struct TSysexImportResult {
    std::size_t Appended = 0;
    std::size_t StopLine = 0; // as in TSysexTextRead
    std::string Problem;      // empty when the whole file was read
};
TSysexImportResult ImportSysexText(TInstrFamily &sysexFamily, const TLines &lines);
