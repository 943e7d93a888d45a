/*
 * Closes the dialog, after the checks when the result means OK.
 */
#include "controls/C2_CheckedDialog.h"

void TC2_CheckedDialog::done(int result)
{
    if (IsOkResult(result) && !OkChecksPass())
        return;
    QDialog::done(result);
}
