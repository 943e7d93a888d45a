#pragma once
// TRegistryDlg: for five of the program's file kinds, whether the desktop
// opens them with a program and with which command, and a button per kind
// that makes this program their handler for the current user.

#include "options/FileAssociations.h"

#include <QDialog>

#include <array>

class QLabel;
class QPushButton;

class TRegistryDlg : public QDialog {
    Q_OBJECT
public:
    explicit TRegistryDlg(QWidget* owner = nullptr, TFileAssociations associations = TFileAssociations());

    // Reads and shows all five rows; the text is kept and used nowhere else.
    void ShowAssociations(const QString& text);
    void RegisterRow(int row);

    // The program registered; the running program unless a test sets it.
    QString ProgramPath;
    // Where a failed registration is told; tests read it here.
    std::function<void(const QString& text)> ShowProblem;

    struct TRow {
        QLabel* Kind = nullptr;
        QLabel* Status = nullptr;  // Label2, Label4, ...
        QLabel* Command = nullptr; // Label11, Label12, ...
        QPushButton* Button = nullptr;
    };
    std::array<TRow, FileKindCount> Rows;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;

private:
    void FormCreate();
    TFileAssociations FAssociations;
    QString FText;
};

extern TRegistryDlg* RegistryDlg;
