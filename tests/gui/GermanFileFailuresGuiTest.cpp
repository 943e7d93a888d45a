// Files that fail in the German interface, as a user meets them: a damaged
// layout file chosen with the song wizard's "load layout" button, and a PDF
// export into a folder that is a plain file.  Each message has the German
// error caption, names the file and gives the cause in German, never the
// reader's or writer's own English text; the window the user came from
// stays as it was and goes on working.
#include "GuiDriver.h"

#include "../common/SongBuilder.h"
#include "FixtureNames.h"
#include "controls/C2_PushButtons.h"
#include "shell/TMV.h"
#include "shell/TSongForm.h"
#include "shell/TSongWizardDlg.h"
#include "song/TTapeSong.h"
#include "songfiles/SongFile.h"
#include "songfiles/TTapeSongList.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace german_file_failures_gui_test {

namespace {

const std::string ErrorCaption = "Fehler";
const std::string DamagedCause = "Ihr Inhalt ist beschädigt, oder sie ist keine Datei dieser Art.";

std::string NotOpened(const QString& path)
{
    return "Die Datei „" + path.toStdString() + "“ kann nicht geöffnet werden.";
}
std::string NotSaved(const QString& path)
{
    return "Die Datei „" + path.toStdString() + "“ kann nicht gespeichert werden.";
}

// The message as ReadDialog keeps it: its title, then its lines.
struct TMessage {
    std::string Caption, File, Cause;
};

TMessage Lines(const QString& text)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    return {lines.value(0).toStdString(), lines.value(1).toStdString(), lines.value(2).toStdString()};
}

QByteArray Contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString WriteSong(const QString& path)
{
    TSongBuilder b(96, 4);
    b.Track(2, "Melody").Part(1, 4);
    for (int n = 0; n < 16; ++n)
        b.Note(n * 96, 80, uint8_t(60 + n % 5));
    b.Song().SongName = path.toStdString();
    SaveSongFile(path.toStdString(), b.Song());
    return path;
}

// A save dialog given the whole path in its name field, as a user types it:
// the folder part is taken as it stands, even when it is no folder.
TDialogAnswer TypeWholePath(const QString& path)
{
    return [path](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        ASSERT_NE(files, nullptr);
        auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* box = files->findChild<QDialogButtonBox*>();
        ASSERT_NE(name, nullptr);
        ASSERT_NE(box, nullptr);
        name->setText(path);
        QPushButton* save = box->button(QDialogButtonBox::Save);
        if (!save)
            save = box->button(QDialogButtonBox::Open);
        ASSERT_NE(save, nullptr);
        ASSERT_TRUE(WaitFor([&] { return save->isEnabled(); }));
        ClickButton(save);
    };
}

} // namespace

class TGermanFileFailures : public TGuiTest {};

TEST_F(TGermanFileFailures, DamagedLayoutFileInTheSongWizardIsNamedWithAGermanCause)
{
    // A song is open: the wizard's failure and its cancel leave it alone.
    const QString song = WriteSong(UserFile(QStringLiteral("Offen.tsn")));
    OpenWithFileMenu(song);
    ASSERT_TRUE(WaitFor([&] { return SongWindow() != nullptr; }));

    // Too short for the header, and long enough for one that is no layout's.
    const struct {
        const char* Name;
        std::string Bytes;
    } cases[] = {
        {"Kurz.lot", std::string("\x03\xff\x7f", 3)},
        {"Fremd.lot", std::string("not a layout, only some bytes written by another program")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString lot = UserFile(QLatin1String(c.Name));
        WriteTestFile(lot, c.Bytes);
        QString text, countBefore, countAfter;
        bool stayedOpen = false;
        QStringList tracks;
        AnswerNextDialog([&](QWidget* dialog) {
            auto* wizard = qobject_cast<TSongWizardDlg*>(dialog);
            ASSERT_NE(wizard, nullptr);
            // The user's own choice before the failed load.
            ClickButton(wizard->AddInstrumentBtn);
            ClickButton(wizard->AddInstrumentBtn);
            countBefore = wizard->InstrumentCountLabel->text();
            AnswerNextDialog(ChooseFile(lot));
            AnswerNextDialog(ReadDialog(&text, PressOk()));
            ClickButton(wizard->LoadLayoutBtn);
            stayedOpen = wizard->isVisible();
            countAfter = wizard->InstrumentCountLabel->text();
            // It goes on working: the next page lists the three instruments.
            ClickButton(wizard->NextBtn);
            for (int i = 0; i < wizard->TrackListBox->count(); ++i)
                tracks << wizard->TrackListBox->item(i)->text();
            ClickButton(wizard->CancelBtn);
        });
        Trigger(QStringLiteral("neuerSong"));
        const TMessage m = Lines(text);
        EXPECT_EQ(m.Caption, ErrorCaption);
        EXPECT_EQ(m.File, NotOpened(lot));
        EXPECT_EQ(m.Cause, DamagedCause);
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(countAfter, countBefore);
        EXPECT_EQ(tracks.size(), 3) << tracks.join(QStringLiteral(", ")).toStdString();
        // Cancelled: no new song, the open one as it was, the file untouched.
        EXPECT_EQ(Window().SongList().Count(), 1);
        ASSERT_NE(SongWindow(), nullptr);
        EXPECT_EQ(SongWindow()->Song()->SongName, song.toStdString());
        EXPECT_FALSE(SongWindow()->Song()->Modified);
        EXPECT_EQ(Contents(lot), QByteArray::fromStdString(c.Bytes));
    }
}

TEST_F(TGermanFileFailures, PdfExportIntoAPlainFileForAFolderIsNamedWithAGermanCause)
{
    const QString path = UserFile(QStringLiteral("Partitur.tsn"));
    QFile::remove(path);
    ASSERT_TRUE(QFile::copy(QString::fromStdString(fixtures::FixturePath(fixtures::LayoutsTsn)), path));
    ASSERT_NE(OpenInScoreView(path), nullptr);
    const QString notAFolder = UserFile(QStringLiteral("KeinOrdner"));
    WriteTestFile(notAFolder, std::string("a file where the folder should be"));
    const QString pdf = notAFolder + QStringLiteral("/Partitur.pdf");
    QString text;
    AnswerNextDialog(TypeWholePath(pdf));
    AnswerNextDialog(ReadDialog(&text, PressOk()));
    Trigger(QStringLiteral("ExportPDF"));
    const TMessage m = Lines(text);
    EXPECT_EQ(m.Caption, ErrorCaption);
    EXPECT_EQ(m.File, NotSaved(pdf));
    EXPECT_EQ(m.Cause, "Den Ordner der Datei gibt es nicht.");
    EXPECT_EQ(Contents(notAFolder), QByteArray("a file where the folder should be"));
    ASSERT_NE(SongWindow(), nullptr);
    EXPECT_FALSE(SongWindow()->Song()->Modified);
    // The export goes on working once the user picks a folder.
    const QString good = UserFile(QStringLiteral("Partitur.pdf"));
    AnswerNextDialog(ChooseFile(good));
    Trigger(QStringLiteral("ExportPDF"));
    EXPECT_TRUE(QFile::exists(good));
}

} // namespace german_file_failures_gui_test
