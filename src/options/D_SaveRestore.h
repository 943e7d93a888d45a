#pragma once
// TSaveRestoreDlg: the program's library and definition files with a
// description of each; the ticked files are copied into a folder the user
// chooses (asking before a file there is replaced), and the dialog tells
// which of them could not be copied.  Each row names the file as the
// program's own writer names it.

#include <QDialog>

#include <array>
#include <string>
#include <string_view>

class QGroupBox;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class TPathPanel;

class TSaveRestoreDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int FileCount = 21;
    // Where a data file lives.
    enum class TSource { Documents, Config, GuitarLibrarySetting, MacroLibrarySetting };
    struct TDataFile {
        std::string_view Name;
        const char* Description;
        TSource Source;
    };
    static const std::array<TDataFile, FileCount> Files;

    explicit TSaveRestoreDlg(QWidget* owner = nullptr);

    void FileListClick(int row);
    void TickAll();
    void ChooseFolder();
    // Copies the ticked files; the number copied, -1 without a folder.  The
    // ticked files that are missing or could not be copied are told.
    int SaveTicked();
    // The file the row stands for: the configuration folder for the
    // settings, the libraries the settings name, else the documents folder.
    static QString SourcePath(const TDataFile& file);

    QString TargetFolder;
    std::function<QString(const QString& start)> AskFolder;
    // Replace an existing file? (name) -> yes.
    std::function<bool(const QString& name)> AskReplace;
    std::function<void(const QString& text)> Tell;

    QGroupBox* GroupBox1 = nullptr;
    QListWidget* FileList = nullptr;
    QPlainTextEdit* FileMemo = nullptr;
    QPushButton* AllBttn = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    TPathPanel* StaticText1 = nullptr;
    QPushButton* FolderBttn = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;
};
