/*
 * Lists a song's tracks in a tree, one row per used slot, and draws a bar of block characters as
 * each row's meter. ShowSong builds the rows and stores the track number in column 0; later calls
 * find their row through that number. Levels live in FLevels by track number, apart from the rows,
 * so a level is kept even for a track that is not listed.
 */
#include "fakes/TUsedTrackList.h"

#include "base/LanguageTexts.h"
#include "devices/TInstrLib.h"
#include "engine/TrackConditions.h"
#include "song/TTapeSong.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QWheelEvent>

#include <algorithm>

namespace {

constexpr int TrackText = 1475;
constexpr int NameText = 1603;
constexpr int UsedTrackListChannelText = 7337;
constexpr int InstrumentText = 7334;
constexpr int StateColumn = 4;
constexpr int MeterColumn = 5;
constexpr int MeterSteps = 8;
// Taken off per DecayLevels call, so a full meter is empty after five calls.
constexpr int MeterDecay = 20;
constexpr int UsedTrackListFullLevel = 100;
constexpr int RecordTrack = 1;

QString UsedTrackListLang(int id, const char* def) { return QString::fromStdString(GetLangText(id, def)); }

// Off, or muted (m), solo (s) and boosted (b) as the track commands set them.
QString StateText(const TTapeSong& song, int nr)
{
    const uint8_t c = song.Track(nr)->Condition;
    if (c == NTC_Hide)
        return QStringLiteral("off");
    QString s;
    if (song.SoloTrack == nr)
        s += QLatin1Char('s');
    if (c & NTC_SoloHide)
        s += QLatin1Char('m');
    if (c & NTC_BoostTrack)
        s += QLatin1Char('b');
    return s;
}

// Empty parts are left out together with their separator: "A", "" and "B" give "A / B".
QString InstrumentName(const TTrackHeader& track)
{
    if (!track.Instrument)
        return {};
    const TInstrDef& i = *track.Instrument;
    QStringList parts;
    for (const std::string* s : {&i.DeviceName, &i.FamilyName, &i.InstrName})
        if (!s->empty())
            parts << QString::fromStdString(*s);
    return parts.join(QStringLiteral(" / "));
}

} // namespace

TUsedTrackList::TUsedTrackList(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("UsedTrackList"));
    setColumnCount(6);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFocusPolicy(Qt::NoFocus); // keys belong to the main window's hot keys
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(3, QHeaderView::Stretch);
    ApplyCaptions();
}

void TUsedTrackList::ApplyCaptions()
{
    setHeaderLabels({UsedTrackListLang(TrackText, "Track"), UsedTrackListLang(NameText, "Name"),
                     UsedTrackListLang(UsedTrackListChannelText, "Channel"),
                     UsedTrackListLang(InstrumentText, "Instrument"), QString(), QString()});
}

void TUsedTrackList::ShowSong(const TTapeSong* song)
{
    clear();
    // The meters vanish with the rows, so the stored levels must go too.
    FLevels.fill(0);
    if (!song)
        return;
    for (int nr = 1; nr <= TrackSlotCount; ++nr) {
        const TTrackHeader* track = song->Track(nr);
        // Solo marks every other slot muted, empty ones too.
        if (!track || (track->Condition & NTC_None))
            continue;
        // The record track is listed once it holds something.
        if (nr == RecordTrack && track->PartList->Count() == 0)
            continue;
        auto* item = new QTreeWidgetItem(this);
        // Rows and track numbers drift apart once a slot is skipped: if only tracks 2 and 5 are
        // used, they sit in rows 0 and 1.
        item->setData(0, Qt::UserRole, nr);
        item->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        ShowRow(item, *song, nr);
    }
    // Column 3 is left out because it stretches over the remaining width.
    for (int c = 0; c < columnCount(); ++c)
        if (c != 3)
            resizeColumnToContents(c);
    // The meter cells are still empty here, so fitting to contents would leave too little room for
    // a full bar.
    setColumnWidth(MeterColumn, std::max(columnWidth(MeterColumn),
                                         fontMetrics().horizontalAdvance(QString(MeterSteps, QChar(0x2588))) + 8));
}

// Leaves the meter column alone, so refreshing a row does not disturb its bar.
void TUsedTrackList::ShowRow(QTreeWidgetItem* item, const TTapeSong& song, int nr)
{
    const TTrackHeader& track = *song.Track(nr);
    item->setText(0, QString::number(nr));
    item->setText(1, QString::fromStdString(track.TrackName).trimmed());
    // The channel is stored from 0 and shown from 1: 9 appears as 10.
    item->setText(2, QString::number(track.MidiChannel + 1));
    item->setText(3, InstrumentName(track));
    item->setText(StateColumn, StateText(song, nr));
}

void TUsedTrackList::ShowTrack(const TTapeSong* song, int trackNr)
{
    const int row = RowOfTrack(trackNr);
    if (song && row >= 0)
        ShowRow(topLevelItem(row), *song, trackNr);
}

int TUsedTrackList::RowOfTrack(int trackNr) const
{
    for (int row = 0; row < topLevelItemCount(); ++row)
        if (topLevelItem(row)->data(0, Qt::UserRole).toInt() == trackNr)
            return row;
    return -1;
}

int TUsedTrackList::Level(int trackNr) const
{
    return trackNr >= 1 && trackNr <= TrackSlotCount ? FLevels[std::size_t(trackNr)] : 0;
}

void TUsedTrackList::SetLevel(int trackNr, int level)
{
    // FLevels has 65 entries with index 0 unused, so TrackSlotCount must not exceed 64.
    if (trackNr < 1 || trackNr > TrackSlotCount)
        return;
    FLevels[std::size_t(trackNr)] = std::clamp(level, 0, UsedTrackListFullLevel);
    ShowLevel(trackNr);
}

void TUsedTrackList::DecayLevels()
{
    // The clamp in SetLevel ends the decay at zero: a level of 10 would become -10 and is stored
    // as 0.
    for (int nr = 1; nr <= TrackSlotCount; ++nr)
        if (FLevels[std::size_t(nr)] > 0)
            SetLevel(nr, FLevels[std::size_t(nr)] - MeterDecay);
}

void TUsedTrackList::ClearLevels()
{
    for (int nr = 1; nr <= TrackSlotCount; ++nr)
        if (FLevels[std::size_t(nr)] > 0)
            SetLevel(nr, 0);
}

void TUsedTrackList::ShowLevel(int trackNr)
{
    const int row = RowOfTrack(trackNr);
    if (row < 0)
        return;
    // Rounds up so that any sound shows: level 1 gives (8 + 99) / 100 = 1 block, 50 gives 4, 100
    // gives 8, and only 0 gives none.
    const int steps =
        (FLevels[std::size_t(trackNr)] * MeterSteps + UsedTrackListFullLevel - 1) / UsedTrackListFullLevel;
    topLevelItem(row)->setText(MeterColumn, QString(steps, QChar(0x2588)));
}

void TUsedTrackList::RouteWheel(int delta, QPoint globalPos)
{
    // The event goes to the viewport, where a scroll area receives its wheel input. sendEvent
    // delivers before it returns, so the event can live on the stack.
    QWidget* target = viewport();
    QWheelEvent wheel(target->mapFromGlobal(QPointF(globalPos)), QPointF(globalPos), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(target, &wheel);
}
