// The main window's start page, its commands, the new-song wizard, the
// favourites menu and the help-line menu.
#include "shell/TMV.h"

#include "base/FileUtils.h"
#include "base/LanguageTexts.h"
#include "base/ProgramSettings.h"
#include "base/QorErrors.h"
#include "base/RecentFiles.h"
#include "base/SettingIds.h"
#include "base/StyleLinkFiles.h"
#include "base/TConfigFile.h"
#include "controls/C2_PushButtons.h"
#include "devices/TInstrLib.h"
#include "scorelayout/THelpLineLibrary.h"
#include "shell/ShellPictures.h"
#include "shell/TAuswahlForm.h"
#include "shell/TSongForm.h"
#include "shell/TSongWizardDlg.h"
#include "songfiles/TLayout.h"
#include "songfiles/TTapeSongList.h"
#include "song/TTapeSong.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>

namespace {

constexpr const char* NewTemplateName = "Noname.lot";
// FavouriteIcon compares only with GroupImage, so this value, like any other than 8, gives the
// link picture.
constexpr int LinkImage = 1;
constexpr int GroupImage = 8;
// BuildFavouritesMenu deletes each action from this index on, so an item added to the fixed part
// of the menu must raise this count too.
constexpr int FavouritesFixedItems = 3; // add, manage, separator

QString MVStartPageLang(int id, const char* def) { return QString::fromStdString(GetLangText(id, def)); }

QIcon FavouriteIcon(int image)
{
    return QIcon(ShellPicture(image == GroupImage ? QStringLiteral("FAVGROUP") : QStringLiteral("FAVLINK")));
}

} // namespace

// Fills the two hooks through which the new-song commands ask the user. Both commands also cope
// with an empty hook: NewSongClick then stops as if cancelled, and NewSongFromTemplate gets an
// empty path and stops as well.
void TMV::InstallStartPageDefaults()
{
    RunSongWizard = [this](TLayout& songTemplate, bool& band) {
        TSongWizardDlg wizard(this, DeviceLibrary());
        wizard.SetTemplate(&songTemplate, NewTemplateName);
        const bool ok = wizard.exec() == QDialog::Accepted;
        // Read while the dialog object still exists, and also after a cancel; NewSongClick uses
        // the value only when the hook returns true.
        band = wizard.BandSong();
        return ok;
    };
    ChooseTemplateFile = [this](const QString& folder) {
        return QFileDialog::getOpenFileName(this, MVStartPageLang(1005, "laden") + QStringLiteral(" - Layout"), folder,
                                            QStringLiteral("Layout (*.lot *.LOT)"));
    };
}

// Can be called repeatedly: the pointer is cleared at once, so a second call returns early and
// StartPageCommand sees that the page is gone even before Qt deletes it.
void TMV::FreeStartPage()
{
    if (!FStartPage)
        return;
    // Later: the page may be inside one of its own handlers.
    FStartPage->hide();
    FStartPage->deleteLater();
    FStartPage = nullptr;
}

// Receives a command number from the start page and passes it on. Only spOpenSong uses the index,
// and it drops one outside the song list; unknown commands do nothing.
void TMV::StartPageCommand(int command, int index)
{
    switch (command) {
    case spNewSong: NewSongClick(); break;
    case spLoad: StartPageLoad(); break;
    case spLastFile: {
        // With no page, or no last file, the string stays empty and nothing is opened.
        const QString last = FStartPage ? FStartPage->LastFile() : QString();
        if (!last.isEmpty())
            OpenFile(last, 0, 0);
        break;
    }
    case spTemplate: NewSongFromTemplate(); break;
    case spOpenSong:
        if (index >= 0 && index < FSongList->Count())
            ShowSong(FSongList->Items(index), index, false);
        break;
    default: break;
    }
}

void TMV::StartPageLoad()
{
    SongLadenClick();
}

