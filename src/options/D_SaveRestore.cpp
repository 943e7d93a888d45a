#include "options/D_SaveRestore.h"

#include "base/ProgramFolders.h"
#include "base/ui/FileDialogs.h"
#include "controls/TQORMessageDlg.h"
#include "options/OptionWidgets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

const std::array<TSaveRestoreDlg::TDataFile, TSaveRestoreDlg::FileCount> TSaveRestoreDlg::Files = {{
    {"FirstLibrary.lbr", "Standard-Geräte-Bibliothek für MIDI-In/Out"},
    {"ZE6.cfd", "Einstellungs-Daten des Programms: Sprache, Ansichten, Tastenbelegung und Vorgaben"},
    {"Zeichwerk.cfd", "Einstellung-Daten des Programms Zeichwerk"},
    {"Blattnetz.cfd", "Einstellung-Daten des Programms Blattnetz"},
    {"Gitlib.glb", "Gitarren-Akkord-Symbol-Bibliothek"},
    {"Ukulele.glb", "Ukulelen-Akkord_Symbol-Bibliothek"},
    {"Favoriten.ini", "Benutzerdefinierte Favoriten-Auswahl"},
    {"FileHistory.ini", "Liste der zuletzt geöffneten Dateien"},
    {"Layout.ini", "Benutzer-Layout-Bibliothek"},
    {"MidiMap.ini", "Schlagzeug-Map-Bibliothek"},
    {"Macros.ini", "Benutzerdefinierte Grafic-Symbole erstellt mit Zeichwerk"},
    {"HarmonicaMap.ini", "Harmonica-Map-Bibliothek"},
    {"Helplines.ini", "Benutzerdefinierte Hilfslinien-Layouts"},
    {"GuitarTAB.ini", "GuitarTAB-Bibliothek"},
    {"Styles.ini", "Style-Link-Liste aller installierten Styles"},
    {"Guitarpicks.ini", "Guitarpick-Bibliothek"},
    {"Guitar.ini", "Einstellungs-Daten des Programms Guitar (erstellen von Gitarren-Akkord-Symbole)"},
    {"Ventil.ini", "Definitions-Datei für den Ventil/Zug-Generator"},
    {"FreeTrackText.ini", "Freie-Spur-Text-Bibliothek"},
    {"Metas.ini", "Meta-Event-Bibliothek"},
    {"Keyboard.ini", "Definitions-Datei für die Tastatur-Eingabe von Noten"},
}};

namespace {

constexpr int MaxRowIndex = 254;
const QColor Cream(0xFF, 0xFB, 0xF0);

} // namespace

