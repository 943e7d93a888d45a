// The reader closing its tracks and parts and finishing the song: note
// repair, instruments and track names, karaoke texts, information lyrics,
// the song's system-exclusive events and the sequencer layout.
#include "songfiles/TSMFReader.h"

#include "base/AnsiText.h"
#include "devices/TInstrLib.h"
#include "scorelayout/ChordNames.h"
#include "song/OverfullParts.h"
#include "song/TPart.h"
#include "song/TTapeSong.h"
#include "songfiles/SMFMetaTypes.h"
#include "songfiles/SongLayouts.h"
#include "songfiles/SongTrackSettings.h"
#include "symbols/SymbolLib.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <limits>
#include <string_view>
#include <vector>

namespace {

constexpr uint8_t DrumChannel = 9;
constexpr uint8_t SMFReaderFinishDrumTrackType = 1;
constexpr uint8_t ImportedTrackType = 2;
constexpr uint8_t DefaultVolume = 100;
constexpr const char *SetupDeviceName = "Setup-Viror-Style";

constexpr uint8_t SMFReaderFinishMetaTrackName = 0x03;
constexpr uint8_t SMFReaderFinishMetaText = 0x01;

// A blank name ("", " ", or nothing before a variant's "@", as in "@KMIDI")
// names no chord, though the parser takes it for "no chord": the export
// writes an empty chord text as " ", and both must be judged alike.
bool NamesAChord(const std::string &text)
{
    ChordRecord record;
    std::string name = StripChordVariantSuffix(text);
    if (name.find_first_not_of(' ') == std::string::npos)
        return false;
    constexpr bool AnyNaming = true; // B and H both name a root
    return ParseChordName(record, name, AnyNaming);
}

// Karaoke texts mark the syllable that starts a line or a paragraph.
constexpr char LineMark = '/';
constexpr char ParagraphMark = '\\';
constexpr const char *LyricLineBreak = "\r";

// A track name as the file holds it (Windows-1252 or UTF-8), without the
// NULs some programs end it with.
std::string NameText(const TBytes &text)
{
    std::string s(text.begin(), text.end());
    std::erase(s, '\0');
    return ForeignTextToUtf8(s);
}

std::string TrackNumberText(int nr, int width)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%*d", width, nr);
    return buffer;
}

// A text without its NULs and the blanks around it.
std::string TrimmedText(std::string text)
{
    std::erase(text, '\0');
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Names programs give a track of tempo and meters, or a song without a
// title: no title ("Tempo Track", "Track 1", "Untitled").
bool NamesNoTitle(const std::string &name)
{
    static constexpr std::string_view Generic[] = {"tempo",  "conductor", "untitled", "unnamed", "noname",
                                                   "track",  "sequence",  "control",  "global",  "system",
                                                   "setup",  "meta",      "time",     "master",  "midi"};
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (lower.find_first_not_of("0123456789 .-_#") == std::string::npos)
        return true;
    return std::any_of(std::begin(Generic), std::end(Generic), [&](std::string_view word) {
        if (!lower.starts_with(word))
            return false;
        const std::size_t after = word.size();
        return after == lower.size() || !std::isalpha(static_cast<unsigned char>(lower[after]));
    });
}

// The title a first track's name gives: a karaoke file tags it "@T" as
// its title text; its other tags ("@KMIDI KARAOKE FILE", "@LENGL") name
// no title.
std::string TitleOfTrackName(const std::string &name)
{
    if (name.starts_with(smf_meta::KaraokeTitleMark))
        return TrimmedText(name.substr(smf_meta::KaraokeTitleMark.size()));
    if (name.size() > 1 && name.front() == '@' && std::isalpha(static_cast<unsigned char>(name[1])))
        return {};
    return name;
}

int32_t FirstEntryTick(const TPart &part)
{
    int32_t first = NoTick;
    if (!part.Notes->Empty())
        first = std::min(first, part.Notes->FirstTick());
    if (!part.Ctrls->Empty())
        first = std::min(first, part.Ctrls->FirstTick());
    if (!part.Sysex->Empty())
        first = std::min(first, part.Sysex->FirstTick());
    return first;
}

int32_t LastEntryTick(const TPart &part)
{
    int32_t last = 0;
    if (!part.Notes->Empty())
        last = std::max(last, part.Notes->LastTick());
    if (!part.Ctrls->Empty())
        last = std::max(last, part.Ctrls->LastTick());
    if (!part.Sysex->Empty())
        last = std::max(last, part.Sysex->LastTick());
    return last;
}

} // namespace

