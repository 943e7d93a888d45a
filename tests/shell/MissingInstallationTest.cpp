// Parts of the installation that are missing are said at start in plain
// words: no screen (on the terminal, before Qt could abort), no music fonts
// (and no score drawn as empty boxes), no language files.
#include "ShellTestEnv.h"
#include "WindowRig.h"
#include "../common/SongBuilder.h"

#include "base/LanguageTexts.h"
#include "base/ProgramFolders.h"
#include "controls/C2_PushButtons.h"
#include "controls/TQORMessageDlg.h"
#include "drawing/NotationFonts.h"
#include "shell/DisplayCheck.h"
#include "shell/TSongForm.h"
#include "song/TTapeSong.h"
#include "songfiles/SongFile.h"

#include <QFontDatabase>
#include <QLabel>
#include <QTemporaryDir>

#include <cstdlib>
#include <optional>
#include <string>

namespace missing_installation_test {

namespace {

// Sets (or, with nullopt, removes) an environment variable for its life.
class TEnv {
public:
    TEnv(const char* name, std::optional<std::string> value) : FName(name)
    {
        if (const char* old = std::getenv(name))
            FOld = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~TEnv()
    {
        if (FOld)
            setenv(FName, FOld->c_str(), 1);
        else
            unsetenv(FName);
    }

private:
    const char* FName;
    std::optional<std::string> FOld;
};

QString Q(const std::string& s) { return QString::fromStdString(s); }

} // namespace

TEST(MissingInstallation, NoDisplayIsNamedBeforeQtIsAsked)
{
    const QTemporaryDir dir;
    const std::string silent = dir.path().toStdString() + "/X";
    const struct {
        const char* Name;
        std::optional<std::string> Platform, Display, Wayland;
        bool Missing;
    } cases[] = {
        {"nothing named", std::nullopt, std::nullopt, std::nullopt, true},
        {"empty DISPLAY", std::string("xcb"), std::string(""), std::nullopt, true},
        {"no X server on :987", std::nullopt, std::string(":987"), std::nullopt, true},
        {"wayland without its display", std::string("wayland"), std::string(":0"), std::nullopt, true},
        {"offscreen needs none", std::string("offscreen"), std::nullopt, std::nullopt, false},
        {"a Wayland session", std::nullopt, std::nullopt, std::string("wayland-0"), false},
        {"a remote X display is for Qt to try", std::nullopt, std::string("far.example:0"), std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TEnv platform("QT_QPA_PLATFORM", c.Platform), display("DISPLAY", c.Display),
            wayland("WAYLAND_DISPLAY", c.Wayland);
        EXPECT_EQ(!MissingDisplayReason().empty(), c.Missing) << MissingDisplayReason();
    }
}

TEST(MissingInstallation, NoLanguageFilesAreSaidNamingTheirFolder)
{
    TShellUser user;
    const QTemporaryDir empty;
    const std::string saved = ProgramDataFolder;
    ProgramDataFolder = empty.path().toStdString() + "/";
    const std::string notice = LoadLanguageTexts();
    // The notice's box has one button, and it says what it does.
    TQORMessageDlg box;
    box.SetMessage(QStringLiteral("Melvado"), Q(notice), 0);
    const QString button = box.OKBtn->text();
    ProgramDataFolder = saved;
    LoadLanguageTexts();
    EXPECT_NE(notice.find(empty.path().toStdString()), std::string::npos) << notice;
    EXPECT_NE(notice.find("language files are missing"), std::string::npos) << notice;
    EXPECT_EQ(QString(button).remove(QLatin1Char('&')), QStringLiteral("OK"));
    EXPECT_TRUE(box.NoBtn->isHidden() && box.CancelBtn->isHidden());
    EXPECT_EQ(LoadLanguageTexts(), "");
}

// Without the music fonts the start says so, and a song that would open in
// its score opens in the sequencer after a message, with no empty boxes.
TEST(MissingInstallation, NoMusicFontsAreSaidAndNoScoreIsShown)
{
    const QTemporaryDir noFonts;
    std::optional<TEnv> fonts(std::in_place, "MELVADO_FONTS", noFonts.path().toStdString());
    QFontDatabase::removeAllApplicationFonts();
    ASSERT_FALSE(MissingMusicFonts().isEmpty());
    {
        TWindowRig rig;
        const std::string joined = MissingMusicFonts().join(QStringLiteral(", ")).toStdString();
        ASSERT_FALSE(rig.Notices.empty());
        EXPECT_NE(rig.Notices.back().find(joined), std::string::npos) << rig.Notices.back();
        EXPECT_NE(rig.Notices.back().find(noFonts.path().toStdString()), std::string::npos);
        const std::string path = DocumentsFolder + "score.tsn";
        TSongBuilder song(96, 4);
        song.Track(2, "Piano").Note(0, 96, 60);
        song.Song().SongName = path;
        SaveSongFile(path, song.Song());
        // Should the song open in its score, that is refused as a switch is.
        QString toldAtOpen;
        AnswerNextBox([&](TQORMessageDlg* d) {
            toldAtOpen = d->Text1->text();
            d->OKBtn->click();
        });
        rig.Window->OpenFile(Q(path), 0, 0);
        ASSERT_NE(rig.Window->SongWindow(), nullptr);
        EXPECT_FALSE(rig.Window->SongWindow()->HasScoreView());
        QString said;
        AnswerNextBox([&](TQORMessageDlg* d) {
            said = d->Text1->text();
            d->OKBtn->click();
        });
        rig.Window->SongWindow()->SetView(vkScore, false);
        EXPECT_FALSE(said.isEmpty());
        EXPECT_FALSE(rig.Window->SongWindow()->HasScoreView());
        EXPECT_NE(rig.Window->SongWindow()->TapeView(), nullptr);
    }
    fonts.reset();
    LoadMusicFonts(MusicFontFolder());
    EXPECT_TRUE(MissingMusicFonts().isEmpty());
}

} // namespace missing_installation_test
