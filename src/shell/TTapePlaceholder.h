#pragma once
// What the tape view shows for a window whose editor library installed no
// factory: a panel with the window's name and a title bar that turns
// active and inactive.  It records the calls that reach it, so tests see
// what the tape view asked.

#include "shell/TapeWindows.h"

#include <QFrame>
#include <QStringList>

class QLabel;

class TTapePlaceholderFrame : public QFrame {
    Q_OBJECT
public:
    TTapePlaceholderFrame(const QString& name, QWidget* parent);
    void Record(std::string_view operation);
    void SetTitleActive(bool on);
    bool TitleActive() const { return FActive; }
    QStringList Calls;
    int CountOf(const char* operation) const { return int(Calls.count(QLatin1String(operation))); }

protected:
    // Takes the stretch below the title away (and frees it), for a frame
    // whose content fills it.
    void RemoveStretch();

    QLabel* FTitle;
    bool FActive = false;
};

// The placeholder of one kind of window.
template <class TWindow>
class TTapePlaceholder : public TTapePlaceholderFrame, public TWindow {
public:
    TTapePlaceholder(const QString& name, QWidget* parent) : TTapePlaceholderFrame(name, parent) {}
    QWidget* Widget() override { return this; }
    void Called(std::string_view operation) override { Record(operation); }
    void ActivateTitle() override
    {
        Record("ActivateTitle");
        SetTitleActive(true);
    }
    void DeactivateTitle() override
    {
        Record("DeactivateTitle");
        SetTitleActive(false);
    }
};

using TEventListPlaceholder = TTapePlaceholder<TEventListWindow>;
using TGlobalPanePlaceholder = TTapePlaceholder<TGlobalPaneWindow>;
using TBandPlaceholder = TTapePlaceholder<TBandWindow>;
using TScorePanelPlaceholder = TTapePlaceholder<TScorePanelWindow>;

class TKeyEditorPlaceholder : public TTapePlaceholder<TKeyEditorWindow> {
public:
    using TTapePlaceholder::TTapePlaceholder;
    void ActivateGridTitle() override
    {
        Record("ActivateGridTitle");
        SetTitleActive(true);
    }
    void DeactivateGridTitle() override
    {
        Record("DeactivateGridTitle");
        SetTitleActive(false);
    }
    void ShowPart(TPart* part, int, int32_t) override
    {
        Record("ShowPart");
        FPart = part;
    }
    void DropPart(TPart*, int) override
    {
        Record("DropPart");
        FPart = nullptr;
    }
    bool ShowsPart() const override { return FPart != nullptr; }

private:
    TPart* FPart = nullptr;
};