void TSMFReader::CloseTrackChunk()
{
    if (!FChunkTrack)
        return;
    const std::string name = FChunkNames.empty() ? std::string() : NameText(FChunkNames.front().Text);
    FReadChunks.push_back({FChunkTrack, FTracks.NextFree, FTick, std::move(FChunkNames)});
    FChunkNames.clear();
    const std::string size = std::to_string(FChunkLength);
    if (FHooks.ReplaceLog)
        FHooks.ReplaceLog("Track:" + TrackNumberText(FChunkTrack, 3) + "  " + name +
                          "   Size:" + std::string(std::size_t(std::max<int>(0, 6 - int(size.size()))), ' ') + size);
}

void TSMFReader::CloseFormat1Tracks()
{
    for (const TReadChunk &chunk : FReadChunks) {
        for (int nr = chunk.FirstTrack; nr < chunk.EndTrack; ++nr)
            CloseTargetTrack(nr, chunk.EndTick);
        NameChunkTracks(chunk);
    }
    FReadChunks.clear();
}

void TSMFReader::NameChunkTracks(const TReadChunk &chunk)
{
    if (chunk.Names.empty())
        return;
    bool named = false;
    for (int nr = chunk.FirstTrack; nr < chunk.EndTrack; ++nr) {
        TPart *part = FParts[std::size_t(nr)];
        if (!part)
            continue;
        named = true;
        FSong.Track(nr)->TrackName = NameText(chunk.Names.front().Text);
        // The names stay events of the part, so that an export writes them
        // on the track's own chunk again.
        if (!FOptions.MetaEvents)
            continue;
        for (const TNamed &n : chunk.Names) {
            int index = -1;
            const int32_t tick = std::max(0, n.Tick - part->PartStart);
            part->Meta->InsertSorted(
                TMetaStrCounter::Create(tick, n.Text.data(), int32_t(n.Text.size()), SMFReaderFinishMetaTrackName), index);
        }
    }
    // A chunk that made no track (words, markers) keeps its names in the
    // song, where they were before.
    if (!named && FOptions.MetaEvents)
        for (const TNamed &n : chunk.Names)
            AddMetaAt(n.Tick, n.Text.data(), n.Text.size(), SMFReaderFinishMetaTrackName);
}

