#pragma once
// The settings store: a list of typed items, each keyed by an integer id,
// read from and written to a small binary file as a whole.  There is no
// schema: whoever asks for an id names its kind and a default, and an id the
// store does not hold yet is added with that default on first access.  The
// same class keeps the program settings, the language texts and the
// whole-song templates.
//
// File layout: a header item (kind byte 3, id = the store's version, value =
// the number of items after it), then the items, each a raw kind byte, a
// tagged integer id and its tagged value.  Texts are UTF-8 in memory.

#include "base/QorStream.h"
#include "base/TQorList.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

enum TConfigKind : uint8_t {
    ckWindow = 1,
    ckString = 2,
    ckInteger = 3,
    ckBoolean = 4,
    ckReal = 5,
    ckLastFile = 6,
    ckDate = 7,
    ckBoolArray = 8,
};

using TBoolArray256 = std::array<bool, 256>;

class TConfigBase {
public:
    TConfigBase(uint8_t kind, int32_t id)
        : Kind(kind)
        , Id(id)
    {
    }
    virtual ~TConfigBase() = default;

    uint8_t Kind;
    int32_t Id;

    // A copy of kind, id and value.
    virtual std::unique_ptr<TConfigBase> CreateCopy() const = 0;
    // Kind byte, id, then the value of the kind.
    virtual void WriteTo(TWriter &writer) const;

    // Reads one item whose kind byte has already been read; nullptr for a
    // kind outside 1 to 8 (nothing further is consumed then).  EReadError
    // when the item's bytes do not fit its kind or the stream ends early.
    static std::unique_ptr<TConfigBase> CreateFromReader(uint8_t kind, TReader &reader);

protected:
    TConfigBase(const TConfigBase &) = default;
};

template <class Self, uint8_t K>
class TConfigItem : public TConfigBase {
public:
    static constexpr uint8_t ItemKind = K;
    explicit TConfigItem(int32_t id)
        : TConfigBase(K, id)
    {
    }
    std::unique_ptr<TConfigBase> CreateCopy() const override
    {
        return std::make_unique<Self>(static_cast<const Self &>(*this));
    }
};

class TConfigWindow : public TConfigItem<TConfigWindow, ckWindow> {
public:
    TConfigWindow(int32_t id, int32_t left, int32_t top, int32_t width, int32_t height, bool notNormal)
        : TConfigItem(id), Left(left), Top(top), Width(width), Height(height), NotNormal(notNormal)
    {
    }
    int32_t Left, Top, Width, Height;
    // Maximised or minimised when stored; readers open it maximised.
    bool NotNormal;
    void WriteTo(TWriter &writer) const override;
};

class TConfigString : public TConfigItem<TConfigString, ckString> {
public:
    TConfigString(int32_t id, std::string value)
        : TConfigItem(id), Value(std::move(value))
    {
    }
    std::string Value;
    void WriteTo(TWriter &writer) const override;
};

class TConfigInteger : public TConfigItem<TConfigInteger, ckInteger> {
public:
    TConfigInteger(int32_t id, int32_t value)
        : TConfigItem(id), Value(value)
    {
    }
    int32_t Value;
    void WriteTo(TWriter &writer) const override;
};

class TConfigBoolean : public TConfigItem<TConfigBoolean, ckBoolean> {
public:
    TConfigBoolean(int32_t id, bool value)
        : TConfigItem(id), Value(value)
    {
    }
    bool Value;
    void WriteTo(TWriter &writer) const override;
};

class TConfigReal : public TConfigItem<TConfigReal, ckReal> {
public:
    TConfigReal(int32_t id, double value)
        : TConfigItem(id), Value(value)
    {
    }
    double Value;
    void WriteTo(TWriter &writer) const override;
};

class TConfigLastFile : public TConfigItem<TConfigLastFile, ckLastFile> {
public:
    TConfigLastFile(int32_t id, std::string value)
        : TConfigItem(id), Value(std::move(value))
    {
    }
    std::string Value;
    void WriteTo(TWriter &writer) const override;
};

