/*
 * Picks the language file from a one-letter setting, opens it as a store of texts and derives the
 * locale, date format, help page and news page from the same table. Loading turns the letter into
 * a file name, resolves that to a file on disk and then opens the store; text lookups return the
 * caller's default until this has happened. Resolving may store another letter, and everything
 * that reads the setting afterwards follows it. Load problems derived from EQorError come back as
 * a notice text instead of an exception.
 */
#include "base/LanguageTexts.h"

#include "base/FileIO.h"
#include "base/LanguageLocale.h"
#include "base/ProgramFolders.h"
#include "base/ProgramSettings.h"
#include "base/QorErrors.h"
#include "base/SettingIds.h"

#include <array>

std::unique_ptr<TConfigFile> LanguageTexts;
std::string LanguageFileName;
std::string OpenDialogTitle;
std::string SaveDialogTitle;
std::string FileMissingText;
std::string FileNotCheckedText;
std::string HelpFile;

namespace {

struct TLanguageRow {
    char Letter;
    const char *File;
    // LanguageNameToLetter searches by this text byte for byte, so it must be unique in the table.
    const char *Name;
    int Charset;
    const char *HelpPage; // relative to the data folder
    const char *NewsSuffix;
    const char *Locale;    // for the system's own dialogs and numbers
    const char *ShortDate; // strftime format of a short date
};

// The last row serves every letter not listed.
constexpr std::array<TLanguageRow, 16> LanguageTable = {{
    {'c', "s_mv_c.cfd", "Chinese", 134, "Help_c.htm", "_c.htm", "zh_CN", "%y-%m-%d"},
    {'e', "s_mv_gb.cfd", "English", 1, "HelpGB/Help_Gb.htm", "_gb.htm", "en_GB", "%d/%m/%y"},
    {'f', "s_mv_f.cfd", "Fran\303\247ais", 1, "Help_f.htm", "_f.htm", "fr_FR", "%d/%m/%y"},
    {'g', "s_mv_gr.cfd", "Greek", 1, "Help_gr.htm", "_gr.htm", "el_GR", "%d/%m/%y"},
    {'h', "s_mv_da.cfd", "Danish", 1, "Help_da.htm", "_da.htm", "da_DK", "%d.%m.%y"},
    {'i', "s_mv_it.cfd", "Italian", 1, "Help_it.htm", "_it.htm", "it_IT", "%d/%m/%y"},
    {'k', "s_mv_is.cfd", "Israeli", 1, "Help_is.htm", "_is.htm", "he_IL", "%d.%m.%y"},
    {'l', "s_mv_pl.cfd", "Polnisch", 1, "Help_pl.htm", "_pl.htm", "pl_PL", "%d.%m.%y"},
    {'n', "s_mv_nl.cfd", "Nederlands", 1, "Help_nl.htm", "_nl.htm", "nl_NL", "%d-%m-%y"},
    {'o', "s_mv_sl.cfd", "Slovak", 1, "Help_sl.htm", "_sl.htm", "sk_SK", "%d.%m.%y"},
    {'p', "s_mv_po.cfd", "Portuguese", 1, "Help_po.htm", "_po.htm", "pt_PT", "%d/%m/%y"},
    {'s', "s_mv_es.cfd", "Spanish", 1, "Help_es.htm", "_es.htm", "es_ES", "%d/%m/%y"},
    {'t', "s_mv_cz.cfd", "Czech", 1, "Help_cz.htm", "_cz.htm", "cs_CZ", "%d.%m.%y"},
    {'u', "s_mv_u.cfd", "Hungarian", 238, "Help_u.htm", "_u.htm", "hu_HU", "%y.%m.%d."},
    {'w', "s_mv_sw.cfd", "Swedish", 1, "Help_sw.htm", "_sw.htm", "sv_SE", "%y-%m-%d"},
    {'d', "s_mv_d.cfd", "Deutsch", 1, "HelpD/Help_D.htm", "_d.htm", "de_DE", "%d.%m.%y"},
}};

// Fallback order by index; ' ' marks an index without a language.
constexpr std::string_view FallbackLetters = " denufcswhp togl ";

// An unlisted letter gets the last row, so the German row must stay at the end.
const TLanguageRow &RowOf(char letter)
{
    for (const auto &row : LanguageTable)
        if (row.Letter == letter)
            return row;
    return LanguageTable.back();
}

char LetterOf(std::string_view letterText)
{
    // Only the first character counts; the empty case is tested first because front() needs at
    // least one.
    return letterText.empty() ? 'd' : letterText.front();
}

char CurrentLetter()
{
    if (!ProgramSettings)
        return 'd';
    return LetterOf(GetSetting(*ProgramSettings, Setting::LanguageLetter));
}

void StoreLetter(char letter)
{
    // Without settings there is nowhere to keep the letter, and the call does nothing.
    if (ProgramSettings)
        ProgramSettings->SetString(Setting::LanguageLetter.Id, std::string(1, letter));
}

// The texts that would tell it are what failed: said in both languages the
// program ships, as missing language files are, with the file and the cause.
std::string LanguageFileNotice(const std::string &path, const std::exception &error)
{
    // A file error means the file could not be read; any other error is reported as damage.
    if (dynamic_cast<const EFileError *>(&error))
        return "Die Sprachdatei " + path + " kann nicht gelesen werden: Men\xC3\xBCs und Dialoge zeigen Platzhalter "
               "statt ihrer Texte.\nThe language file " + path + " cannot be read: menus and dialogs show "
               "placeholders instead of their texts.";
    // The literal is split after \xA4 because a hex escape takes in every hex digit that follows,
    // and the 'd' of "digt" is one.
    return "Die Sprachdatei " + path + " ist besch\xC3\xA4" "digt: Men\xC3\xBCs und Dialoge zeigen teils Platzhalter "
           "statt ihrer Texte. Bitte installieren Sie das Programm neu.\nThe language file " + path + " is damaged: "
           "menus and dialogs show placeholders instead of some of their texts. Please install the program again.";
}

} // namespace

