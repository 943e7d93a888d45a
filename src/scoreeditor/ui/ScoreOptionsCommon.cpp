/*
 * Supplies shared widgets and the track-row drawing for the score options pages. A staff list
 * holds empty items; its delegate calls DrawTrackListItem for a row, which first collects the data
 * from a track copy or a staff into a TRowSource and then draws text and staff header from that.
 * The lists therefore show what the working copy holds when they paint, but they must be refilled
 * when the number of staves changes.
 */
#include "scoreeditor/ui/ScoreOptionsCommon.h"

#include "base/LanguageTexts.h"
#include "base/ui/HelpPages.h"
#include "controls/C2_Containers.h"
#include "drawing/QorCanvas.h"
#include "drawing/QorDC.h"
#include "engine/TrackConditions.h"
#include "scoreeditor/TScoreOptionsWork.h"
#include "base/MusicTables.h"
#include "song/NotationTables.h"
#include "song/TTapeSong.h"
#include "song/TTaktArtListe.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QPainter>
#include <QVBoxLayout>
#include <QWidget>

namespace {

constexpr int TrackCaptionText = 1475;
constexpr int LabelCutLength = 13;
constexpr int LabelKeptLength = 11;
constexpr int HeaderLeft = 70;
constexpr int SmallGlyphScale = 3;
constexpr int NormalGlyphScale = 1;
constexpr int TablatureKeyFirst = 9, TablatureKeyLast = 11;
const QColor SelectedRow{224, 222, 216};

// The metre of bar 1 as an index into the metre list.
int FirstBarMetre(const TTapeSong *song)
{
    // No song or an empty metre list falls back to index 0.
    if (!song || !song->TaktArtList || song->TaktArtList->Empty())
        return 0;
    const TTaktArtFeld &first = *song->TaktArtList->First();
    return MeterToComboIndex(first.Numerator, first.Denominator);
}

} // namespace

