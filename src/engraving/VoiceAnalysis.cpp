#include "engraving/VoiceAnalysis.h"

#include "base/CheckedMath.h"
#include "base/QorErrors.h"
#include "engraving/RhythmFlags.h"
#include "engraving/TRepeatSymbolIndex.h"
#include "scorelayout/TBarInfoObject.h"
#include "scorelayout/TBarNoteObject.h"
#include "scorelayout/TBarStructObject.h"
#include "scorelayout/TPrintSectionData.h"
#include "scorelayout/TPrintTrackObject.h"
#include "song/TGraficCollection.h"
#include "song/TNoteCounterColl.h"
#include "song/TTickerResolution.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <string>
#include <vector>

namespace {

constexpr int NoButton = 254;
// The staff kind of tablature alone, whose notes are not spelled.
constexpr uint8_t TabOnlyKeyType = 11;
// Flags of a note entered at the bar start: a plain start, or a piece tied
// over from the previous bar that takes no grace notes.
constexpr uint16_t EnteredFresh = nfNote;
constexpr uint16_t EnteredCarried = nfTiedIn | nfNoGrace;
// A track that shows only symbols writes no slashes into its notes.
constexpr uint8_t SymbolsOnly = 1;
// Final-bar length units.
enum : int32_t { fbSixteenth = 0, fbEighthTriplet = 1, fbEighth = 2 };

struct TMapped {
    int Button = NoButton;
    uint8_t Extra = 0;
};

TMapped MapButton(const TVoiceInput &in, const TMidiMsg *note, int key)
{
    TMapped m;
    if (in.KeyType == KeyTypeNoteMap) {
        m.Button = in.Track.NoteMapLine(key);
        m.Extra = in.Track.NoteMapHead(key);
    } else if (in.KeyType == KeyTypeAccordion && in.Accordion) {
        const TButton b = in.Accordion(note, key);
        m.Button = b.Button;
        m.Extra = b.Bellows;
    } else {
        m.Button = key;
    }
    // 254 is a drum key without a place, 255 a key the accordion layout
    // has no button for: neither is drawn.
    if (m.Button < 0 || m.Button >= NoButton)
        m.Button = NoButton;
    return m;
}

// One window serves every bar a thread analyses, so that its storage stays.
TEntryWindow &BarEntries()
{
    thread_local TEntryWindow window;
    return window;
}

int32_t RoundToGrid(int32_t value, int32_t grid)
{
    return grid > 0 ? int32_t(RoundHalfEven(double(value) / grid)) * grid : value;
}

class TVoiceRun {
public:
    TVoiceRun(const TVoiceInput &in, TBarNoteObject &notes, TBarStructObject &flags, TBarNoteObject *previous,
              TVoiceOutput &out)
        : In(in), N(notes), F(flags), Previous(previous), Out(out), R(in.Res), S(notes.BarStart), E(notes.BarEnd),
          P(in.PartStart)
    {}

    void Run()
    {
        // Below this the note lengths of the bar-note model (down to the
        // 16th triplet) are not all whole ticks of at least one.
        if (R.Resolution < MinNotationResolution)
            throw ERangeError("ticks per quarter below " + std::to_string(MinNotationResolution) +
                              " are too coarse for notation");
        ResetBarFlags(F);
        Out = TVoiceOutput{};
        const int32_t startGrid = In.NoteMin == NoteMinThirtySecond ? R.ThirtySecond : R.Sixteenth;
        N.SetContext(In.Swing ? 1 : 0, In.Section.NBInBeam, In.Meter, In.Section.NoteBest, startGrid, &In.Bar, &F);
        N.SetPositionTick(S);
        TCarriedNotes computed;
        const TCarriedNotes *into = In.SoundingInto;
        if (In.Notes) {
            if (!into) {
                computed = NotesSoundingAcross(*In.Notes, S - P);
                into = &computed;
            }
            First = FirstEntryAtOrAfter(*In.Notes, S - P);
            Last = FirstEntryAtOrAfter(*In.Notes, E - P);
            W.Assign(*In.Notes, First, Last);
            CollectSoundingOut(*into);
        }
        if (!RepeatBar() && In.Notes)
            AnalyseNotes(*into);
        Finish();
    }

private:
    bool Passes(const TMidiMsg *note) const
    {
        const int32_t voice = note ? note->GetVoice(In.LayoutIndex) : 0;
        return VoiceMatchesFilter(voice, In.VoiceClass, In.VoiceFilter);
    }

