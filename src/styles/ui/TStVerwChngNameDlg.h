#pragma once
// The style manager's small dialog for a name and, when asked, a path.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TStVerwChngNameDlg : public QDialog {
    Q_OBJECT
public:
    explicit TStVerwChngNameDlg(QWidget *parent);

    void SetTexts(const QString &nameLabel, const QString &pathLabel);
    // Songs (favourites) or styles in the browse dialog.
    void SetFavourites(bool on) { FFavourites = on; }
    // Hides the path, its label and the browse button.
    void NameOnly();
    void SetValues(const QString &name, const QString &path);
    void EnableOk(bool on);
    QString Name() const;
    QString Path() const;

    QLineEdit *StyName = nullptr;
    QLineEdit *StyPfad = nullptr;

private:
    void LoadBmpClick();

    bool FFavourites = false;
    QLabel *FLabelName = nullptr;
    QLabel *FLabelPfad = nullptr;
    QPushButton *FLoadBmp = nullptr;
    QPushButton *FOk = nullptr;
};
