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

} // namespace score_text_defaults_test