    bool RepeatBar()
    {
        const TBarRepeatSymbol symbol = RepeatSymbolOfBar(In, S, E);
        if (!symbol)
            return false;
        const uint8_t code = symbol.Code();
        Out.RepeatCode = code;
        Out.Repeat = TBarRepeat{};
        if (code == rsOneBarRepeat) {
            Out.Repeat.Count = 1;
            Out.Repeat.FirstBar = In.LayoutBar;
        } else if (code == rsRepeatContinued) {
            if (In.PreviousRepeat && In.PreviousRepeat->Count > 0) {
                Out.Repeat.Count = In.PreviousRepeat->Count + 1;
                Out.Repeat.FirstBar = In.PreviousRepeat->FirstBar;
                In.PreviousRepeat->EndsRepeat = false;
            } else {
                Out.Repeat.Count = 1;
                Out.Repeat.FirstBar = In.LayoutBar;
            }
            Out.Repeat.EndsRepeat = true;
        }
        if (In.Track.ShowNoteSymb != SymbolsOnly)
            N.AddBarFill(char(code), In.Meter);
        return true;
    }

    void AnalyseNotes(const TCarriedNotes &into)
    {
        EnterCarried(into);
        RhythmFlags(First, Last);
        NoteEvents(First, Last);
        EndSounding();
        N.CloseAll(0, In.Section, In.Track.SingleNote);
        if (In.KeyType == KeyTypeNoteMap)
            N.MakeStrokes(In.Section);
        else
            N.AlignChords(In.Section, In.Track.SingleNote);
        NameChords();
    }

    // The notes that sound across the bar's end: carried in and still
    // sounding, or started in the bar and ending after it.
    void CollectSoundingOut(const TCarriedNotes &into)
    {
        const int32_t endTick = E - P;
        TCarriedNotes &sounding = Out.SoundingOut;
        for (const TCarriedNote &n : into)
            if (n.End > endTick)
                sounding.push_back(n);
        for (int i = First; i < Last; ++i) {
            const TMidiCounter &entry = W[i];
            for (const TMidiMsg &msg : entry.Messages) {
                if (NoteKindOf(msg) != NoteOnKind)
                    continue;
                const TFoundNote off = FindNoteOffFromEntry(W, msg.Data1, i);
                const int32_t end = off ? off.Tick : INT32_MAX;
                if (end > endTick)
                    sounding.push_back({entry.Tick, end, msg.Data1, const_cast<TMidiMsg *>(&msg)});
            }
        }
    }

    // A: the notes that sound into the bar start there.
    void EnterCarried(const TCarriedNotes &into)
    {
        const TMidiCounterColl &list = *In.Notes;
        for (const TCarriedNote &n : into) {
            if (!Passes(n.On))
                continue;
            const TMapped m = MapButton(In, n.On, n.Key);
            if (m.Button == NoButton)
                continue;
            const int32_t start = CheckedAdd(n.Start, P);
            const bool hasEnd = n.End != INT32_MAX;
            const int64_t end = hasEnd ? int64_t(n.End) + P : INT64_MAX;
            if (int64_t(S) - start <= R.ThirtySecond && N.QuantizeStart(start) >= S) {
                Enter(m, n.On, EnteredFresh, start);
            } else if (hasEnd) {
                bool enter = end - S > R.Sixteenth;
                if (!enter && end - S > R.SixtyFourth) {
                    const TFoundNote next = FindNoteOnFrom(list, n.End);
                    enter = next && RoundToGrid(CheckedAdd(next.Tick, P) - S, R.Sixteenth) < R.Eighth;
                }
                if (enter)
                    Enter(m, n.On, EnteredCarried, start);
                else
                    EndsAtBarLine(m, n.On);
            } else {
                Enter(m, nullptr, EnteredCarried, start);
            }
        }
    }

    void Enter(const TMapped &m, TMidiMsg *on, uint16_t entryFlags, int32_t realStart)
    {
        N.SetPositionTick(S);
        // Note-ons of one key left without their note-offs all sound on
        // until the key's next note-off, and every bar they cross is handed
        // all of them: of those the bar start already holds, AddNote would
        // only find the note there, at a cost that grows with their number.
        if (N.HoldsNoteAt(S, uint8_t(m.Button), on))
            return;
        const int before = N.Count();
        N.AddNote(uint8_t(m.Button), S, In.Track.SingleNote, In.Section, In.LayoutIndex, 0, m.Extra, on);
        if (N.Count() == before)
            return;
        for (const auto &it : N)
            if (it->IsOpen() && it->Tick == S && it->Key == m.Button && it->Event() == on) {
                it->Flags = entryFlags;
                it->RawTick = realStart;
                break;
            }
    }

