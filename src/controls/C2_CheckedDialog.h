#pragma once
// A dialog whose OK checks its fields before it closes.
//
// Every way of closing such a dialog with OK (the button of modal result OK,
// Enter, a double click meaning OK, a direct accept()) ends in done(), and
// done() closes only when OkChecksPass() agrees.  That is the one place where
// the checks run, so a button that closes its dialog on click can never close
// it before the checks: the button's close is this done().  Escape, Cancel and
// the title bar close without the checks, and OK's work is not done then.

#include <QDialog>

class TC2_CheckedDialog : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

public slots:
    void done(int result) override;

protected:
    // Runs the checks and, when they pass, stores what OK stores.  False
    // keeps the dialog open (the check has told the user why) or means the
    // dialog has closed itself with another result.
    virtual bool OkChecksPass() = 0;
    // The result codes that mean OK.
    virtual bool IsOkResult(int result) const { return result == QDialog::Accepted; }
};
