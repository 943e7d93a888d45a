/*
 * Lists a fixed table of data files and copies the ticked ones into one target folder. Rows are
 * made in table order, so a row number is also the index into Files, for the description as well
 * as for the copy. SaveTicked asks for a folder if none is set, finds each source through
 * SourcePath, copies file by file and reports missing and failed ones together at the end. Its
 * return value decides whether OK closes the dialog. Questions and messages go through the
 * function members AskFolder, AskReplace and Tell.
 */
#include "options/D_SaveRestore.h"

#include "base/ProgramFolders.h"
#include "base/ProgramSettings.h"
#include "base/RecentFiles.h"
#include "base/SettingIds.h"
#include "base/StyleLinkFiles.h"
#include "base/ui/FileDialogs.h"
#include "controls/TQORMessageDlg.h"
#include "devices/TMetaLibrary.h"
#include "engine/EngineBinding.h"
#include "options/OptionWidgets.h"
#include "scorelayout/LayoutIni.h"
#include "scorelayout/TGitiLibrary.h"
#include "scorelayout/THarmonicaLibrary.h"
#include "scorelayout/THelpLineLibrary.h"
#include "song/TFreeTextStyles.h"
#include "song/TGitiStyle.h"
#include "song/TGraficLibrary.h"
#include "song/TNotenMap.h"
#include "song/TVentilMap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using TSource = TSaveRestoreDlg::TSource;

// The files the program writes are named by their writers' constants; the
// others belong to programs of the same family.
const std::array<TSaveRestoreDlg::TDataFile, TSaveRestoreDlg::FileCount> TSaveRestoreDlg::Files = {{
    {FirstLibraryFileName, "Standard-Geräte-Bibliothek für MIDI-In/Out", TSource::Documents},
    {ProgramSettingsFileName, "Einstellungs-Daten des Programms: Sprache, Ansichten, Tastenbelegung und Vorgaben",
     TSource::Config},
    {"Zeichwerk.cfd", "Einstellung-Daten des Programms Zeichwerk", TSource::Config},
    {"Blattnetz.cfd", "Einstellung-Daten des Programms Blattnetz", TSource::Config},
    {GuitarLibraryFileName, "Gitarren-Akkord-Symbol-Bibliothek", TSource::GuitarLibrarySetting},
    {"Ukulele.glb", "Ukulelen-Akkord_Symbol-Bibliothek", TSource::Documents},
    {FavouritesFileName, "Benutzerdefinierte Favoriten-Auswahl", TSource::Documents},
    {RecentFilesFileName, "Liste der zuletzt geöffneten Dateien", TSource::Documents},
    {LayoutIniFileName, "Benutzer-Layout-Bibliothek", TSource::Documents},
    {NoteMapFileName, "Schlagzeug-Map-Bibliothek", TSource::Documents},
    {MacroLibraryDefaultName, "Benutzerdefinierte Grafic-Symbole erstellt mit Zeichwerk", TSource::MacroLibrarySetting},
    {HarmonicaLibraryFileName, "Harmonica-Map-Bibliothek", TSource::Documents},
    {HelpLinesFileName, "Benutzerdefinierte Hilfslinien-Layouts", TSource::Documents},
    {"GuitarTAB.ini", "GuitarTAB-Bibliothek", TSource::Documents},
    {StylesIniFileName, "Style-Link-Liste aller installierten Styles", TSource::Documents},
    {GuitarStylesFileName, "Guitarpick-Bibliothek", TSource::Documents},
    {"Guitar.ini", "Einstellungs-Daten des Programms Guitar (erstellen von Gitarren-Akkord-Symbole)",
     TSource::Documents},
    {ValveMapsFileName, "Definitions-Datei für den Ventil/Zug-Generator", TSource::Documents},
    {FreeTextStylesFileName, "Freie-Spur-Text-Bibliothek", TSource::Documents},
    {MetaLibraryFileName, "Meta-Event-Bibliothek", TSource::Documents},
    {"Keyboard.ini", "Definitions-Datei für die Tastatur-Eingabe von Noten", TSource::Documents},
}};

namespace {

// An upper bound on the row apart from the table's size; with 21 files the check against FileCount
// is the tighter one.
constexpr int SaveRestoreMaxRowIndex = 254;
const QColor SaveRestoreCream(0xFF, 0xFB, 0xF0);
constexpr QSize SaveRestoreDefaultSize(560, 440);

constexpr int SaveRestoreTitleText = 16500;
constexpr int SaveRestoreFilesText = 16501;
constexpr int SaveRestoreTickAllText = 16502;
constexpr int SaveRestoreTargetText = 16503;
constexpr int SaveRestoreSaveText = 16504;
constexpr int SaveRestoreReplaceText = 16505; // "xxx" stands for the file
constexpr int SaveRestoreMissingText = 16506;
constexpr int SaveRestoreCopyFailedText = 16507;
constexpr int SaveRestoreCloseText = 7102;
constexpr int SaveRestoreHelpText = 7106;

// A string_view need not end in a null character, so the length is passed along with the pointer.
QString SaveRestoreName(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// The caption stands on its own line with the names below it, parted by commas.
QString SaveRestoreListText(int textId, const QStringList& names)
{
    return Lang(textId) + QLatin1Char('\n') + names.join(QStringLiteral(", "));
}

} // namespace

TSaveRestoreDlg::TSaveRestoreDlg(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("SaveRestoreDlg"));
    setWindowTitle(Lang(SaveRestoreTitleText));
    PaintBackground(this, OptionsBackground());

