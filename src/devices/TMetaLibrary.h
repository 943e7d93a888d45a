#pragma once
// The user's library of named MIDI meta events ("Metas.ini" in the
// documents folder).  One event per line: name "=" meta type "," and the
// described bytes, each as two hexadecimal digits followed by its name in
// square brackets.

#include "devices/TExtendetInfo.h"

#include <memory>
#include <string>

constexpr const char *MetaLibraryFileName = "Metas.ini";

class TMetaEvent {
public:
    std::string Name;
    // The values as two upper-case hex digits joined by single blanks.
    std::string HexText;
    // The described-byte text of the library line.
    std::string ByteText;
    uint8_t MetaType = 0;
    // Byte 0 is the meta status (FF), byte 1 the type, byte 2 the length;
    // the editing operations keep these three in place.
    TExtendetInfoList Infos;

    TMetaEvent(std::string name, uint8_t metaType, std::string byteText);
    // Name, type and each byte's name and value (range 1, hexadecimal).
    std::unique_ptr<TMetaEvent> CreateCopy() const;

    // Takes the value/name pairs out of ByteText, leaving what follows the
    // last "]".
    void ParseByteText();
    std::string BuildHexText() const;
    // The byte text as the library line writes it.
    std::string BuildByteText() const;
    void SetMetaType(uint8_t type);
    int InsertInfo(int index, std::unique_ptr<TExtendetInfo> info);
    int DeleteInfo(int index);

private:
    TMetaEvent() = default;
};

class TMetaLibrary : public TQorList<TMetaEvent> {
public:
    std::string FileName;

    // Bound to the file; loaded when it exists.
    explicit TMetaLibrary(std::string fileName);
    std::unique_ptr<TMetaLibrary> CreateCopy() const;

    // Appends the events of the file; EFileError when it cannot be read.
    void Load();
    void LoadFromLines(const TLines &lines);
    // Rewrites the file, creating it when it is missing (EFileError when
    // that fails).  Each event's byte text is rebuilt from its bytes.
    void Save();
    TLines SaveToLines();
};

// The program's meta-event library; nullptr before start-up.
TMetaLibrary *MetaLibrary();
std::unique_ptr<TMetaLibrary> SetMetaLibrary(std::unique_ptr<TMetaLibrary> library);
