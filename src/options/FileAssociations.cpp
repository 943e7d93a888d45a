/*
 * Reads and sets which program a Linux desktop opens a file kind with, using the freedesktop.org
 * files and tools. Reading goes from the MIME type through the mimeapps lists to a desktop file
 * and its Exec line. Registering writes in the user's data folder: a MIME package for the
 * program's own types, icons and a desktop entry, which xdg-mime then makes the default. Tools are
 * run and looked up through the two functions given to the constructor. Problems are gathered as
 * lines of text, and an empty text means success.
 */
#include "options/FileAssociations.h"

#include "options/OptionWidgets.h"
#include "shell/ShellPictures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QPixmap>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>
#include <QXmlStreamReader>

// TypeId, in lower case, becomes part of the package and desktop file names, so changing it leaves
// files written under the earlier name behind. Description and MimeType go into the XML as they
// stand and so must hold no "&" or "<".
const std::array<TFileKindDef, FileKindCount> FileKinds = {{
    {"*.TSN", ".tsn", "MV-TapeSong", "MV-TapeSong", "application/x-mv-tapesong", 16510},
    {"*.MID", ".mid", "MV-MIDISong", "MV-MIDISong", "audio/midi", 16511},
    {"*.BSN", ".bsn", "MV-BandSong", "MV-BandSong", "application/x-mv-bandsong", 16512},
    {"*.UST", ".ust", "MV-Style", "MV-UserStyle", "application/x-mv-style", 16513},
    {"*.LBR", ".lbr", "MV-Libary", "MV-Library", "application/x-mv-libary", 16514},
}};

namespace {

// Half a minute for a tool to finish; the calling thread is blocked meanwhile.
constexpr int ToolTimeoutMs = 30000;
const QString MidiMimeType = QStringLiteral("audio/midi");
// "xxx" stands for the kind's name.
constexpr int EntryCommentText = 16515;
constexpr int EntryNameText = 16516;
constexpr int MissingToolsText = 16517;
const QString MimeTool = QStringLiteral("update-mime-database");
const QString DefaultTool = QStringLiteral("xdg-mime");
const QString DesktopCacheTool = QStringLiteral("update-desktop-database");
constexpr int IconSizes[] = {32, 64, 256};

// An empty variable counts as unset, as the XDG base directory rules demand.
QString EnvPath(const char* name, const QString& fallback)
{
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? fallback : value;
}

// Splits a colon-separated list in its order of precedence and drops empty parts: "/a::/b" gives
// "/a" and "/b".
QStringList EnvPaths(const char* name, const QString& fallback)
{
    return EnvPath(name, fallback).split(QLatin1Char(':'), Qt::SkipEmptyParts);
}

// MIDI is a standard type that the shared MIME database already describes, so the program writes
// no package for it and needs no tool to renew that database.
bool OwnsMimeType(const TFileKindDef& kind) { return QLatin1String(kind.MimeType) != MidiMimeType; }

QString PackagePath(const TFileKindDef& kind)
{
    return TFileAssociations::DataHome() +
           QStringLiteral("/mime/packages/melvado-%1.xml").arg(QString::fromLatin1(kind.TypeId).toLower());
}

// The default entry of a type in one mimeapps.list (or defaults.list).
QString DefaultIn(const QString& listPath, const QString& mimeType)
{
    QFile f(listPath);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    bool inDefaults = false;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Other groups, such as "[Added Associations]", can hold lines for the same type, but
            // those do not name the default.
            inDefaults = line == QLatin1String("[Default Applications]");
            continue;
        }
        // The "=" belongs to the comparison, so a type that merely begins with the same text does
        // not match.
        if (!inDefaults || !line.startsWith(mimeType + QLatin1Char('=')))
            continue;
        const QString entries = line.mid(mimeType.size() + 1);
        // The value may list several entries in order of preference: "a.desktop;b.desktop;" gives
        // "a.desktop". With no entry at all, value(0) gives an empty string.
        return entries.split(QLatin1Char(';'), Qt::SkipEmptyParts).value(0);
    }
    return {};
}

QString FindDesktopFile(const QString& name)
{
    // The user's folder comes first, so an entry there hides one of the same name installed for
    // the whole system.
    QStringList dirs{TFileAssociations::DataHome()};
    dirs += EnvPaths("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"));
    for (const QString& dir : dirs) {
        const QString path = dir + QStringLiteral("/applications/") + name;
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}

QString DesktopExec(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream in(&f);
    bool inEntry = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        // Tracks the group because extra actions in the same file have Exec lines of their own;
        // only the one of the main group counts.
        if (line.startsWith(QLatin1Char('[')))
            inEntry = line == QLatin1String("[Desktop Entry]");
        else if (inEntry && line.startsWith(QLatin1String("Exec=")))
            return line.mid(5);
    }
    return {};
}

