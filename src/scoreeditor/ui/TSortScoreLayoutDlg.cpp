/*
 * Lets the user reorder and rename a song's layouts, and changes the song only after OK. SetSong
 * fills two parallel sequences, the list box and FItems, and every move or renaming has to change
 * both alike. Each item remembers its starting index, from which ApplyToSong rebuilds the
 * collection and renumbers what refers to it.
 */
#include "scoreeditor/ui/TSortScoreLayoutDlg.h"

#include "base/LanguageTexts.h"
#include "base/ui/HelpPages.h"
#include "song/TTapeSong.h"
#include "songfiles/TRegisterCollection.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

const QColor DialogColour(0xE0, 0xDE, 0xD8);
// Renumbered layouts stay apart from those not yet renumbered.
constexpr int32_t RenumberOffset = 1000;

QString Lang(int id, const char *def) { return QString::fromStdString(GetLangText(id, def)); }

} // namespace

TSortScoreLayoutDlg::TSortScoreLayoutDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SortScoreLayoutDlg"));
    setWindowTitle(Lang(8445, "Notenauszüge sortieren"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, DialogColour);
    setPalette(pal);
    setFixedSize(320, 300);
    ArrangeListBox = new QListWidget(this);
    ArrangeListBox->setObjectName(QStringLiteral("ArrangeListBox"));
    ArrangeListBox->setGeometry(8, 8, 304, 200);
    ArrangeListBox->setDragDropMode(QAbstractItemView::InternalMove);
    auto *label = new QLabel(QStringLiteral("Name:"), this);
    label->setGeometry(8, 218, 50, 22);
    NameEdit = new QLineEdit(this);
    NameEdit->setObjectName(QStringLiteral("NameEdit"));
    NameEdit->setGeometry(60, 218, 252, 22);
    OKBtn = new QPushButton(Lang(7100, ".E."), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    OKBtn->setGeometry(64, 260, 78, 26);
    CancelBtn = new QPushButton(Lang(7101, ".E."), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setGeometry(148, 260, 78, 26);
    HelpBtn = new QPushButton(Lang(7106, ".E."), this);
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
    HelpBtn->setGeometry(232, 260, 78, 26);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [] { ShowHelpTopic("?3313a,a3,a33"); });
    connect(ArrangeListBox, &QListWidget::currentRowChanged, this, [this] { ArrangeListBoxClick(); });
    // textEdited reports typing but not setText, so showing a selected name in ArrangeListBoxClick
    // does not come back as a change.
    connect(NameEdit, &QLineEdit::textEdited, this, &TSortScoreLayoutDlg::NameEditChange);
    // Qt gives the target as the row before which the entry is put, counted before the move.
    // Dragging the first of three entries to the end reports start 0 and row 3, hence the final
    // index 2; upward moves need no correction.
    connect(ArrangeListBox->model(), &QAbstractItemModel::rowsMoved, this,
            [this](const QModelIndex &, int start, int, const QModelIndex &, int row) {
                // The view has moved its entry; the items follow it.
                const int to = row > start ? row - 1 : row;
                if (start == to || start < 0 || start >= int(FItems.size()) || to >= int(FItems.size()))
                    return;
                auto item = std::move(FItems[std::size_t(start)]);
                FItems.erase(FItems.begin() + start);
                FItems.insert(FItems.begin() + to, std::move(item));
            });
}

TSortScoreLayoutDlg::~TSortScoreLayoutDlg() = default;

// Entries are appended, so call this once per dialog. With fewer than two layouts the list stays
// empty and ApplyToSong later does nothing.
void TSortScoreLayoutDlg::SetSong(TTapeSong &song)
{
    const TRegisterCollection *registers = ArrangeListOf(song);
    if (!registers || registers->Count() < 2)
        return;
    for (int i = 0; i < registers->Count(); ++i) {
        FItems.push_back(std::make_unique<TArrangeItem>(registers->Items(i)->Name, nullptr, i));
        ArrangeListBox->addItem(QString::fromStdString(registers->Items(i)->Name));
    }
}

void TSortScoreLayoutDlg::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (ArrangeListBox->count() > 0) {
        ArrangeListBox->setCurrentRow(0);
        // Called directly because no row change is signalled when row 0 is already current.
        ArrangeListBoxClick();
    }
}

void TSortScoreLayoutDlg::ArrangeListBoxClick()
{
    if (QListWidgetItem *entry = ArrangeListBox->currentItem())
        NameEdit->setText(entry->text());
}

void TSortScoreLayoutDlg::NameEditChange(const QString &text)
{
    const int row = ArrangeListBox->currentRow();
    if (row < 0 || row >= int(FItems.size()))
        return;
    // Relies on the list row and the item index being the same.
    FItems[std::size_t(row)]->Name = text.toStdString();
    ArrangeListBox->item(row)->setText(text);
}

// Here the target is the final index. Taking and inserting an entry signals a removal and an
// insertion, not a move, so the rowsMoved handler does not shift FItems a second time.
void TSortScoreLayoutDlg::ArrangeListBoxItemMoved(int from, int to)
{
    const int count = int(FItems.size());
    if (from == to || from < 0 || to < 0 || from >= count || to >= count)
        return;
    auto item = std::move(FItems[std::size_t(from)]);
    FItems.erase(FItems.begin() + from);
    FItems.insert(FItems.begin() + to, std::move(item));
    QListWidgetItem *entry = ArrangeListBox->takeItem(from);
    ArrangeListBox->insertItem(to, entry);
}

void TSortScoreLayoutDlg::ApplyToSong(TTapeSong &song)
{
    TRegisterCollection *registers = ArrangeListOf(song);
    if (!registers || FItems.empty() || int(FItems.size()) != registers->Count())
        return;
    // The items must name every register once.
    std::vector<bool> named(FItems.size(), false);
    // With equal counts, indices in range and no repeats, each register is named exactly once.
    // This is settled before anything is extracted, so a mismatch leaves the song untouched.
    for (const auto &item : FItems) {
        const int start = item->StartIndex;
        if (start < 0 || start >= int(named.size()) || named[std::size_t(start)])
            return;
        named[std::size_t(start)] = true;
    }
    std::vector<std::unique_ptr<TRegisterObject>> old = registers->ExtractAll();
    std::vector<std::unique_ptr<TRegisterObject>> ordered;
    for (std::size_t i = 0; i < FItems.size(); ++i) {
        const int start = FItems[i]->StartIndex;
        // Swapping two layouts turns 1 into 1000 and 0 into 1001, and the final shift makes them 0
        // and 1. Without the offset, 1 would become 0 first and then move on together with the
        // real 0. This needs starting indices below 1000.
        song.RenumberAttributesOfLayoutPart(start, int32_t(i) + RenumberOffset);
        ordered.push_back(std::move(old[std::size_t(start)]));
    }
    for (std::size_t i = 0; i < ordered.size(); ++i) {
        // Position i in both lists is the new order, so the edited name meets its own register.
        ordered[i]->Name = FItems[i]->Name;
        registers->Add(std::move(ordered[i]));
    }
    song.ShiftAttributesOfLayoutParts(-RenumberOffset);
    song.Modified = true;
}

// True means that OK was pressed, even where ApplyToSong had nothing to apply.
bool RunSortLayoutsDialog(QWidget *owner, TTapeSong &song)
{
    TSortScoreLayoutDlg dlg(owner);
    dlg.SetSong(song);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    dlg.ApplyToSong(song);
    return true;
}