void TSMFReader::CloseTargetTrack(int trackNr, int32_t endTick)
{
    const TTrackStructEntry &entry = FTracks.Entry(trackNr);
    TTrackHeader &track = *FSong.Track(trackNr);
    const uint8_t volume = entry.Volume == SMFUnset ? DefaultVolume : entry.Volume;
    const uint8_t channel = entry.Channel == SMFUnset ? 0 : entry.Channel;
    track.Setup("", ImportedTrackType, channel, 0, volume, entry.Program, nullptr, false);
    TPart *&part = FParts[std::size_t(trackNr)];
    if (!part) {
        track.Condition = NTC_Hide;
        return;
    }
    const TTaktArtListe &meters = *FSong.TaktArtList;
    // The bar after the one of the tick.
    const auto barAfter = [&](int32_t tick) {
        int32_t bar = 0, barStart = 0;
        meters.TickToBarStart(tick, bar, barStart);
        bar = std::max(bar + 1, 2);
        if (bar > MaxSongBars + 1)
            Fail(SMFText(TSMFText::SongTooLong, {std::to_string(MaxSongBars)}));
        return bar;
    };
    // Some programs end a track with an end-of-track event far beyond its
    // music: the track ends after its last event then, not the import.
    int32_t endTickBar = 0, endTickBarStart = 0;
    meters.TickToBarStart(endTick, endTickBar, endTickBarStart);
    if (endTickBar > MaxSongBars) {
        if (const int32_t last = LastEntryTick(*part); last < endTick) {
            Note(SMFText(TSMFText::TrackEndBeyondLastBar, {std::to_string(trackNr), std::to_string(MaxSongBars)}));
            endTick = last;
        }
    }
    // An end-of-track event after every other event stands on the tick
    // after the music: on a barline it closes the bar before it (as other
    // programs write it) and opens no empty bar.
    if (endTick > LastEntryTick(*part))
        --endTick;
    int32_t endBar = barAfter(endTick);
    int32_t firstBar = 1;
    if (const int32_t first = FirstEntryTick(*part); first != NoTick) {
        meters.RoundTickToGrid(first, true, firstBar);
        if (firstBar > 1)
            --firstBar;
    }
    const int32_t start = meters.BarToTick(firstBar);
    if (start != 0) {
        part->Notes->ShiftTicksFrom(0, -start);
        part->Ctrls->ShiftTicksFrom(0, -start);
        part->Sysex->ShiftTicksFrom(0, -start);
    }
    part->PartStart = start;
    part->PartEnd = meters.BarToTick(endBar) - 1;
    part->StartTaktNr = firstBar - 1;
    part->TaktNum = endBar - firstBar;
    part->Condition = 0;
    // A file names its tracks, not their parts: a part takes its track's
    // name when that is known (NamePartsAfterTracks), never a made-up one
    // that would stand over the first bar of every staff as its label.
    part->PartName.clear();
    // Events are stored without their channel.
    part->Notes->RepairNotePairs(0, 0, part->PartEnd - start);
    for (const auto &[tick, key] : FEarlyNoteOffs[std::size_t(trackNr)])
        part->EarlyNoteOffs.emplace_back(tick - start, key);
    std::sort(part->EarlyNoteOffs.begin(), part->EarlyNoteOffs.end());
    // A part left empty (by an instrument name alone, or by note-offs that
    // end nothing) is no part: it would go out as an empty track chunk,
    // which reads back as none.  Messages that the options leave out keep
    // their track.
    if (!FLeftOut[std::size_t(trackNr)] && part->Notes->Empty() && part->Ctrls->Empty() && part->Sysex->Empty()) {
        track.PartList->FreeItems();
        part = nullptr;
        track.Condition = NTC_Hide;
        return;
    }
    // A note left open on the part's last tick ends after it: the part
    // holds its end, which an export writes and a new import reads back.
    if (!part->Notes->Empty() && start + part->Notes->LastTick() > part->PartEnd) {
        endBar = barAfter(start + part->Notes->LastTick());
        part->PartEnd = meters.BarToTick(endBar) - 1;
        part->TaktNum = endBar - firstBar;
    }
}

