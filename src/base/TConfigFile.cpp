/*
 * Keeps settings as a flat list of typed items and turns that list into bytes and back.
 * OpenConfigFile creates and loads a store, the Get, Set and Add methods work on the items in
 * memory, and nothing reaches the disk until Save. Each WriteTo and the matching case of
 * CreateFromReader describe the same bytes and must change together. Lookups go through FindItem,
 * a linear search by id and kind, so the order of items matters when two share both.
 */
#include "base/TConfigFile.h"

#include "base/FileIO.h"
#include "base/QorErrors.h"

namespace {

// Integers of the store are 32-bit; a wider value in the file is damage.
int32_t ReadInt(TReader &reader)
{
    return reader.ReadInteger();
}

} // namespace

// ---------------------------------------------------------------------------
// Items

void TConfigBase::WriteTo(TWriter &writer) const
{
    // The kind is read back by LoadFromBytes, the id by CreateFromReader; the overrides call this
    // first so that both precede the value.
    writer.WriteByte(Kind);
    writer.WriteInteger(Id);
}

void TConfigWindow::WriteTo(TWriter &writer) const
{
    TConfigBase::WriteTo(writer);
    writer.WriteInteger(Left);
    writer.WriteInteger(Top);
    writer.WriteInteger(Width);
    writer.WriteInteger(Height);
    writer.WriteBoolean(NotNormal);
}

void TConfigString::WriteTo(TWriter &writer) const
{
    TConfigBase::WriteTo(writer);
    writer.WriteString(Value);
}

void TConfigInteger::WriteTo(TWriter &writer) const
{
    TConfigBase::WriteTo(writer);
    writer.WriteInteger(Value);
}

void TConfigBoolean::WriteTo(TWriter &writer) const
{
    TConfigBase::WriteTo(writer);
    writer.WriteBoolean(Value);
}

void TConfigReal::WriteTo(TWriter &writer) const
{
    TConfigBase::WriteTo(writer);
    writer.WriteFloat(Value);
}

void TConfigLastFile::WriteTo(TWriter &writer) const
{
    TConfigBase::WriteTo(writer);
    // Same value format as a string item, yet GetString does not find it, since FindItem compares
    // kinds.
    writer.WriteString(Value);
}

void TConfigDate::WriteTo(TWriter &writer) const
{
    TConfigBase::WriteTo(writer);
    writer.WriteDate(Value);
}

void TConfigBoolArray::WriteTo(TWriter &writer) const
{
    TConfigBase::WriteTo(writer);
    for (int k = 0; k < 8; ++k) {
        // Flag 33 falls in k = 1, i = 1 and adds the value 2 to the second integer.
        uint32_t bits = 0;
        for (int i = 0; i < 32; ++i)
            if (Value[std::size_t(32 * k + i)])
                bits |= uint32_t(1) << i;
        // Stored as a signed 32-bit integer: 32 set flags are -1, tag 2 FF.
        writer.WriteInteger(int32_t(bits));
    }
}

std::unique_ptr<TConfigBase> TConfigBase::CreateFromReader(uint8_t kind, TReader &reader)
{
    // Rejecting other kinds here leaves ckBoolArray as the one kind that reaches the default case
    // below.
    if (kind < ckWindow || kind > ckBoolArray)
        return nullptr;
    const int32_t id = ReadInt(reader);
    switch (kind) {
    case ckWindow: {
        // Read into locals one by one: the order in which function arguments are evaluated is not
        // specified, so reads inside the call could swap fields.
        const int32_t left = ReadInt(reader);
        const int32_t top = ReadInt(reader);
        const int32_t width = ReadInt(reader);
        const int32_t height = ReadInt(reader);
        const bool notNormal = reader.ReadBoolean();
        return std::make_unique<TConfigWindow>(id, left, top, width, height, notNormal);
    }
    case ckString:
        return std::make_unique<TConfigString>(id, reader.ReadString());
    case ckInteger:
        return std::make_unique<TConfigInteger>(id, ReadInt(reader));
    case ckBoolean:
        return std::make_unique<TConfigBoolean>(id, reader.ReadBoolean());
    case ckReal:
        return std::make_unique<TConfigReal>(id, reader.ReadFloat());
    case ckLastFile:
        return std::make_unique<TConfigLastFile>(id, reader.ReadString());
    case ckDate:
        return std::make_unique<TConfigDate>(id, reader.ReadDate());
    default: {
        TBoolArray256 flags{};
        for (int k = 0; k < 8; ++k) {
            // A stored -1 becomes 32 one bits here, and so 32 set flags.
            const uint32_t bits = uint32_t(ReadInt(reader));
            for (int i = 0; i < 32; ++i)
                flags[std::size_t(32 * k + i)] = (bits >> i) & 1u;
        }
        return std::make_unique<TConfigBoolArray>(id, flags);
    }
    }
}

