#pragma once
// The layout order dialog: the song's score layouts in their order, to be
// dragged into another order and renamed.  After OK the opener applies the
// result to the song; the layout numbers that notes, lyrics and chords
// carry move with their layouts.

#include <QDialog>

#include <memory>
#include <string>
#include <vector>

class QLineEdit;
class QListWidget;
class QPushButton;
class TRegisterObject;
class TTapeSong;

struct TArrangeItem {
    TArrangeItem(std::string name, TRegisterObject *reg, int startIndex)
        : Name(std::move(name)), Register(reg), StartIndex(startIndex)
    {}
    std::string Name;
    TRegisterObject *Register = nullptr; // set only while applying
    int StartIndex = 0;                  // the register's index when the dialog was filled
};

class TSortScoreLayoutDlg : public QDialog {
    Q_OBJECT
public:
    explicit TSortScoreLayoutDlg(QWidget *parent = nullptr);
    ~TSortScoreLayoutDlg() override;

    void SetSong(TTapeSong &song);
    void ApplyToSong(TTapeSong &song);
    // An entry dragged from one place to another.
    void ArrangeListBoxItemMoved(int from, int to);
    const std::vector<std::unique_ptr<TArrangeItem>> &Items() const { return FItems; }

    QListWidget *ArrangeListBox = nullptr;
    QLineEdit *NameEdit = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
    QPushButton *HelpBtn = nullptr;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void ArrangeListBoxClick();
    void NameEditChange(const QString &text);

    std::vector<std::unique_ptr<TArrangeItem>> FItems;
};

// The dialog as the main window's layout-list command opens it: true when
// OK applied a new order or new names.
bool RunSortLayoutsDialog(QWidget *owner, TTapeSong &song);
