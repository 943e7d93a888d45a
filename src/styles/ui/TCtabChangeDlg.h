#pragma once
// Asks before the style section tables are converted to the other kind,
// with a word on what the target kind is for.

#include <QDialog>

class TCtabChangeDlg : public QDialog {
    Q_OBJECT
public:
    // toCtb2: the classic list is converted (the classic texts), else the
    // Ctb2 list.
    TCtabChangeDlg(QWidget *parent, bool toCtb2);
};