QString PackageComment(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&f);
    while (!xml.atEnd()) {
        xml.readNext();
        // Translated comments carry an xml:lang attribute, so the one without attributes is the
        // default text. Broken XML also ends the loop, as atEnd turns true on an error.
        if (xml.isStartElement() && xml.name() == QLatin1String("comment") && xml.attributes().isEmpty())
            return xml.readElementText();
    }
    return {};
}

bool WriteText(const QString& path, const QByteArray& text, QString& problem)
{
    // QSaveFile does not create folders, and on a new account these may not exist yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write
    // leaves an earlier file whole. The commit must come last, and its result counts as much as
    // that of the write.
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size() || !f.commit()) {
        problem += path + QStringLiteral(": ") + f.errorString() + QLatin1Char('\n');
        return false;
    }
    return true;
}

// A desktop entry's string values hold no line breaks.
QString OneLine(QString text) { return text.replace(QLatin1Char('\n'), QLatin1Char(' ')); }

} // namespace

TToolRunner DefaultToolRunner()
{
    // Gives the tool's exit code, or -1 when it did not start, ran out of time or crashed. The
    // error text may be filled on success too, as tools print warnings, so callers have to go by
    // the code.
    return [](const QString& program, const QStringList& args, QString& errorText) {
        QProcess p;
        p.start(program, args);
        if (!p.waitForStarted()) {
            errorText = p.errorString();
            return -1;
        }
        if (!p.waitForFinished(ToolTimeoutMs)) {
            p.kill();
            // Waits for the killed process to end, so that the QProcess is not destroyed while it
            // still runs.
            p.waitForFinished();
            errorText = QStringLiteral("timed out");
            return -1;
        }
        errorText = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    };
}

TToolFinder DefaultToolFinder()
{
    return [](const QString& program) { return !QStandardPaths::findExecutable(program).isEmpty(); };
}

TFileAssociations::TFileAssociations(TToolRunner runner, TToolFinder finder)
    : FRun(std::move(runner)), FFind(std::move(finder))
{}

// Quotes the path for an Exec line, which is unescaped twice: first as a string value, then as a
// quoted argument. A backslash therefore becomes four, and a quote, backtick or dollar sign gets
// two in front. A percent sign is doubled, as a single one starts a field code. The path
// /opt/a$b/50% becomes "/opt/a\\$b/50%%", quotes included.
QString TFileAssociations::ExecArgument(const QString& programPath)
{
    QString escaped;
    for (const QChar c : programPath) {
        if (c == QLatin1Char('\\'))
            escaped += QStringLiteral("\\\\\\\\");
        else if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$'))
            escaped += QStringLiteral("\\\\") + c;
        else if (c == QLatin1Char('%'))
            escaped += QStringLiteral("%%");
        else
            escaped += c;
    }
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString TFileAssociations::IconName() { return QStringLiteral("melvado"); }

// The paths come in the order of IconSizes; RegisterFileType uses one index for both.
QStringList TFileAssociations::IconFiles()
{
    QStringList files;
    for (const int size : IconSizes)
        files << DataHome() + QStringLiteral("/icons/hicolor/%1x%1/apps/").arg(size) + IconName() +
                     QStringLiteral(".png");
    return files;
}

QString TFileAssociations::DesktopEntry(const TFileKindDef& kind, const QString& programPath)
{
    const QString name = Lang(kind.NameText);
    // All values go into a single arg call, which fills the markers in one pass, so a "%1" within
    // a name or path is not filled in again. "%f" has no digit and stays for the desktop, which
    // puts the opened file there. NoDisplay keeps the entry out of the menus while it still serves
    // as a handler.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=%1\n"
                          "Comment=%2\n"
                          "Icon=%3\n"
                          "Exec=%4 %f\n"
                          "MimeType=%5;\n"
                          "NoDisplay=true\n"
                          "Terminal=false\n")
        .arg(OneLine(Lang(EntryNameText).replace(QStringLiteral("xxx"), name)),
             OneLine(Lang(EntryCommentText).replace(QStringLiteral("xxx"), name)), IconName(),
             ExecArgument(programPath), QLatin1String(kind.MimeType));
}

QString TFileAssociations::DataHome()
{
    return EnvPath("XDG_DATA_HOME", QDir::homePath() + QStringLiteral("/.local/share"));
}

QString TFileAssociations::ConfigHome()
{
    return EnvPath("XDG_CONFIG_HOME", QDir::homePath() + QStringLiteral("/.config"));
}

QString TFileAssociations::DesktopFileName(const TFileKindDef& kind)
{
    return QStringLiteral("melvado-%1.desktop").arg(QString::fromLatin1(kind.TypeId).toLower());
}

QString TFileAssociations::DefaultDesktopEntry(const QString& mimeType) const
{
    // The lists are gathered from strongest to weakest: the user's configuration, the system's,
    // then the data folders. The first that names a default for the type wins. The entry is not
    // checked for existence here.
    QStringList lists{ConfigHome() + QStringLiteral("/mimeapps.list")};
    for (const QString& dir : EnvPaths("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg")))
        lists << dir + QStringLiteral("/mimeapps.list");
    QStringList dataDirs{DataHome()};
    dataDirs += EnvPaths("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"));
    for (const QString& dir : dataDirs)
        lists << dir + QStringLiteral("/applications/mimeapps.list")
              << dir + QStringLiteral("/applications/defaults.list");
    for (const QString& list : lists) {
        const QString entry = DefaultIn(list, mimeType);
        if (!entry.isEmpty())
            return entry;
    }
    return {};
}

