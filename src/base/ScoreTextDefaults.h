#pragma once
// The texts a new score prints whose defaults follow the interface language
// (setting 1007): the page word (1610), the credit line at the right of the
// header (1617) and the footer (1622).  A German user's new score reads
// German; any other language keeps the English defaults.  A stored text is
// the user's and stays as it is, unless it is one of the two defaults: the
// text then follows the language.

#include <string>

class TConfigFile;

std::string PageWordText(TConfigFile &store);
std::string HeaderRightText(TConfigFile &store);
std::string FooterLineText(TConfigFile &store);

// Storing a text that is one of its two defaults leaves the store as it is
// (unless it held a text of the user's), so the text goes on following the
// language.
void StorePageWordText(TConfigFile &store, const std::string &text);
void StoreHeaderRightText(TConfigFile &store, const std::string &text);
void StoreFooterLineText(TConfigFile &store, const std::string &text);

// A score's own copy of such a text as the interface shows and prints it:
// one of the two defaults (the user wrote none) in the language chosen
// now, the user's own text as it is.  Without a store the text as it is.
std::string PageWordShown(TConfigFile *store, const std::string &text);
std::string HeaderRightShown(TConfigFile *store, const std::string &text);
std::string FooterLineShown(TConfigFile *store, const std::string &text);
