#pragma once
// Plain text files of the device editor: the members of one instrument
// family or drum set, and the system-exclusive messages of a device.  Users
// exchange them and type them by hand, so the readers check every number and
// an import changes the family only when the whole file was read.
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

// The complete messages of a message file.  ETextImportError for a byte
// value that is not hexadecimal, a flag value above 65535 and a message
// opened inside another.  A message not closed at the end is dropped.
std::vector<std::unique_ptr<TSysex>> ReadSysexText(const TLines &lines);

// Appends the messages of the file (names are kept as they are), or leaves
// the family as it was and raises ETextImportError.
void ImportSysexText(TInstrFamily &sysexFamily, const TLines &lines);
