#include "base/ScoreTextDefaults.h"

#include "base/SettingIds.h"
#include "base/TConfigFile.h"

#include <string_view>

namespace {

bool GermanInterface(TConfigFile &store) { return GetSetting(store, Setting::LanguageLetter).starts_with('d'); }

std::string LanguageDefaulted(TConfigFile &store, int32_t id, std::string_view german, std::string_view other)
{
    return store.GetString(id, std::string(GermanInterface(store) ? german : other));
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
