/*
 * Converts symbol macros to and from their one-line text, and copies and compares them.
 * CreateFromText splits off the name, then eats the rest from the front: settings first, then
 * items, each step shortening the same view. ToText writes the same form back, leaving out most
 * settings that equal their defaults. ReadSetting also serves the macro library, where a key may
 * stand anywhere in the line.
 */
#include "song/TMacroObject.h"

#include "base/ColorText.h"
#include "base/IniFileLines.h"

namespace {

constexpr char MacroObjectMacroEnd = ']';
constexpr char MacroObjectItemStart = '<';
constexpr char MacroObjectItemEnd = '>';
// A setting token shorter than this ends the reading of a macro text.
constexpr std::size_t ShortestSetting = 2;

bool FlagOfValue(std::string_view value)
{
    const std::string v = IniUpper(std::string(value));
    return v == "TRUE" || v == "1";
}

// The text up to the next ";" (all of it when there is none); the rest keeps
// what follows the ";".
std::string_view CutToken(std::string_view &rest)
{
    // "mw=20;mh=30;]" gives the token "mw=20" and leaves "mh=30;]". With no ";" p is npos, and
    // substr then takes the whole text.
    const auto p = rest.find(';');
    const std::string_view token = rest.substr(0, p);
    rest = p == std::string_view::npos ? std::string_view{} : rest.substr(p + 1);
    return token;
}

// Reads one item from the rest, which begins with "<"; false when the text
// is not well formed and the reading ends.
bool ReadItem(std::string_view &rest, TMacroObject &macro)
{
    const int kind = GraficKindOfTextTag(rest);
    if (kind == gkNone)
        return false;
    rest.remove_prefix(GraficTextTagLength);
    auto item = std::make_unique<TGraficItem>();
    item->Kind = kind;
    bool closed = false;
    while (!rest.empty()) {
        // The ">" counts only where a key would begin; inside a value it belongs to the token.
        if (rest.front() == MacroObjectItemEnd) {
            rest.remove_prefix(1);
            closed = true;
            break;
        }
        item->ReadKey(CutToken(rest), TKeyPlace::AtStart);
    }
    // An item whose text runs out before ">" is still kept, but the false result stops the caller
    // from reading on.
    macro.Items.push_back(std::move(item));
    return closed;
}

std::string MacroObjectField(std::string_view key, const std::string &value) { return std::string(key) + value + ";"; }

} // namespace

bool TMacroObject::ReadSetting(std::string_view line, TKeyPlace place)
{
    bool found = false;
    // Remembers any hit for the return value. The tests below are not chained, so one line can
    // fill several settings.
    const auto has = [&](std::string_view key) {
        const bool h = HasMacroKey(line, key, place);
        found = found || h;
        return h;
    };
    if (has("mw="))
        Settings.Width = MacroKeyInt(line);
    if (has("mh="))
        Settings.Height = MacroKeyInt(line);
    if (has("mm="))
        Settings.MmValue = MacroKeyInt(line);
    if (has("mf=")) {
        const int32_t f = MacroKeyInt(line);
        // A number outside 0 to 12 leaves Function as it was, yet the key still counts as found:
        // "mf=13" returns true and changes nothing.
        if (f >= mfNone && f <= MacroFunctionLast)
            Settings.Function = f;
    }
    if (has("mr="))
        Settings.MrFlag = FlagOfValue(MacroKeyValue(line));
    if (has("ml="))
        Settings.MlValue = MacroKeyInt(line);
    if (has("mc="))
        Settings.Color = TextToColor(MacroKeyValue(line));
    if (has("mt="))
        Settings.MtFlag = FlagOfValue(MacroKeyValue(line));
    return found;
}

std::unique_ptr<TMacroObject> TMacroObject::CreateFromText(std::string_view text)
{
    auto m = std::make_unique<TMacroObject>();
    const auto p = text.find(MacroCode);
    if (p == std::string_view::npos) {
        // These zeros differ from the defaults of 20, 20 and MlValue 1, so ToText gives
        // "@[m;mw=0;mh=0;ml=0;]" for such a macro.
        m->Settings = TMacroSettings{0, 0, 0, 0, false, 0, 0, false};
        return m;
    }
    m->FName = std::string(text.substr(0, p));
    std::string_view rest = text.substr(p + MacroCode.size());
    while (!rest.empty() && rest.front() != MacroObjectMacroEnd) {
        if (rest.front() == MacroObjectItemStart) {
            if (!ReadItem(rest, *m))
                break;
            continue;
        }
        if (!m->Items.empty())
            break; // text between or after the items
        const std::string_view token = CutToken(rest);
        // An empty token, as from ";;", ends the reading. A longer token with an unknown key is
        // merely skipped, because the result of ReadSetting is not used.
        if (token.size() < ShortestSetting)
            break;
        m->ReadSetting(token, TKeyPlace::AtStart);
    }
    return m;
}

std::unique_ptr<TMacroObject> TMacroObject::CreateCopy(const TMacroObject &src)
{
    auto m = std::make_unique<TMacroObject>();
    m->FName = src.FName;
    m->Settings = src.Settings;
    // Items are held by unique_ptr, so each is cloned and the copy shares none with the source.
    for (const auto &item : src.Items)
        m->Items.push_back(std::make_unique<TGraficItem>(*item));
    return m;
}

std::string TMacroObject::ToText() const
{
    std::string s = FName + std::string(MacroCode);
    // Size is written even at its default; the settings below only when they differ from what a
    // new macro holds. A default macro named "A" becomes "A@[m;mw=20;mh=20;]". Changing a default
    // in TMacroSettings changes what an omitted key means.
    s += MacroObjectField("mw=", std::to_string(Settings.Width)) +
         MacroObjectField("mh=", std::to_string(Settings.Height));
    if (Settings.MmValue != 0)
        s += MacroObjectField("mm=", std::to_string(Settings.MmValue));
    if (Settings.Function != 0)
        s += MacroObjectField("mf=", std::to_string(Settings.Function));
    if (Settings.MrFlag)
        s += "mr=1;";
    if (Settings.MlValue != 1)
        s += MacroObjectField("ml=", std::to_string(Settings.MlValue));
    if (Settings.Color != 0)
        s += MacroObjectField("mc=", std::to_string(Settings.Color));
    if (Settings.MtFlag)
        s += "mt=1;";
    for (const auto &item : Items)
        s += item->ToText();
    return s + MacroObjectMacroEnd;
}

bool TMacroObject::SameAs(const TMacroObject &other) const
{
    // Equal counts are settled here, so the loop can index both lists. Items are compared
    // pairwise, so their order matters.
    if (FName != other.FName || !(Settings == other.Settings) || Items.size() != other.Items.size())
        return false;
    for (std::size_t i = 0; i < Items.size(); ++i)
        if (!(*Items[i] == *other.Items[i]))
            return false;
    return true;
}
