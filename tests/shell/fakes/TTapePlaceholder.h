#pragma once
// The tests' stand-in for a window of the tape view: a panel with the
// window's name and a title bar that turns active and inactive.  It
// records the calls that reach it, so tests see what the tape view asked.

#include "fakes/TapeWindowRecorders.h"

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

// The placeholder of one kind of window, over its recorder.
template <class TRecorder>
class TTapePlaceholder : public TTapePlaceholderFrame, public TRecorder {
public:
    TTapePlaceholder(const QString& name, QWidget* parent) : TTapePlaceholderFrame(name, parent) {}
    QWidget* Widget() override { return this; }
    void Called(std::string_view operation) override { Record(operation); }
};

// The placeholder of a window whose title bar shows the active editor.
template <class TRecorder>
class TTitledPlaceholder : public TTapePlaceholder<TRecorder> {
public:
    using TTapePlaceholder<TRecorder>::TTapePlaceholder;
    void ActivateTitle() override
    {
        this->Record("ActivateTitle");
        this->SetTitleActive(true);
    }
    void DeactivateTitle() override
    {
        this->Record("DeactivateTitle");
        this->SetTitleActive(false);
    }
};

using TEventListPlaceholder = TTitledPlaceholder<TEventListRecorder>;
using TGlobalPanePlaceholder = TTapePlaceholder<TGlobalPaneRecorder>;
using TBandPlaceholder = TTitledPlaceholder<TBandRecorder>;
using TScorePanelPlaceholder = TTitledPlaceholder<TScorePanelRecorder>;

class TKeyEditorPlaceholder : public TTitledPlaceholder<TKeyEditorRecorder> {
public:
    using TTitledPlaceholder::TTitledPlaceholder;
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
