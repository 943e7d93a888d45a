/*
 * Turns the notes of a style's source channels into notes that fit the current chord, and sends
 * them on the channels of its parts. Loading a Ctab set fills the map from source channel to part
 * and the rules of those parts. NoteOn uses the rules to send a note unchanged, transposed or
 * voiced near the previous chord. Held keeps the source key and Out, in the same slot, the key
 * really sent; note-offs, chord changes and section changes depend on that pairing. Reset must run
 * first, and parts that follow the chord stay silent until SetChord gives a root.
 */
#include "styles/TStyleChordMapper.h"

#include "styles/TStyleOutput.h"

#include <cstdlib>

namespace {

constexpr uint8_t NoteOffStatus = 0x80;
constexpr uint8_t NoteOnStatus = 0x90;
// Bytes at the front of a chunk that CtabEntry skips; the offsets below count from behind them.
constexpr int CtabHeaderSize = 8;
constexpr int DefaultPartCount = 7; // parts 0..6 have defaults

// Ctab data offsets the player reads.
enum : int {
    // The highest offset read is 25, which is byte 33 of the chunk, so CtabChunkSize must be at
    // least 34 for the bounds test in CtabEntry to cover it.
    ctSource = 0,
    ctDest = 9,
    ctChordType = 19,
    ctNtr = 20,
    ctNtt = 21,
    ctHighKey = 22,
    ctLow = 23,
    ctHigh = 24,
    ctRtr = 25
};

struct TPartDefault {
    uint8_t NTR, NTT, HighKey, Low, High, RTR;
};
// Part 0 is root-fixed with bypass, so its notes pass unchanged and need no chord. Part 1 is the
// bass, with a lower range and a lower turning key than the others.
constexpr TPartDefault Defaults[DefaultPartCount] = {
    {ntrRootFixed, nttBypass, 6, 40, 70, rtrRetrigger}, {ntrRootTrans, nttBass, 3, 28, 54, rtrRetrToRoot},
    {ntrRootFixed, nttChord, 6, 40, 70, rtrRetrigger},  {ntrRootFixed, nttChord, 6, 40, 70, rtrRetrigger},
    {ntrRootFixed, nttChord, 6, 40, 70, rtrRetrigger},  {ntrRootFixed, nttMelody, 6, 40, 70, rtrRetrigger},
    {ntrRootFixed, nttMelody, 6, 40, 70, rtrRetrigger}};

// The remainder of a negative number is negative in C++, so 12 is added: -1 gives 11.
// AdjustToChordType needs this when the root is larger than the note.
int PitchClass(int note) { return ((note % 12) + 12) % 12; }

// The alteration of a melody or bass note before it is transposed.
int MelodyAlteration(uint8_t type, int c)
{
    // c is the pitch class before transposition, so 0 stands for the root: minor turns 4 into 3, a
    // seventh turns 11 into 10, and ctDim7 turns 4, 7 and 11 into 3, 6 and 10.
    switch (type) {
    case ctMinor: return c == 4 ? -1 : 0;
    case ctSeventh: return c == 11 ? -1 : 0;
    case ctDim7: return (c == 4 || c == 7 || c == 11) ? -1 : 0;
    default: return 0;
    }
}

// The alteration of a note of a chord part.
int ChordAlteration(uint8_t type, int c)
{
    // In major and minor chords an 11 rises to the root above, so that the major seventh is not
    // heard in a plain triad. The other types share the melody rules.
    switch (type) {
    case ctMajor: return c == 11 ? 1 : 0;
    case ctMinor: return c == 4 ? -1 : (c == 11 ? 1 : 0);
    default: return MelodyAlteration(type, c);
    }
}

// One Ctab entry of a set, or null when it lies (partly) outside the data.
const uint8_t *CtabEntry(const uint8_t *data, std::size_t size, std::size_t start, int index)
{
    const std::size_t at = start + std::size_t(index) * CtabChunkSize;
    // The first test catches an offset that wrapped round. Callers stop at the first null, because
    // later entries lie still further on.
    if (at < start || at + CtabChunkSize > size)
        return nullptr;
    return data + at + CtabHeaderSize;
}

void TakeEntry(StylePart &part, const uint8_t *e)
{
    // Replaces the rules only; the part's held notes and voice memory stay as they were.
    part.SourceChannel = e[ctSource];
    part.SourceChordType = e[ctChordType];
    part.NTR = e[ctNtr];
    part.NTT = e[ctNtt];
    part.HighKey = e[ctHighKey];
    part.LowLimit = e[ctLow];
    part.HighLimit = e[ctHigh];
    part.RTR = e[ctRtr];
}

} // namespace

