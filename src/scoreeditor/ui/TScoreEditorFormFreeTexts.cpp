// The free track text styles offered below the symbol grid: the program's
// list of named styles, made, edited and deleted through the text style
// dialog, and beside them the symbol macros of the program's library.  Changes mark the list modified so that the program writes it at
// exit.

#include "scoreeditor/ui/TScoreEditorForm.h"

#include "base/LanguageTexts.h"
#include "controls/TQORMessageDlg.h"
#include "scoreeditor/ui/TGlobalSymbDlg.h"
#include "scoreeditor/ui/TScorePageView.h"
#include "song/ProgramGlobals.h"
#include "song/TFreeTextStyles.h"
#include "song/TGraficLibrary.h"

#include <QLabel>
#include <QMenu>
#include <QToolButton>

namespace {

// Builds the menu of free text styles and symbol macros and carries out its entries. Choosing an
// entry hands a style code or a macro to the active view and shows its name in the panel; making,
// editing or deleting a style changes the program's list. Entries remember positions in that list,
// not styles, so each change sets the modified flag and ends in RebuildFreeTextMenu. A missing
// list or library leaves the entries that need it out or greyed.
constexpr double NewStyleFontSize = 6.0;
constexpr int NewText = 5666, EditText = 5667, DeleteText = 5668;
constexpr int MacroMenuText = 15650;
constexpr int DeleteQuestion = 5665, DeleteWord = 5615, QuestionCaption = 12152;
constexpr int MessageYesNo = 4;

QString Lang(int id) { return QString::fromStdString(GetLangText(id, ".E.")); }

} // namespace

void TScoreEditorForm::RebuildFreeTextMenu()
{
    // The submenus are children of the menu: clear() leaves them.
    qDeleteAll(FFreeTextMenu->findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly));
    FFreeTextMenu->clear();
    TFreeTextStyleList *styles = ProgramFreeTextStyles();
    QMenu *edit = nullptr, *remove = nullptr;
    if (styles) {
        for (int i = 0; i < styles->Count(); ++i) {
            QAction *entry = FFreeTextMenu->addAction(QString::fromStdString(styles->Items(i)->Name));
            // The captured index holds only as long as the list keeps its order, which is why the
            // menu is rebuilt after every change.
            connect(entry, &QAction::triggered, this, [this, i] { ChooseFreeTrackText(i); });
        }
        // Each rebuild puts the first style's name back in the panel, whatever was chosen before.
        // An empty list clears the panel; a missing list leaves its text alone.
        FSpurTextPanel->setText(styles->Count() > 0 ? QString::fromStdString(styles->Items(0)->Name) : QString());
    }
    FFreeTextMenu->addSeparator();
    QAction *add = FFreeTextMenu->addAction(Lang(NewText) + QStringLiteral("..."));
    add->setObjectName(QStringLiteral("neuerEintrag1"));
    add->setEnabled(styles != nullptr);
    connect(add, &QAction::triggered, this, [this] { NewFreeTrackText(); });
    edit = FFreeTextMenu->addMenu(Lang(EditText));
    edit->setObjectName(QStringLiteral("Eintragbearbeiten1"));
    remove = FFreeTextMenu->addMenu(Lang(DeleteText));
    remove->setObjectName(QStringLiteral("Eintraglschen1"));
    // Without a list the loop does not run, and both submenus are greyed below because they are
    // empty.
    for (int i = 0; styles && i < styles->Count(); ++i) {
        const QString name = QString::fromStdString(styles->Items(i)->Name);
        connect(edit->addAction(name), &QAction::triggered, this, [this, i] { EditFreeTrackText(i); });
        connect(remove->addAction(name), &QAction::triggered, this, [this, i] { DeleteFreeTrackText(i, true); });
    }
    edit->menuAction()->setEnabled(!edit->isEmpty());
    remove->menuAction()->setEnabled(!remove->isEmpty());
    FFreeTextMenu->addSeparator();
    // The former macro menu was among the submenus deleted at the top, so FMacroMenu must point to
    // a new one before FillMacroMenu uses it.
    FMacroMenu = FFreeTextMenu->addMenu(Lang(MacroMenuText));
    FMacroMenu->setObjectName(QStringLiteral("MacroMenu"));
    FillMacroMenu();
}