    // A note that ends just after the bar line ends at it: the previous
    // bar's last piece of it is no longer tied over.
    void EndsAtBarLine(const TMapped &m, const TMidiMsg *on)
    {
        if (!Previous)
            return;
        for (const auto &it : *Previous)
            if (it->IsNote() && it->Key2 == m.Button && it->Event() == on && it->EndTick + 1 >= Previous->BarEnd)
                it->Flags &= uint16_t(~nfTiedOut);
    }

    TRhythmContext RhythmContext() const
    {
        return TRhythmContext{
            R,          In.Bar,   *In.Notes, P, S, E, In.Meter, In.Swing, In.VoiceClass, In.VoiceFilter, In.LayoutIndex,
            In.KeyType, &In.Track};
    }

    // B: the rhythm flags, tick by tick.
    void RhythmFlags(int first, int last)
    {
        const TRhythmContext ctx = RhythmContext();
        for (int i = first; i < last; ++i) {
            const TMidiCounter &entry = W[i];
            const int32_t u = QuantiseBarOffset(R, CheckedAdd(entry.Tick, P) - S);
            CheckNoteTriplets(ctx, F, entry, u, &W, i);
        }
        ApplyCompoundMeterFlags(ctx, F);
    }

    // C: every note event of the voice in the bar.
    void NoteEvents(int first, int last)
    {
        for (int i = first; i < last; ++i) {
            const TMidiCounter &entry = W[i];
            const int32_t tick = CheckedAdd(entry.Tick, P);
            for (const TMidiMsg &msg : entry.Messages) {
                const uint8_t kind = NoteKindOf(msg);
                if (kind != NoteOnKind && kind != NoteOffKind)
                    continue;
                const bool off = kind == NoteOffKind;
                const TMidiMsg *owner = &msg;
                if (off && In.KeyType == KeyTypeAccordion) {
                    const TFoundNote on = FindNoteOnBeforeEntry(W, msg.Data1, i);
                    if (on)
                        owner = on.Msg;
                }
                const TMapped m = MapButton(In, owner, msg.Data1);
                TNoteItem *open = nullptr;
                const bool held =
                    off && m.Button != NoButton && N.FindOpenBefore(tick + 1, uint8_t(m.Button), false, open);
                if (!held && !Passes(&msg))
                    continue;
                if (m.Button == NoButton)
                    continue;
                N.SetPositionTick(std::min(tick, E - 1));
                if (off)
                    N.CloseNotesAt(tick, true, In.Track.SingleNote, In.Section, 0, uint8_t(m.Button), true, true);
                else
                    N.AddNote(uint8_t(m.Button), tick, In.Track.SingleNote, In.Section, In.LayoutIndex, 0, m.Extra,
                              const_cast<TMidiMsg *>(&msg));
            }
        }
    }

    // D: the notes still sounding at the bar's end end there, tied over
    // unless the next note follows only after a rest.
    void EndSounding()
    {
        const TMidiCounterColl &list = *In.Notes;
        // Closing opens nothing: a button found without an open note stays
        // so for the notes of it that follow (many, where note-ons of one
        // key have lost their note-offs).
        std::bitset<NoButton + 1> closed;
        for (const TCarriedNote &n : Out.SoundingOut) {
            if (!Passes(n.On))
                continue;
            const TMapped m = MapButton(In, n.On, n.Key);
            if (m.Button == NoButton || closed.test(std::size_t(m.Button)))
                continue;
            const int64_t realEnd = n.End == INT32_MAX ? INT64_MAX : int64_t(n.End) + P;
            bool carry = true;
            if (realEnd - E <= R.Sixteenth) {
                const TFoundNote next = n.End == INT32_MAX ? TFoundNote{} : FindNoteOnFrom(list, n.End);
                carry = next && RoundToGrid(CheckedAdd(next.Tick, P) - E, R.Sixteenth) < R.Eighth;
            }
            TNoteItem *open = nullptr;
            if (!N.FindOpenBefore(E, uint8_t(m.Button), false, open)) {
                closed.set(std::size_t(m.Button));
                continue;
            }
            const int32_t end = int32_t(std::min<int64_t>(realEnd, INT32_MAX));
            N.CloseAndSplit(uint8_t(m.Button), end, carry, In.Track.SingleNote || open->IsSingle(), In.Section, 0,
                            uint16_t(open->Flags & nfTiedIn), false);
        }
    }