// ---------------------------------------------------------------------------
// The store

TConfigFile::TConfigFile(std::string fileName, int32_t version)
    : FileName(std::move(fileName))
    , Version(version)
{
}

std::unique_ptr<TConfigFile> TConfigFile::CreateCopy() const
{
    auto copy = std::make_unique<TConfigFile>(FileName, Version);
    copy->Items.Reserve(std::size_t(Items.Count()));
    // Null entries are copied as null, so every item keeps its index.
    for (const auto &item : Items)
        copy->Items.Add(item ? item->CreateCopy() : nullptr);
    return copy;
}

void TConfigFile::ResetToHeader()
{
    Items.FreeItems();
    // The 0 is a placeholder: SaveToBytes puts in the real count.
    Items.AddNew<TConfigInteger>(Version, 0);
}

void TConfigFile::Load()
{
    if (!FileExists(FileName)) {
        ResetToHeader();
        return;
    }
    LoadFromBytes(ReadWholeFile(FileName));
}

void TConfigFile::LoadFromBytes(TBytes data)
{
    TReader reader(std::move(data));
    // The old items go before anything is parsed, so a read error in the header leaves the list
    // empty, and a Save right after it does not touch the file.
    Items.FreeItems();
    // The header: kind byte, id (the version), count.
    reader.ReadByte();
    const int32_t headerId = ReadInt(reader);
    const int32_t count = ReadInt(reader);
    // The header goes in first because SaveToBytes looks for it at index 0. It is an ordinary
    // integer item that FindItem can also return, so an integer setting must not use the store's
    // version as its id.
    Items.AddNew<TConfigInteger>(headerId, count);
    if (headerId != Version) {
        ResetToHeader();
        return;
    }
    // Every counted item takes at least its kind byte, so a count beyond the
    // file ends in a read error, never in a long loop.
    for (int32_t n = 0; n < count; ++n) {
        const uint8_t kind = reader.ReadByte();
        // An unknown kind byte stands for an item of its own and is dropped:
        // keeping it would make the next save count an item it cannot write.
        if (auto item = TConfigBase::CreateFromReader(kind, reader))
            Items.Add(std::move(item));
    }
}

TBytes TConfigFile::SaveToBytes()
{
    TWriter writer;
    if (Items.Empty())
        return {};
    // A store used without Load or ResetToHeader has no header yet.
    auto *header = dynamic_cast<TConfigInteger *>(Items[0]);
    // Also covers a first entry that is null or of another kind. A new store that has only had
    // SetString called starts with a string item: the cast gives null and a header is inserted
    // before it.
    if (!header || header->Id != Version) {
        Items.Insert(0, std::make_unique<TConfigInteger>(Version, 0));
        header = static_cast<TConfigInteger *>(Items[0]);
    }
    // Must come before the count and the loop, which rely on the list having no null entries. With
    // a header and three items Count() is 4 and the header's value becomes 3.
    Items.Pack();
    header->Value = Items.Count() - 1;
    for (const auto &item : Items)
        if (item->Kind >= ckWindow && item->Kind <= ckBoolArray)
            item->WriteTo(writer);
    return writer.TakeData();
}

void TConfigFile::Save()
{
    // SaveToBytes gives no bytes for an empty list, and writing those would replace the file with
    // an empty one.
    if (Items.Empty())
        return;
    WriteFileAtomically(FileName, SaveToBytes());
}

TConfigBase *TConfigFile::FindItem(int32_t id, uint8_t kind) const
{
    // The first match wins, so a later item with the same id and kind stays hidden. The kind test
    // is also what makes the static_cast in Find valid; items of different kinds may share an id.
    for (const auto &item : Items)
        if (item && item->Kind == kind && item->Id == id)
            return item.get();
    return nullptr;
}

// Window ---------------------------------------------------------------------

