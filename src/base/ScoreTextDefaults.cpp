#include "base/ScoreTextDefaults.h"

#include "base/SettingIds.h"
#include "base/TConfigFile.h"

#include <string_view>

namespace {

bool GermanInterface(TConfigFile &store) { return GetSetting(store, Setting::LanguageLetter).starts_with('d'); }

// The stored text, unless the user never wrote one: no text is stored, or
// the stored one is a language's default (pressing OK on the options stores
// what the page shows, and earlier versions stored the default on reading).
// Reading adds nothing to the store.
std::string LanguageDefaulted(TConfigFile &store, int32_t id, std::string_view german, std::string_view other)
{
    const auto *stored = static_cast<const TConfigString *>(store.FindItem(id, TConfigString::ItemKind));
    if (stored && stored->Value != german && stored->Value != other)
        return stored->Value;
    return std::string(GermanInterface(store) ? german : other);
}

} // namespace

std::string PageWordText(TConfigFile &store) { return LanguageDefaulted(store, Setting::PageWord, "Seite", "Page"); }

std::string HeaderRightText(TConfigFile &store)
{
    return LanguageDefaulted(store, Setting::HeaderRight1.Id, "Text und Musik:", Setting::HeaderRight1.Default);
}

std::string FooterLineText(TConfigFile &store)
{
    return LanguageDefaulted(store, Setting::FooterText.Id, "Gedruckt mit Melvado", Setting::FooterText.Default);
}
