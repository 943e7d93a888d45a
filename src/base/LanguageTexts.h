#pragma once
// Language texts: every caption, hint and message is looked up by number in
// the current language file (a settings store of version 1212 whose items
// are texts) with a default.  A text may hold "#" (a second line in the
// message dialog) and "xxx" (where a name or number goes).  Setting 1007
// holds the letter of the chosen language.

#include "base/TConfigFile.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

extern std::unique_ptr<TConfigFile> LanguageTexts;
extern std::string LanguageFileName;
// Texts 12900 and 12901: first part of the open and save dialog captions.
extern std::string OpenDialogTitle;
extern std::string SaveDialogTitle;
// Texts 12902 and 12903: the recent-file list's "missing" and "not
// checked" marks.
extern std::string FileMissingText;
extern std::string FileNotCheckedText;
// The help page of the language, empty when it does not exist.
extern std::string HelpFile;

constexpr std::string_view MissingTextMarker = ".E.";

// The folder the language files are looked for in: ProgramDataFolder +
// "lang/" when the German file lies there, else ProgramDataFolder.
std::string LanguageFolder();

// Opens the language file of setting 1007 in ProgramSettings (falling back
// as ResolveLanguageFile says) and reads texts 12900 to 12903.  A damaged
// file keeps the texts read before the damage; the returned text tells the
// user what happened (empty when all went well).
std::string LoadLanguageTexts();

// The language store's text of that id; a missing id is added with the
// default (the store is never saved).  The default when no store is open.
std::string GetLangText(int32_t id, std::string_view def);
std::string GetLangTextOrMarker(int32_t id);

// File name of a language letter (first character counts).  An empty
// letter text is taken as German.
std::string LanguageLetterToFileName(std::string_view letter);
// LanguageFolder() + name when that file exists; else the first existing
// file of the fallback order (its letter becomes setting 1007); else the
// German file's path.
std::string ResolveLanguageFile(const std::string &fileName);
// Path and letter of a fallback index (1 to 15); "ERROR" for 0, 11, 16 and
// anything outside.
std::pair<std::string, std::string> LanguageFileByIndex(int index);
// Character set of the language in the given store (134 Chinese, 238 East
// European, 1 default).
int FontCharsetForLanguage(TConfigFile &store);
std::string LanguageLetterToName(char letter);
char LanguageNameToLetter(std::string_view name);
// Names of the languages whose files exist in the folder, in list order.
void ListAvailableLanguages(const std::string &folder, std::vector<std::string> &names);
// The languages in the order they are offered for choice.
constexpr std::string_view LanguageListOrder = "defnsciwuphktogl";

// Chooses HelpFile for the language of setting 1007.
void SetHelpFileForLanguage();
// The page ShowHelpTopic opens for the current language; empty when the
// language has no page (c, n, u) or the page does not exist.
std::string HelpPageForTopic();
// "news" + the suffix of the language ("news_d.htm").
std::string NewsPageSuffix();
