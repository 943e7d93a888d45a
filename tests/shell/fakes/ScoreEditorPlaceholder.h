/*
 * A widget that fulfils the score editor interface without any score behind it. Operations go
 * through Log into Calls, while plain queries return a fixed value or one a test has set and leave
 * no entry. A test thus prepares Answer, PageCount or Name, lets the shell act, and then compares
 * Calls in order.
 */
#pragma once
// The tests' stand-in for the score view's window: it shows its kind and
// records every call, so that the shell's own tests see what the score
// view asks of its window.

#include "shell/ScoreEditorWindow.h"

#include <string>
#include <vector>

class TScoreEditorPlaceholder : public QWidget, public IScoreEditorWindow {
public:
    TScoreEditorPlaceholder(QWidget *parent, int mode);

    // The calls in order: the operation's name, a blank and its first
    // number where it has one ("ShowLayout 2").
    std::vector<std::string> Calls;
    // What the queries answer; tests set them.
    TScoreSelection Answer;
    // PrintPageCount returns this, so a test that wants pages to print must raise it from 0 first.
    int PageCount = 0;
    std::string Name;

    QWidget *Widget() override { return this; }
    // Logs the layout index only; neither the song nor the restore flag shows up in Calls.
    void SetSongAndRestoreTools(TTapeSong *song, int layoutIndex, bool restore) override;
    void ShowLayout(int layoutIndex) override { Log("ShowLayout", layoutIndex); }
    std::string ArrangeName() const override { return Name; }
    void StoreToolState() override { Log("StoreToolState"); }
    void StorePageViewState() override { Log("StorePageViewState"); }
    void StoreEditorState() override { Log("StoreEditorState"); }
    void ApplyCaptions() override { Log("ApplyCaptions"); }
    void ReadNoteGlyphSettings() override { Log("ReadNoteGlyphSettings"); }
    TScoreSelection Selection() const override { return Answer; }
    int StaffTrack(int) const override { return -1; }
    int BarNumber() const override { return 1; }
    void SetPlayCursor(int32_t tick, bool) override { Log("SetPlayCursor", tick); }
    void ZoomIn() override { Log("ZoomIn"); }
    void ZoomOut() override { Log("ZoomOut"); }
    void ShowCurrentPage() override { Log("ShowCurrentPage"); }
    void Repaint() override { Log("Repaint"); }
    void RefreshView() override { Log("RefreshView"); }
    void Relayout() override { Log("Relayout"); }
    void RelayoutBars(int32_t firstBar, int32_t) override { Log("RelayoutBars", firstBar); }
    // Widened from unsigned, so a mask with its top bit set stays positive: 0x80000000 is logged
    // as 2147483648.
    void RefreshByMask(uint32_t mask) override { Log("RefreshByMask", int64_t(mask)); }
    void RefreshAll() override { Log("RefreshAll"); }
    void RefreshPanel() override { Log("RefreshPanel"); }
    void RefreshAfterResolutionChange() override { Log("RefreshAfterResolutionChange"); }
    void RefreshChords() override { Log("RefreshChords"); }
    void RefreshDisplay() override { Log("RefreshDisplay"); }
    void ShiftDisplayByBars(int bars) override { Log("ShiftDisplayByBars", bars); }
    void ExtendLayoutToBar(int32_t lastBar) override { Log("ExtendLayoutToBar", lastBar); }
    void UpdateSnapValues() override { Log("UpdateSnapValues"); }
    // The key is logged before the answer, which is false for every key; the modifiers are not
    // recorded.
    bool KeyDown(int qtKey, Qt::KeyboardModifiers) override
    {
        Log("KeyDown", qtKey);
        return false;
    }
    void KeyUp(int qtKey, Qt::KeyboardModifiers) override { Log("KeyUp", qtKey); }
    // Hands the command back unchanged, so no key is remapped here.
    int MapKey(int, int command) const override { return command; }
    bool IsEnteringText() const override { return false; }
    void FinishText() override { Log("FinishText"); }
    void Command(int index, bool) override { Log("Command", index); }
    void SelectNoteValue(int code) override { Log("SelectNoteValue", code); }
    void SetStepLength(int32_t ticks, int) override { Log("SetStepLength", ticks); }
    void StepInputMessage(uint32_t packed, bool) override { Log("StepInputMessage", int64_t(packed)); }
    void ClearStepNotes() override { Log("ClearStepNotes"); }
    void MouseWheel(int delta, QPoint) override { Log("MouseWheel", delta); }
    bool HasPanels() const override { return false; }
    // The flag is logged as a number: "ShowToolPanel 1" for on, "ShowToolPanel 0" for off.
    void ShowToolPanel(bool on) override { Log("ShowToolPanel", on); }
    void ShowLeftPanel(bool on) override { Log("ShowLeftPanel", on); }
    // Opens nothing and answers false whatever the page; a test sees the request only in Calls.
    bool OpenScoreOptions(int page) override
    {
        Log("OpenScoreOptions", page);
        return false;
    }
    void ScoreOptionsApplied(bool layoutChanged) override { Log("ScoreOptionsApplied", layoutChanged); }
    int PrintPageCount() const override { return PageCount; }
    int PrintFlag() const override { return 1; }
    int CurrentPage() const override { return 0; }
    void BeginPrinting(const TPrintPageSetup &) override { Log("BeginPrinting"); }
    // Draws nothing on the canvas. Together with BeginPrinting and EndPrinting it leaves a trace
    // from which a test can check the order of a print run and its page indexes.
    void PrintPage(TQOR_Canvas &, int pageIndex) override { Log("PrintPage", pageIndex); }
    void EndPrinting() override { Log("EndPrinting"); }
    // Stays false even between BeginPrinting and EndPrinting, so it cannot tell a test whether a
    // run is open.
    bool IsPrinting() const override { return false; }
    // Writes no file and does not record the path; the result is 0 each time.
    int ExportPdf(const QString &) override
    {
        Log("ExportPdf");
        return 0;
    }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    void Log(const char *name);
    // Takes int64_t so that int, bool and unsigned 32-bit arguments all fit without loss.
    void Log(const char *name, int64_t value);
    // Set once by the constructor and read again in paintEvent.
    int FMode;
};