void TSMFReader::FinishSong()
{
    if (FHooks.Progress)
        FHooks.Progress(100);
    StopWhenCancelled();
    // Parts get their bars and keys their bars from the meters of the whole
    // file.
    PlacePendingMeters();
    PlacePendingKeys();
    TakeFileTitle();
    CloseFormat1Tracks();
    const auto holdsEvents = [](const TPart *p) { return p && (!p->Notes->Empty() || !p->Ctrls->Empty()); };
    if (FFormat == 0 && !FSong.SysExColl->Empty() && std::none_of(FParts.begin(), FParts.end(), holdsEvents)) {
        // System-exclusive messages without any channel message still need
        // a track to be kept in: the one a message without a channel opens.
        if (TPart *part = SelectPartForChannel(SMFUnset)) {
            part->Sysex = TSysexCounterColl::CreateCopy(*FSong.SysExColl);
            FSong.SysExColl->FreeItems();
        }
    }
    if (FFormat == 0) {
        for (int nr = SMFFirstTargetTrack; nr < FTracks.NextFree; ++nr) {
            CloseTargetTrack(nr, FLastEndTick);
            if (FParts[std::size_t(nr)])
                Log("Check Track :" + TrackNumberText(nr, 2));
        }
    }
    // A file that opened no track (no track chunk, or a format-0 chunk
    // without channel messages) leaves the first one hidden, as a format-1
    // chunk of tempo and meters alone does: the song then gets no empty
    // stand-in track, which an export would write and a new import would
    // read back as a hidden one.
    if (FTracks.NextFree == SMFFirstTargetTrack)
        CloseTargetTrack(FTracks.NextFree++, FLastEndTick);
    BindInstruments();
    NamePartsAfterTracks();
    if (FKaraoke && FSong.KaraokeList->Empty())
        KaraokeTextsToLyrics(FSong);
    if (FOptions.DeleteInfoLyrics)
        DeleteInfoLyrics(FSong);
    // After the karaoke step, which has made lyrics of the texts it wants: a
    // karaoke file that brings its own lyrics keeps its "@KMIDI" and title
    // texts in the chord list, and they tell about the file as any other.
    // Left there, the export would write them as plain texts without the
    // "@KMIDI" mark (no chord name), and its import would move them.
    MoveStartTextsToMeta();
    if (FFormat == 0 && !FSong.SysExColl->Empty()) {
        MoveGlobalSysexToPart(FSong);
        FSong.SysExColl->FreeItems();
    }
    if (FDeviceSetup && FLibrary) {
        if (const TOutDevice *setup = FLibrary->FindOutDevice(SetupDeviceName))
            for (int nr = SMFFirstTargetTrack; nr < FTracks.NextFree; ++nr)
                FSong.Track(nr)->InstrumentFromBankSelect(FSong.Track(nr)->ProgramByte, *setup, *FLibrary);
    }
    FitSongFileCounts();
    if (FHeaderRead && FTrackCount != FChunkNr)
        TellReplaced(SMFText(TSMFText::TrackCountDiffers, {std::to_string(FTrackCount), std::to_string(FChunkNr)}));
    BuildScoreLayout(FSong, true, FLayoutDefaults);
    LeaveNotelessTracksOutOfTheScore();
    FSong.BarCount = DefaultSongBars;
    FSong.BarCount = FSong.GetBarCount();
}

void TSMFReader::TakeFileTitle()
{
    const std::string karaoke = TrimmedText(FKaraokeTitle);
    if (FKaraoke && !karaoke.empty()) {
        FSong.FileTitle = karaoke;
        return;
    }
    // In format 1 the first chunk names the song when it plays nothing;
    // one that plays the first part is named after its instrument.
    const std::string name = TitleOfTrackName(TrimmedText(FFirstChunkName));
    const bool firstChunkPlays = FFormat == 1 && ChunkPlaysNotes(SMFFirstTargetTrack, false);
    if (!name.empty() && !firstChunkPlays && !NamesNoTitle(name))
        FSong.FileTitle = name;
}

void TSMFReader::LeaveNotelessTracksOutOfTheScore()
{
    // Notation programs write a playing technique (pizzicato, tremolo) as a
    // program change on a channel of its own: such a track keeps its events
    // and its place in the sequencer's notation, but the score made for the
    // song shows the tracks with notes, unless none has any.
    const auto hasNotes = [this](int nr) {
        const TPartList &parts = *FSong.Track(nr)->PartList;
        return std::any_of(parts.begin(), parts.end(), [](const auto &p) { return !p->Notes->Empty(); });
    };
    std::vector<int> noteless;
    bool anyNotes = false;
    for (int nr = SMFFirstTargetTrack; nr < FTracks.NextFree; ++nr)
        if (hasNotes(nr))
            anyNotes = true;
        else
            noteless.push_back(nr);
    if (!anyNotes)
        return;
    for (int nr : noteless)
        FSong.Track(nr)->ShowInMainScore = false;
}

