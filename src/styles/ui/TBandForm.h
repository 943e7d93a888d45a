#pragma once
// The band window: the lower panel of the tape view for accompaniment work.
// Its left column picks the band style (folders and styles of
// "Styles.ini"), the arrangement form, the shown transposition and the
// pages, and starts the generator; the band editor fills the rest.  A
// floating palette sets the marks of the selected bar.

#include "shell/TapeWindows.h"
#include "styles/ui/TBandEditor.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QButtonGroup;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class TBandEditForm;
class TBandToolDlg;
class TStyleObject;
class TTapeForm;
class TToolFormBaseDlg;

class TBandForm : public QWidget, public TBandWindow, public TBandEditorHost {
    Q_OBJECT
public:
    explicit TBandForm(TTapeForm &tape);
    ~TBandForm() override;

    // ---- TTapeWindow
    QWidget *Widget() override { return this; }
    void SetSong(TTapeSong *song) override;
    void ApplyCaptions() override;
    void FollowSongPosition(int32_t tick, bool) override;
    void ActivateTitle() override;
    void DeactivateTitle() override;
    // ---- TBandWindow
    void ReadSongSettings() override;
    void StoreToolPlacement() override;
    void RefreshChords() override;
    void RefreshEditor() override;
    bool IsChordEditing() const override;
    void CommitChordEdit() override;
    void SetUndoButtons(bool, bool) override {}
    bool GetBarSelection(int &first, int &last) const override;
    bool RunBandBarCommand(int code) override;
    bool HasBandSong() const override { return FSong != nullptr; }
    void Regenerate() override;
    int PrintPageCount() const override;
    void BeginPrinting(const TPrintPageSetup &printerSetup) override;
    void PrintPage(TQOR_Canvas &canvas, int pageIndex) override;
    void EndPrinting() override;
    // ---- TBandEditorHost
    void EditorActivated() override;
    void AddBandUndo(std::unique_ptr<TUndoBasisObject> step) override;
    int AskAppendBars() override;
    void PagesChanged() override;
    void TellUnreadableChord(const std::string &message) override;
    void SelectedBarChanged(int32_t barIndex) override;
    void OpenToolPalette(QPoint globalPos) override;

    // ---- the window's own operations
    void Generate();
    void StepTransposition(bool up);
    void SelectForm(int form);
    void SelectFolder(int index);
    void SelectStyle(int index);
    void CheckPageButtons();
    // The style of the chosen list entry becomes the current band style; a
    // file that cannot be read leaves none, and with tell says so.
    void LoadSelectedStyle(bool tell = false);
    // The style lists follow the style settings when they changed under
    // the window.
    void FollowStyleSettings();
    // The style maker on the chosen style; the band plays the style file
    // again afterwards.
    void OpenStyleMakerOnStyle();
    void UpdateToolPalette(int32_t barIndex);
    void ToolButtonClicked(int number);
    int TransposeIndex() const { return FTransposeIndex; }
    // The loop count of form A-B-A, else 0.
    int LoopCountIfABA() const;

    TBandEditor *Editor() const;
    TBandToolDlg *ToolPalette() const;
    TStyleObject *CurrentStyle() const;

    // The question and message boxes, replaceable by tests: (caption, text,
    // kind) -> result.
    using TAsk = std::function<int(int captionId, int textId, int kind)>;
    void SetAsk(TAsk ask) { FAsk = std::move(ask); }
    // Messages of a composed text, replaceable by tests: (caption, text).
    using TTell = std::function<void(int captionId, const std::string &text)>;
    void SetTell(TTell tell) { FTell = std::move(tell); }
    // The band-bar dialog, replaceable by tests: (command, first bar, count)
    // -> the count, or -1 for Cancel.
    using TAskBars = std::function<int32_t(int command, int32_t firstBar, int32_t count)>;
    void SetAskBars(TAskBars ask) { FAskBars = std::move(ask); }

    QLabel *QORFarbverlauf = nullptr;
    QWidget *ToolBevel = nullptr;
    QPushButton *InstrumentButton = nullptr;
    QComboBox *StyleDirCombo = nullptr;
    QListWidget *StyleList = nullptr;
    QPushButton *GenerierenButton = nullptr;
    QWidget *TransposePanel = nullptr;
    QPushButton *DownTransposeBttn = nullptr;
    QPushButton *UpTransposeBttn = nullptr;
    QLabel *TransposeLabel = nullptr;
    QPushButton *DoAButton = nullptr;
    QPushButton *DoBButton = nullptr;
    QPushButton *DoABButton = nullptr;
    QPushButton *DoABAButton = nullptr;
    QSpinBox *LoopSpin2 = nullptr;
    QPushButton *DoLoopButton = nullptr;
    QWidget *SeitenPanel = nullptr;
    QLabel *PageLabel = nullptr;
    QPushButton *LastPageButton = nullptr;
    QPushButton *NextPageButton = nullptr;
    // Opens the style maker on the chosen style.
    QPushButton *StylemakerBttn = nullptr;
    TBandEditForm *EditForm = nullptr;

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void CreateControls();
    void PlaceControls();
    void FillFolders();
    void FillStyles();
    void UpdateTransposeLabel();
    void ApplyLoop();
    int SelectedForm() const;
    bool AskMeter();
    void OpenInstrumentDialog();
    int Ask(int captionId, int textId, int kind);
    // The generator's form error, with the bar where the form breaks.
    void ReportFormError(int code, int bar);
    void Tell(int captionId, const std::string &text);
    // The style lists as wide as their names need, within bounds.
    void FitHalfWidth();
    int ColumnWidth() const;
    void TellUnreadableStyle();

    TTapeForm &FTape;
    TTapeSong *FSong = nullptr;
    int FTransposeIndex = 0;
    QButtonGroup *FFormGroup = nullptr;
    QPointer<TBandToolDlg> FTool;
    std::unique_ptr<TUndoBasisObject> FMeterStep;
    TAsk FAsk;
    TTell FTell;
    int FHalfWidth = 103;
    // The chosen style file that could not be read (empty: none).
    std::string FUnreadableStyle;
    TAskBars FAskBars;
};

// Installs the band window's factory into the tape view (program start).
void InstallBandForm();