std::string LanguageFolder()
{
    // The presence of the German file decides for the whole lang folder: without it, the other
    // languages are looked for in the data folder too.
    const std::string lang = ProgramDataFolder + "lang/";
    if (FileExists(lang + "s_mv_d.cfd"))
        return lang;
    return ProgramDataFolder;
}

std::string LoadLanguageTexts()
{
    std::string problem;
    const std::string letter = ProgramSettings ? GetSetting(*ProgramSettings, Setting::LanguageLetter) : "d";
    // The letter is read before this call, which may replace the stored one when it falls back to
    // another language.
    LanguageFileName = ResolveLanguageFile(LanguageLetterToFileName(letter));
    try {
        OpenConfigFile(LanguageTexts, LanguageStoreVersion, "", "", LanguageFileName);
    } catch (const EQorError &e) {
        // The store keeps what it read before the damage; the rest shows
        // the callers' defaults.
        if (!LanguageTexts) {
            // Reached when opening failed before any store existed; later lookups then still have
            // an object to ask.
            LanguageTexts = std::make_unique<TConfigFile>(LanguageFileName, LanguageStoreVersion);
            LanguageTexts->ResetToHeader();
        }
        problem = LanguageFileNotice(LanguageFileName, e);
    }
    // A notice about an unreadable or damaged file takes precedence. The test is needed because
    // ResolveLanguageFile returns the German path even if no language file was found.
    if (problem.empty() && !FileExists(LanguageFileName))
        // No language file to say it in: both languages the program ships.
        problem = "Die Sprachdateien fehlen im Ordner " + LanguageFolder() +
                  ": Men\xC3\xBCs und Dialoge zeigen Platzhalter statt ihrer Texte. Bitte installieren Sie "
                  "das Programm neu.\nThe language files are missing from the folder " + LanguageFolder() +
                  ": menus and dialogs show placeholders instead of their texts. Please install the program "
                  "again.";
    // These are copies, so they change only when the language is loaded again, unlike texts
    // fetched through GetLangText.
    OpenDialogTitle = GetLangText(12900, MissingTextMarker);
    SaveDialogTitle = GetLangText(12901, MissingTextMarker);
    FileMissingText = GetLangText(12902, MissingTextMarker);
    FileNotCheckedText = GetLangText(12903, MissingTextMarker);
    return problem;
}