void TMV::NewSongClick()
{
    ShowPosition(0);
    // The folder is joined directly with the file name below, so it has to end in a separator.
    // NewSongFromTemplate appends one when it stores the setting.
    const std::string folder = GetTemplateFolder(*ProgramSettings);
    std::unique_ptr<TLayout> songTemplate;
    try {
        songTemplate = TLayout::Create(folder, StripFileExt(NewTemplateName));
    } catch (const EQorError& e) {
        ReportNotOpened(folder + NewTemplateName, e);
        // A template that can't be loaded doesn't end the command: the error is reported and the
        // wizard gets a layout read from an empty store. That store comes from no file, so the
        // folder has to be set by hand.
        songTemplate = std::make_unique<TLayout>();
        TConfigFile empty(std::string(), TemplateFileVersion);
        songTemplate->ReadFromStore(empty);
        songTemplate->Folder = folder;
    }
    bool band = false;
    // On cancel the template is freed with its unique_ptr and no song is made, though the
    // ShowPosition call above has already run.
    if (!RunSongWizard || !RunSongWizard(*songTemplate, band))
        return;
    // NewSong gets a plain pointer; the template stays owned here and is freed when this method
    // returns.
    NewSong(band, songTemplate.get());
    BuildWindowMenu();
}

void TMV::NewSongFromTemplate()
{
    const QString folder = QString::fromStdString(GetTemplateFolder(*ProgramSettings));
    // The arrangement tools are hidden only while the file is being chosen. They come back before
    // the path is tested, so a cancelled choice restores them too.
    if (FSongWindow)
        FSongWindow->ShowArrangementTools(false);
    const QString path = ChooseTemplateFile ? ChooseTemplateFile(folder) : QString();
    if (FSongWindow)
        FSongWindow->ShowArrangementTools(true);
    if (path.isEmpty())
        return;
    const QFileInfo info(path);
    std::unique_ptr<TLayout> songTemplate;
    try {
        // Create takes folder and name apart, the name without its extension. completeBaseName
        // cuts only the last suffix, so "My.Song.lot" gives "My.Song".
        songTemplate = TLayout::Create(info.absolutePath().toStdString(), info.completeBaseName().toStdString());
    } catch (const EQorError& e) {
        ReportNotOpened(path.toStdString(), e);
        return;
    }
    // Stored only after the template has loaded, so a failed choice leaves the remembered folder
    // alone. absolutePath gives no closing slash for an ordinary folder, hence the added one.
    ProgramSettings->SetString(Setting::TemplateFolder, info.absolutePath().toStdString() + "/");
    ShowPosition(0);
    NewSong(false, songTemplate.get());
    BuildWindowMenu();
}

// ---- favourites

void TMV::BuildFavouritesMenu()
{
    QMenu* menu = Menu(QStringLiteral("FavoritenMenu"));
    const QList<QAction*> items = menu->actions();
    // Works on a copy of the action list, so removing actions doesn't shift the indexes. With five
    // actions, 4 and 3 go and the three fixed ones stay.
    for (int i = int(items.size()) - 1; i >= FavouritesFixedItems; --i) {
        menu->removeAction(items[i]);
        delete items[i];
    }
    const TStyleLinkList& list = FavouriteList();
    // Adds one entry to the menu or to a group's submenu. The path travels in the action's data,
    // where FavoritenMenuClick reads it back; the strings are converted here, so a temporary link
    // is enough.
    auto addLink = [this](QMenu* to, const TStyleFile& link) {
        QAction* a = to->addAction(FavouriteIcon(LinkImage), QString::fromStdString(link.Name));
        a->setData(QString::fromStdString(link.Path));
        connect(a, &QAction::triggered, this, [this, a] { FavoritenMenuClick(a); });
    };
    // The top level runs backwards, so the last entry of the list comes first in the menu, while
    // the links inside a group keep their list order.
    for (int i = list.Count() - 1; i >= 0; --i) {
        const TStyleDir* entry = list.Items(i);
        if (entry->IsLink) {
            addLink(menu, TStyleFile(entry->Name, entry->Path));
            continue;
        }
        QMenu* group = menu->addMenu(FavouriteIcon(GroupImage), QString::fromStdString(entry->Name));
        for (int j = 0; j < entry->Count(); ++j)
            addLink(group, *entry->Items(j));
    }
}

