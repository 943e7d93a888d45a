#pragma once
// The start page: the main window's client area while no song is shown.
// Four big buttons (new song, load, last file, new song from a template),
// the open songs, the recent files with a search field, the disk search
// and the product's news.  It never acts on songs itself: every command is
// posted to the main window as a TStartPageEvent.

#include <QEvent>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <string>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTextBrowser;
class TC2_BitmapBttn;
class TC2_TextBttn;
class TNewsRequest;

constexpr QEvent::Type StartPageEventType = static_cast<QEvent::Type>(QEvent::User + 0x40B);

enum TStartPageCommand : int {
    spNewSong = 0,
    spLoad = 1,
    spLastFile = 2,
    spTemplate = 3,
    spNothing = 4,
    spOpenSong = 5,
};

class TStartPageEvent : public QEvent {
public:
    TStartPageEvent(int command, int index) : QEvent(StartPageEventType), Command(command), Index(index) {}
    const int Command;
    const int Index;
};

class TAuswahlForm : public QWidget {
    Q_OBJECT
public:
    // target: the window the commands go to.  openSongs: the names of the
    // open songs in list order.
    TAuswahlForm(QObject* target, const QStringList& openSongs, QWidget* parent = nullptr);
    ~TAuswahlForm() override;

    // enabled: the last-file button opens name.
    void SetLastFile(bool enabled, const QString& name);
    const QString& LastFile() const { return FLastFile; }

    // The parts, for the main window and tests.
    TC2_BitmapBttn* NeuBttn = nullptr;
    TC2_BitmapBttn* LoadBttn = nullptr;
    TC2_BitmapBttn* LastBttn = nullptr;
    TC2_BitmapBttn* LayoutBttn = nullptr;
    QLabel* NeuLabel = nullptr;
    QLabel* LoadLabel = nullptr;
    QLabel* LastLabel = nullptr;
    QLabel* LayoutLabel = nullptr;
    QGroupBox* OpenSongGroupBox = nullptr;
    QListWidget* OpenSongListBox = nullptr;
    QGroupBox* LastFileGroupBox = nullptr;
    QListWidget* LastFileListBox = nullptr;
    QLabel* LastDateLabel = nullptr;
    QLabel* FileDateLabel = nullptr;
    QLabel* FileNameLabel = nullptr;
    QGroupBox* InfoGroupBox = nullptr;
    QTextBrowser* InfoListBox = nullptr;
    QLabel* SearchLabel = nullptr;
    QLineEdit* SearchEdit = nullptr;
    TC2_TextBttn* CheckAllFiles = nullptr;
    TC2_TextBttn* DeleteFilesBttn = nullptr;
    TC2_TextBttn* ScanForTSNBttn = nullptr;
    QWidget* PanelLeft = nullptr;
    QWidget* PanelMid = nullptr;
    QWidget* PanelRight = nullptr;
    QLabel* LogoLabel1 = nullptr;
    QLabel* LogoLabel2 = nullptr;

    int MissingCount() const { return FMissingCount; }
    const QString& SearchText() const { return FSearchText; }
    // Left edges of the file-date and file-name columns of the recent files.
    int FileDateColumn() const { return FFileDateColumn; }
    int FileNameColumn() const { return FFileNameColumn; }
    void FillLists();
    void ApplyLanguageTexts();
    // The news view shows the cached page, else the local one, else nothing.
    void ShowNews();
    // The files the disk search found go to the recent files; the browser
    // engineer's dialog plugs in here.
    void ScanForTSNBttnClick();
    void CheckAllFilesClick();
    void DeleteFilesBttnClick();
    // The main window passes on keys and the wheel.
    void KeyDown(QKeyEvent* e);
    void MouseWheel(int delta, QPoint globalPos);

    // The news page's name in the configuration folder ("news_d.htm").
    static QString NewsPageName();
    // The pictures of its big buttons (as ShellPicture names them).
    static QStringList BigButtonPictureNames();
    // True until the first showing of a start page in this run.
    static bool& NewsPending();
    // The disk search dialog; its selected files, empty on Cancel.
    static std::function<QStringList(QWidget* owner)>& ScanForFiles();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void FormCreate(const QStringList& openSongs);
    void LayoutPage();
    void Post(int command, int index = 0);
    void LastFileListBoxClick();
    void RequestNews();
    void PlaceButtonLabels();
    void FitDateColumns();

    QObject* FTarget;
    QStringList FOpenSongs;
    QString FLastFile;
    QString FSearchText;
    int FMissingCount = 0;
    int FFileDateColumn = 0;
    int FFileNameColumn = 0;
    bool FClearButtonDue = false;
};
