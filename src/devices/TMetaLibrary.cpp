/*
 * Turns the lines of the library file into meta events with editable bytes, and back again. The
 * library splits a line into name, type and byte text; the event's constructor then moves the byte
 * text piece by piece into Infos and derives HexText from it. Saving goes the other way and
 * rebuilds ByteText from Infos, so Infos is the data to edit. One library is held here for the
 * whole program.
 */
#include "devices/TMetaLibrary.h"

#include "base/FileIO.h"

#include <cstdio>

namespace {

std::unique_ptr<TMetaLibrary> GMetaLibrary;

std::string Hex2(uint8_t v)
{
    char buf[3];
    std::snprintf(buf, sizeof buf, "%02X", v);
    return buf;
}

int DecimalDigitsValue(std::string_view text)
{
    // Characters other than digits are skipped, so "1a2" gives 12. The cap after each digit keeps
    // a long run of digits from overflowing.
    long long v = 0;
    for (char c : text)
        if (c >= '0' && c <= '9') {
            v = v * 10 + (c - '0');
            if (v > 1000000)
                v = 1000000;
        }
    return int(v);
}

} // namespace

TMetaLibrary *MetaLibrary() { return GMetaLibrary.get(); }

std::unique_ptr<TMetaLibrary> SetMetaLibrary(std::unique_ptr<TMetaLibrary> library)
{
    // After the swap the parameter holds the former library, which passes to the caller; pointers
    // got from MetaLibrary() earlier still point to that one.
    std::swap(GMetaLibrary, library);
    return library;
}

TMetaEvent::TMetaEvent(std::string name, uint8_t metaType, std::string byteText)
    : Name(std::move(name))
    , ByteText(std::move(byteText))
    , MetaType(metaType)
{
    ParseByteText();
    HexText = BuildHexText();
}

std::unique_ptr<TMetaEvent> TMetaEvent::CreateCopy() const
{
    // The default constructor is private, so std::make_unique cannot reach it.
    std::unique_ptr<TMetaEvent> copy(new TMetaEvent());
    copy->Name = Name;
    copy->MetaType = MetaType;
    for (const auto &info : Infos) {
        auto b = std::make_unique<TExtendetInfo>();
        b->Name = info->Name;
        b->Value = info->Value;
        copy->Infos.Add(std::move(b));
    }
    return copy;
}

void TMetaEvent::ParseByteText()
{
    for (;;) {
        const auto close = ByteText.find(']');
        if (close == std::string::npos)
            break;
        // With "FF[Status]01[Type]", open is 2 and close is 9: the value comes from "FF", the name
        // is "Status", and erasing 10 characters leaves "01[Type]" for the next pass.
        const auto open = ByteText.find('[');
        auto info = std::make_unique<TExtendetInfo>();
        if (open != std::string::npos && open < close) {
            info->Value = TExtendetInfo("", 1, true, ByteText.substr(0, open)).Value;
            info->Name = ByteText.substr(open + 1, close - open - 1);
        } else {
            // "]" before any "[": the text up to it is the value, no name.
            info->Value = TExtendetInfo("", 1, true, ByteText.substr(0, close)).Value;
            info->Name.clear();
        }
        Infos.Add(std::move(info));
        ByteText.erase(0, close + 1);
    }
}

std::string TMetaEvent::BuildHexText() const
{
    return Infos.HexText();
}

std::string TMetaEvent::BuildByteText() const
{
    std::string text;
    for (const auto &info : Infos)
        text += Hex2(info->Value) + "[" + info->Name + "]";
    return text;
}

void TMetaEvent::SetMetaType(uint8_t type)
{
    if (Infos.Count() < 3)
        return;
    // A saved line carries the type twice, before the comma and as byte 1, so both change
    // together.
    MetaType = type;
    Infos[1]->Value = type;
    Infos[1]->Range = type;
}

int TMetaEvent::InsertInfo(int index, std::unique_ptr<TExtendetInfo> info)
{
    if (Infos.Empty())
        return -1;
    // The new byte goes after the given one but never among the first three: with five bytes,
    // index 0 gives position 3 and index 4 gives 5, the end.
    const int pos = std::min(std::max(index, 2) + 1, Infos.Count());
    Infos.Insert(pos, std::move(info));
    return pos;
}

int TMetaEvent::DeleteInfo(int index)
{
    if (Infos.Count() < 4)
        return -1;
    if (index <= 2)
        return index;
    if (index >= Infos.Count())
        return index;
    Infos.DeleteAndFree(index);
    // The result is the byte that moved into the gap, or the new last one: deleting index 4 of
    // five returns 3.
    return index >= Infos.Count() ? index - 1 : index;
}

TMetaLibrary::TMetaLibrary(std::string fileName)
    : FileName(std::move(fileName))
{
    if (FileExists(FileName))
        Load();
}

std::unique_ptr<TMetaLibrary> TMetaLibrary::CreateCopy() const
{
    auto copy = std::make_unique<TMetaLibrary>(std::string());
    // Set only after construction, so that the constructor does not load the file's events in
    // addition to the copied ones.
    copy->FileName = FileName;
    for (const auto &event : *this)
        copy->Add(event->CreateCopy());
    return copy;
}

void TMetaLibrary::Load()
{
    LoadFromLines(LoadTextLines(FileName));
}

void TMetaLibrary::LoadFromLines(const TLines &lines)
{
    for (const std::string &line : lines) {
        if (line.empty())
            continue;
        std::string name;
        std::string rest = line;
        const auto eq = line.find('=');
        if (eq != std::string::npos) {
            name = line.substr(0, eq);
            rest = line.substr(eq + 1);
        }
        int type = 0;
        const auto comma = rest.find(',');
        if (comma != std::string::npos) {
            // Limited to 127 before the cast to a byte; "300" becomes 127. Without a comma the
            // type stays 0 and the whole rest is byte text.
            type = std::min(DecimalDigitsValue(std::string_view(rest).substr(0, comma)), 127);
            rest.erase(0, comma + 1);
        }
        Add(std::make_unique<TMetaEvent>(name, uint8_t(type), rest));
    }
}

TLines TMetaLibrary::SaveToLines()
{
    TLines lines;
    for (const auto &event : *this) {
        event->ByteText = event->BuildByteText();
        lines.push_back(event->Name + "=" + std::to_string(event->MetaType) + "," + event->ByteText);
    }
    return lines;
}

void TMetaLibrary::Save()
{
    SaveTextLines(FileName, SaveToLines());
}
