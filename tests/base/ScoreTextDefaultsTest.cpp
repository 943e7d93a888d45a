#include "base/ScoreTextDefaults.h"

#include "base/SettingIds.h"
#include "base/TConfigFile.h"

#include <gtest/gtest.h>

namespace score_text_defaults_test {

// A new score's page word, credit line and footer speak the interface
// language; what the user stored stays.
TEST(ScoreTextDefaults, FollowTheInterfaceLanguageUntilTheUserWritesThem)
{
    const struct {
        const char* Language;
        const char* Page;
        const char* Credit;
        const char* Footer;
    } cases[] = {
        {"d", "Seite", "Text und Musik:", "Gedruckt mit Melvado"},
        {"e", "Page", "Words and Music by", "Printed by Melvado"},
        {"f", "Page", "Words and Music by", "Printed by Melvado"},
    };
    for (const auto& c : cases) {
        TConfigFile store("unused.cfd", 1);
        store.SetString(Setting::LanguageLetter.Id, c.Language);
        EXPECT_EQ(PageWordText(store), c.Page) << c.Language;
        EXPECT_EQ(HeaderRightText(store), c.Credit) << c.Language;
        EXPECT_EQ(FooterLineText(store), c.Footer) << c.Language;
        store.SetString(Setting::FooterText.Id, "Mine");
        store.SetString(Setting::PageWord, "Blatt");
        EXPECT_EQ(FooterLineText(store), "Mine");
        EXPECT_EQ(PageWordText(store), "Blatt");
    }
}

// The page stores what it shows when OK is pressed: a default stored so,
// in either language, is not the user's writing and follows a later switch
// of the language; reading stores nothing.
TEST(ScoreTextDefaults, AStoredDefaultStillFollowsTheLanguage)
{
    TConfigFile store("unused.cfd", 1);
    store.SetString(Setting::LanguageLetter.Id, "d");
    const int items = store.Items.Count();
    EXPECT_EQ(FooterLineText(store), "Gedruckt mit Melvado");
    EXPECT_EQ(store.Items.Count(), items) << "reading wrote the default";
    store.SetString(Setting::FooterText.Id, FooterLineText(store));
    store.SetString(Setting::HeaderRight1.Id, HeaderRightText(store));
    store.SetString(Setting::PageWord, PageWordText(store));
    store.SetString(Setting::LanguageLetter.Id, "e");
    EXPECT_EQ(FooterLineText(store), "Printed by Melvado");
    EXPECT_EQ(HeaderRightText(store), "Words and Music by");
    EXPECT_EQ(PageWordText(store), "Page");
    store.SetString(Setting::LanguageLetter.Id, "d");
    EXPECT_EQ(PageWordText(store), "Seite");
}

// Confirming the page with a default shown adds nothing to the store, so
// the text goes on following the language; a text of the user's is kept,
// and a default typed over it replaces it.
TEST(ScoreTextDefaults, StoringADefaultKeepsItFollowingTheLanguage)
{
    TConfigFile store("unused.cfd", 1);
    store.SetString(Setting::LanguageLetter.Id, "d");
    const int items = store.Items.Count();
    StorePageWordText(store, "Seite");
    StoreHeaderRightText(store, "Words and Music by");
    StoreFooterLineText(store, "Gedruckt mit Melvado");
    EXPECT_EQ(store.Items.Count(), items) << "a default was stored";

    StoreFooterLineText(store, "Mine");
    EXPECT_EQ(FooterLineText(store), "Mine");
    StoreFooterLineText(store, "Gedruckt mit Melvado");
    store.SetString(Setting::LanguageLetter.Id, "e");
    EXPECT_EQ(FooterLineText(store), "Printed by Melvado") << "the user's text was not replaced";
}

} // namespace score_text_defaults_test

namespace score_text_defaults_test {

// A score keeps its own copy of the texts: made in German, it shows and
// prints the English defaults once English is chosen, and back again; a
// text the user wrote stays, and without a store nothing changes.
TEST(ScoreTextDefaults, AScoresCopyOfADefaultFollowsTheLanguageShown)
{
    TConfigFile store("unused.cfd", 1);
    const struct {
        const char* Language;
        const char* Page;
        const char* Credit;
        const char* Footer;
    } cases[] = {
        {"e", "Page", "Words and Music by", "Printed by Melvado"},
        {"d", "Seite", "Text und Musik:", "Gedruckt mit Melvado"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Language);
        store.SetString(Setting::LanguageLetter.Id, c.Language);
        for (const char* page : {"Seite", "Page"})
            EXPECT_EQ(PageWordShown(&store, page), c.Page);
        for (const char* credit : {"Text und Musik:", "Words and Music by"})
            EXPECT_EQ(HeaderRightShown(&store, credit), c.Credit);
        for (const char* footer : {"Gedruckt mit Melvado", "Printed by Melvado"})
            EXPECT_EQ(FooterLineShown(&store, footer), c.Footer);
        EXPECT_EQ(PageWordShown(&store, "Blatt"), "Blatt");
        EXPECT_EQ(FooterLineShown(&store, ""), "");
    }
    EXPECT_EQ(PageWordShown(nullptr, "Seite"), "Seite");
}

} // namespace score_text_defaults_test