void TMV::FavoritenMenuClick(QAction* item)
{
    // The clicked entry's own path: two favourites of one name open their
    // own files.
    const QString path = item ? item->data().toString() : QString();
    if (!path.isEmpty())
        OpenFile(path, 1, 0);
}

// ---- help lines

void TMV::BuildHelpLineMenu()
{
    QMenu* sub = Menu(QStringLiteral("ViewMainMenuShowHelpLine"));
    QAction* none = MenuItem(QStringLiteral("HelpLineSubNone"));
    QList<QAction*> items = sub->actions();
    // Between "none" and the separator above the edit item.
    const qsizetype first = items.indexOf(none) + 1;
    // The last two actions, separator and edit item, are kept. With none, A, B, separator, edit,
    // first is 1 and end is 3, so only B and A are deleted.
    const qsizetype end = items.size() - 2;
    for (qsizetype i = end - 1; i >= first; --i) {
        sub->removeAction(items[i]);
        delete items[i];
    }
    // After the deletion this position holds the separator. Inserting each new action before it
    // keeps the library's order.
    QAction* before = sub->actions().value(first);
    if (const THelpLineLibrary* library = ProgramHelpLineLibrary()) {
        for (int i = 0; i < library->Count(); ++i) {
            auto* a = new QAction(QString::fromStdString(library->Items(i)->Name), sub);
            // The name carries the library index: MarkHelpLineChoice finds the action by it, and
            // HelpLineSubUserLayoutClick reads the number back.
            a->setObjectName(QStringLiteral("HelpLineLayout%1").arg(i));
            a->setCheckable(true);
            sub->insertAction(before, a);
            connect(a, &QAction::triggered, this, [this, a] { HelpLineSubUserLayoutClick(a); });
        }
    }
    MarkHelpLineChoice();
}

void TMV::MarkHelpLineChoice()
{
    QMenu* sub = Menu(QStringLiteral("ViewMainMenuShowHelpLine"));
    const THelpLineLibrary* library = ProgramHelpLineLibrary();
    const int count = library ? library->Count() : 0;
    int n = GetSetting(*ProgramSettings, Setting::HelpLineLayout);
    // -1 stands for no help line. A stored number the library no longer reaches, such as 2 with
    // two layouts, is replaced by the default in the settings as well.
    if (n < -1 || n >= count) {
        n = Setting::HelpLineLayout.Default;
        ProgramSettings->SetInteger(Setting::HelpLineLayout.Id, n);
    }
    MenuItem(QStringLiteral("HelpLineSubNone"))->setChecked(n == -1);
    for (int i = 0; i < count; ++i)
        if (QAction* a = sub->findChild<QAction*>(QStringLiteral("HelpLineLayout%1").arg(i)))
            a->setChecked(i == n);
    MenuItem(QStringLiteral("ViewMainMenuShowHelpLine"))->setChecked(n != -1);
}

void TMV::HelpLineSubNoneClick()
{
    ProgramSettings->SetInteger(Setting::HelpLineLayout.Id, -1);
    MarkHelpLineChoice();
    if (FSongWindow)
        FSongWindow->RefreshScoreDisplay();
}

void TMV::HelpLineSubUserLayoutClick(QAction* item)
{
    const THelpLineLibrary* library = ProgramHelpLineLibrary();
    const QString name = item ? item->objectName() : QString();
    bool ok = false;
    // Cuts the fixed prefix, so "HelpLineLayout3" gives 3. A null item leaves an empty name, the
    // conversion fails and the setting stays as it was.
    const int i = name.mid(int(qstrlen("HelpLineLayout"))).toInt(&ok);
    if (library && ok && i >= 0 && i < library->Count())
        ProgramSettings->SetInteger(Setting::HelpLineLayout.Id, i);
    // Needed even when the choice is unchanged: Qt has already toggled the clicked checkable
    // action, so clicking the current line would otherwise leave it without its tick.
    MarkHelpLineChoice();
    if (FSongWindow)
        FSongWindow->RefreshScoreDisplay();
}
