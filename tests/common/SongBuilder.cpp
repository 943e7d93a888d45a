/*
 * Grows a song through chained calls that act on a current track, a current part and the last
 * note. Track picks the track and forgets the part, Part or the first event that needs one makes a
 * new part, and Voice, Slur and Enharmonic change the note that Note found last. Callers give song
 * ticks throughout; what is stored in a part is made relative to its start. Global symbols wait in
 * FSymbols until Layout creates the layout that holds them.
 */
#include "SongBuilder.h"

#include "base/TConfigFile.h"
#include "scorelayout/TPrintInfos.h"
#include "scorelayout/TPrintTrackObject.h"
#include "song/TAttributeList.h"
#include "song/TGraficCollection.h"
#include "song/TNoteCounterColl.h"
#include "song/TStrCounterColl.h"
#include "song/TTaktArtListe.h"
#include "song/TTickerResolution.h"
#include "song/TTonartListe.h"
#include "song/TTrackHeader.h"

namespace {

constexpr uint8_t NoteOn = 0x90;
constexpr uint8_t NoteOff = 0x80;
// The voices of a grand staff's upper and lower staff.
constexpr int32_t UpperStaffVoice = 0, LowerStaffVoice = 4;
constexpr int32_t BuiltLayoutPart = 0;

} // namespace

// The resolution is shared by the whole program, so the old value is saved before the body
// replaces it and the destructor puts it back. Builders alive at the same time must end in reverse
// order of their creation, or the wrong value is restored.
TSongBuilder::TSongBuilder(uint16_t ppq, int32_t bars)
    : FSavedPpq(TickerResolution().Resolution), FPpq(ppq), FBars(bars), FSong(std::make_unique<TTapeSong>("Built"))
{
    TickerResolution().SetResolution(ppq);
    FSong->BarCount = bars;
}

TSongBuilder::~TSongBuilder() { TickerResolution().SetResolution(FSavedPpq); }

int32_t TSongBuilder::BarTick(int32_t bar) const { return FSong->TaktArtList->BarToTick(bar); }

TSongBuilder &TSongBuilder::Meter(int32_t bar, uint8_t numerator, uint8_t denominator)
{
    // BarTick counts with the meters set so far, so set them from left to right. At 96 ticks per
    // quarter bar 3 starts at tick 768 in 4/4, but at 672 once bar 2 is in 3/4.
    FSong->TaktArtList->SetMeterAt(BarTick(bar), MakeMeter(numerator, denominator));
    return *this;
}

TSongBuilder &TSongBuilder::Key(int32_t bar, uint8_t key)
{
    // The first bar sets the song's own key; later bars add a key change.
    if (bar <= 1)
        FSong->TuneList->SetSongKey(key);
    else
        FSong->TuneList->SetKeyAtBar(bar, BarTick(bar), key);
    return *this;
}

TSongBuilder &TSongBuilder::Track(int trackNr, const std::string &name)
{
    FTrack = trackNr;
    // Keeps the next note out of the previous track's part. Returning to a track therefore needs a
    // Part call too, or the next note makes another part over the whole song.
    FPart = nullptr;
    TTrackHeader *t = FSong->Track(trackNr);
    // Only an unused slot is set up, so a name given when selecting the track again has no effect.
    if (t && t->IsUnusedSlot())
        t->Setup(name.empty() ? "Track " + std::to_string(trackNr) : name, 2, uint8_t(trackNr % 16), 0, 100, 0, nullptr,
                 true);
    return *this;
}

TSongBuilder &TSongBuilder::StaffType(uint8_t keyType)
{
    TTrackHeader *t = FSong->Track(FTrack);
    if (!t)
        return *this;
    // As the program makes a grand staff: the notes so far go to the staff
    // their key belongs to.
    if (keyType == KeyTypeGrand)
        t->SetSplitKeyAndKeyTyp(BuiltLayoutPart, t->SplitKey, keyType);
    else
        t->KeyTyp = keyType;
    return *this;
}

TSongBuilder &TSongBuilder::Part(int32_t firstBar, int32_t barCount)
{
    const int32_t start = BarTick(firstBar);
    // The end is the part's last tick: two bars from bar 1 in 4/4 at 96 ticks per quarter cover
    // 0..767.
    const int32_t end = BarTick(firstBar + barCount) - 1;
    FPart = FSong->Track(FTrack)->CreatePartSorted("P", start, firstBar - 1, barCount, 2, end);
    return *this;
}

TPart &TSongBuilder::CurrentPart()
{
    if (!FPart)
        Part(1, FBars);
    return *FPart;
}

