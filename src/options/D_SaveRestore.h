#pragma once
// TSaveRestoreDlg: the program's library and definition files with a
// description of each; the ticked files that exist are copied into a folder
// the user chooses (asking before a file there is replaced).

#include <QDialog>

#include <array>

class QGroupBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

class TSaveRestoreDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int FileCount = 21;
    struct TDataFile {
        const char* Name;
        const char* Description;
    };
    static const std::array<TDataFile, FileCount> Files;

    explicit TSaveRestoreDlg(QWidget* owner = nullptr);

    void FileListClick(int row);
    void TickAll();
    void ChooseFolder();
    // Copies the ticked files that exist; the number copied.
    int SaveTicked();
    // Where a file of that name lives: the configuration folder for the
    // settings, else the documents folder.
    static QString SourcePath(const QString& name);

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
    QLabel* StaticText1 = nullptr;
    QPushButton* FolderBttn = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;
};
