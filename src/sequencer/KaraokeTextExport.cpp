/*
 * Builds the lines of a song's text under a title, either from the lyrics alone or with chord
 * names above them. With chords, WithChords merges the two event lists by tick through two
 * TTextWalk cursors and feeds TChordLines, which grows a chord line and a lyric line side by side
 * and writes them out as a pair. The placing of a chord depends on the syllable and chord taken
 * before it, so events must arrive in the order of their ticks.
 */
#include "sequencer/KaraokeTextExport.h"

#include "scorelayout/ChordNames.h"
#include "sequencer/GlobalTextViews.h"
#include "song/TStrCounter.h"
#include "song/TStrCounterColl.h"

#include <QFileInfo>

#include <climits>
#include <cmath>

namespace {

constexpr int LongestLine = 79;

QString Text(const std::string& s) { return QString::fromStdString(s); }

void LyricsOnly(const TStrCounterColl& lyrics, QStringList& out)
{
    QString line;
    for (int i = 0; i < lyrics.Count(); ++i) {
        const TStrCounter& e = *lyrics[i];
        if (IsLineBreakEvent(e)) {
            out << line;
            line.clear();
        } else if (!e.Text.empty()) {
            line += Text(e.Text);
        }
        // Tested after a whole syllable is added, so a line can pass 79 characters by up to that
        // syllable's length.
        if (line.size() > LongestLine) {
            out << line;
            line.clear();
        }
    }
    if (!line.isEmpty())
        out << line;
}

// Walks a list skipping the events without text.
class TTextWalk {
public:
    explicit TTextWalk(const TStrCounterColl& list) : FList(list) { Skip(); }
    bool Done() const { return FIndex >= FList.Count(); }
    const TStrCounter& Current() const { return *FList[FIndex]; }
    // INT32_MAX at the end lets the other list's remaining events sort first.
    int32_t Tick() const { return Done() ? INT32_MAX : Current().Tick; }
    void Next()
    {
        ++FIndex;
        Skip();
    }
    // The event after the current one, none at the end.
    const TStrCounter* Following() const
    {
        for (int i = FIndex + 1; i < FList.Count(); ++i)
            if (!FList[i]->Text.empty())
                return FList[i];
        return nullptr;
    }

private:
    void Skip()
    {
        while (!Done() && Current().Text.empty())
            ++FIndex;
    }
    const TStrCounterColl& FList;
    int FIndex = 0;
};

class TChordLines {
public:
    explicit TChordLines(QStringList& out) : FOut(out) {}

    void PlaceChord(const TStrCounter& chord)
    {
        const int32_t b = chord.Tick;
        QString gap = QStringLiteral(" ");
        // Interpolates only when the last syllable is later and further right than the last chord;
        // otherwise one blank parts the names. With the last chord at tick 0 and column 0 and the
        // last syllable at tick 480 and column 10, a chord at tick 240 gives k = 5 and so six
        // blanks.
        if (FSyllableTick > FChordTick && FLyricColumn > FChordColumn) {
            const double k = std::nearbyint(double(FLyricColumn - FChordColumn) / double(FSyllableTick - FChordTick) *
                                            double(b - FChordTick));
            // A chord earlier than the one before gives a negative k and gets no gap.
            gap = k < 0 ? QString() : QString(int(k) + 1, QLatin1Char(' '));
        }
        FChordColumn = int(FChordLine.size() + gap.size() + 1);
        FChordTick = b;
        FChordLine += gap + Text(ChordTextToSharpFlat(TextBeforeAt(chord.Text)));
    }

    void TakeLyric(const TStrCounter& syllable, const TStrCounter* following)
    {
        if (IsLineBreakEvent(syllable)) {
            Flush();
            return;
        }
        // A syllable is taken as stored when the next one begins with a blank, and formatted
        // otherwise.
        const bool raw = following && !following->Text.empty() && following->Text.front() == ' ';
        const QString text = Text(raw ? syllable.Text : FormatLyricSyllable(syllable.Text, true));
        FLyricColumn = int(FLyricLine.size());
        FSyllableTick = syllable.Tick;
        FLyricLine += text;
    }

    void BreakLongLines()
    {
        if (FChordLine.size() > LongestLine || FLyricLine.size() > LongestLine)
            Flush();
    }

    void Finish()
    {
        // Chords left over an empty lyric line are not written.
        if (!FLyricLine.isEmpty())
            Flush();
    }

private:
    void Flush()
    {
        FOut << FChordLine << FLyricLine;
        FChordLine.clear();
        FLyricLine.clear();
        // Only the columns start again; the ticks stay, as they are song positions and not places
        // on the line.
        FLyricColumn = FChordColumn = 0;
    }

    QStringList& FOut;
    QString FChordLine, FLyricLine;
    int FLyricColumn = 0, FChordColumn = 0;
    int32_t FSyllableTick = 0, FChordTick = 0;
};

void WithChords(const TStrCounterColl& lyrics, const TStrCounterColl& chords, QStringList& out)
{
    TTextWalk lyric(lyrics), chord(chords);
    TChordLines lines(out);
    while (!lyric.Done() || !chord.Done()) {
        // At equal ticks the lyric goes first, so the chord is placed against the column of the
        // syllable it sounds with. The test for Done covers a chord at INT32_MAX, which the
        // comparison alone would not pick.
        if (!chord.Done() && (lyric.Done() || chord.Tick() < lyric.Tick())) {
            lines.PlaceChord(chord.Current());
            chord.Next();
        } else {
            lines.TakeLyric(lyric.Current(), lyric.Following());
            lyric.Next();
        }
        lines.BreakLongLines();
    }
    lines.Finish();
}

} // namespace

QStringList BuildKaraokeText(const std::string& songName, const TStrCounterColl& lyrics, const TStrCounterColl& chords,
                             bool withChords)
{
    QStringList out;
    // The song keeps its file's path as its name; the text shows the name.
    out << QFileInfo(Text(songName)).completeBaseName() << QString();
    if (withChords)
        WithChords(lyrics, chords, out);
    else
        LyricsOnly(lyrics, out);
    return out;
}
