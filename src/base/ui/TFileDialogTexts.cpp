#include "base/ui/TFileDialogTexts.h"

#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QPointer>
#include <QTreeView>

#include <algorithm>

namespace {

// The file model's columns.
constexpr int SizeColumn = 1;
constexpr int TypeColumn = 2;
constexpr int DateColumn = 3;
constexpr const char* AdaptedProperty = "mvFileTextsInInterfaceLanguage";

QPointer<TFileDialogTexts> Installed;

// The dialog's files with their sizes and dates in the interface language.
class TInterfaceLanguageFiles : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (!files || role != Qt::DisplayRole || (index.column() != SizeColumn && index.column() != DateColumn))
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        if (index.column() == DateColumn)
            return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
        return files->isDir(source) ? QString() : QLocale().formattedDataSize(files->size(source));
    }
};

// Widens the size, type and date columns to their texts; never narrower,
// so a column does not jump while the folder's files come in.
void FitColumns(QTreeView* view)
{
    QHeaderView* header = view->header();
    // The tree view hides its column hint; the item view's is public.
    const QAbstractItemView* items = view;
    for (int column : {SizeColumn, TypeColumn, DateColumn}) {
        const int wanted = std::max(items->sizeHintForColumn(column), header->sectionSizeHint(column));
        if (wanted > header->sectionSize(column))
            header->resizeSection(column, wanted);
    }
}

void Adapt(QFileDialog* dialog)
{
    dialog->setProperty(AdaptedProperty, true);
    auto* files = qobject_cast<QFileSystemModel*>(dialog->proxyModel() ? nullptr : dialog->findChild<QFileSystemModel*>());
    auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!files || !view)
        return;
    dialog->setProxyModel(new TInterfaceLanguageFiles(dialog));
    QObject::connect(files, &QFileSystemModel::directoryLoaded, view, [view] { FitColumns(view); });
    FitColumns(view);
}

} // namespace

void TFileDialogTexts::Install()
{
    if (Installed || !qApp)
        return;
    Installed = new TFileDialogTexts(qApp);
    qApp->installEventFilter(Installed);
}

bool TFileDialogTexts::eventFilter(QObject* watched, QEvent* event)
{
    // Before the dialog's first paint, once: a native dialog shows no
    // widget of its own and never comes here.
    if (event->type() == QEvent::ShowToParent)
        if (auto* dialog = qobject_cast<QFileDialog*>(watched); dialog && !dialog->property(AdaptedProperty).toBool())
            Adapt(dialog);
    return false;
}
