#pragma once
// The list of a song's used tracks (number, name, MIDI channel,
// instrument, state) with a small activity meter per row: what the tests'
// arrangement (TArrangementPlaceholder) shows.

#include <QTreeWidget>

#include <array>

class TTapeSong;

class TUsedTrackList : public QTreeWidget {
    Q_OBJECT
public:
    explicit TUsedTrackList(QWidget* parent = nullptr);

    void ShowSong(const TTapeSong* song);
    // Shows the track's row again (its settings and its on, mute, solo and
    // boost state).
    void ShowTrack(const TTapeSong* song, int trackNr);
    void ApplyCaptions();
    // The row of a track, -1 when the track is not listed.
    int RowOfTrack(int trackNr) const;
    // Meter levels 0..100 by track number.
    void SetLevel(int trackNr, int level);
    void DecayLevels();
    void ClearLevels();
    int Level(int trackNr) const;
    // The main window's wheel, passed on to the list.
    void RouteWheel(int delta, QPoint globalPos);

private:
    void ShowLevel(int trackNr);
    void ShowRow(QTreeWidgetItem* item, const TTapeSong& song, int nr);
    std::array<int, 65> FLevels{};
};