// Days since 30 December 1899; the fraction is the time of day.
class TConfigDate : public TConfigItem<TConfigDate, ckDate> {
public:
    TConfigDate(int32_t id, double value)
        : TConfigItem(id), Value(value)
    {
    }
    double Value;
    void WriteTo(TWriter &writer) const override;
};

// 256 flags, stored as eight integers of 32 bits: flag 32*k + i is bit i of
// integer k.
class TConfigBoolArray : public TConfigItem<TConfigBoolArray, ckBoolArray> {
public:
    TConfigBoolArray(int32_t id, const TBoolArray256 &value)
        : TConfigItem(id), Value(value)
    {
    }
    TBoolArray256 Value;
    void WriteTo(TWriter &writer) const override;
};

class TConfigFile {
public:
    // Nothing is read: call Load (or use OpenConfigFile).
    TConfigFile(std::string fileName, int32_t version);
    // Same file name and version, a deep copy of every item in order.
    std::unique_ptr<TConfigFile> CreateCopy() const;
    // Nothing is saved on destruction.

    std::string FileName;
    TQorList<TConfigBase> Items;
    int32_t Version;

    // Frees all items and adds the header item (id = Version, value 0).
    void ResetToHeader();
    // A missing file gives a store of only its header, as does a file of
    // another version.  A damaged file raises EReadError and keeps the items
    // read so far.
    void Load();
    // Writes the file through a temporary file that is renamed over the old
    // one; EFileError when that fails (the old file stays as it was).
    void Save();
    // The file's bytes as Save would write them.
    TBytes SaveToBytes();
    // Loads from bytes instead of a file (same rules as Load).
    void LoadFromBytes(TBytes data);

    // First item of that id and kind, or nullptr.
    TConfigBase *FindItem(int32_t id, uint8_t kind) const;

    void AddWindow(int32_t id, int32_t left, int32_t top, int32_t width, int32_t height, bool notNormal);
    // The item itself: a new one with these values when there is none.
    TConfigWindow *GetWindow(int32_t id, int32_t left, int32_t top, int32_t width, int32_t height,
                             bool notNormal);
    void SetWindow(int32_t id, int32_t left, int32_t top, int32_t width, int32_t height, bool notNormal);

    void AddString(int32_t id, std::string_view value);
    std::string GetString(int32_t id, std::string_view def);
    void SetString(int32_t id, std::string_view value);

    void AddInteger(int32_t id, int32_t value);
    int32_t GetInteger(int32_t id, int32_t def);
    void SetInteger(int32_t id, int32_t value);

    void AddBoolean(int32_t id, bool value);
    bool GetBoolean(int32_t id, bool def);
    void SetBoolean(int32_t id, bool value);

    void AddReal(int32_t id, double value);
    double GetReal(int32_t id, double def);
    void SetReal(int32_t id, double value);

    void AddBoolArray(int32_t id, const TBoolArray256 &value);
    TBoolArray256 GetBoolArray(int32_t id, const TBoolArray256 &def);
    void SetBoolArray(int32_t id, const TBoolArray256 &value);

    // The first character of the string item.  A missing item is added
    // holding the default character.  An empty stored text, or one that
    // starts with a character beyond ASCII, gives the default and is left as
    // it is.
    char GetChar(int32_t id, char def);
    void SetChar(int32_t id, char value);

private:
    template <class T>
    T *Find(int32_t id) const
    {
        return static_cast<T *>(FindItem(id, T::ItemKind));
    }
    void ReadItems(TReader &reader);
};

// Opens the store at folder + name + ext.  An empty reference gets a new,
// loaded store; a store of another file name (compared case-sensitively) is
// freed without saving and replaced by a new, loaded one; a store of the
// same file name is left as it is (not reloaded).  When loading fails the
// new store is kept with the items read so far, and the error goes to the
// caller.
void OpenConfigFile(std::unique_ptr<TConfigFile> &store, int32_t version, const std::string &folder,
                    const std::string &name, const std::string &ext);

// Saves the store when there is one.
void SaveConfigIfAssigned(const std::unique_ptr<TConfigFile> &store);
