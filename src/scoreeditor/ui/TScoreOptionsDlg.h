#pragma once
// The score options dialog: one score layout of a song edited on six pages
// (staves, clefs and transposition, track options, notes, titles with the
// standard fonts, page setup).  The pages edit working copies; the caller
// applies them after OK with ApplyToArrangement.

#include "scoreeditor/TScoreOptionsWork.h"

#include <QDialog>

#include <array>
#include <functional>
#include <memory>
#include <string>

class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class TScoreData;
class TScoreOptionsPage;
class TScoreOption_Arrange_Frame;
class TScoreOption_Noten_Frame;
class TScoreOption_Page_Frame;
class TScoreOption_Schriften_Frame;
class TScoreOption_Spur_Frame;
class TScoreOption_Titel_Frame;
class TScoreOption_Transp_Frame;
class TTapeSong;
class TConfigFile;

class TScoreOptionsDlg : public QDialog {
    Q_OBJECT
public:
    enum TPage { pgArrange, pgTransp, pgTrack, pgNotes, pgTitles, pgPage, PageCount };
    // Escape closes with this result; callers apply only on Accepted.
    static constexpr int AbortResult = 3;

    explicit TScoreOptionsDlg(QWidget *parent = nullptr);
    ~TScoreOptionsDlg() override;

    // With defaults the arrangement page takes its defaults for new staves
    // from that store.
    void LoadArrangement(TTapeSong *song, const std::string &name, bool lineScore, TConfigFile *defaults, int page,
                         int layoutIndex, TScoreData *layout);
    void SetPreselectedTrack(int index) { FWork.PreselectedEntry = index; }
    int ApplyToArrangement(std::string &name, bool &tracksChanged);

    void ShowPage(int page);
    int PageIndex() const { return FPage; }
    void OkBtnClick();
    void SaveLayoutOptionsBtnClick();
    // The save menu as it would open (for tests): built, not shown.
    QMenu *BuildSaveMenu();

    TScoreOptionsWork &Work() { return FWork; }
    TScoreOptionsPage *Page(int index) const;

    // Layout-set file and the question/name pickers; tests put their own in.
    std::string LayoutSetFile;
    std::function<int(int caption, const QString &text, int kind)> Ask;
    std::function<bool(int kind, QString &name)> AskName;

    QListWidget *PageListBox = nullptr;
    QLabel *TitlePanel = nullptr;
    QPushButton *OkBtn = nullptr, *CancelBtn = nullptr, *HelpBtn = nullptr, *SaveLayoutOptionsBtn = nullptr;
    TScoreOption_Arrange_Frame *ArrangeFrame = nullptr;
    TScoreOption_Transp_Frame *TranspFrame = nullptr;
    TScoreOption_Spur_Frame *SpurFrame = nullptr;
    TScoreOption_Noten_Frame *NotenFrame = nullptr;
    TScoreOption_Titel_Frame *TitelFrame = nullptr;
    TScoreOption_Schriften_Frame *SchriftenFrame = nullptr;
    TScoreOption_Page_Frame *PageFrame = nullptr;

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormShow();
    void StoreVisiblePage();
    void HideVisiblePage();
    void ShowTrackListPage(TScoreOptionsPage *page, bool fromArrangement);
    void SaveSet(int set, bool asNew, const std::string &name);
    void RenameSet(int set);
    void DeleteSet(int set, int count);
    void ReportFileError();
    bool SetsWritable();
    bool FormCloseQuery();

    TScoreOptionsWork FWork;
    int FPage = 0;
    int FShown = -1;
    bool FOkPressed = false;
    bool FShownOnce = false;
};

// The dialog while it is open, else null: the pages and their pickers reach
// it through this.
extern TScoreOptionsDlg *ScoreOptionsDlg;

// Opens the dialog on a new layout of the song (the score view's new-layout
// command); true on OK with at least one staff, the name and the changed
// track settings applied through the host.
bool RunNewLayoutDialog(QWidget *owner, TTapeSong &song, TScoreData &layout, std::string &name,
                        const TTrackEditHost &tracks);

// Opens the dialog on a page for a layout of the song (the score options
// commands), with the staff item chosen on the staff pages unless it is
// -1; true on OK.  The layout takes the edited copies when they
// differ (layoutChanged); a new song key and the changed track settings go
// to the song through the host, each as an undo step.
bool RunScoreOptionsDialog(QWidget *owner, TTapeSong &song, TScoreData &layout, int layoutIndex, int page, int item,
                           bool lineScore, std::string &name, bool &layoutChanged, const TTrackEditHost &tracks);