uint8_t FoldIntoMidiRange(int note)
{
    // Whole octaves keep the pitch class: -3 becomes 9 and 130 becomes 118.
    while (note < 0)
        note += 12;
    while (note > 127)
        note -= 12;
    return uint8_t(note);
}

// Forgets the notes without sending note-offs; ReleasePart is the way to end them as well.
// Clearing the memory also makes the next chord start without voice leading.
void StylePart::ClearNotes()
{
    Held.fill(NoNote);
    Out.fill(NoNote);
    Memory.fill(NoNote);
    MemoryComplete = false;
    Sounding = 0;
}

void TStyleChordMapper::Reset()
{
    // The defaults stop at part 6, so the last part is emptied and marked unused here.
    FParts[StylePartCount - 1] = StylePart{};
    FParts[StylePartCount - 1].SourceChordType = PartNotInUse;
    FParts[StylePartCount - 1].ClearNotes();
    SetDefaults();
    FRoot = NoChord;
    FType = ctMajor;
}

void TStyleChordMapper::SetDefaults()
{
    FChannelMap.fill(NoPart);
    for (int p = 0; p < DefaultPartCount; ++p) {
        const TPartDefault &d = Defaults[p];
        StylePart &part = FParts[size_t(p)];
        part = StylePart{};
        part.NTR = d.NTR;
        part.NTT = d.NTT;
        part.HighKey = d.HighKey;
        part.LowLimit = d.Low;
        part.HighLimit = d.High;
        part.RTR = d.RTR;
        part.ClearNotes();
        // By default a part listens on the same channel number that its index stands for, counted
        // from FirstPartChannel.
        FChannelMap[size_t(p + FirstPartChannel)] = uint8_t(p);
    }
}

void TStyleChordMapper::LoadCtabSet(const uint8_t *data, std::size_t size, std::size_t start, int count)
{
    // A start of 0 means there is no set, and the present map and parts stay in force.
    if (start == 0)
        return;
    FChannelMap.fill(NoPart);
    for (StylePart &part : FParts)
        part.SourceChordType = PartNotInUse;
    for (int i = 0; i < count; ++i) {
        const uint8_t *e = CtabEntry(data, size, start, i);
        if (!e)
            break;
        const uint8_t dest = e[ctDest];
        // Source and destination become indexes into the map and the parts, so values out of range
        // are skipped. The lowest destination taken here is one above FirstPartChannel, which
        // leaves part 0 unused after a set is loaded.
        if (dest < FirstPartChannel + 1 || dest > 15 || e[ctSource] > 15)
            continue;
        const int p = dest - FirstPartChannel;
        // A later entry with the same source or destination replaces the earlier one.
        FChannelMap[e[ctSource]] = uint8_t(p);
        TakeEntry(FParts[size_t(p)], e);
    }
}

void TStyleChordMapper::LoadSectionCtabs(const uint8_t *data, std::size_t size, std::size_t start, int count)
{
    // The channel map is rebuilt, so the note-offs of what sounds now would
    // no longer find their part: end those notes here.
    for (int p = 0; p < StylePartCount; ++p)
        ReleasePart(p);
    FChannelMap.fill(NoPart);
    // A count of 255 stands for a section without Ctabs: the map stays empty, so no channel leads
    // to a part.
    if (count == 255)
        return;
    for (int i = 0; i < count; ++i) {
        const uint8_t *e = CtabEntry(data, size, start, i);
        if (!e)
            break;
        const uint8_t type = e[ctChordType];
        // Entries for the chord type in force pass, and major and seventh entries pass for any
        // chord. With a minor chord, a ctDim7 entry is skipped. The choice is made at loading
        // time; a later SetChord does not repeat it. Where several accepted entries share a
        // destination, the last one sets the part's rules.
        if (type != FType && type != ctMajor && type != ctSeventh)
            continue;
        const uint8_t dest = e[ctDest];
        if (dest < FirstPartChannel || dest > 15 || e[ctSource] > 15)
            continue;
        const int p = dest - FirstPartChannel;
        FChannelMap[e[ctSource]] = uint8_t(p);
        TakeEntry(FParts[size_t(p)], e);
        FParts[size_t(p)].ClearNotes();
    }
}

void TStyleChordMapper::ReleasePart(int p)
{
    // Ends the keys in Out, since the source keys in Held may differ from what the receiver is
    // sounding. The part's channel must still be the one the notes were sent on, so this has to
    // run before new rules are taken.
    StylePart &part = FParts[size_t(p)];
    for (int s = 0; s < StyleHeldSlots; ++s)
        if (part.Held[size_t(s)] != NoNote && part.Out[size_t(s)] != NoNote)
            Emit(uint8_t(NoteOffStatus + part.Channel(p)), part.Out[size_t(s)], 0);
    part.ClearNotes();
}

