#pragma once
// A page of the program options dialog.  Every page offers the dialog three
// operations: captions from the language store, fill from a settings store
// (the dialog's working copy, which the page keeps for immediate edits) and
// store into it.  Pages built elsewhere (the score option frames) join the
// dialog through RegisterOptionPage: the application fills that table at
// start, and a page id without an entry shows an empty page.

#include <QWidget>

#include <functional>

class TConfigFile;
class TOptionenDialog;

class TOptionPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int DesignWidth = 519;
    static constexpr int DesignHeight = 456;
    explicit TOptionPage(QWidget* parent = nullptr);

    virtual void ApplyLanguageTexts() {}
    virtual void LoadSettings(TConfigFile& /*settings*/) {}
    virtual void StoreSettings(TConfigFile& /*settings*/) {}
    // Pages that fill from data of their own (help lines, keys) do it here
    // instead of from the settings.
    virtual bool FillsFromOwnData() const { return false; }
    virtual void ShowPage() {}

    TOptionenDialog* Dialog() const;
};

// A page frame supplied from outside the options library, with its three
// operations.  The frame is made as a child of the given parent and freed
// with the dialog.
struct THostedOptionPage {
    QWidget* Frame = nullptr;
    std::function<void()> ApplyLanguageTexts;
    std::function<void(TConfigFile&)> LoadSettings;
    std::function<void(TConfigFile&)> StoreSettings;
};
using TOptionPageFactory = std::function<THostedOptionPage(QWidget* parent)>;

// Page ids 21-23, 25-27 and 29 take their frames from this table.
void RegisterOptionPage(int pageId, TOptionPageFactory factory);
void ClearOptionPages();
const TOptionPageFactory* OptionPageFactory(int pageId);

// Holds a hosted frame (or nothing: an empty page) and forwards the page
// operations to it.
class THostedPage : public TOptionPage {
    Q_OBJECT
public:
    THostedPage(int pageId, QWidget* parent);
    void ApplyLanguageTexts() override;
    void LoadSettings(TConfigFile& settings) override;
    void StoreSettings(TConfigFile& settings) override;
    QWidget* Frame() const { return FPage.Frame; }

private:
    THostedOptionPage FPage;
};
