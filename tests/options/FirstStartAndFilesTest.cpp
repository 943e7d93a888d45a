#include "OptionsRig.h"

#include "base/LanguageTexts.h"
#include "base/SettingIds.h"
#include "engine/TLoopbackBackend.h"
#include "engine/TMidiEngine.h"
#include "options/D_Registry.h"
#include "options/D_SaveRestore.h"
#include "options/FileAssociations.h"
#include "options/Frame_FirstStart.h"
#include "base/FileIO.h"
#include "base/RecentFiles.h"
#include "base/ShippedFiles.h"
#include "base/StyleLinkFiles.h"
#include "base/TStyleDir.h"
#include "devices/TMetaLibrary.h"
#include "engine/EngineBinding.h"
#include "scorelayout/LayoutIni.h"
#include "scorelayout/TGitiLibrary.h"
#include "scorelayout/THarmonicaLibrary.h"
#include "song/TFreeTextStyles.h"
#include "song/TGitiStyle.h"
#include "song/TGraficLibrary.h"
#include "song/TVentilMap.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace first_start_and_files_test {

namespace {

// Names are the stem plus an index from 0: Ports(2, "Out ") gives "Out 0" and "Out 1".
std::vector<TPortInfo> Ports(int count, const std::string& stem)
{
    std::vector<TPortInfo> ports;
    for (int i = 0; i < count; ++i)
        ports.push_back({stem + std::to_string(i), PT_MidiPort});
    return ports;
}

// XDG_DATA_HOME and XDG_CONFIG_HOME of their own, restored afterwards.
class TXdgFolders {
public:
    TXdgFolders()
    {
        // The old values are taken before the first qputenv below; saved later, they would be the
        // temporary ones.
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_DIRS"})
            FSaved.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
        qputenv("XDG_DATA_HOME", (FDir.path() + QStringLiteral("/data")).toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (FDir.path() + QStringLiteral("/config")).toLocal8Bit());
        // Nothing of the machine's own associations.
        qputenv("XDG_DATA_DIRS", (FDir.path() + QStringLiteral("/none")).toLocal8Bit());
        qputenv("XDG_CONFIG_DIRS", (FDir.path() + QStringLiteral("/none")).toLocal8Bit());
    }
    ~TXdgFolders()
    {
        // Runs before the members are destroyed, so the variables stop naming the temporary folder
        // before FDir removes it.
        for (const auto& s : FSaved)
            s.Had ? qputenv(s.Name, s.Value) : qunsetenv(s.Name);
    }
    QString Path() const { return FDir.path(); }

private:
    struct TSaved {
        const char* Name;
        QByteArray Value;
        // qgetenv returns an empty array for an unset variable and for an empty one; this flag
        // tells them apart, so an unset variable is unset again and not left empty.
        bool Had;
    };
    QTemporaryDir FDir;
    std::vector<TSaved> FSaved;
};

// A runner that records the tools' calls and does what xdg-mime default
// would do, without a process.
struct TFakeTools {
    // One string per call, program and arguments joined by blanks, in the order of the calls;
    // failing calls are logged too.
    QStringList Calls;
    // Nonzero makes each tool call return this value with the error "not found"; zero lets them
    // succeed.
    int Fail = 0;
    QStringList Missing;
    // Captures this and reads Missing at each query, so a test can change the list after the
    // associations are built. The TFakeTools object must outlive the associations and dialogs made
    // from it.
    TToolFinder Finder()
    {
        return [this](const QString& program) { return !Missing.contains(program); };
    }
    TFileAssociations Associations() { return TFileAssociations(Runner(), Finder()); }
    TToolRunner Runner()
    {
        return [this](const QString& program, const QStringList& args, QString& error) {
            Calls << program + QLatin1Char(' ') + args.join(QLatin1Char(' '));
            if (Fail) {
                error = QStringLiteral("not found");
                return Fail;
            }
            if (program == QLatin1String("xdg-mime")) {
                // The temporary configuration folder starts out empty, and QFile does not create
                // missing folders.
                QDir().mkpath(TFileAssociations::ConfigHome());
                QFile list(TFileAssociations::ConfigHome() + QStringLiteral("/mimeapps.list"));
                list.open(QIODevice::Append);
                // For "default x.desktop audio/midi" args[1] is the entry and args[2] the type, so
                // the line reads "audio/midi=x.desktop". Appending keeps what earlier
                // registrations wrote.
                list.write(QStringLiteral("[Default Applications]\n%1=%2\n").arg(args[2], args[1]).toUtf8());
            }
            return 0;
        };
    }
};

} // namespace