void TStyleChordMapper::ClearHeldNotes(bool sendOffs)
{
    for (int p = 0; p < StylePartCount; ++p) {
        // Without note-offs the slots are merely emptied, and ending the sound is left to the
        // caller.
        if (sendOffs)
            ReleasePart(p);
        else
            FParts[size_t(p)].ClearNotes();
    }
}

void TStyleChordMapper::Emit(uint8_t status, uint8_t data1, uint8_t data2)
{
    // Note messages leave the mapper through here, so the log sees the same bytes in the same
    // order as the output.
    FOut.Send(status, data1, data2);
    if (FLog)
        FLog(status, data1, data2);
}

uint8_t TStyleChordMapper::TransposeToChord(int p, int note) const
{
    const StylePart &part = FParts[size_t(p)];
    // Roots above HighKey go down instead of up. With HighKey 6, note 60 becomes 66 on root 6 but
    // 55 on root 7. FRoot must hold a real root here; NoteOn tests that before it takes a path to
    // this method.
    if (part.HighKey < FRoot)
        note += FRoot - 12;
    else
        note += FRoot;
    // Each limit moves the note by one octave at most. With limits 40 and 70, note 67 on root 5
    // gives 72 and then 60, while note 84 on root 0 gives 72 and stays there.
    if (note > part.HighLimit)
        note -= 12;
    if (note < part.LowLimit)
        note += 12;
    return FoldIntoMidiRange(note);
}

uint8_t TStyleChordMapper::AdjustToChordType(int note, uint8_t root) const
{
    // Works on a key that has already been transposed, so the interval is measured from the new
    // root and not from 0.
    const int c = PitchClass(note - root);
    int fix = 0;
    switch (FType) {
    case ctMajor: fix = c == 3 ? 1 : c == 10 ? 2 : c == 11 ? 1 : 0; break;
    case ctMinor: fix = c == 4 ? -1 : c == 11 ? 1 : 0; break;
    // A seventh chord moves the root down to the seventh. For a change from root 0 to a seventh on
    // 7, key 60 arrives shifted by -5 as 55; its interval is 0, so it becomes 53.
    case ctSeventh: fix = c == 0 ? -2 : c == 11 ? -1 : 0; break;
    default: fix = c == 0 ? -2 : (c == 4 || c == 7 || c == 11) ? -1 : 0; break;
    }
    return FoldIntoMidiRange(note + fix);
}

void TStyleChordMapper::NoteOn(uint8_t status, uint8_t note, uint8_t velocity)
{
    const uint8_t p = PartOfChannel(status & 0x0F);
    if (p == NoPart || !FParts[p].InUse())
        return;
    const StylePart &part = FParts[p];
    const uint8_t out = uint8_t(NoteOnStatus + part.Channel(p));
    const bool chord = FRoot != NoChord;
    // Tested before the chord, so that unchanged parts play without one. Of the others, an NTT
    // above nttBass gives no sound, and bypass with a moving root is transposed but not altered.
    if (part.NTT == nttBypass && part.NTR == ntrRootFixed) {
        Emit(out, note, velocity);
        HoldUnchanged(p, note);
    } else if (!chord || part.NTT > nttBass)
        return;
    else if (part.NTT == nttChord)
        ChordNoteOn(p, out, note, velocity);
    else
        NoteOnMapped(p, out, note, part.NTT != nttBypass, velocity);
}

void TStyleChordMapper::NoteOff(uint8_t status, uint8_t note, uint8_t velocity)
{
    const uint8_t p = PartOfChannel(status & 0x0F);
    if (p == NoPart || !FParts[p].InUse())
        return;
    const StylePart &part = FParts[p];
    // Keeps the kind of message that came in and replaces the channel, so a note-on used as a
    // note-off goes out as such.
    const uint8_t out = uint8_t((status & 0xF0) + part.Channel(p));
    if (part.NTT == nttBypass && part.NTR == ntrRootFixed) {
        Emit(out, note, velocity);
        ReleaseUnchanged(p, note);
    } else if (FRoot != NoChord) {
        PartNoteOff(p, out, note, velocity);
    }
}