TSaveRestoreDlg::TSaveRestoreDlg(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("SaveRestoreDlg"));
    setWindowTitle(QStringLiteral("Daten sichern"));
    setFixedSize(520, 420);
    PaintBackground(this, OptionsBackground());
    GroupBox1 = MakeGroup(this, "GroupBox1", 8, 8, 504, 280);
    GroupBox1->setTitle(QStringLiteral("Dateien"));
    FileList = new QListWidget(GroupBox1);
    FileList->setObjectName(QStringLiteral("FileList"));
    FileList->setGeometry(10, 22, 200, 220);
    for (const TDataFile& f : Files) {
        auto* row = new QListWidgetItem(QString::fromUtf8(f.Name), FileList);
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(Qt::Unchecked);
    }
    FileMemo = new QPlainTextEdit(GroupBox1);
    FileMemo->setObjectName(QStringLiteral("FileMemo"));
    FileMemo->setGeometry(218, 22, 276, 220);
    FileMemo->setReadOnly(true);
    QPalette pal = FileMemo->palette();
    pal.setColor(QPalette::Base, Cream);
    FileMemo->setPalette(pal);
    FileMemo->clear();
    AllBttn = MakeButton(GroupBox1, "AllBttn", 10, 248, 200, 24);
    AllBttn->setText(QStringLiteral("Alle auswählen"));
    GroupBox2 = MakeGroup(this, "GroupBox2", 8, 296, 504, 80);
    GroupBox2->setTitle(QStringLiteral("Sichern nach"));
    StaticText1 = MakeLabel(GroupBox2, "StaticText1", 10, 24, 440, 22);
    StaticText1->setFrameShape(QFrame::Panel);
    StaticText1->setFrameShadow(QFrame::Sunken);
    FolderBttn = MakeButton(GroupBox2, "FolderBttn", 456, 24, 38, 22);
    FolderBttn->setText(QStringLiteral("..."));
    OKBtn = MakeButton(GroupBox2, "OKBtn", 394, 50, 100, 24);
    OKBtn->setText(QStringLiteral("Sichern"));
    OKBtn->setDefault(true);
    CancelBtn = MakeButton(this, "CancelBtn", 346, 386, 80, 26);
    CancelBtn->setText(QStringLiteral("Schließen"));
    HelpBtn = MakeButton(this, "HelpBtn", 432, 386, 80, 26);
    HelpBtn->setText(QStringLiteral("Hilfe"));
    CancelBtn->setProperty("modalResult", 2);
    OKBtn->setProperty("modalResult", 1);

    AskFolder = [this](const QString& start) { return BrowseForFolder(windowTitle(), start); };
    AskReplace = [this](const QString& name) {
        return ShowMessageBox(this, windowTitle(), name + QStringLiteral(" ersetzen?"), 4) == mrMsgOk;
    };
    Tell = [this](const QString& text) { ShowMessageBox(this, windowTitle(), text, 0); };
    connect(FileList, &QListWidget::currentRowChanged, this, [this](int row) { FileListClick(row); });
    connect(FileList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { FileListClick(FileList->row(item)); });
    connect(AllBttn, &QPushButton::clicked, this, [this] { TickAll(); });
    connect(FolderBttn, &QPushButton::clicked, this, [this] { ChooseFolder(); });
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        if (SaveTicked() >= 0)
            accept();
    });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TSaveRestoreDlg::FileListClick(int row)
{
    if (row < 0 || row > MaxRowIndex || row >= FileCount)
        return;
    FileMemo->setPlainText(QString::fromUtf8(Files[std::size_t(row)].Description));
}

void TSaveRestoreDlg::TickAll()
{
    for (int i = 0; i < FileList->count(); ++i)
        FileList->item(i)->setCheckState(Qt::Checked);
}

void TSaveRestoreDlg::ChooseFolder()
{
    const QString chosen = AskFolder(TargetFolder.isEmpty() ? QString::fromStdString(DocumentsFolder) : TargetFolder);
    if (chosen.isEmpty() || !QFileInfo(chosen).isDir())
        return;
    TargetFolder = chosen;
    StaticText1->setText(chosen);
}

QString TSaveRestoreDlg::SourcePath(const QString& name)
{
    const bool settings = name.endsWith(QLatin1String(".cfd"), Qt::CaseInsensitive);
    return QString::fromStdString(settings ? ConfigFolder : DocumentsFolder) + name;
}

// Returns -1 when nothing could be saved for want of a folder; a file that
// cannot be copied is told and the rest go on.
int TSaveRestoreDlg::SaveTicked()
{
    if (TargetFolder.isEmpty())
        ChooseFolder();
    if (TargetFolder.isEmpty())
        return -1;
    int copied = 0;
    QStringList failed;
    for (int i = 0; i < FileList->count(); ++i) {
        if (FileList->item(i)->checkState() != Qt::Checked)
            continue;
        const QString name = FileList->item(i)->text();
        const QString source = SourcePath(name);
        if (!QFileInfo(source).isFile())
            continue;
        const QString target = QDir(TargetFolder).filePath(name);
        if (QFileInfo::exists(target)) {
            if (!AskReplace(name))
                continue;
            QFile::remove(target);
        }
        if (QFile::copy(source, target))
            ++copied;
        else
            failed << name;
    }
    if (!failed.isEmpty())
        Tell(failed.join(QStringLiteral(", ")));
    return copied;
}
