#pragma once
// A symbol macro: a small vector drawing (the items, in drawing order), its
// name and its settings.  It comes from the macro library or from the
// one-line macro text a text event carries,
//   name "@[m;" settings items "]"
// with every setting and item value ended by ";" and every item written as
// a tag ("<l;" ...), its keys and ">".  The settings travel with the macro;
// what they mean lies with the code that places, measures and plays it.

#include "song/TGraficItem.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// What a macro stands for when the song is played.
enum TMacroFunction : int32_t {
    mfNone = 0,
    mfRepeatStart = 1,
    mfRepeatEnd = 2,
    mfVolteFirst = 3,
    mfVolteSecond = 4,
    mfAlCoda = 5,
    mfCoda = 6,
    mfDaCapoAlCoda = 7,
    mfDaCapoAlFine = 8,
    mfFine = 9,
    mfSegno = 10,
    mfDalSegnoAlCoda = 11,
    mfDalSegnoAlFine = 12,
};
constexpr int32_t MacroFunctionLast = mfDalSegnoAlFine;

struct TMacroSettings {
    int32_t Width = 20;    // mw
    int32_t Height = 20;   // mh
    int32_t MmValue = 0;   // mm
    int32_t Function = 0;  // mf, 0..12
    bool MrFlag = false;   // mr
    int32_t MlValue = 1;   // ml
    uint32_t Color = 0;    // mc
    bool MtFlag = false;   // mt
    bool operator==(const TMacroSettings &) const = default;
};

class TMacroObject {
public:
    static constexpr std::string_view MacroCode = "@[m;";

    // A text without "@[m;" gives an empty macro with every setting 0.
    // Reading ends at the closing "]" or at the first text that is not a
    // setting or an item; what was read until then is kept.
    static std::unique_ptr<TMacroObject> CreateFromText(std::string_view text);
    static std::unique_ptr<TMacroObject> CreateCopy(const TMacroObject &src);

    std::string ToText() const;

    const std::string &Name() const { return FName; }
    void SetName(std::string name) { FName = std::move(name); }
    TMacroSettings Settings;
    std::vector<std::unique_ptr<TGraficItem>> Items;

    TMacroObject() = default;
    TMacroObject(const TMacroObject &) = delete;
    TMacroObject &operator=(const TMacroObject &) = delete;

    // Same name, settings and items.
    bool SameAs(const TMacroObject &other) const;

    // Takes one setting line or token ("mw=" ... "mt="); false when it
    // holds none.  In "Macros.ini" every key of the line is taken.
    bool ReadSetting(std::string_view line, TKeyPlace place);

private:
    std::string FName;
};
