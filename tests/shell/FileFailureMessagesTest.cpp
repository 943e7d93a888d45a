// A file the user's command could not read or write is named in the
// message with the cause, both in the interface language, never with the
// reader's or writer's own (English) text.

#include "WindowRig.h"

#include "base/FileFailure.h"
#include "base/LanguageTexts.h"
#include "base/SettingIds.h"
#include "controls/C2_PushButtons.h"
#include "shell/TSongWizardDlg.h"
#include "songfiles/TLayout.h"

#include <QLabel>

#include <filesystem>
#include <fstream>
#include <functional>

namespace file_failure_messages_test {

namespace {

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Every cause a failure can be told with, in the language loaded.
QStringList CauseTexts()
{
    QStringList causes;
    for (int id = ffMissing; id <= ffFolderMissing; ++id)
        if (id != ffSystemReports)
            causes << QString::fromStdString(FileFailureCause(id));
    return causes;
}

struct TShownBox {
    QString Caption, First, Second;
};

// What the next message box says while the command runs.
TShownBox BoxOf(const std::function<void()>& command)
{
    TShownBox shown;
    AnswerNextBox([&](TQORMessageDlg* d) {
        shown = {d->windowTitle(), d->Text1->text(), d->Text2->text()};
        d->OKBtn->click();
    });
    command();
    return shown;
}

} // namespace

TEST(FileFailureMessagesTest, FailedFilesAreNamedWithTheCauseInGerman)
{
    TWindowRig rig;
    ProgramSettings->SetString(Setting::LanguageLetter.Id, "d");
    LoadLanguageTexts();
    ASSERT_EQ(GetLangText(1200, ""), "Fehler");
    const std::string folder = rig.Home() + "/failures/";
    std::filesystem::create_directories(folder);
    // A plain file where the commands expect a folder fails for every user,
    // root as well.
    const std::string notAFolder = folder + "plain";
    WriteBytes(notAFolder, "x");

    TLayout songTemplate;
    TConfigFile empty(std::string(), TemplateFileVersion);
    songTemplate.ReadFromStore(empty);
    TSongWizardDlg wizard;
    wizard.SetTemplate(&songTemplate, "Noname.lot");

    struct TCase {
        const char* Name;
        std::string File; // the file the message names
        int Text;         // ffOpenFile or ffSaveFile
        std::function<void()> Command;
    };
    const TCase cases[] = {
        {"a damaged song template", folder + "Broken.lot", ffOpenFile,
         [&] {
             WriteBytes(folder + "Broken.lot", "\x01\x02 not a template at all");
             wizard.LoadTemplateFile(QString::fromStdString(folder + "Broken.lot"));
         }},
        {"a song template saved into a file", notAFolder + "/Mine.lot", ffSaveFile,
         [&] { wizard.SaveTemplateFile(QString::fromStdString(notAFolder + "/Mine.lot")); }},
        {"a damaged device library", folder + "Broken.lbr", ffOpenFile,
         [&] {
             WriteBytes(folder + "Broken.lbr", "not a device library at all");
             rig.Window->OpenFile(QString::fromStdString(folder + "Broken.lbr"), 0, 0);
         }},
    };
    const QStringList causes = CauseTexts();
    const QString lead = QString::fromStdString(FileFailureMessage(ffOpenFile, "@", "")).section(QLatin1Char('@'), 0, 0);
    ASSERT_TRUE(lead.startsWith(QStringLiteral("Die Datei"))) << lead.toStdString();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TShownBox shown = BoxOf(c.Command);
        EXPECT_EQ(shown.Caption, QStringLiteral("Fehler"));
        EXPECT_EQ(shown.First, QString::fromStdString(FileFailureMessage(c.Text, c.File, "")));
        // The second line is one of the program's own causes, nothing a
        // reader or writer threw.
        EXPECT_TRUE(causes.contains(shown.Second)) << shown.Second.toStdString();
    }
}

} // namespace file_failure_messages_test
