/*
 * Runs the file and folder dialogs on Qt's QFileDialog, carries out copy, move and delete on lists
 * of files, and places windows and fills port lists. RunFileDialog turns the program's filter text
 * into Qt's form and splits it again, so that a filter's place in the list matches the 1-based
 * index the caller passes. File operations work source by source and count failures instead of
 * stopping at the first; deletions go through MoveToTrash.
 */
#include "base/ui/FileDialogs.h"

#include "base/FileUtils.h"

#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QWidget>

namespace {

// "*.tsn" -> "*.tsn *.TSN", so that SONG.TSN is listed too; the dialog
// shows the filter as it stands, so it stays readable.
QString CaseInsensitivePattern(const QString &pattern)
{
    // As a wildcard "*.*" asks for a dot in the name, while "*" also lists files without an
    // extension.
    if (pattern == QLatin1String("*.*"))
        return QStringLiteral("*");
    const QString lower = pattern.toLower(), upper = pattern.toUpper();
    // A pattern without letters is the same in both cases and is listed once.
    return lower == upper ? lower : lower + QLatin1Char(' ') + upper;
}

} // namespace

QString ConvertFileFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // The parts come in pairs of caption and patterns; the bound i + 1 leaves out a last caption
    // that has no patterns.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString &p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts))
            patterns << CaseInsensitivePattern(p.trimmed());
        out << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return out.join(QStringLiteral(";;"));
}

bool RunFileDialog(QWidget *owner, const QString &defaultExt, const QString &filter, const QString &initialFolder,
                   const QString &title, QString &fileName, int &filterIndex, bool fileMustExist,
                   bool overwritePrompt, bool noChangeDir, bool open)
{
    Q_UNUSED(noChangeDir); // the dialog never changes the process's folder here
    QFileDialog dlg(owner, title, initialFolder);
    dlg.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dlg.setFileMode(open && fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!overwritePrompt)
        dlg.setOption(QFileDialog::DontConfirmOverwrite);
    if (!defaultExt.isEmpty())
        dlg.setDefaultSuffix(defaultExt);
    // An empty filter gives an empty list here, and then no index passes the range check below.
    const QStringList filters = ConvertFileFilter(filter).split(QStringLiteral(";;"), Qt::SkipEmptyParts);
    dlg.setNameFilters(filters);
    // Index 1 is the first filter; 0 or an index past the end leaves the choice to the dialog.
    if (filterIndex > 0 && filterIndex <= filters.size())
        dlg.selectNameFilter(filters[filterIndex - 1]);
    if (!fileName.isEmpty())
        dlg.selectFile(fileName.left(260));
    // On cancel neither fileName nor filterIndex is touched, so the caller keeps its values.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return false;
    fileName = dlg.selectedFiles().first();
    // indexOf gives -1 for a filter that is not in the list, which makes the index 0, the value
    // for no preselection. The open dialog leaves the caller's index as it was.
    if (!open)
        filterIndex = int(filters.indexOf(dlg.selectedNameFilter())) + 1;
    return true;
}

QString BrowseForFolder(const QString &title, const QString &startFolder)
{
    QString folder = QFileDialog::getExistingDirectory(nullptr, title, startFolder,
                                                       QFileDialog::ShowDirsOnly);
    // The slash lets callers append a file name directly. The root folder already ends in one, and
    // a cancelled dialog must stay empty.
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

int ShellFileOperation(TShellOperation operation, const QStringList &sources, const QString &target)
{
    int failures = 0;
    const bool toFolder = QFileInfo(target).isDir();
    for (const QString &source : sources) {
        // In a folder target each source keeps its own file name; otherwise the target is itself
        // the new name.
        const QString dest = toFolder ? QDir(target).filePath(QFileInfo(source).fileName()) : target;
        bool ok = false;
        switch (operation) {
        case foCopy:
            // QFile::copy and QFile::rename do not overwrite, so a destination that already exists
            // counts as a failure.
            ok = QFile::copy(source, dest);
            break;
        case foMove:
        case foRename:
            ok = QFile::rename(source, dest);
            break;
        case foDelete:
            ok = MoveToTrash(source);
            break;
        }
        if (!ok)
            ++failures;
    }
    return failures;
}

bool MoveToTrash(const QString &path)
{
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // mkpath also succeeds when the folder is already there, so only a folder that cannot be made
    // ends the call.
    if (dataHome.isEmpty() || !QDir().mkpath(dataHome))
        return false;
    return QFile::moveToTrash(path);
}

QPoint PlaceNearPoint(const QSize &size, const QPoint &mouse, const QRect &screen)
{
    int top = mouse.y() - size.height() / 2;
    if (top < screen.top() + 20)
        top = screen.top() + size.height() / 2 + 20;
    // This check comes last, so the bottom limit wins over the top one. QRect::bottom() is one
    // less than top plus height, hence the + 1: on a screen from 0 with 1080 rows, a window 400
    // high gets its top at 1080 - 400 - 40 = 640.
    if (mouse.y() + size.height() + 40 > screen.bottom() + 1)
        top = screen.bottom() + 1 - size.height() - 40;
    return {mouse.x(), top};
}

void PlaceFormNearCursor(QWidget *form)
{
    if (!form)
        return;
    const QPoint mouse = QCursor::pos();
    QScreen *screen = QGuiApplication::screenAt(mouse);
    // screenAt gives null when the point lies on no screen. Without a primary screen either, a
    // fixed area stands in below.
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1920, 1080);
    // The frame's size is used because move() places the window including its frame.
    form->move(PlaceNearPoint(form->frameGeometry().size(), mouse, area));
}

void FillMidiOutDeviceCombo(QComboBox *box, int index, const QIcon &internalIcon, const QIcon &externalIcon)
{
    if (!box)
        return;
    box->clear();
    // Items are added in the order of the port list, so an item's index is also the port's index
    // in that list.
    for (const TMidiOutPortInfo &port : GetMidiOutPorts())
        box->addItem(port.External ? externalIcon : internalIcon,
                     QString::fromStdString(port.Name).left(32));
    if (index >= 0 && index < box->count())
        box->setCurrentIndex(index);
}