TEST(FirstStartTest, PortsAreListedUpTo32AndLongNamesAreCut)
{
    TOptionsRig rig;
    // Forty outputs are offered so that the limit of the list has something to cut off.
    TMidiEngine engine(std::make_unique<TLoopbackBackend>(Ports(40, "Port with a rather long name number "),
                                                          std::vector<TPortInfo>{}));
    TFirstStartDlg dlg(&engine);
    EXPECT_EQ(dlg.Page->PortCount, TFr_FirstStart::MaxPorts);
    EXPECT_EQ(dlg.Page->PortBox->count(), TFr_FirstStart::MaxPorts);
    // The first row is highlighted from the start, but that does not count as a choice; PortChosen
    // stays false until a row is picked.
    EXPECT_EQ(dlg.Page->PortBox->currentRow(), 0);
    EXPECT_FALSE(dlg.Page->PortChosen);
    EXPECT_EQ(dlg.Page->NextBtn->text(), QString::fromStdString(GetLangText(7105, "")) + QStringLiteral(" >"));

    const QFontMetrics fm(dlg.font());
    const QString longName = QStringLiteral("A very long port name that cannot fit in the row at all");
    const QString cut = TFr_FirstStart::FitPortName(longName, fm, 200);
    EXPECT_TRUE(cut.endsWith(QStringLiteral("..")));
    // The two dots may go over the limit: the advance of the cut name without them must stay under
    // about 200 - 50 = 150 pixels.
    EXPECT_LT(fm.horizontalAdvance(cut) + 50, 200 + fm.horizontalAdvance(QStringLiteral("..")));
    EXPECT_EQ(TFr_FirstStart::FitPortName(QStringLiteral("Short"), fm, 200), QStringLiteral("Short"));
    dlg.show();
    RenderToPng(dlg, QStringLiteral("first_start"));
}

TEST(FirstStartTest, TheTestKeyboardSoundsOnlyWithAChosenPort)
{
    TOptionsRig rig;
    auto backend = std::make_unique<TLoopbackBackend>(Ports(2, "Out "), std::vector<TPortInfo>{});
    // Taken before the move, because the engine owns the backend afterwards; the pointer is good
    // only while the engine lives.
    TLoopbackBackend* ports = backend.get();
    TMidiEngine engine(std::move(backend));
    TFirstStartDlg dlg(&engine);
    TFr_FirstStart& page = *dlg.Page;
    page.TestPianoMouseDown(100);
    page.TestPianoMouseUp();
    EXPECT_EQ(ports->SentCount(), 0u);

    // Row 1 and not the highlighted row 0, so that the current row really changes.
    page.PortBox->setCurrentRow(1);
    EXPECT_TRUE(page.PortChosen);
    EXPECT_EQ(page.SelectedPort, 1);
    page.TestPianoMouseDown(100);
    page.TestPianoMouseMove(120);
    page.TestPianoMouseUp();
    std::vector<std::pair<int, int>> notes; // key, velocity of the note-ons
    for (const TLoopbackSent& s : ports->Sent()) {
        EXPECT_EQ(s.Port, 1);
        // 0x90 is a note-on of the first channel. The page ends a note by a note-on with velocity
        // 0, so this filter collects starts and ends alike.
        if (s.Bytes.size() == 3 && s.Bytes[0] == 0x90)
            notes.push_back({s.Bytes[1], s.Bytes[2]});
    }
    // The start key silenced, then on, off, on, off.
    ASSERT_EQ(notes.size(), 5u);
    EXPECT_EQ(notes[1].second, 100);
    EXPECT_EQ(notes[2], std::make_pair(notes[1].first, 0));
    EXPECT_EQ(notes[3].second, 100);
    EXPECT_EQ(notes[4], std::make_pair(notes[3].first, 0));
    // Positions 100 and 120 must hit different keys, or the pairs above would say nothing about
    // sliding from one key to the next.
    EXPECT_NE(notes[1].first, notes[3].first);
}

