#pragma once
// Several score layouts of a song into one PDF: the layouts checked in the
// list are written one after the other, each with its pages in order.  A
// click on a layout previews its first page.  Layouts of different paper
// or orientation are not mixed in one file.

#include "drawing/QorCanvas.h"
#include "drawing/QorDC.h"

#include <QDialog>

#include <functional>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;
class QWidget;
class TScoreThumbNailView;
class TTapeSong;

class TPDFPatchDLG : public QDialog {
    Q_OBJECT
public:
    static constexpr int NothingCheckedText = 9224;
    static constexpr int MixedPaperText = 9223;

    explicit TPDFPatchDLG(QWidget *parent = nullptr);
    ~TPDFPatchDLG() override;

    // Fills the list with the song's layouts (none below two registers).
    void SetSong(TTapeSong *song, const QString &fileName);
    // The zoom that fits a page of w x h print units into W x H pixels.
    static double FitZoom(int32_t paperWidth, int32_t paperHeight, int viewWidth, int viewHeight);
    // False (with a red warning and a beep) when nothing is checked or the
    // checked layouts differ in paper or orientation.
    bool CheckSelection();
    // The checked layouts into the file (".pdf" forced); the page count.
    // Throws EFileError when the file cannot be written.
    int WritePDF();
    // Checks the choice, asks for the name, writes and closes; an error
    // leaves the dialog open.
    void OKBtnClick();
    void Score_SetAllBttnChange();
    void ArrangenListBoxClick(int row);

    // The register of every list entry.
    const std::vector<int> &EntryLayouts() const { return FEntries; }
    const QString &FileName() const { return FFileName; }
    TScoreThumbNailView *Preview() const { return FPreview; }
    // The save dialog: the chosen name, empty when cancelled.
    std::function<QString(QWidget *owner, const QString &proposal)> ChooseFile;

    QListWidget *ArrangenListBox = nullptr;
    QLabel *InfoLabel = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
    QPushButton *Score_SetAllBttn = nullptr;

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void Warn(int textId);
    void EnsurePreview();
    void PlacePreview();
    std::vector<int> CheckedLayouts() const;

    TTapeSong *FSong = nullptr;
    QString FFileName;
    std::vector<int> FEntries;
    QWidget *FPanel = nullptr;
    TScoreThumbNailView *FPreview = nullptr;
    TQorDC FMeasureDC{nullptr, 600};
    TScreen_Canvas FReference{&FMeasureDC};
};

// Opens the dialog for the song: true when a file was written.
bool RunPdfPatchDialog(QWidget *owner, TTapeSong &song, const QString &proposal);