    GroupBox1 = new QGroupBox(Lang(SaveRestoreFilesText), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    FileList = new QListWidget(GroupBox1);
    FileList->setObjectName(QStringLiteral("FileList"));
    // The rows must stay in the order of Files and must not be sorted: FileListClick and
    // SaveTicked use the row number as the index into the table.
    for (const TDataFile& f : Files) {
        auto* row = new QListWidgetItem(SaveRestoreName(f.Name), FileList);
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        // The check state has to be set, even to unchecked, because a list item without one shows
        // no tick box.
        row->setCheckState(Qt::Unchecked);
    }
    FileMemo = new QPlainTextEdit(GroupBox1);
    FileMemo->setObjectName(QStringLiteral("FileMemo"));
    FileMemo->setReadOnly(true);
    // Only the Base colour changes, so the text keeps the colours of the current palette.
    QPalette pal = FileMemo->palette();
    pal.setColor(QPalette::Base, SaveRestoreCream);
    FileMemo->setPalette(pal);
    AllBttn = new QPushButton(Lang(SaveRestoreTickAllText), GroupBox1);
    AllBttn->setObjectName(QStringLiteral("AllBttn"));
    auto* files = new QGridLayout(GroupBox1);
    files->addWidget(FileList, 0, 0);
    files->addWidget(FileMemo, 0, 1);
    files->addWidget(AllBttn, 1, 0, Qt::AlignLeft);
    // Spare width goes to the list and the description as 2 to 3: of 100 extra units the list gets
    // 40 and the description 60.
    files->setColumnStretch(0, 2);
    files->setColumnStretch(1, 3);

    GroupBox2 = new QGroupBox(Lang(SaveRestoreTargetText), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    StaticText1 = new TPathPanel(GroupBox2);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    FolderBttn = new QPushButton(QStringLiteral("..."), GroupBox2);
    FolderBttn->setObjectName(QStringLiteral("FolderBttn"));
    OKBtn = new QPushButton(Lang(SaveRestoreSaveText), GroupBox2);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    OKBtn->setProperty("modalResult", 1);
    auto* target = new QGridLayout(GroupBox2);
    target->addWidget(StaticText1, 0, 0);
    target->addWidget(FolderBttn, 0, 1);
    target->addWidget(OKBtn, 1, 0, 1, 2, Qt::AlignRight);
    target->setColumnStretch(0, 1);

    CancelBtn = new QPushButton(Lang(SaveRestoreCloseText), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setProperty("modalResult", 2);
    HelpBtn = new QPushButton(Lang(SaveRestoreHelpText), this);
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CancelBtn);
    buttons->addWidget(HelpBtn);
    auto* main = new QVBoxLayout(this);
    main->addWidget(GroupBox1, 1);
    main->addWidget(GroupBox2);
    main->addLayout(buttons);
    // Runs after the layouts are complete, since the size hint depends on them. The larger value
    // wins in each direction: a hint of 600 x 400 gives 600 x 440, so long translated texts still
    // fit.
    resize(SaveRestoreDefaultSize.expandedTo(minimumSizeHint()));

    // The three hooks are public, so a caller can replace them after construction and run
    // ChooseFolder and SaveTicked without any dialog of their own.
    AskFolder = [this](const QString& start) { return BrowseForFolder(windowTitle(), start); };
    // Only mrMsgOk counts as yes; closing the question in another way keeps the existing file.
    AskReplace = [this](const QString& name) {
        return ShowMessageBox(this, windowTitle(), Lang(SaveRestoreReplaceText).replace(QStringLiteral("xxx"), name),
                              4) == mrMsgOk;
    };
    Tell = [this](const QString& text) { ShowMessageBox(this, windowTitle(), text, 0); };
    // Two signals lead to the same method: currentRowChanged covers the keyboard, but stays silent
    // when the row that is already current is clicked, which itemClicked covers. A click on
    // another row may run it twice, which only sets the same text again.
    connect(FileList, &QListWidget::currentRowChanged, this, [this](int row) { FileListClick(row); });
    connect(FileList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { FileListClick(FileList->row(item)); });
    connect(AllBttn, &QPushButton::clicked, this, [this] { TickAll(); });
    connect(FolderBttn, &QPushButton::clicked, this, [this] { ChooseFolder(); });
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        // The ticks are counted apart from the copying, so that anything not copied makes a
        // difference: with 3 ticked and one missing, SaveTicked gives 2 and the dialog stays. Its
        // -1 for no folder can never equal a count. With nothing ticked and a folder set, 0 equals
        // 0 and the dialog closes.
        int ticked = 0;
        for (int i = 0; i < FileList->count(); ++i)
            ticked += FileList->item(i)->checkState() == Qt::Checked;
        // The dialog stays open while a ticked file is left behind.
        if (SaveTicked() == ticked)
            accept();
    });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TSaveRestoreDlg::FileListClick(int row)
{
    // The list reports row -1 when no row is current; the description shown last then stays.
    if (row < 0 || row > SaveRestoreMaxRowIndex || row >= FileCount)
        return;
    FileMemo->setPlainText(QString::fromUtf8(Files[std::size_t(row)].Description));
}

void TSaveRestoreDlg::TickAll()
{
    // Ticks only, and never unticks: a second press changes nothing.
    for (int i = 0; i < FileList->count(); ++i)
        FileList->item(i)->setCheckState(Qt::Checked);
}

void TSaveRestoreDlg::ChooseFolder()
{
    // Browsing starts at the folder chosen before, or at the documents folder the first time.
    const QString chosen = AskFolder(TargetFolder.isEmpty() ? QString::fromStdString(DocumentsFolder) : TargetFolder);
    // An empty answer means the choice was cancelled. That, or a path that is no folder, leaves
    // the earlier target and its display as they were.
    if (chosen.isEmpty() || !QFileInfo(chosen).isDir())
        return;
    TargetFolder = chosen;
    StaticText1->SetPath(chosen);
}

QString TSaveRestoreDlg::SourcePath(const TDataFile& file)
{
    const QString name = SaveRestoreName(file.Name);
    switch (file.Source) {
    // Folder and name are joined without a separator, here and at the end of the method, so
    // ConfigFolder and DocumentsFolder have to end in one.
    case TSource::Config: return QString::fromStdString(ConfigFolder) + name;
    // Without loaded settings an empty name is handed on, and GuitarChordLibraryPath decides what
    // that stands for.
    case TSource::GuitarLibrarySetting:
        return QString::fromStdString(
            GuitarChordLibraryPath(ProgramSettings ? GetSetting(*ProgramSettings, Setting::GuitarChordLibrary) : ""));
    case TSource::MacroLibrarySetting:
        // Without loaded settings this falls through to the documents folder and the default name
        // from the table.
        if (ProgramSettings)
            return QString::fromStdString(MacroLibraryFileName(*ProgramSettings, DocumentsFolder));
        break;
    case TSource::Documents: break;
    }
    return QString::fromStdString(DocumentsFolder) + name;
}

int TSaveRestoreDlg::SaveTicked()
{
    // Asked only while no folder is set, so a later save goes to the same place. A cancelled
    // choice leaves it empty, and -1 is returned before anything is copied or reported.
    if (TargetFolder.isEmpty())
        ChooseFolder();
    if (TargetFolder.isEmpty())
        return -1;
    int copied = 0;
    QStringList missing;
    QStringList failed;
    for (int i = 0; i < FileList->count(); ++i) {
        if (FileList->item(i)->checkState() != Qt::Checked)
            continue;
        const TDataFile& file = Files[std::size_t(i)];
        const QString name = SaveRestoreName(file.Name);
        const QString source = SourcePath(file);
        // A missing source is noted before the target is looked at, so the user is not asked to
        // replace a file for which there is no new copy.
        if (!QFileInfo(source).isFile()) {
            missing << name;
            continue;
        }
        // The copy takes the name from the table even where the settings lead to a source with
        // another name, so a folder of saved files always has the names shown in the list.
        const QString target = QDir(TargetFolder).filePath(name);
        if (QFileInfo::exists(target)) {
            // A refusal goes into neither list, since the user knows of it, but it is not counted
            // as copied either, so OK leaves the dialog open.
            if (!AskReplace(name))
                continue;
            QFile::remove(target);
        }
        if (QFile::copy(source, target))
            ++copied;
        else
            failed << name;
    }
    QStringList report;
    if (!missing.isEmpty())
        report << SaveRestoreListText(SaveRestoreMissingText, missing);
    if (!failed.isEmpty())
        report << SaveRestoreListText(SaveRestoreCopyFailedText, failed);
    // Both lists share one message after the loop, so one bad file neither stops the others nor
    // brings up a box of its own.
    if (!report.isEmpty())
        Tell(report.join(QStringLiteral("\n\n")));
    return copied;
}