namespace ScoreOptions {

QString Text(int id) { return QString::fromStdString(GetLangText(id, ".E.")); }

QString Label(int id) { return Text(id) + QLatin1Char(':'); }

TC2_QORGroupBox *Box(QWidget *parent, const QString &caption)
{
    auto *box = new TC2_QORGroupBox(parent);
    box->setTitle(caption);
    box->SetBorderColor(FrameColour);
    return box;
}

// The topic pointer is kept for the button's life, so pass a string literal or other lasting text.
// The opener is looked up at each click, so replacing it also affects buttons already made.
QPushButton *HelpButton(QWidget *parent, const char *topic)
{
    auto *button = new QPushButton(Text(7106), parent);
    button->setObjectName(QStringLiteral("HelpBtn"));
    QObject::connect(button, &QPushButton::clicked, button, [topic] { HelpOpener()(QLatin1String(topic)); });
    return button;
}

// Hands both buttons back through the references without connecting their clicks; that, and
// putting the row into a layout, is left to the caller.
QHBoxLayout *OkCancelRow(QWidget *dialog, QPushButton *&ok, QPushButton *&cancel)
{
    ok = new QPushButton(Text(7100), dialog);
    ok->setObjectName(QStringLiteral("OKBtn"));
    ok->setDefault(true);
    cancel = new QPushButton(Text(7101), dialog);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

std::function<void(const QString &topic)> &HelpOpener()
{
    static std::function<void(const QString &)> opener = [](const QString &topic) { ShowHelpTopic(topic); };
    return opener;
}

QImage Render(QWidget &widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it is filled before the widget paints over it.
    image.fill(Qt::white);
    widget.render(&image);
    return image;
}

} // namespace ScoreOptions

void FillStaffRows(QListWidget *list, const TScoreOptionsWork *work)
{
    // Clearing can change the current row, which would signal the page in the middle of a refill.
    const QSignalBlocker block(list);
    list->clear();
    for (int i = 0; work && i < work->StaffCount(); ++i)
        list->addItem(QString());
}

void SelectStaffRow(QListWidget *list, int row)
{
    const QSignalBlocker block(list);
    list->setCurrentRow(row);
}

// The delegate keeps a reference to the caller's pointer variable, not a copy of the pointer: the
// page may point it at another working copy later, but the variable must outlive the list.
QListWidget *MakeStaffListBox(TC2_QORGroupBox *box, const TScoreOptionsWork *&work)
{
    constexpr int ListWidth = 220;
    constexpr bool FromTrackCopies = false; // the staves
    constexpr bool TwoLines = false;
    auto *layout = new QVBoxLayout(box);
    auto *list = new QListWidget(box);
    list->setObjectName(QStringLiteral("TrackListBox"));
    // setItemDelegate does not take ownership, so the list is made the delegate's parent to have
    // it deleted.
    list->setItemDelegate(new TTrackListDelegate(list, work, FromTrackCopies, TwoLines));
    list->setMinimumWidth(ListWidth);
    layout->addWidget(list);
    return list;
}

QString TrackRowLabel(const std::string &label)
{
    const QString text = QString::fromStdString(label);
    return text.size() >= LabelCutLength ? text.left(LabelKeptLength) + QStringLiteral("..") : text;
}

namespace {

// Both row functions fill this by position, so the order of the fields must match their lists.
// CopyIndex is the row's place in Tracks, used for the channel and the hide state.
struct TRowSource {
    int Number = 0;
    QString Label;
    int CopyIndex = -1;
    int Key = 0;
    bool FromLast = false, ToNext = false;
    int Kind = 0;
    int Lines = 5;
    int GlyphScale = NormalGlyphScale;
    bool Deleted = false;
    int Count = 0;
};

bool RowFromCopies(const TScoreOptionsWork &work, int index, TRowSource &row)
{
    if (!work.HasSong() || index < 0 || index >= int(work.Tracks.size()))
        return false;
    const TTrackSettingsCopy &c = work.Tracks[size_t(index)];
    row = {c.TrackNr,
           TrackRowLabel(c.Name),
           index,
           work.SongKey,
           false,
           false,
           c.StaffKind,
           5,
           NormalGlyphScale,
           bool(c.Condition & NTC_DeleteTrack),
           int(work.Tracks.size())};
    return true;
}

bool RowFromStaves(const TScoreOptionsWork &work, int index, TRowSource &row)
{
    const TPrintTrackObject *staff = work.Staff(index);
    if (!staff)
        return false;
    // Key types 9 to 11 take their line count from TabArray[0]; the rest have five lines.
    const bool tablature = staff->KeyType >= TablatureKeyFirst && staff->KeyType <= TablatureKeyLast;
    row = {staff->TrackNr,
           TrackRowLabel(staff->TrackTitle),
           work.FindTrackRecord(staff->TrackNr),
           work.StaffKey(*staff),
           staff->FromLast,
           staff->ToNext,
           staff->KeyType,
           tablature ? staff->TabArray[0] : 5,
           staff->SmallNote ? SmallGlyphScale : NormalGlyphScale,
           false,
           work.StaffCount()};
    // A staff whose track has no record is reported as not found, and its row shows only the
    // background.
    return row.CopyIndex != -1;
}

void DrawHeader(QPainter &p, const TScoreOptionsWork &work, int index, const TRowSource &row, const QRect &r)
{
    TQorDC dc(&p, 96);
    TScreen_Canvas canvas(&dc);
    TBarHeader header;
    header.SetGeometry(&canvas, r.left() + HeaderLeft, r.top(), r.bottom(), row.GlyphScale, row.GlyphScale);
    // The first row has no row above it and the last none below, so of three rows index 0 ignores
    // FromLast and index 2 ignores ToNext.
    header.SetFlags(true, true, index >= 1 && row.FromLast, index < row.Count - 1 && row.ToNext,
                    index >= 1 && row.FromLast, index < row.Count - 1 && row.ToNext);
    const TPrintSectionData *section = work.Section.get();
    // 0 when the section is absent or its flag is off; otherwise kind 1 gives 2 and any other kind
    // gives 1.
    const int allaBreve = !section || !section->AllaBreve ? 0 : (section->AllaBreveKind == 1 ? 2 : 1);
    header.SetContent(uint8_t(row.Key), row.Kind, row.Lines, FirstBarMetre(work.Song), false, true, allaBreve);
}

} // namespace

void DrawTrackListItem(QPainter &p, const TScoreOptionsWork &work, int index, bool fromTrackCopies, const QRect &r,
                       bool twoLines, bool selected)
{
    p.save();
    p.fillRect(r, selected ? SelectedRow : QColor(Qt::white));
    TRowSource row;
    const bool found = fromTrackCopies ? RowFromCopies(work, index, row) : RowFromStaves(work, index, row);
    if (found) {
        QFont font(QStringLiteral("MS Sans Serif"));
        font.setPixelSize(11);
        p.setFont(font);
        p.setPen(row.Deleted ? QColor(Qt::red) : QColor(Qt::black));
        if (twoLines) {
            // drawText takes the baseline, so 9 pixels are added to the line's top for the
            // 11-pixel font.
            p.drawText(r.left() + 2, r.top() + 10 + 9,
                       ScoreOptions::Text(TrackCaptionText) + QStringLiteral(": ") + QString::number(row.Number));
            p.drawText(r.left() + 2, r.top() + 24 + 9, row.Label);
            if (row.CopyIndex >= 0) {
                const TTrackSettingsCopy &c = work.Tracks[size_t(row.CopyIndex)];
                // Channels are stored from 0 and shown from 1. Either hide flag below turns the o
                // into an x.
                p.drawText(r.left() + 62, r.top() + 24 + 9, QString::number(c.Channel + 1));
                const bool off = c.Condition & (NTC_Hide | NTC_SoloHide);
                p.drawText(r.left() + 62, r.top() + 10 + 9, off ? QStringLiteral("x") : QStringLiteral("o"));
            }
        } else {
            p.drawText(r.left() + 2, r.top() + 18 + 9, row.Label);
        }
        DrawHeader(p, work, index, row, r);
    }
    p.restore();
}

TTrackListDelegate::TTrackListDelegate(QObject *parent, const TScoreOptionsWork *&work, bool fromTrackCopies,
                                       bool twoLines)
    : QStyledItemDelegate(parent), FWork(work), FFromTrackCopies(fromTrackCopies), FTwoLines(twoLines)
{}

void TTrackListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The page's pointer is read anew at each paint; while it is null the row stays unpainted.
    if (!FWork)
        return;
    DrawTrackListItem(*painter, *FWork, index.row(), FFromTrackCopies, option.rect, FTwoLines,
                      option.state & QStyle::State_Selected);
}

QSize TTrackListDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return {200, ScoreOptions::TrackRowHeight};
}