TEST(FirstStartTest, NextWritesTheStartViewAndChordNaming)
{
    TOptionsRig rig;
    // The page also works without an engine; only the choices count here.
    TFirstStartDlg dlg(nullptr);
    dlg.Page->RadioButton2->setChecked(true);
    dlg.Page->RadioButton3->setChecked(true);
    dlg.Page->NextBtn->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(GetSetting(*ProgramSettings, Setting::SongOpenView), TFr_FirstStart::SequencerView);
    EXPECT_FALSE(GetSetting(*ProgramSettings, Setting::ChordGermanNames));
    // Only the chord naming is picked this time, yet notation view is stored: the new dialog
    // starts from its own preset and does not take over the sequencer view saved just before.
    TFirstStartDlg again(nullptr);
    again.Page->RadioButton4->setChecked(true);
    again.Page->NextBtn->click();
    EXPECT_EQ(GetSetting(*ProgramSettings, Setting::SongOpenView), TFr_FirstStart::NotationView);
    EXPECT_TRUE(GetSetting(*ProgramSettings, Setting::ChordGermanNames));
}

TEST(FileAssociationsTest, RegisteringShowsTheDescriptionAndCommandPerKind)
{
    TOptionsRig rig;
    // Has to exist before anything is registered, or the entries would go to the folders of the
    // user who runs the tests.
    TXdgFolders xdg;
    TFakeTools tools;
    const TFileAssociations associations = tools.Associations();
    for (const TFileKindDef& kind : FileKinds)
        EXPECT_FALSE(associations.ReadAssociation(kind).Associated) << kind.Label;

    const TFileKindDef& library = FileKinds[4];
    // An empty string means success; otherwise the text says what went wrong.
    EXPECT_EQ(associations.RegisterFileType(library, QStringLiteral("/opt/mv dir/melvado")), QString());
    const TAssociation a = associations.ReadAssociation(library);
    EXPECT_TRUE(a.Associated);
    EXPECT_EQ(a.Description, QStringLiteral("MV-Library"));
    // The quotes are needed for the blank in the folder name; the field code %f stands outside
    // them, since it is not part of the path.
    EXPECT_EQ(a.Command, QStringLiteral("\"/opt/mv dir/melvado\" %f"));
    QFile package(xdg.Path() + QStringLiteral("/data/mime/packages/melvado-mv-libary.xml"));
    ASSERT_TRUE(package.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(package.readAll());
    EXPECT_TRUE(xml.contains(QStringLiteral("<glob pattern=\"*.lbr\"/>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("application/x-mv-libary")));
    const QString applications = xdg.Path() + QStringLiteral("/data/applications");
    // The comparison covers the order, both databases before the default, and also shows that
    // reading associations runs no tool, as ReadAssociation was called several times above.
    EXPECT_EQ(tools.Calls,
              (QStringList{QStringLiteral("update-mime-database ") + xdg.Path() + QStringLiteral("/data/mime"),
                           QStringLiteral("update-desktop-database ") + applications,
                           QStringLiteral("xdg-mime default melvado-mv-libary.desktop application/x-mv-libary")}));
    for (const QString& icon : TFileAssociations::IconFiles())
        EXPECT_FALSE(QImage(icon).isNull()) << icon.toStdString();

    // ".mid" keeps the system's MIDI type: no package of ours.  Without
    // the cache tool the entry is made all the same.
    tools.Calls.clear();
    // The associations object built earlier sees this change, because its finder looks into
    // tools.Missing at each query.
    tools.Missing = QStringList{QStringLiteral("update-desktop-database")};
    EXPECT_EQ(associations.RegisterFileType(FileKinds[1], QStringLiteral("/usr/bin/melvado")), QString());
    EXPECT_EQ(tools.Calls, QStringList{QStringLiteral("xdg-mime default melvado-mv-midisong.desktop audio/midi")});
    EXPECT_TRUE(associations.ReadAssociation(FileKinds[1]).Associated);
}

TEST(FileAssociationsTest, FailingToolsAreReportedAndTheRowStaysNotAssociated)
{
    TOptionsRig rig;
    TXdgFolders xdg;
    TFakeTools tools;
    // The tools are found but fail when run, unlike the missing tools of the next test.
    tools.Fail = -1;
    TRegistryDlg dlg(nullptr, tools.Associations());
    QString told;
    dlg.ShowProblem = [&](const QString& text) { told = text; };
    dlg.ShowAssociations(QStringLiteral("unused"));
    EXPECT_EQ(dlg.Rows[0].Command->text(), QStringLiteral("--"));
    dlg.Rows[0].Button->click();
    // Both names in one message show that registration goes on after the first failure and
    // collects the errors. As the failing runner writes no mimeapps.list, the row stays not
    // associated.
    EXPECT_TRUE(told.contains(QStringLiteral("update-mime-database")));
    EXPECT_TRUE(told.contains(QStringLiteral("xdg-mime")));
    EXPECT_EQ(dlg.Rows[0].Status->text(), QString::fromStdString(GetLangText(7844, MissingTextMarker)));
    dlg.show();
    RenderToPng(dlg, QStringLiteral("file_associations"));
}

// A desktop without the tools: the user is told which are missing, and no
// entry, package or icon is left half made.
TEST(FileAssociationsTest, MissingToolsAreToldAndNothingIsWritten)
{
    TOptionsRig rig;
    TXdgFolders xdg;
    TFakeTools tools;
    // A required tool, unlike update-desktop-database, whose absence is passed over when ".mid" is
    // registered.
    tools.Missing = QStringList{QStringLiteral("xdg-mime")};
    QString told;
    TRegistryDlg dlg(nullptr, tools.Associations());
    dlg.ShowProblem = [&](const QString& text) { told = text; };
    dlg.ShowAssociations(QStringLiteral("unused"));
    dlg.Rows[0].Button->click();
    EXPECT_TRUE(told.contains(QStringLiteral("xdg-mime"))) << told.toStdString();
    EXPECT_TRUE(told.startsWith(QString::fromStdString(GetLangText(16517, "")))) << told.toStdString();
    EXPECT_TRUE(tools.Calls.isEmpty());
    // The data folder does not exist beforehand, so its absence rules out entry, package and icon
    // in one check.
    EXPECT_FALSE(QFileInfo::exists(xdg.Path() + QStringLiteral("/data"))) << "something was written";
    EXPECT_EQ(dlg.Rows[0].Command->text(), QStringLiteral("--"));
}

// The entry of a program in a folder whose name holds a blank, "$", "%",
// a quote, a backquote and a backslash: the freedesktop validator accepts
// it, and its Exec line reads back as that one path.
TEST(FileAssociationsTest, TheDesktopEntryIsValidAndItsExecNamesTheProgram)
{
    TOptionsRig rig;
    TXdgFolders xdg;
    TFakeTools tools;
    // Only a text to be quoted; no such program has to exist.
    const QString program = QStringLiteral("/opt/My $HOME 100% \"mv\"/`x`\\melvado");
    ASSERT_EQ(tools.Associations().RegisterFileType(FileKinds[0], program), QString());
    const QString path =
        xdg.Path() + QStringLiteral("/data/applications/") + TFileAssociations::DesktopFileName(FileKinds[0]);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString entry = QString::fromUtf8(f.readAll());
    // Name and comment come from the language texts, so the expected text is looked up the same
    // way; the fixed label "MV-TapeSong" must not show up in the entry.
    const QString name = QString::fromStdString(GetLangText(FileKinds[0].NameText, ""));
    EXPECT_TRUE(entry.contains(QStringLiteral("\nName=Melvado (") + name + QStringLiteral(")\n")))
        << entry.toStdString();
    EXPECT_TRUE(entry.contains(QStringLiteral("\nComment=") + name)) << entry.toStdString();
    EXPECT_TRUE(entry.contains(QStringLiteral("\nIcon=melvado\n")));
    EXPECT_FALSE(entry.contains(QStringLiteral("MV-TapeSong")));

    // The Exec value as a desktop reads it: string escapes first, then the
    // quoting rule, then the field codes.
    const int at = int(entry.indexOf(QStringLiteral("\nExec="))) + 6;
    QString exec = entry.mid(at, entry.indexOf(QLatin1Char('\n'), at) - at);
    QString unescaped;
    // Each backslash is dropped and the character after it kept. The one backslash of the path has
    // to be stored as four: this pass leaves two, the next one leaves one.
    for (int i = 0; i < exec.size(); ++i)
        unescaped += exec[i] == QLatin1Char('\\') && i + 1 < exec.size() ? exec[++i] : exec[i];
    ASSERT_TRUE(unescaped.startsWith(QLatin1Char('"')));
    QString argument;
    // Declared outside the loop, because it must still point at the closing quote afterwards: the
    // last check on the value expects exactly that quote and " %f" from there on.
    int i = 1;
    for (; i < unescaped.size() && unescaped[i] != QLatin1Char('"'); ++i)
        argument += unescaped[i] == QLatin1Char('\\') ? unescaped[++i] : unescaped[i];
    // A literal percent sign is doubled in an Exec line, as a single one starts a field code;
    // "100%%" becomes "100%" again. The replacement changes argument in place.
    EXPECT_EQ(argument.replace(QStringLiteral("%%"), QStringLiteral("%")), program);
    EXPECT_EQ(unescaped.mid(i), QStringLiteral("\" %f"));

    // The skip comes after the checks above, so those run on machines without the validator too.
    if (QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate")).isEmpty())
        GTEST_SKIP() << "desktop-file-utils is not installed";
    QProcess validate;
    validate.start(QStringLiteral("desktop-file-validate"), {path});
    ASSERT_TRUE(validate.waitForFinished());
    // Both streams are joined, so a failure shows the validator's words whichever stream it used.
    const QString said = QString::fromUtf8(validate.readAllStandardOutput() + validate.readAllStandardError());
    EXPECT_EQ(validate.exitCode(), 0) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("error"))) << said.toStdString();
}

TEST(FileAssociationsTest, TheRealToolsRegisterForTheUserOnly)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-mime")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("update-mime-database")).isEmpty())
        GTEST_SKIP() << "xdg-utils or shared-mime-info are not installed";
    TXdgFolders xdg;
    // The real tools need the system's mime data, which TXdgFolders had hidden. Set after xdg has
    // saved the old value, so its destructor restores this variable as well.
    qputenv("XDG_DATA_DIRS", "/usr/share");
    // Built without runner and finder, it calls the installed tools.
    const TFileAssociations associations;
    EXPECT_EQ(associations.RegisterFileType(FileKinds[0], QStringLiteral("/usr/bin/melvado")), QString());
    const TAssociation a = associations.ReadAssociation(FileKinds[0]);
    EXPECT_TRUE(a.Associated);
    EXPECT_EQ(a.Description, QStringLiteral("MV-TapeSong"));
    EXPECT_TRUE(a.Command.startsWith(QStringLiteral("\"/usr/bin/melvado\"")));
    // update-mime-database writes this cache, so its presence in the temporary folder shows that
    // the tool ran there.
    EXPECT_TRUE(QFileInfo::exists(xdg.Path() + QStringLiteral("/data/mime/mime.cache")));
}

TEST(SaveRestoreDlgTest, RowsDescriptionsAndSavingTheTickedFiles)
{
    TOptionsRig rig;
    TSaveRestoreDlg dlg;
    ASSERT_EQ(dlg.FileList->count(), 21);
    EXPECT_TRUE(dlg.FileMemo->toPlainText().isEmpty());
    dlg.FileList->setCurrentRow(9);
    EXPECT_EQ(dlg.FileMemo->toPlainText(), QStringLiteral("Schlagzeug-Map-Bibliothek"));
    // Rows outside the list, below and above, leave the description as it was.
    dlg.FileListClick(-1);
    dlg.FileListClick(300);
    EXPECT_EQ(dlg.FileMemo->toPlainText(), QStringLiteral("Schlagzeug-Map-Bibliothek"));
    for (int i = 0; i < dlg.FileList->count(); ++i)
        EXPECT_EQ(dlg.FileList->item(i)->checkState(), Qt::Unchecked);

    WriteTestText(QString::fromStdString(DocumentsFolder) + QStringLiteral("MidiMap.ini"), "maps");
    WriteTestText(QString::fromStdString(DocumentsFolder) + QStringLiteral("Layout.ini"), "layouts");
    QTemporaryDir target;
    // Already in the target with other content, so this one name must raise the question whether
    // to replace it.
    WriteTestText(target.filePath(QStringLiteral("Layout.ini")), "old");
    dlg.AskFolder = [&](const QString&) { return target.path(); };
    QString told;
    dlg.Tell = [&](const QString& text) { told = text; };
    QStringList asked;
    dlg.AskReplace = [&](const QString& name) {
        asked << name;
        return false;
    };
    dlg.TickAll();
    // The maps, and the guitar library in use: the shipped one.
    EXPECT_EQ(dlg.SaveTicked(), 2);
    // The other names are new in the target and are copied without a question.
    EXPECT_EQ(asked, QStringList{QStringLiteral("Layout.ini")});
    EXPECT_EQ(ReadTestText(target.filePath(QStringLiteral("MidiMap.ini"))), "maps");
    EXPECT_EQ(ReadTestText(target.filePath(QStringLiteral("Layout.ini"))), "old");
    EXPECT_FALSE(QFileInfo::exists(target.filePath(QStringLiteral("Metas.ini")))); // not there to copy
    EXPECT_TRUE(told.contains(QStringLiteral("Metas.ini"))) << told.toStdString();
    dlg.AskReplace = [](const QString&) { return true; };
    // One more than before: the maps and the guitar library are in the target by now and are
    // replaced, and Layout.ini is no longer refused.
    EXPECT_EQ(dlg.SaveTicked(), 3);
    EXPECT_EQ(ReadTestText(target.filePath(QStringLiteral("Layout.ini"))), "layouts");
    dlg.show();
    RenderToPng(dlg, QStringLiteral("data_files"));
}

// Every row copies the file the program's own writer writes under the
// row's name; the rows whose files no writer of this program makes are
// told as missing, and so are all of them when nothing was written.
TEST(SaveRestoreDlgTest, EveryRowCopiesTheFileItsWriterWrites)
{
    TOptionsRig rig;
    const std::string docs = DocumentsFolder;
    // Fifteen files are made from here on, one for each row that has a writer. The calls use the
    // program's own functions, so a file name that differs between writer and dialog makes the
    // test fail.
    SaveInstrumentLibrary(docs + FirstLibraryFileName, 5, *BuildGMOnlyLibrary(docs, FirstLibraryFileName));
    SaveProgramSettings();
    TGitiLibrary guitar;
    WriteFileAtomically(docs + GuitarLibraryFileName, guitar.SaveToBytes());
    // The guitar row copies the file this setting names, so the setting has to point at the
    // library just written.
    ProgramSettings->SetString(Setting::GuitarChordLibrary.Id, docs + GuitarLibraryFileName);
    TStyleLinkList links;
    SaveFavourites(docs, links);
    WriteStylesIni(docs + StylesIniFileName, links);
    TFileList history;
    history.AddRecentFile(docs + "song.tsn");
    history.SaveHistory();
    WriteStandardLayoutSet(docs + std::string(LayoutIniFileName), *ProgramSettings);
    WriteDefaultDrumMapFile(docs + NoteMapFileName);
    ASSERT_TRUE(SeedFromShippedFile(MacroLibraryFileName(*ProgramSettings, docs), MacroLibraryDefaultName));
    // Called for the file it leaves behind, not for its result; the same goes for
    // LoadGuitarStylesFile below.
    THarmonicaLibrary::CreateFromFile(docs + HarmonicaLibraryFileName);
    THelpLineLibrary(docs + HelpLinesFileName).SaveToFile();
    std::unique_ptr<TGitiStyleList> picks;
    LoadGuitarStylesFile(picks);
    WriteDefaultValveMapFile(docs + ValveMapsFileName);
    SaveFreeTextStylesFile(docs + FreeTextStylesFileName, TFreeTextStyleList());
    TMetaLibrary(docs + MetaLibraryFileName).Save();

    const QStringList noWriter{QStringLiteral("Zeichwerk.cfd"), QStringLiteral("Blattnetz.cfd"),
                               QStringLiteral("Ukulele.glb"),   QStringLiteral("GuitarTAB.ini"),
                               QStringLiteral("Guitar.ini"),    QStringLiteral("Keyboard.ini")};
    QTemporaryDir target;
    TSaveRestoreDlg dlg;
    dlg.AskFolder = [&](const QString&) { return target.path(); };
    QString told;
    dlg.Tell = [&](const QString& text) { told = text; };
    dlg.TickAll();
    // 21 rows less the 6 without a writer: 15 files copied.
    EXPECT_EQ(dlg.SaveTicked(), TSaveRestoreDlg::FileCount - int(noWriter.size())) << told.toStdString();
    for (const TSaveRestoreDlg::TDataFile& file : TSaveRestoreDlg::Files) {
        // Built from data and length, so the name need not end in a zero byte.
        const QString name = QString::fromUtf8(file.Name.data(), qsizetype(file.Name.size()));
        const bool written = !noWriter.contains(name);
        EXPECT_EQ(QDir(target.path()).entryList(QDir::Files).contains(name), written) << name.toStdString();
        EXPECT_EQ(told.contains(name), !written) << name.toStdString() << " in " << told.toStdString();
    }
    EXPECT_TRUE(told.startsWith(QString::fromStdString(GetLangText(16506, ""))));

    // With nothing there, every ticked row is told; the guitar library the
    // program falls back to, the shipped one, is still there to copy.
    QTemporaryDir empty;
    // File names are appended to the folder directly, so the closing slash is needed.
    DocumentsFolder = empty.path().toStdString() + "/";
    ConfigFolder = DocumentsFolder;
    // Left alone, the setting would still name the library in the old folder, and the one copy
    // counted below would not be the shipped one.
    ProgramSettings->SetString(Setting::GuitarChordLibrary.Id, DocumentsFolder + GuitarLibraryFileName);
    told.clear();
    // The target still holds the files of the first save, so copying the guitar library again
    // raises the question; this test had set no answer before.
    dlg.AskReplace = [](const QString&) { return true; };
    EXPECT_EQ(dlg.SaveTicked(), 1);
    for (const TSaveRestoreDlg::TDataFile& file : TSaveRestoreDlg::Files) {
        const QString name = QString::fromUtf8(file.Name.data(), qsizetype(file.Name.size()));
        EXPECT_EQ(told.contains(name), file.Source != TSaveRestoreDlg::TSource::GuitarLibrarySetting)
            << name.toStdString();
    }
}

} // namespace first_start_and_files_test