std::string GetLangText(int32_t id, std::string_view def)
{
    if (!LanguageTexts)
        return std::string(def);
    return LanguageTexts->GetString(id, def);
}

std::string GetLangTextOrMarker(int32_t id)
{
    return GetLangText(id, MissingTextMarker);
}

std::string LanguageLetterToFileName(std::string_view letter)
{
    return RowOf(LetterOf(letter)).File;
}

std::string ResolveLanguageFile(const std::string &fileName)
{
    const std::string folder = LanguageFolder();
    if (FileExists(folder + fileName))
        return folder + fileName;
    // Starts at 1 because index 0 is a blank. If the Polish and German files are missing but the
    // English one is there, index 1 fails, index 2 returns s_mv_gb.cfd and 'e' is stored.
    for (int i = 1; i < int(FallbackLetters.size()); ++i) {
        const auto [path, letter] = LanguageFileByIndex(i);
        if (letter != "ERROR" && FileExists(path)) {
            StoreLetter(letter.front());
            return path;
        }
    }
    // Nothing was found, so this path may not exist and the caller has to check it.
    return folder + "s_mv_d.cfd";
}

std::pair<std::string, std::string> LanguageFileByIndex(int index)
{
    // The range test must come first, as it guards the indexing. Index 3 gives the Dutch file and
    // "n"; index 11 is a blank and gives the "ERROR" pair.
    if (index < 0 || index >= int(FallbackLetters.size()) || FallbackLetters[std::size_t(index)] == ' ')
        return {"ERROR", "ERROR"};
    const char letter = FallbackLetters[std::size_t(index)];
    return {LanguageFolder() + RowOf(letter).File, std::string(1, letter)};
}

int FontCharsetForLanguage(TConfigFile &store)
{
    // Uses the letter of the store passed in, which need not be ProgramSettings.
    return RowOf(LetterOf(GetSetting(store, Setting::LanguageLetter))).Charset;
}

std::string LanguageLetterToName(char letter)
{
    return RowOf(letter).Name;
}

char LanguageNameToLetter(std::string_view name)
{
    // The reverse of LanguageLetterToName; an unknown name yields 'd'.
    for (const auto &row : LanguageTable)
        if (name == row.Name)
            return row.Letter;
    return 'd';
}

void ListAvailableLanguages(const std::string &folder, std::vector<std::string> &names)
{
    const std::string base = (folder.empty() || folder.back() == '/') ? folder : folder + "/";
    // Names are appended in the order of LanguageListOrder, and entries already in the list stay.
    for (char letter : LanguageListOrder)
        if (FileExists(base + RowOf(letter).File))
            names.push_back(RowOf(letter).Name);
}

void SetHelpFileForLanguage()
{
    std::string page = ProgramDataFolder + RowOf(CurrentLetter()).HelpPage;
    if (!FileExists(page)) {
        // Tries the English page, then the German one. Only the English fallback stores its
        // letter, which also changes the locale, date format and news page.
        page = ProgramDataFolder + RowOf('e').HelpPage;
        if (FileExists(page))
            StoreLetter('e');
        else
            page = ProgramDataFolder + RowOf('d').HelpPage;
    }
    // An empty HelpFile means that none of the pages tried exists.
    HelpFile = FileExists(page) ? page : std::string();
}

std::string HelpPageForTopic()
{
    const char letter = CurrentLetter();
    if (letter == 'c' || letter == 'n' || letter == 'u')
        return {};
    // The letters in the string and those outside 'c' to 'w' get the German page, the remaining
    // ones the English page: 'f' leads to English, 'x' to German.
    const bool german = std::string_view("djmqrv").find(letter) != std::string_view::npos || letter < 'c' || letter > 'w';
    const std::string page = ProgramDataFolder + RowOf(german ? 'd' : 'e').HelpPage;
    return FileExists(page) ? page : std::string();
}

std::string InterfaceLocaleName() { return RowOf(CurrentLetter()).Locale; }

std::string ShortDateFormat() { return RowOf(CurrentLetter()).ShortDate; }

std::string NewsPageSuffix()
{
    // The German row gives "news_d.htm", a bare file name without a folder.
    return std::string("news") + RowOf(CurrentLetter()).NewsSuffix;
}