    // The one note of the voice's entry, -1 for a chord or an entry without
    // a note of the voice.
    int SingleKeyAt(const TMidiCounter &entry) const
    {
        int key = -1;
        for (const TMidiMsg &m : entry.Messages) {
            if (NoteKindOf(m) != NoteOnKind || !Passes(&m))
                continue;
            if (key >= 0)
                return -1;
            key = m.Data1;
        }
        return key;
    }

    // The voice's next note from entry i on in the direction: its entry and
    // its key, the key -1 when that is a chord; the entry -1 when no note
    // follows within a few entries.
    struct TLineNote {
        int Entry = -1;
        int Key = -1;
    };
    TLineNote NeighbourNote(int i, int direction) const
    {
        constexpr int MaxEntriesPassed = 16;
        const TMidiCounterColl &list = *In.Notes;
        for (int n = 0; n < MaxEntriesPassed && i >= 0 && i < list.Count(); ++n, i += direction) {
            const TMidiCounter &entry = *list.Items(i);
            const bool anyOn = std::any_of(entry.Messages.begin(), entry.Messages.end(), [this](const TMidiMsg &m) {
                return NoteKindOf(m) == NoteOnKind && Passes(&m);
            });
            if (anyOn)
                return {i, SingleKeyAt(entry)};
        }
        return {};
    }

    // The black keys the voice plays one after another from the note at
    // entry i on in the direction (the note itself left out), at most
    // MaxLineRun; returns the first note after them.
    static constexpr int MaxLineRun = 8;
    TLineNote BlackRun(int i, int direction, std::array<int, MaxLineRun> &keys, int &count) const
    {
        count = 0;
        TLineNote n = NeighbourNote(i + direction, direction);
        while (count < MaxLineRun && n.Key >= 0 && IsBlackKey(n.Key) && !KeepsItsSharp(In.BarKey, n.Key)) {
            keys[std::size_t(count++)] = n.Key;
            n = NeighbourNote(n.Entry + direction, direction);
        }
        return n;
    }

    static bool IsBlackKey(int key)
    {
        constexpr uint16_t BlackPitches = 1u << 1 | 1u << 3 | 1u << 6 | 1u << 8 | 1u << 10;
        return (BlackPitches >> (key % 12)) & 1u;
    }

    // How the notes before and after a chord of one note ask its black key
    // to be written: with the black keys the line plays next to it, all
    // alike.
    TBlackKeySpelling NeighboursOf(const TNoteItem &item) const
    {
        // Only a black key has two names; the others are not looked at.
        if (!In.Notes || !item.Event() || NoteKindOf(*item.Event()) != NoteOnKind || !IsBlackKey(item.Event()->Data1) ||
            In.KeyType == KeyTypeNoteMap || In.KeyType == KeyTypeAccordion || In.KeyType == TabOnlyKeyType)
            return TBlackKeySpelling::ByKey;
        const int32_t tick = CheckedSub(item.RawTick, P);
        const int at = In.Notes->FirstAtOrAfter(tick);
        if (at >= In.Notes->Count() || In.Notes->Items(at)->Tick != tick)
            return TBlackKeySpelling::ByKey;
        const int key = item.Event()->Data1;
        // The minor's raised degree is no member of the run around it.
        if (KeepsItsSharp(In.BarKey, key))
            return NeighbourSpelling(key, NeighbourNote(at - 1, -1).Key, NeighbourNote(at + 1, 1).Key, In.BarKey);
        std::array<int, MaxLineRun> earlier{}, later{};
        int earlierCount = 0, laterCount = 0;
        const int before = BlackRun(at, -1, earlier, earlierCount).Key;
        const int after = BlackRun(at, 1, later, laterCount).Key;
        std::array<int, 2 * MaxLineRun + 1> run{};
        std::size_t length = 0;
        for (int k = earlierCount - 1; k >= 0; --k)
            run[length++] = earlier[std::size_t(k)];
        run[length++] = key;
        for (int k = 0; k < laterCount; ++k)
            run[length++] = later[std::size_t(k)];
        return LineSpelling(std::span<const int>(run.data(), length), before, after, In.BarKey);
    }

