/*
 * Adds three export actions to a menu and carries each from click to result. The file exports ask
 * for a name, call the view's export method and then remember the folder; the clipboard export
 * skips both name and folder. An EQorError from either path ends in a message to the user, while
 * other exceptions pass on.
 */
#include "scoreeditor/ui/ScoreExportMenu.h"

#include "base/FileFailure.h"
#include "base/LanguageTexts.h"
#include "base/ProgramFolders.h"
#include "base/ProgramSettings.h"
#include "base/QorErrors.h"
#include "base/SettingIds.h"
#include "base/ui/CaptionTexts.h"
#include "base/ui/FileDialogs.h"
#include "controls/FileFailureBox.h"
#include "controls/TQORMessageDlg.h"
#include "scoreeditor/ui/TScorePageView.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>

namespace {

constexpr int ExportToFileText = 5657;
constexpr int ExportToClipboardText = 5658;
constexpr int ExportToSvgText = 15250;
constexpr int EmfFilterName = 15251;
constexpr int SvgFilterName = 15252;
constexpr int CaptionInfo = 12150;

// Shared by the whole program and empty at first, so ChooseFile goes to the real dialog until
// SetScoreExportFileChooser fills it.
TExportFileChooser &Chooser()
{
    static TExportFileChooser chooser;
    return chooser;
}

QString Lang(int id) { return QString::fromStdString(GetLangText(id, ".E.")); }

QString ExportFolder()
{
    const std::string folder =
        ProgramSettings ? ProgramSettings->GetString(Setting::ScoreExportFolder, DocumentsFolder) : DocumentsFolder;
    return QString::fromStdString(folder);
}

void RememberExportFolder(const QString &fileName)
{
    // For an ordinary folder absolutePath ends without a slash, so one is added: /a/b.svg is
    // stored as /a/.
    if (ProgramSettings)
        ProgramSettings->SetString(Setting::ScoreExportFolder,
                                   QFileInfo(fileName).absolutePath().toStdString() + '/');
}

QString ChooseFile(QWidget *owner, const QString &filter, const QString &defaultExt)
{
    if (Chooser())
        return Chooser()(filter, defaultExt, ExportFolder());
    QString name;
    // RunFileDialog wants a filter index, but there is a single filter and the index is not used
    // afterwards.
    int filterIndex = 1;
    const bool ok = RunFileDialog(owner, defaultExt, filter, ExportFolder(), QString::fromStdString(SaveDialogTitle),
                                  name, filterIndex, false, true, true, false);
    return ok ? name : QString();
}

// Runs an export to the clipboard; what fails is told in the message box,
// not thrown at the menu.
template <class Export>
void Run(TScorePageView &view, Export &&exportCall)
{
    try {
        exportCall();
    } catch (const EQorError &error) {
        ShowMessageBox(&view, Lang(CaptionInfo), QString::fromUtf8(error.what()), 0);
    }
}

void ExportFileOf(TScorePageView &view, const QString &filterName, const QString &ext,
                  void (TScorePageView::*exportTo)(const QString &))
{
    const QString name = ChooseFile(&view, filterName + QStringLiteral("|*.") + ext, ext);
    // A cancelled dialog ends here with no export, no message and the remembered folder unchanged.
    if (name.isEmpty())
        return;
    try {
        (view.*exportTo)(name);
        // Reached only when the export did not throw, so a failed one keeps the earlier folder.
        RememberExportFolder(name);
    } catch (const EQorError &error) {
        ShowFileFailure(&view, ffSaveFile, name.toStdString(), error);
    }
}

} // namespace

void SetScoreExportFileChooser(TExportFileChooser chooser) { Chooser() = std::move(chooser); }

void AddScoreExportItems(QMenu &menu, TScorePageView &view)
{
    // The menu may outlive the view (a window's menu bar): an item of a
    // view that is gone does nothing.
    QPointer<TScorePageView> target(&view);
    // Items that open a dialog end in dots.
    auto add = [&](const char *name, int textId, bool dialog, auto &&handler) {
        QAction *item = menu.addAction(dialog ? WithDots(Lang(textId)) : Lang(textId));
        // The object name does not depend on the language, unlike the caption, so the item can be
        // found by it.
        item->setObjectName(QLatin1String(name));
        // The view is the connection's context, so Qt also drops the connection when the view is
        // destroyed; the item itself belongs to the menu.
        QObject::connect(item, &QAction::triggered, &view, [target, handler] {
            if (target)
                handler(*target);
        });
    };
    add("ExportToFile", ExportToFileText, true, [](TScorePageView &v) {
        ExportFileOf(v, Lang(EmfFilterName), QStringLiteral("emf"), &TScorePageView::ExportPageMetafile);
    });
    add("ExportToClipbard", ExportToClipboardText, false,
        [](TScorePageView &v) { Run(v, [&] { v.ExportPageMetafile(QString()); }); });
    add("ExportToSVG", ExportToSvgText, true, [](TScorePageView &v) {
        ExportFileOf(v, Lang(SvgFilterName), QStringLiteral("svg"), &TScorePageView::ExportSVG);
    });
}