void TSMFReader::BindInstruments()
{
    const TOutDevice *device = FLibrary ? FLibrary->GetDefaultOutDevice() : nullptr;
    for (int nr = SMFFirstTargetTrack; nr < FTracks.NextFree; ++nr) {
        TTrackStructEntry &entry = FTracks.Entry(nr);
        TTrackHeader &track = *FSong.Track(nr);
        if (entry.Program == SMFUnset)
            entry.Program = 0;
        track.ProgramByte = entry.Program;
        if (device)
            track.InstrumentFromBankSelect(entry.Program, *device, *FLibrary);
        else if (track.MidiChannel == DrumChannel)
            track.Instrument = TInstrDef::CreateDefaultDrums();
        else if (track.TrackName.empty() && !track.PartList->Empty())
            // Read without a device library, a track is still named after
            // its General MIDI program, not after the default instrument.
            track.TrackName = SplitSymbolString(LoadSymbolString(SymStrFirstInstrument + entry.Program % 128)).Name;
        if (!track.PartList->Empty())
            NameTrackFromInstrument(track);
    }
}

void TSMFReader::NamePartsAfterTracks()
{
    for (int nr = SMFFirstTargetTrack; nr < FTracks.NextFree; ++nr) {
        TTrackHeader &track = *FSong.Track(nr);
        for (const auto &part : *track.PartList)
            if (part->PartName.empty())
                part->PartName = track.TrackName;
    }
}

void TSMFReader::NameTrackFromInstrument(TTrackHeader &track)
{
    if (track.MidiChannel == DrumChannel) {
        if (!track.Instrument || track.Instrument->FamilyName.empty()) {
            track.Instrument = TInstrDef::CreateDefaultDrums();
            track.Instrument->InstrName = track.Instrument->FamilyName;
        }
        if (track.TrackName.empty())
            track.TrackName = track.Instrument->FamilyName;
        track.TrackType = SMFReaderFinishDrumTrackType;
        return;
    }
    if (!track.Instrument || !track.TrackName.empty())
        return;
    track.TrackName = track.Instrument->InstrName.empty() ? track.Instrument->FamilyName : track.Instrument->InstrName;
}

namespace {

bool IsKaraokeInfoMark(const std::string &text)
{
    return text.find('@') != std::string::npos || text.find("%-") != std::string::npos ||
           text.find("%+") != std::string::npos;
}

// A text that names a value ("DURATION: 46", "Words: Jane Taylor"): a
// label of letters, a colon and something after it.  No syllable reads so.
bool IsLabelledInfo(const std::string &text)
{
    constexpr std::size_t MinLabel = 2;
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos || colon < MinLabel || colon + 1 >= text.size())
        return false;
    return std::all_of(text.begin(), text.begin() + std::ptrdiff_t(colon),
                       [](unsigned char c) { return std::isalpha(c) || c == ' '; });
}

// Texts at tick 0 tell about the file ("DURATION: 46", a title, a
// copyright), unless the music starts there: then the last of them that
// names no value is the first syllable.  The index of that syllable, -1
// when there is none.
int FirstSyllableAtStart(const TTapeSong &song)
{
    if (song.FirstNoteTick() != 0)
        return -1;
    const TStrCounterColl &texts = *song.ChordList;
    int last = -1;
    for (int i = 0; i < texts.Count() && texts.Items(i)->Tick == 0; ++i)
        if (!IsKaraokeInfoMark(texts.Items(i)->Text) && !IsLabelledInfo(texts.Items(i)->Text))
            last = i;
    return last;
}

} // namespace

namespace {

// Keeps the entries a song file holds; returns the tick of the first one
// let go, -1 when all are kept.
template <typename L>
int32_t KeepWhatAFileHolds(L &list)
{
    const int kept = int(MaxStoredListItems);
    if (list.Count() <= kept)
        return -1;
    const int32_t firstDropped = list.Items(kept)->Tick;
    while (list.Count() > kept)
        list.DeleteAndFree(list.Count() - 1);
    return firstDropped;
}

} // namespace