TSongBuilder &TSongBuilder::Note(int32_t tick, int32_t length, uint8_t key, uint8_t velocity)
{
    TPart &p = CurrentPart();
    const int32_t rel = tick - p.PartStart;
    p.Notes->InsertEvent(rel, NoteOn, key, velocity);
    p.Notes->InsertEvent(rel + length, NoteOff, key, 0);
    FLastNote = nullptr;
    TMidiCounter *entry = nullptr;
    int index = 0;
    // The note is looked up after both insertions because FLastNote points into the part's own
    // list. With several note-ons of this key on the tick, the last one is taken.
    if (p.Notes->FindTick(rel, &entry, index) == 1 && entry)
        for (TMidiMsg &m : entry->Messages)
            if (m.Status == NoteOn && m.Data1 == key)
                FLastNote = &m;
    // A note played into a grand staff takes the staff of its key, as a
    // recorded one does.
    const TTrackHeader *t = FSong->Track(FTrack);
    // A note exactly on the split key belongs to the upper staff.
    if (FLastNote && t && t->KeyTyp == KeyTypeGrand)
        FLastNote->SetVoice(BuiltLayoutPart, key < t->SplitKey ? LowerStaffVoice : UpperStaffVoice, true);
    return *this;
}

TSongBuilder &TSongBuilder::Chord3(int32_t tick, int32_t length, uint8_t root)
{
    // Root 60 gives 60, 64 and 67. The fifth is entered last, so a following Voice or Slur applies
    // to it alone.
    constexpr uint8_t MajorThird = 4, Fifth = 7;
    return Note(tick, length, root)
        .Note(tick, length, uint8_t(root + MajorThird))
        .Note(tick, length, uint8_t(root + Fifth));
}

TSongBuilder &TSongBuilder::Voice(int32_t voice)
{
    if (FLastNote)
        FLastNote->SetVoice(0, voice, false);
    return *this;
}

TSongBuilder &TSongBuilder::Slur(int32_t tickDistance, uint8_t endKey)
{
    if (FLastNote)
        FLastNote->EnsureAttributes().SetSlurAttribute(0, 0, tickDistance, endKey, 0, true, 0);
    return *this;
}

TSongBuilder &TSongBuilder::Enharmonic()
{
    // Only asks for the note's attributes and sets no value in them.
    if (FLastNote)
        FLastNote->EnsureAttributes();
    return *this;
}

TSongBuilder &TSongBuilder::Lyric(int32_t tick, const std::string &text)
{
    // Goes to the song's own list at its song tick, whereas Verse stores in the current part.
    FSong->KaraokeList->AddText(tick, 1, false, text);
    return *this;
}

TSongBuilder &TSongBuilder::ChordSymbol(int32_t tick, const std::string &text)
{
    FSong->ChordList->AddText(tick, 1, false, text);
    return *this;
}

TSongBuilder &TSongBuilder::Verse(int32_t tick, int32_t verse, const std::string &text)
{
    TPart &p = CurrentPart();
    if (!p.Lyrics)
        p.Lyrics = std::make_unique<TStrCounterColl>();
    p.Lyrics->AddText(tick - p.PartStart, verse, false, text);
    return *this;
}

TSongBuilder &TSongBuilder::GlobalSymbol(int32_t tick, uint8_t code, uint32_t data, uint32_t lengthBits, int32_t yPos)
{
    // No layout exists yet to take the symbol.
    FSymbols.push_back({tick, code, data, lengthBits, yPos});
    return *this;
}

TSongBuilder &TSongBuilder::PartSymbol(int32_t tick, uint8_t code, int32_t yPos, int32_t lengthTicks)
{
    TPart &p = CurrentPart();
    if (!p.Grafics)
        p.Grafics = std::make_unique<TGraficCollection>();
    p.Grafics->InsertSorted(tick - p.PartStart, yPos, 0, code, lengthTicks, 0, 0);
    return *this;
}

std::unique_ptr<TScoreData> TSongBuilder::Layout(TConfigFile &store)
{
    TPrintInfos infos;
    auto layout = TScoreData::CreateDefault(stSongLayout, infos, store);
    layout->SyncWithSong(FSong->TrackList, true);
    // As a new layout of the song does.
    layout->PrintSection->InsertTempoValue(FSong->TempoAtTick(0));
    // FSymbols is not emptied, so each further layout made by this builder receives the same
    // symbols.
    for (const TSymbol &s : FSymbols)
        layout->GlobalGraficList->InsertSorted(s.Tick, s.YPos, s.Data, s.Code, int32_t(s.LengthBits), 0, 0);
    return layout;
}