// Needs the FMacroMenu that RebuildFreeTextMenu makes, but can be called again on its own. Without
// a library the menu ends up empty and greyed.
void TScoreEditorForm::FillMacroMenu()
{
    // The library may have been read anew since the menu was built.
    qDeleteAll(FMacroMenu->findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly));
    FMacroMenu->clear();
    const TGraficLibrary *library = ProgramMacroLibrary();
    for (int g = 0; library && g < int(library->Groups.size()); ++g) {
        const TMacroGroup &group = *library->Groups[size_t(g)];
        QMenu *sub = FMacroMenu->addMenu(QString::fromStdString(group.Name));
        for (int i = 0; i < int(group.Macros.size()); ++i) {
            const TMacroObject &macro = *group.Macros[size_t(i)];
            QAction *entry = sub->addAction(QString::fromStdString(macro.Name()));
            // Shown, so that the library's list reads as written, but
            // greyed: it has nothing to place.
            entry->setEnabled(!macro.Items.empty());
            connect(entry, &QAction::triggered, this, [this, g, i] { ChooseMacro(g, i); });
        }
        // Only a group without macros is greyed. One whose macros are all empty can still be
        // opened, since its greyed entries count.
        sub->menuAction()->setEnabled(!sub->isEmpty());
    }
    FMacroMenu->menuAction()->setEnabled(!FMacroMenu->isEmpty());
}

void TScoreEditorForm::ChooseMacro(int group, int index)
{
    TScoreEditorBase *view = ActiveView();
    if (!view)
        return;
    view->SelectMacro(group, index);
    // The panel takes the name only if the view now holds a macro and is in the macro insert mode;
    // otherwise it keeps the earlier text.
    if (const TMacroObject *macro = view->MacroToPlace(); macro && view->ScreenSubInsertMode() == sum_MacroGrafic)
        FSpurTextPanel->setText(QString::fromStdString(macro->Name()));
}

void TScoreEditorForm::ChooseFreeTrackText(int index)
{
    TFreeTextStyleList *styles = ProgramFreeTextStyles();
    if (!ActiveView() || !styles || index < 0 || index >= styles->Count())
        return;
    TFreeTextObject &style = *styles->Items(index);
    // The view receives only the code, so it is built from the style's fields right before it is
    // handed over.
    style.BuildStyleCode();
    ActiveView()->SelectFreeTrackText(style.StyleCode);
    FSpurTextPanel->setText(QString::fromStdString(style.Name));
}

// The new style belongs to this method until Add takes it over. Cancelling the dialog frees it and
// leaves the list, the flag and the menu untouched.
void TScoreEditorForm::NewFreeTrackText()
{
    TFreeTextStyleList *styles = ProgramFreeTextStyles();
    if (!styles)
        return;
    auto style = std::make_unique<TFreeTextObject>(std::string());
    style->FontSize = NewStyleFontSize;
    // The font size must be set first, as the dialog is loaded from the code and not from the
    // fields.
    style->BuildStyleCode();
    TGlobalSymbDlg dlg(this);
    dlg.LoadNamedFontText(style->StyleCode, style->Name);
    if (dlg.exec() != QDialog::Accepted)
        return;
    style->StyleCode = dlg.GetFontText();
    // Brings the fields into line with the code the dialog returned.
    style->ParseStyleCode();
    style->Name = dlg.Name();
    styles->Add(std::move(style));
    ProgramGlobals().FreeTrackTextsModified = true;
    RebuildFreeTextMenu();
}

// Changes the style in place, so its position stays the same. Nothing is written to it before the
// dialog is accepted.
void TScoreEditorForm::EditFreeTrackText(int index)
{
    TFreeTextStyleList *styles = ProgramFreeTextStyles();
    if (!styles || index < 0 || index >= styles->Count())
        return;
    TFreeTextObject &style = *styles->Items(index);
    TGlobalSymbDlg dlg(this);
    dlg.LoadNamedFontText(style.StyleCode, style.Name);
    if (dlg.exec() != QDialog::Accepted)
        return;
    style.StyleCode = dlg.GetFontText();
    style.ParseStyleCode();
    style.Name = dlg.Name();
    ProgramGlobals().FreeTrackTextsModified = true;
    // The menu entries and the panel hold copies of the name, so a renamed style shows only after
    // this.
    RebuildFreeTextMenu();
}

// Returns true only if the style was removed; a bad index, a missing list or a declined question
// gives false.
bool TScoreEditorForm::DeleteFreeTrackText(int index, bool ask)
{
    TFreeTextStyleList *styles = ProgramFreeTextStyles();
    if (!styles || index < 0 || index >= styles->Count())
        return false;
    const QString question = Lang(DeleteQuestion) + QStringLiteral(" \"") +
                             QString::fromStdString(styles->Items(index)->Name) + QStringLiteral("\" ") +
                             Lang(DeleteWord) + QStringLiteral("?");
    // With ask unset the message box is skipped altogether.
    if (ask && ShowMessageBox(this, Lang(QuestionCaption), question, MessageYesNo) != mrMsgOk)
        return false;
    // The styles behind the deleted one move up: with three styles, deleting index 1 turns index 2
    // into 1. The old menu entries would then point to the wrong style until the rebuild below.
    styles->DeleteAndFree(index);
    ProgramGlobals().FreeTrackTextsModified = true;
    RebuildFreeTextMenu();
    return true;
}
