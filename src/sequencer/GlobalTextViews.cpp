/*
 * Turns lyric or chord events into the lines of a text view, and steps and labels the chord
 * transposition. FillTextLines stores each shown event's character offset in Pos and notes where
 * every line starts. The two position methods rely on those starts, so their results hold for the
 * list as it was last filled.
 */
#include "sequencer/GlobalTextViews.h"

#include "scorelayout/ChordNames.h"
#include "song/TStrCounter.h"
#include "song/TStrCounterColl.h"

#include <algorithm>

namespace {

constexpr int LineEndLength = 2;
constexpr int HighestStep = 12;
constexpr int SteppedHalfTone = 7; // the step that holds both F# and Gb

// Counts UTF-16 units, as Qt's text positions do; the byte length would differ after an accented
// letter.
int Length(const std::string& text) { return int(QString::fromStdString(text).size()); }

} // namespace

bool IsLineBreakEvent(const TStrCounter& event) { return !event.Text.empty() && event.Text.front() == '\r'; }

int TTextViewLines::MemoPosition(int32_t pos) const
{
    const auto it = std::upper_bound(LineStarts.begin(), LineStarts.end(), pos);
    const int line = std::max(int(it - LineStarts.begin()) - 1, 0);
    return int(pos) - line * (LineEndLength - 1);
}

int32_t TTextViewLines::TextPosition(int memoPos) const
{
    // Line k starts at LineStarts[k] - k in the memo.
    int line = 0;
    for (int k = 1; k < int(LineStarts.size()); ++k) {
        if (LineStarts[size_t(k)] - k * (LineEndLength - 1) > memoPos)
            break;
        line = k;
    }
    return memoPos + line * (LineEndLength - 1);
}

TTextViewLines FillTextLines(TStrCounterColl& list, bool chordView)
{
    TTextViewLines out;
    std::string line;
    int32_t offset = 0;
    for (int i = 0; i < list.Count(); ++i) {
        TStrCounter& e = *list[i];
        if (chordView) {
            const std::string part = TextBeforeAt(e.Text);
            line += part + ' ';
            e.Pos = offset;
            offset += Length(part) + 1;
            continue;
        }
        if (e.Text.empty())
            continue;
        if (IsLineBreakEvent(e)) {
            out.Lines << QString::fromStdString(line);
            // The break's own Pos is the end of the line it closes, before the two line-end
            // characters are counted.
            e.Pos = offset;
            line.clear();
            offset += LineEndLength;
            out.LineStarts.push_back(offset);
            continue;
        }
        const std::string syllable = FormatLyricSyllable(e.Text, true);
        line += syllable;
        e.Pos = offset;
        offset += Length(syllable);
    }
    // After a closing line break nothing is added here, so LineStarts then has one entry more than
    // Lines.
    if (!line.empty())
        out.Lines << QString::fromStdString(line);
    return out;
}

int NextTransposeStep(int step, int delta)
{
    step += delta;
    if (step > HighestStep)
        return 0;
    if (step < 0)
        return HighestStep;
    return step;
}

QString TransposeStepLabel(int step)
{
    step = std::clamp(step, 0, HighestStep);
    if (step < SteppedHalfTone)
        return QString::number(step);
    // Step 7 repeats the 6 with a plus, so 8 shows "7" and 12 shows "11".
    if (step == SteppedHalfTone)
        return QStringLiteral("6+");
    return QString::number(step - 1);
}
