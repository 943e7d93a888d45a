#pragma once
// The small modal dialog in which the user types one name: a window title
// chosen by kind, a prompt, one edit and OK and Cancel.  OK with an empty
// name beeps and keeps the dialog open.

#include "controls/C2_CheckedDialog.h"

class QLabel;
class QLineEdit;
class TC2_TextBttn;

class TRenameDlg : public TC2_CheckedDialog {
    Q_OBJECT
public:
    explicit TRenameDlg(QWidget* parent = nullptr);
    ~TRenameDlg() override;

    // Kinds of the callers: 1 copy of a score arrangement, 2 new score
    // layout, 3 unused here, 4 rename score layout, 5 new folder, 6 rename
    // folder, 7 rename file; 0 keeps the title.
    void Setup(int kind, const QString& prompt);
    QString Name() const;

    QLabel* PromptLabel = nullptr;
    QLineEdit* Edit = nullptr;
    TC2_TextBttn* OKBtn = nullptr;
    TC2_TextBttn* CancelBtn = nullptr;
    int Kind() const { return FKind; }
    // Times OK was refused for an empty name (each one beeped).
    int RefusedCount() const { return FRefused; }

protected:
    bool OkChecksPass() override;
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void ApplyCaptions();

    int FKind = 0;
    QString FPrompt;
    int FRefused = 0;
};

// The dialog while one exists, else null.
extern TRenameDlg* RenameDlg;
