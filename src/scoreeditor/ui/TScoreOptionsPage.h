#pragma once
// An option page of the score options dialog and of the program options
// dialog.  A page edits either the score options dialog's working copies
// (LoadFromArrangement / StoreToArrangement) or a settings store
// (LoadSettings / StoreSettings); it knows its host by the load it got
// last, and handlers that write at once write into that host.

#include <QWidget>

class TConfigFile;
class TScoreOptionsWork;

class TScoreOptionsPage : public QWidget {
    Q_OBJECT
public:
    explicit TScoreOptionsPage(QWidget *parent = nullptr);

    // Captions, list contents and colours; once before the page shows.
    virtual void SetupTexts() {}
    virtual void LoadFromArrangement(TScoreOptionsWork &work);
    virtual void StoreToArrangement() {}
    virtual void LoadSettings(TConfigFile &store);
    virtual void StoreSettings(TConfigFile &) {}
    // Line-score mode: the page-layout controls go.
    virtual void HideLayoutControls() {}

    bool EditsArrangement() const { return FWork != nullptr; }
    TScoreOptionsWork *Work() const { return FWork; }
    TConfigFile *Store() const { return FStore; }

protected:
    TScoreOptionsWork *FWork = nullptr;
    TConfigFile *FStore = nullptr;
};