// Notes sent unchanged are held too, so that a change of section that
// takes their channel's part away can still end them.
void TStyleChordMapper::HoldUnchanged(int p, uint8_t note)
{
    StylePart &part = FParts[size_t(p)];
    // The note has already been sent; with the slots full it sounds but is not remembered.
    // Sounding is not raised, since that count serves the chord changes, which leave unchanged
    // notes alone.
    for (int s = 0; s < StyleHeldSlots; ++s)
        if (part.Held[size_t(s)] == NoNote || part.Held[size_t(s)] == note) {
            part.Held[size_t(s)] = part.Out[size_t(s)] = note;
            return;
        }
}

void TStyleChordMapper::ReleaseUnchanged(int p, uint8_t note)
{
    StylePart &part = FParts[size_t(p)];
    // NoteOff has already sent the note-off, so this just frees the slot.
    for (int s = 0; s < StyleHeldSlots; ++s)
        if (part.Held[size_t(s)] == note) {
            part.Held[size_t(s)] = part.Out[size_t(s)] = NoNote;
            return;
        }
}

void TStyleChordMapper::NoteOnMapped(int p, uint8_t status, uint8_t note, bool alter, uint8_t velocity)
{
    StylePart &part = FParts[size_t(p)];
    int m = note;
    if (alter)
        m += MelodyAlteration(FType, PitchClass(note));
    // On a minor chord with root 2, note 64 is first altered to 63 and then transposed to 65, the
    // minor third of that chord.
    const uint8_t sent = TransposeToChord(p, m);
    // A note is sent only once it has a slot. If the slots are full it is dropped, because
    // PartNoteOff could not find the key to end.
    for (int s = 0; s < StyleHeldSlots; ++s) {
        if (part.Held[size_t(s)] != NoNote && part.Held[size_t(s)] != note)
            continue;
        part.Held[size_t(s)] = note;
        part.Out[size_t(s)] = sent;
        ++part.Sounding;
        Emit(status, sent, velocity);
        return;
    }
}

void TStyleChordMapper::ChordNoteOn(int p, uint8_t status, uint8_t note, uint8_t velocity)
{
    StylePart &part = FParts[size_t(p)];
    int m = TransposeToChord(p, note + ChordAlteration(FType, PitchClass(note)));
    // Parts that move with the root keep the plain transposed key; the search for a near voice
    // below is for the others.
    if (part.NTR == ntrRootTrans) {
        for (int s = 0; s < StyleHeldSlots; ++s) {
            const uint8_t held = part.Held[size_t(s)];
            if (held == NoNote) {
                part.Held[size_t(s)] = note;
                part.Out[size_t(s)] = uint8_t(m);
                ++part.Sounding;
                Emit(status, uint8_t(m), velocity);
                return;
            }
            if (held == note) {
                part.Held[size_t(s)] = NoNote;
                if (part.Sounding > 0)
                    --part.Sounding;
                return;
            }
        }
        return;
    }
    // Nearest voice: lean on the notes of the chord played before.
    if (part.MemoryComplete) {
        // Looks for the remembered key nearest in pitch class and places the new note beside it.
        // With 60, 64 and 67 remembered and m = 53, key 64 is 11 away, which counts as 1 in the
        // other direction, so the note becomes 65. On equal distance the earlier remembered key
        // wins.
        int best = -1, bestD = 0;
        bool bestUp = false;
        for (uint8_t r : part.Memory) {
            if (r == NoNote)
                continue;
            int d = std::abs(r - m) % 12;
            bool up = r < m;
            // Beyond five semitones the way round the octave is no longer, so both distance and
            // direction are turned over; the pitch class reached is the same.
            if (d > 5) {
                d = 12 - d;
                up = !up;
            }
            if (best < 0 || d < bestD) {
                best = r;
                bestD = d;
                bestUp = up;
            }
        }
        // A voice four or more semitones away is too far to lean on, and m stays as transposed. A
        // moved note is not tested against the part's limits again.
        if (best >= 0 && bestD < 4)
            m = FoldIntoMidiRange(bestUp ? best + bestD : best - bestD);
    }
    int slot = 0;
    while (slot < StyleHeldSlots && part.Held[size_t(slot)] != NoNote)
        ++slot;
    if (slot == StyleHeldSlots) {
        // All slots taken: the note in slot 0 gives way, and is ended so
        // that it does not keep sounding without a slot.
        slot = 0;
        if (part.Out[0] != NoNote)
            Emit(uint8_t(NoteOffStatus + part.Channel(p)), part.Out[0], 0);
    } else {
        // Sounding rises only when a free slot is taken; replacing the note in slot 0 leaves the
        // number of sounding notes the same.
        ++part.Sounding;
    }
    part.Held[size_t(slot)] = note;
    part.Out[size_t(slot)] = uint8_t(m);
    Emit(status, uint8_t(m), velocity);
}

