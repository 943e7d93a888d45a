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

bool IsDefault(std::string_view text, std::string_view german, std::string_view other)
{
    return text == german || text == other;
}

// A default shown on the page and confirmed is not the user's text: storing
// it would pin one language's default.  A user's own text it replaces is
// overwritten all the same.
void StoreLanguageDefaulted(TConfigFile &store, int32_t id, const std::string &text, std::string_view german,
                            std::string_view other)
{
    const auto *stored = static_cast<const TConfigString *>(store.FindItem(id, TConfigString::ItemKind));
    if (IsDefault(text, german, other) && (!stored || IsDefault(stored->Value, german, other)))
        return;
    store.SetString(id, text);
}

// The section's text in the language chosen now when it is one of the two
// defaults: a score made in one language reads the other's after a switch.
std::string ShownInLanguage(TConfigFile *store, const std::string &text, std::string_view german,
                            std::string_view other)
{
    if (!store || !IsDefault(text, german, other))
        return text;
    return std::string(GermanInterface(*store) ? german : other);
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

void StorePageWordText(TConfigFile &store, const std::string &text)
{
    StoreLanguageDefaulted(store, Setting::PageWord, text, "Seite", "Page");
}

void StoreHeaderRightText(TConfigFile &store, const std::string &text)
{
    StoreLanguageDefaulted(store, Setting::HeaderRight1.Id, text, "Text und Musik:", Setting::HeaderRight1.Default);
}

void StoreFooterLineText(TConfigFile &store, const std::string &text)
{
    StoreLanguageDefaulted(store, Setting::FooterText.Id, text, "Gedruckt mit Melvado", Setting::FooterText.Default);
}

std::string PageWordShown(TConfigFile *store, const std::string &text)
{
    return ShownInLanguage(store, text, "Seite", "Page");
}

std::string HeaderRightShown(TConfigFile *store, const std::string &text)
{
    return ShownInLanguage(store, text, "Text und Musik:", Setting::HeaderRight1.Default);
}

std::string FooterLineShown(TConfigFile *store, const std::string &text)
{
    return ShownInLanguage(store, text, "Gedruckt mit Melvado", Setting::FooterText.Default);
}