void TSMFReader::FitSongFileCounts()
{
    for (int nr = 1; nr <= TrackSlotCount; ++nr) {
        TTrackHeader *track = FSong.Track(nr);
        if (track && HasOverfullPart(*track->PartList)) {
            const int added = SplitOverfullParts(FSong, *track->PartList);
            Note(SMFText(TSMFText::TrackCutIntoParts, {std::to_string(nr), std::to_string(added + 1)}));
        }
    }
    const auto keep = [this](auto &list, TSMFText kind) {
        const int count = list.Count();
        if (const int32_t tick = KeepWhatAFileHolds(list); tick >= 0) {
            const std::string what = SMFText(kind);
            Note(SMFText(TSMFText::SongListCut, {std::to_string(count), what, what,
                                                 std::to_string(FSong.TaktArtList->TickToBar(tick))}));
        }
    };
    keep(*FSong.KaraokeList, TSMFText::LyricsKind);
    keep(*FSong.ChordList, TSMFText::ChordTextsKind);
    keep(*FSong.MetaEvents, TSMFText::MetaEventsKind);
}

void TSMFReader::KaraokeTextsToLyrics(TTapeSong &song)
{
    // The texts at tick 0 that are no syllables stay behind, to join the
    // file's other texts (MoveStartTextsToMeta).
    const int syllableAtStart = FirstSyllableAtStart(song);
    std::vector<bool> kept(std::size_t(song.ChordList->Count()), false);
    int index = -1;
    for (const auto &t : *song.ChordList) {
        ++index;
        const std::string &text = t->Text;
        if (IsKaraokeInfoMark(text))
            continue;
        if (t->Tick == 0 && index != syllableAtStart) {
            kept[std::size_t(index)] = true;
            continue;
        }
        std::string lyric = text;
        if (!lyric.empty() && (lyric.front() == ParagraphMark || lyric.front() == LineMark)) {
            // The syllable starts a new line ("/") or a new paragraph ("\\",
            // an empty line between): line breaks of the lyrics go before it
            // at its tick, so that the song and its export break there.
            const int breaks = lyric.front() == ParagraphMark ? 2 : 1;
            for (int i = 0; i < breaks; ++i)
                song.KaraokeList->AddText(t->Tick, t->Verse, false, LyricLineBreak);
            lyric.erase(0, 1);
            if (lyric.empty())
                continue;
        } else {
            std::size_t mark = lyric.find(LineMark);
            if (mark == std::string::npos)
                mark = lyric.find(ParagraphMark);
            if (mark != std::string::npos)
                lyric[mark] = ' ';
        }
        song.KaraokeList->AddText(t->Tick, t->Verse, false, lyric);
    }
    for (int i = song.ChordList->Count() - 1; i >= 0; --i)
        if (!kept[std::size_t(i)])
            song.ChordList->DeleteAndFree(i);
}

void TSMFReader::MoveStartTextsToMeta()
{
    // Texts at tick 0 that name no chord ("Created by ...", a title) tell
    // about the file, also where the music starts at once: in the chord list
    // a staff would draw them over its first bar, beside its first chord.
    // They join the file's other texts in the meta list.
    TStrCounterColl &chords = *FSong.ChordList;
    int i = 0;
    while (i < chords.Count() && chords.Items(i)->Tick == 0) {
        const std::string text = chords.Items(i)->Text;
        if (NamesAChord(text)) {
            ++i;
            continue;
        }
        chords.DeleteAndFree(i);
        if (FOptions.MetaEvents) {
            const std::string bytes = Utf8ToAnsi(text);
            AddMetaAt(0, reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), SMFReaderFinishMetaText);
        }
    }
}

void TSMFReader::DeleteInfoLyrics(TTapeSong &song)
{
    static const char *const infoMarks[] = {"@", "%-", "%+", "DO NOT DUPL", "transmission of", "ALL rights res"};
    TStrCounterColl &lyrics = *song.KaraokeList;
    int i = 0;
    while (i < lyrics.Count() && lyrics.Items(i)->Tick == 0) {
        const std::string &text = lyrics.Items(i)->Text;
        const bool info = std::any_of(std::begin(infoMarks), std::end(infoMarks),
                                      [&](const char *m) { return text.find(m) != std::string::npos; });
        if (info)
            lyrics.DeleteAndFree(i);
        else
            ++i;
    }
}