QString TFileAssociations::MimeComment(const TFileKindDef& kind) const
{
    // For its own types the package file is read directly, which gives the text written at
    // registration; the MIME database comes next, and TypeId is the last resort.
    if (OwnsMimeType(kind)) {
        const QString comment = PackageComment(PackagePath(kind));
        if (!comment.isEmpty())
            return comment;
    }
    const QMimeType type = QMimeDatabase().mimeTypeForName(QLatin1String(kind.MimeType));
    return type.isValid() ? type.comment() : QString::fromLatin1(kind.TypeId);
}

TAssociation TFileAssociations::ReadAssociation(const TFileKindDef& kind) const
{
    TAssociation result;
    const QString entry = DefaultDesktopEntry(QLatin1String(kind.MimeType));
    if (entry.isEmpty())
        return result;
    result.Associated = true;
    result.Description = MimeComment(kind);
    // The default may name a desktop file that is not installed. The kind still counts as
    // associated then, with an empty command.
    const QString desktop = FindDesktopFile(entry);
    if (!desktop.isEmpty())
        result.Command = DesktopExec(desktop);
    return result;
}

QString TFileAssociations::MissingTools(const TFileKindDef& kind) const
{
    QStringList missing;
    // The empty string stands for a tool this kind does not need and is skipped. The desktop cache
    // tool is not asked for, as registering goes on without it.
    for (const QString& tool : {OwnsMimeType(kind) ? MimeTool : QString(), DefaultTool})
        if (!tool.isEmpty() && !FFind(tool))
            missing << tool;
    return missing.isEmpty() ? QString()
                             : Lang(MissingToolsText) + QLatin1Char(' ') + missing.join(QStringLiteral(", "));
}

void TFileAssociations::RunTool(const QString& program, const QStringList& args, QString& problem) const
{
    QString error;
    const int code = FRun(program, args, error);
    // The tool's own message is preferred; when it gave none, its exit code is told, as in
    // "xdg-mime: 3".
    if (code != 0)
        problem +=
            program + QStringLiteral(": ") + (error.isEmpty() ? QString::number(code) : error) + QLatin1Char('\n');
}

QString TFileAssociations::RegisterFileType(const TFileKindDef& kind, const QString& programPath) const
{
    // Without the tools the entries would be written and never take effect.
    if (const QString missing = MissingTools(kind); !missing.isEmpty())
        return missing;
    // Collects a line per failed step. A failure does not end the method: later steps still run
    // unless they need the file that could not be written.
    QString problem;
    const QString mime = QLatin1String(kind.MimeType);
    if (OwnsMimeType(kind)) {
        const QString glob = QStringLiteral("*") + QLatin1String(kind.Extension);
        const QString xml =
            QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                           "  <mime-type type=\"%1\">\n"
                           "    <comment>%2</comment>\n"
                           "    <glob pattern=\"%3\"/>\n"
                           "  </mime-type>\n"
                           "</mime-info>\n")
                .arg(mime, QLatin1String(kind.Description), glob);
        // The database is rebuilt only after the package is in place, and the tool is given the
        // mime folder, not the packages folder inside it.
        if (WriteText(PackagePath(kind), xml.toUtf8(), problem))
            RunTool(MimeTool, {DataHome() + QStringLiteral("/mime")}, problem);
    }
    const QIcon icon = ApplicationIcon();
    for (int i = 0; i < int(std::size(IconSizes)); ++i) {
        const QString file = IconFiles()[i];
        QDir().mkpath(QFileInfo(file).absolutePath());
        // Saving fails for an empty pixmap as well as for an unwritable file; either way the path
        // is reported and the next size is tried.
        if (!icon.pixmap(IconSizes[i]).save(file, "PNG"))
            problem += file + QLatin1Char('\n');
    }
    const QString applications = DataHome() + QStringLiteral("/applications");
    if (WriteText(applications + QLatin1Char('/') + DesktopFileName(kind), DesktopEntry(kind, programPath).toUtf8(),
                  problem)) {
        // Desktops that list "Open with" from mimeinfo.cache see the entry
        // only after the cache is renewed.
        if (FFind(DesktopCacheTool))
            RunTool(DesktopCacheTool, {applications}, problem);
        // Comes last, because the default refers to the desktop entry by its bare file name, which
        // has to be found in an applications folder.
        RunTool(DefaultTool, {QStringLiteral("default"), DesktopFileName(kind), mime}, problem);
    }
    // Each problem ends in a line break; trimming drops the last one and leaves an empty text
    // empty, which the caller takes as success.
    return problem.trimmed();
}
