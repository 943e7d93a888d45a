#pragma once
// What the score options pages share: texts, colours and the drawing of
// their track rows.

#include <QColor>
#include <QString>
#include <QStyledItemDelegate>

#include <functional>

class QHBoxLayout;

class QLineEdit;
class QListWidget;
class QPushButton;
class QPainter;
class QRect;
class QWidget;
class TC2_QORGroupBox;
class TScoreOptionsWork;

namespace ScoreOptions {

inline const QColor PageColour{224, 222, 216};
inline const QColor FrameColour{160, 157, 148};
constexpr int TrackRowHeight = 50;

QString Text(int id);
// The text followed by ":".
QString Label(int id);
TC2_QORGroupBox *Box(QWidget *parent, const QString &caption);
// A Help button (text 7106) that opens the dialog's help topic through
// the help opener (the help page; tests put their own in).
QPushButton *HelpButton(QWidget *parent, const char *topic);
// The dialogs' OK (the default) and Cancel buttons, right-aligned after a
// stretch in a new row; callers add what goes before or after them.
QHBoxLayout *OkCancelRow(QWidget *dialog, QPushButton *&ok, QPushButton *&cancel);
std::function<void(const QString &topic)> &HelpOpener();
// Renders a widget tree as it would show: for the pages' pictures.
QImage Render(QWidget &widget);

} // namespace ScoreOptions

// One row of a page's track list: from the track copies or from the staves
// of the print-section copy; two lines (caption, number, channel, on/off)
// or one (the label); a staff-header preview from x = 70.
void DrawTrackListItem(QPainter &p, const TScoreOptionsWork &work, int index, bool fromTrackCopies, const QRect &rect,
                       bool twoLines, bool selected);
// The label as a row shows it: 13 characters or more are cut to 11 + "..".
QString TrackRowLabel(const std::string &label);
// A staff list holds one empty row per staff (its delegate draws them);
// both change the list without telling its page.
void FillStaffRows(QListWidget *list, const TScoreOptionsWork *work);
void SelectStaffRow(QListWidget *list, int row);
// The staff list of the track and clef pages, filling its group box: one
// label row per staff, drawn from the working copies the page points to.
QListWidget *MakeStaffListBox(TC2_QORGroupBox *box, const TScoreOptionsWork *&work);

class TTrackListDelegate : public QStyledItemDelegate {
public:
    TTrackListDelegate(QObject *parent, const TScoreOptionsWork *&work, bool fromTrackCopies, bool twoLines);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    const TScoreOptionsWork *&FWork;
    bool FFromTrackCopies;
    bool FTwoLines;
};
