/*
 * Keeps the table of page factories and wraps what a factory builds in a THostedPage. The
 * constructor runs the factory once and keeps the returned frame and functions; the page
 * operations are then passed on to those functions, and an empty function is skipped.
 */
#include "options/TOptionPage.h"

#include "options/TOptionenDialog.h"

#include <QVBoxLayout>

#include <map>

namespace {

std::map<int, TOptionPageFactory>& Factories()
{
    // A local static is built on first use, so registering works during static initialisation too.
    static std::map<int, TOptionPageFactory> table;
    return table;
}

} // namespace

void RegisterOptionPage(int pageId, TOptionPageFactory factory) { Factories()[pageId] = std::move(factory); }

void ClearOptionPages() { Factories().clear(); }

const TOptionPageFactory* OptionPageFactory(int pageId)
{
    const auto it = Factories().find(pageId);
    // An entry holding an empty function counts as missing. The pointer refers into the table, so
    // it must not be used after ClearOptionPages.
    return it == Factories().end() || !it->second ? nullptr : &it->second;
}

// The dialog's own pages place their controls for the design size of the
// page panel.
TOptionPage::TOptionPage(QWidget* parent) : QWidget(parent) { setMinimumSize(DesignWidth, DesignHeight); }

TOptionenDialog* TOptionPage::Dialog() const
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* dlg = qobject_cast<TOptionenDialog*>(w))
            return dlg;
    return nullptr;
}

THostedPage::THostedPage(int pageId, QWidget* parent) : TOptionPage(parent)
{
    setObjectName(QStringLiteral("HostedOptionPage%1").arg(pageId));
    // A hosted frame brings its own layout, which sizes the page.
    setMinimumSize(0, 0);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (const TOptionPageFactory* make = OptionPageFactory(pageId)) {
        FPage = (*make)(this);
        if (FPage.Frame)
            layout->addWidget(FPage.Frame);
    }
}

void THostedPage::ApplyLanguageTexts()
{
    if (FPage.ApplyLanguageTexts)
        FPage.ApplyLanguageTexts();
}

void THostedPage::LoadSettings(TConfigFile& settings)
{
    if (FPage.LoadSettings)
        FPage.LoadSettings(settings);
}

void THostedPage::StoreSettings(TConfigFile& settings)
{
    if (FPage.StoreSettings)
        FPage.StoreSettings(settings);
}