void TStyleChordMapper::PartNoteOff(int p, uint8_t status, uint8_t note, uint8_t velocity)
{
    StylePart &part = FParts[size_t(p)];
    for (int s = 0; s < StyleHeldSlots; ++s) {
        // A key without a slot sends nothing, which covers notes that NoteOn dropped or that were
        // released before.
        if (part.Held[size_t(s)] != note)
            continue;
        const uint8_t out = part.Out[size_t(s)];
        Emit(status, out, velocity);
        part.Held[size_t(s)] = NoNote;
        if (part.Sounding > 0)
            --part.Sounding;
        // Gathers the voices that ChordNoteOn leans on. Releasing 60, 64 and 67 fills slots 0 to 2
        // and completes the memory, while a repeated 60 finds its own slot and adds nothing. Once
        // complete, the memory stays fixed until ClearNotes.
        if (part.NTT == nttChord && !part.MemoryComplete)
            for (int i = 0; i < StyleHeldSlots; ++i) {
                if (part.Memory[size_t(i)] != NoNote && part.Memory[size_t(i)] != out)
                    continue;
                part.Memory[size_t(i)] = out;
                if (i >= 2)
                    part.MemoryComplete = true;
                break;
            }
        part.Out[size_t(s)] = NoNote;
        return;
    }
}

void TStyleChordMapper::SetChord(uint8_t root, uint8_t type, bool restrike)
{
    const uint8_t oldRoot = FRoot, oldType = FType;
    // NoChord is tested first, because the remainder would turn it into an ordinary root.
    // Otherwise root 14 becomes 2, and the type is cut to its low two bits.
    FRoot = root == NoChord ? NoChord : uint8_t(root % 12);
    FType = type & 3;
    // Without a restrike the sounding notes keep their old pitch, and their note-offs still find
    // them through the slots.
    if (restrike)
        ChordChange(oldRoot, oldType);
}

void TStyleChordMapper::ChordChange(uint8_t oldRoot, uint8_t oldType)
{
    if (oldRoot == FRoot && oldType == FType)
        return;
    int s = 0;
    bool up = true;
    if (oldRoot < FRoot) {
        s = FRoot - oldRoot;
    } else if (oldRoot != NoChord) {
        s = oldRoot - FRoot;
        up = false;
    }
    // Takes the shorter way round the octave: from root 0 to 7 the shift is -5 instead of 7, and
    // from 9 to 0 it is 3 instead of -9. A distance of 6 keeps its direction.
    if (s > 6) {
        s = 12 - s;
        up = !up;
    }
    for (int p = 0; p < StylePartCount; ++p) {
        const StylePart &part = FParts[size_t(p)];
        if (part.Sounding > 0 && part.NTT != nttBypass)
            RestrikePart(p, up ? s : -s);
    }
}

void TStyleChordMapper::RestrikePart(int p, int shift)
{
    StylePart &part = FParts[size_t(p)];
    const uint8_t off = uint8_t(NoteOffStatus + part.Channel(p));
    const uint8_t on = uint8_t(NoteOnStatus + part.Channel(p));
    // The lambda's s is a slot index; both halves of the pair must be filled before a key is ended
    // or struck.
    auto held = [&](int s) { return part.Held[size_t(s)] != NoNote && part.Out[size_t(s)] != NoNote; };
    switch (part.RTR) {
    case rtrStop:
        for (int s = 0; s < StyleHeldSlots; ++s)
            if (held(s))
                Emit(off, part.Out[size_t(s)], 0);
        break;
    case rtrPitchShift:
    case rtrRetrigger:
        // The old keys are ended in a pass of their own. With 60 and 62 both moving up by 2, a
        // single pass would strike the new 62 and then cut it off with the note-off of the old
        // one.
        for (int s = 0; s < StyleHeldSlots; ++s)
            if (held(s))
                Emit(off, part.Out[size_t(s)], 0);
        for (int s = 0; s < StyleHeldSlots; ++s)
            if (held(s)) {
                // Out takes the new key while Held keeps the source key, so the style's later
                // note-off ends what now sounds.
                part.Out[size_t(s)] = AdjustToChordType(part.Out[size_t(s)] + shift, FRoot);
                Emit(on, part.Out[size_t(s)], RestrikeVelocity);
            }
        break;
    case rtrPShiftToRoot:
    case rtrRetrToRoot:
        for (int s = 0; s < StyleHeldSlots; ++s)
            if (held(s)) {
                Emit(off, part.Out[size_t(s)], 0);
                Emit(on, part.Out[size_t(s)], RestrikeVelocity);
            }
        break;
    // With other RTR values the notes sound on unchanged until their own note-offs.
    default: break;
    }
}