void TConfigFile::AddWindow(int32_t id, int32_t left, int32_t top, int32_t width, int32_t height,
                            bool notNormal)
{
    // Appends without a search. If the id already has a window, GetWindow keeps finding the older
    // one, while both are saved.
    Items.AddNew<TConfigWindow>(id, left, top, width, height, notNormal);
}

TConfigWindow *TConfigFile::GetWindow(int32_t id, int32_t left, int32_t top, int32_t width,
                                      int32_t height, bool notNormal)
{
    // The caller gets the store's own item, not a copy: changes made through the pointer are saved
    // with the store, and the pointer dies when the items are freed, as in Load or ResetToHeader.
    if (auto *w = Find<TConfigWindow>(id))
        return w;
    return Items.AddNew<TConfigWindow>(id, left, top, width, height, notNormal);
}

void TConfigFile::SetWindow(int32_t id, int32_t left, int32_t top, int32_t width, int32_t height,
                            bool notNormal)
{
    if (auto *w = Find<TConfigWindow>(id)) {
        // Changed in place, so a pointer handed out by GetWindow stays valid.
        w->Left = left;
        w->Top = top;
        w->Width = width;
        w->Height = height;
        w->NotNormal = notNormal;
    } else {
        AddWindow(id, left, top, width, height, notNormal);
    }
}

// Plain values -----------------------------------------------------------------

#define MV_CONFIG_ACCESSORS(Name, Class, Type, Param)                                              \
    void TConfigFile::Add##Name(int32_t id, Param value)                                           \
    {                                                                                              \
        Items.AddNew<Class>(id, Type(value));                                                      \
    }                                                                                              \
    Type TConfigFile::Get##Name(int32_t id, Param def)                                             \
    {                                                                                              \
        if (auto *item = Find<Class>(id))                                                          \
            return item->Value;                                                                    \
        return Items.AddNew<Class>(id, Type(def))->Value;                                          \
    }                                                                                              \
    void TConfigFile::Set##Name(int32_t id, Param value)                                           \
    {                                                                                              \
        if (auto *item = Find<Class>(id))                                                          \
            item->Value = Type(value);                                                             \
        else                                                                                       \
            Items.AddNew<Class>(id, Type(value));                                                  \
    }

// Each line defines the Add, Get and Set of one kind. Param is the type passed in and Type the one
// held, so a text arrives as a string_view and is copied into a std::string. Add appends without a
// search; Get returns a copy, and the default it adds for a missing id is written by the next
// Save.
MV_CONFIG_ACCESSORS(String, TConfigString, std::string, std::string_view)
MV_CONFIG_ACCESSORS(Integer, TConfigInteger, int32_t, int32_t)
MV_CONFIG_ACCESSORS(Boolean, TConfigBoolean, bool, bool)
MV_CONFIG_ACCESSORS(Real, TConfigReal, double, double)
MV_CONFIG_ACCESSORS(BoolArray, TConfigBoolArray, TBoolArray256, const TBoolArray256 &)

#undef MV_CONFIG_ACCESSORS

char TConfigFile::GetChar(int32_t id, char def)
{
    if (auto *item = Find<TConfigString>(id)) {
        const std::string &v = item->Value;
        // char may be signed, so the comparison needs the cast: the first UTF-8 byte of "é" is
        // 195, but -61 as a signed char.
        if (v.empty() || static_cast<unsigned char>(v[0]) > 127)
            return def;
        return v[0];
    }
    Items.AddNew<TConfigString>(id, std::string(1, def));
    return def;
}

void TConfigFile::SetChar(int32_t id, char value)
{
    // Replaces the whole text of an existing string item, not just its first character.
    SetString(id, std::string(1, value));
}

// ---------------------------------------------------------------------------

void OpenConfigFile(std::unique_ptr<TConfigFile> &store, int32_t version, const std::string &folder,
                    const std::string &name, const std::string &ext)
{
    // The parts are joined as given, so folder must bring its trailing separator. The version is
    // not compared: an open store of the same path is kept even when another version is asked for.
    const std::string path = folder + name + ext;
    if (store && store->FileName == path)
        return;
    // Assigned before loading, so that the caller still holds the new store when Load throws.
    store = std::make_unique<TConfigFile>(path, version);
    store->Load();
}

void SaveConfigIfAssigned(const std::unique_ptr<TConfigFile> &store)
{
    if (store)
        store->Save();
}