    // The chords of the bar, named one by one.
    void NameChords()
    {
        TSpellContext ctx;
        ctx.KeyType = In.KeyType;
        ctx.Track = &In.Track;
        ctx.BarKey = In.BarKey;
        ctx.Accidentals = In.Accidentals;
        ctx.Agreement = In.Agreement;
        // Accordion staves name the sounding note, not its button.
        if (In.KeyType == KeyTypeAccordion)
            ctx.AccordionKey = [](const TNoteItem &item) {
                return item.Event() ? int(item.Event()->Data1) : int(item.Key2);
            };
        std::vector<TNoteItem *> chord;
        chord.reserve(MaxChordNotes);
        auto close = [&] {
            if (!chord.empty()) {
                ctx.Black = chord.size() == 1 ? NeighboursOf(*chord.front()) : TBlackKeySpelling::ByKey;
                SpellChord(ctx, chord);
            }
            chord.clear();
        };
        for (const auto &it : N) {
            if (!it->IsNote()) {
                close();
                continue;
            }
            if (!chord.empty() && it->Tick > chord.front()->Tick)
                close();
            if (int(chord.size()) < MaxChordNotes)
                chord.push_back(it.get());
        }
        close();
    }

    void Finish()
    {
        int32_t end = E;
        if (In.LastLayoutBar && In.FinalBar) {
            int32_t unit;
            switch (In.Section.Schlusse) {
            case fbSixteenth: unit = R.Sixteenth; break;
            case fbEighthTriplet: unit = R.EighthTriplet; break;
            case fbEighth: unit = R.Eighth; break;
            default: unit = R.Quarter; break;
            }
            const int64_t cut = int64_t(unit) * std::max<int32_t>(0, In.Section.Schlussn);
            if (cut <= int64_t(E) - S)
                end = int32_t(E - cut);
        }
        N.FillRestsTo(0, end, In.Section);
    }

    const TVoiceInput &In;
    TBarNoteObject &N;
    TBarStructObject &F;
    TBarNoteObject *Previous;
    TVoiceOutput &Out;
    const TTickerResolution &R;
    const int32_t S, E, P;
    int First = 0, Last = 0;
    TEntryWindow &W = BarEntries();
};

} // namespace

uint8_t TBarRepeatSymbol::Code() const { return Symbol ? Symbol->GetKind() : 0; }

bool IsRepeatCode(uint8_t code) { return (code >= rsOneBarRepeat && code <= rsTwoBarRepeat) || code == rsOtherFill; }

namespace {

const TGraficCharCounter *SearchBarRepeatSymbol(const TGraficCollection &list, int32_t barStart, int32_t barEnd)
{
    for (const auto &g : list) {
        const uint8_t code = g->GetKind();
        if ((g->Tick == barStart && IsRepeatCode(code)) ||
            (code == rsTwoBarRepeat && int64_t(g->Tick) == int64_t(barEnd) - 1))
            return g.get();
    }
    return nullptr;
}

} // namespace

TBarRepeatSymbol FindBarRepeatSymbol(const TGraficCollection *list, int32_t barStart, int32_t barEnd, bool showSlashes)
{
    return FindBarRepeatSymbol(list, nullptr, barStart, barEnd, showSlashes);
}

TBarRepeatSymbol FindBarRepeatSymbol(const TGraficCollection *list, const TRepeatSymbolIndex *index, int32_t barStart,
                                     int32_t barEnd, bool showSlashes)
{
    TBarRepeatSymbol found;
    if (list)
        found.Symbol = index ? index->Find(barStart, barEnd) : SearchBarRepeatSymbol(*list, barStart, barEnd);
    if (!found.Symbol && showSlashes) {
        found.Temporary = TGraficCharCounter::Create(barStart, 0, 0, rsSlashes, 0, 0, 0);
        found.Symbol = found.Temporary.get();
    }
    return found;
}

TBarRepeatSymbol RepeatSymbolOfBar(const TVoiceInput &in, int32_t barStart, int32_t barEnd)
{
    const int32_t p = in.PartStart;
    TBarRepeatSymbol symbol = FindBarRepeatSymbol(in.TrackSymbols, in.TrackRepeats, barStart - p, barEnd - p, false);
    if (!symbol && in.PreviousLineLastBarStart >= 0 && in.TrackSymbols) {
        TBarRepeatSymbol before =
            FindBarRepeatSymbol(in.TrackSymbols, in.TrackRepeats, in.PreviousLineLastBarStart - p, barStart - p, false);
        if (before && before.Code() == rsTwoBarRepeat)
            symbol = std::move(before);
    }
    if (!symbol)
        symbol = FindBarRepeatSymbol(in.GlobalSymbols, in.GlobalRepeats, barStart, barEnd, in.Track.ShowNoteSymb != 0);
    return symbol;
}

void AnalyseVoiceNotes(const TVoiceInput &in, TBarNoteObject &notes, TBarStructObject &flags, TBarNoteObject *previous,
                       TVoiceOutput &out)
{
    TVoiceRun(in, notes, flags, previous, out).Run();
}
