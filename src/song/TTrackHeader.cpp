/*
 * Keeps one track's settings and parts, moves them between memory, the binary record and the text
 * form, and sends the track's volume, controllers, notes and instrument to the output. The binary
 * reader chooses its fields by the layout number in the reader's format, so the file header must
 * be applied to the reader first. Event searches walk the part list, turn song ticks into ticks
 * relative to each part's start, and turn hits back where a song tick is returned. Stepping
 * through events uses a cursor in the track, which FirstEventFrom sets and NextEvent advances.
 * Sending goes through one shared output pointer, and nothing is sent while it is null.
 */
#include "song/TTrackHeader.h"

#include "base/CheckedMath.h"
#include "base/ProgramSettings.h"
#include "base/QorErrors.h"
#include "base/TFileHeader.h"
#include "base/VolumePercent.h"
#include "song/TTickerResolution.h"
#include "base/SettingIds.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A plain pointer that is not owned here: whoever sets an output has to keep it alive until
// another one, or null, replaces it.
TTrackOutput *GTrackOutput = nullptr;

// Falls back to the setting's built-in default while no program settings exist, so that tracks can
// be created without them.
int32_t SettingInt(const TIntSetting &s)
{
    return ProgramSettings ? GetSetting(*ProgramSettings, s) : s.Default;
}

constexpr uint8_t MaxTrackType = 4;
constexpr uint8_t MaxKeyTyp = 12;
constexpr uint8_t HighestMidiValue = 127;

// A volume or split key above the MIDI range (a damaged file or another
// program's) would reach the engine and the track dialog as it stands:
// it is read as the highest value.
uint8_t MidiValue(uint8_t value) { return std::min(value, HighestMidiValue); }

} // namespace

TTrackOutput *TrackOutput()
{
    return GTrackOutput;
}

// Returns the output that was set before, which lets a caller put it back afterwards.
TTrackOutput *SetTrackOutput(TTrackOutput *output)
{
    return std::exchange(GTrackOutput, output);
}

// Red sits in the low byte and blue in the third: {224, 64, 64} becomes 224 + 256 * 64 + 65536 *
// 64 = 0x4040E0. A number outside 0..15 gives white.
uint32_t PresetTrackColor(int n)
{
    static constexpr std::array<std::array<uint8_t, 3>, 16> presets = {{
        {224, 64, 64},  {224, 128, 64}, {224, 160, 64}, {224, 224, 64}, {192, 224, 64}, {128, 224, 64},
        {64, 224, 64},  {64, 224, 128}, {64, 224, 224}, {64, 160, 224}, {64, 96, 224},  {64, 64, 224},
        {96, 64, 224},  {128, 64, 224}, {160, 64, 224}, {224, 64, 224},
    }};
    if (n < 0 || n > 15)
        return 0xFFFFFF;
    const auto &c = presets[std::size_t(n)];
    return uint32_t(c[0]) + 256u * c[1] + 65536u * c[2];
}

// The place of the instrument's family within its device picks the preset. Drum sets take preset
// 15, while a missing library or an unresolved instrument takes preset 0.
uint32_t ColorFromInstrument(const TInstrDef &instrument, const TInstrLib *library)
{
    if (!library)
        return PresetTrackColor(0);
    ResolvedInstrument r;
    const int code = library->ResolveInstrDef(instrument, r);
    if (code == rrInstrument && r.Device && r.Family) {
        // If the search leaves -1 here, or finds a family beyond the sixteenth, PresetTrackColor
        // answers with white.
        int position = -1;
        r.Device->FindFamily(r.Family->FamName, fkInstruments, &position);
        return PresetTrackColor(position);
    }
    if (code == rrDrumSet)
        return PresetTrackColor(15);
    return PresetTrackColor(0);
}

// ---------------------------------------------------------------- creation

TTrackHeader::TTrackHeader(uint8_t trackNumber)
    : TrackNr(trackNumber)
    , Instrument(TInstrDef::CreateDefaultPiano())
    , PartList(std::make_unique<TPartList>())
    , yFirst(SettingInt(Setting::TrackYFirst))
    , yNext(SettingInt(Setting::TrackYNext))
    , ySec(SettingInt(Setting::TrackYSec))
    , yText(SettingInt(Setting::TrackYText))
    , yChord(SettingInt(Setting::TrackYChord))
{
    ResetMixerValues();
}

TTrackHeader::~TTrackHeader() = default;

std::unique_ptr<TTrackHeader> TTrackHeader::Create(uint8_t trackNumber)
{
    return std::make_unique<TTrackHeader>(trackNumber);
}

std::unique_ptr<TTrackHeader> TTrackHeader::CreateCopy(const TTrackHeader &src)
{
    auto t = Create(src.TrackNr);
    // Instrument and parts are duplicated, not shared, so editing the copy leaves the source track
    // as it was.
    t->Instrument = src.Instrument->CreateCopy();
    t->PartList = TPartList::CreateCopy(*src.PartList);
    t->TrackName = src.TrackName;
    t->TrackType = src.TrackType;
    t->MidiChannel = src.MidiChannel;
    t->CurrentVolume = src.CurrentVolume;
    t->HdrVolume = src.HdrVolume;
    t->HdrVolumeInForce = src.HdrVolumeInForce;
    t->Transpose = src.Transpose;
    t->ProgramByte = src.ProgramByte;
    t->SplitKey = src.SplitKey;
    t->ChordsOn = src.ChordsOn;
    t->GitiChordsOn = src.GitiChordsOn;
    t->LyricsOn = src.LyricsOn;
    t->yFirst = src.yFirst;
    t->yNext = src.yNext;
    t->ySec = src.ySec;
    t->yText = src.yText;
    t->yChord = src.yChord;
    t->TabArray = src.TabArray;
    t->MapNr = src.MapNr;
    t->Voices = src.Voices;
    t->Condition = src.Condition;
    t->FamilyColorNr = src.FamilyColorNr;
    // The staff type belongs to the track's score as much as the split
    // key does: a pasted drum track keeps its drum staff.
    t->KeyTyp = src.KeyTyp;
    // These three are set to false whatever the source has, so a copy does not enter the main
    // score or the export options by itself.
    t->ShowInMainScore = false;
    t->ExportProgramChanges = false;
    t->ExportVelocities = false;
    return t;
}

// Resets the track's settings around the given values. Both volumes start equal with the header
// volume in force, a null instrument means the default piano, and the parts are not touched.
void TTrackHeader::Setup(const std::string &name, uint8_t trackType, uint8_t channel, uint8_t condition,
                         uint8_t volume, uint8_t programByte, const TInstrDef *instrument, bool showInMainScore)
{
    TrackName = name;
    TrackType = trackType;
    ShowInMainScore = showInMainScore;
    ProgramByte = programByte;
    CurrentVolume = volume;
    HdrVolume = volume;
    Condition = condition;
    MidiChannel = channel;
    HdrVolumeInForce = 1;
    Voices = 0;
    KeyTyp = 0;
    MasterVolumeChange = 0;
    TrackVolumeChange = 0;
    RuntimeValue = -1;
    Instrument = instrument ? instrument->CreateCopy() : TInstrDef::CreateDefaultPiano();
    FamilyColorNr = PresetTrackColor(0);
    ResetMixerValues();
}

// Takes over settings only: the track number and the parts stay this track's own. The instrument
// is assigned by value, so the two tracks still hold separate objects.
void TTrackHeader::AssignSettings(const TTrackHeader &src)
{
    TrackName = src.TrackName;
    *Instrument = *src.Instrument;
    KeyTyp = src.KeyTyp;
    CurrentVolume = src.CurrentVolume;
    HdrVolume = src.HdrVolume;
    HdrVolumeInForce = src.HdrVolumeInForce;
    Condition = src.Condition;
    TrackType = src.TrackType;
    MidiChannel = src.MidiChannel;
    FamilyColorNr = src.FamilyColorNr;
    ShowInMainScore = src.ShowInMainScore;
    Transpose = src.Transpose;
    ProgramByte = src.ProgramByte;
    SplitKey = src.SplitKey;
    ChordsOn = src.ChordsOn;
    GitiChordsOn = src.GitiChordsOn;
    LyricsOn = src.LyricsOn;
    yFirst = src.yFirst;
    yNext = src.yNext;
    ySec = src.ySec;
    yText = src.yText;
    yChord = src.yChord;
    MapNr = src.MapNr;
    ExportProgramChanges = src.ExportProgramChanges;
    ExportVelocities = src.ExportVelocities;
    NewlyInMainScore = src.NewlyInMainScore;
}

void TTrackHeader::ResetMixerValues()
{
    MixerValues.fill(TMixerValue{});
}

// ---------------------------------------------------------------- record

std::array<char, 24> MakeFlagText(const TTrackHeader &track)
{
    std::array<char, 24> text;
    // Characters 5 to 23 carry nothing here and stay '1'. Characters 1 to 4 are inverted, '0'
    // standing for a flag that is set, so a text of ones means all four are off.
    text.fill('1');
    text[0] = track.ShowNoteType == 0 ? '0' : track.ShowNoteType == 2 ? '2' : '1';
    text[1] = track.FromLastLine ? '0' : '1';
    text[2] = track.ToNextLine ? '0' : '1';
    text[3] = track.SmallNoten ? '0' : '1';
    text[4] = track.ShowSingleNoten ? '0' : '1';
    return text;
}

void ApplyFlagText(TTrackHeader &track, const std::array<char, 24> &text)
{
    // The reverse of MakeFlagText. Unexpected characters do no harm: in the first place they give
    // 0, in the four others they leave the flag off.
    track.ShowNoteType = text[0] == '1' ? 1 : text[0] == '2' ? 2 : 0;
    track.FromLastLine = text[1] == '0';
    track.ToNextLine = text[2] == '0';
    track.SmallNoten = text[3] == '0';
    track.ShowSingleNoten = text[4] == '0';
}

// Reads the fields strictly in stored order, with v deciding which of them exist. A field an older
// layout lacks gets a fixed or derived value, but one that is no longer used must still be read to
// keep the position right.
std::unique_ptr<TTrackHeader> TTrackHeader::CreateFromReader(TReader &reader, bool tagSuppressed)
{
    const TFileFormat &format = reader.Format();
    const int v = format.Slot(csTrack);
    // An unknown layout is refused before any byte is read, because the positions of the later
    // fields depend on v.
    if (v < 1 || v > CurrentTrackVersion)
        throw EReadError("track record of unknown layout " + std::to_string(v));
    const int fv = format.Version;
    auto t = Create(0);
    if (!tagSuppressed)
        reader.ReadWord();
    t->TrackName = ReadStringFieldFixed(reader, 31);
    t->TrackType = reader.ReadByte();
    // Layouts before 4 have one more byte here. It is read only to reach the channel byte behind
    // it.
    if (v < 4)
        reader.ReadByte();
    t->MidiChannel = reader.ReadByte();
    t->KeyTyp = v >= 2 ? reader.ReadByte() : 0;
    t->HdrVolume = MidiValue(reader.ReadByte());
    // The record holds a single volume, so the current volume starts from the header volume.
    t->CurrentVolume = t->HdrVolume;
    t->HdrVolumeInForce = 1;
    const uint8_t condition = reader.ReadByte();
    // Layouts before 3 store a code instead of flags: 1 becomes NTC_Hide, 3 becomes NTC_None and
    // anything else 0.
    if (v < 3)
        t->Condition = condition == 1 ? NTC_Hide : condition == 3 ? NTC_None : 0;
    else
        t->Condition = condition;
    t->Transpose = ReadIntField(reader, fv);
    if (v < 4)
        t->ProgramByte = reader.ReadByte();
    // Checked before the nested records are read, so a damaged record fails here and not somewhere
    // inside the part list. The channel limit of 15 also keeps a sum such as 176 + channel within
    // the controller status bytes.
    if (t->TrackType > MaxTrackType || t->MidiChannel > 15 || t->KeyTyp > MaxKeyTyp || t->Condition > 63)
        throw EReadError("track record: kind, channel, staff type or condition out of range");
    t->PartList = TPartList::CreateFromReader(reader);
    if (v >= 4) {
        t->Instrument = TInstrDef::CreateFromReader(reader);
        t->SplitKey = MidiValue(reader.ReadByte());
        t->ChordsOn = reader.ReadByte() != 0;
        t->LyricsOn = reader.ReadByte() != 0;
        t->yFirst = ReadIntField(reader, fv);
        t->yNext = ReadIntField(reader, fv);
        t->ySec = ReadIntField(reader, fv);
    } else {
        // Layouts before 4 hold no instrument. A drum track gets the default drums and is moved to
        // channel 9, counted from 0, whatever channel was stored.
        if (t->TrackType == 1) {
            t->Instrument = TInstrDef::CreateDefaultDrums();
            t->MidiChannel = 9;
            t->ProgramByte = 0;
        } else {
            t->Instrument = TInstrDef::CreateDefaultPiano();
        }
        // Fixed values for the fields that layouts before 4 do not store.
        t->SplitKey = 54;
        t->ChordsOn = true;
        t->LyricsOn = true;
        t->yFirst = 150;
        t->yNext = 160;
        t->ySec = 170;
    }
    if (v >= 5) {
        // The stored value is dropped, but the read is needed, since yChord comes right after it.
        ReadIntField(reader, fv); // yText: follows yNext, see below
        t->yChord = ReadIntField(reader, fv);
        // A chord offset outside 0..300 is replaced by 45, not treated as an error.
        if (t->yChord < 0 || t->yChord > 300)
            t->yChord = 45;
        std::array<char, 24> text;
        reader.ReadRaw(text.data(), text.size());
        ApplyFlagText(*t, text);
    } else {
        // Without a stored text the display flags keep the values the track was created with.
        t->yChord = v == 4 ? 0 : 45;
    }
    // The lyrics sit below the following lines' staff, whatever an older
    // program stored.
    if (t->yNext < std::numeric_limits<int32_t>::min() + 40)
        throw EReadError("track record: staff offset out of range");
    // A yNext of 160 gives 120. The test above keeps this subtraction from overflowing for values
    // near the lowest integer.
    t->yText = t->yNext - 40;
    // Layouts 6 and 7 keep lyrics at the track. They can be handed out only now that the part list
    // has been read.
    if (v == 6 || v == 7) {
        auto lyrics = TStrCounterColl::CreateFromReader(reader);
        t->MoveLyricsIntoParts(*lyrics);
    }
    if (v >= 7) {
        reader.ReadRaw(t->TabArray.data(), t->TabArray.size());
        t->Voices = reader.ReadByte();
        t->GitiChordsOn = reader.ReadByte() != 0;
    }
    if (v >= 8) {
        t->ShowInMainScore = reader.ReadByte() != 0;
        t->MapNr = reader.ReadInt32();
    } else {
        // Older layouts do not store this choice. It is derived: a track with parts that is no
        // drum track and has no condition set is shown.
        t->ShowInMainScore = !t->PartList->Empty() && t->TrackType != 1 && t->Condition == 0;
    }
    // Without a stored colour, one is derived from the instrument read or defaulted above, so this
    // has to come after it.
    if (v >= 9)
        t->FamilyColorNr = reader.ReadUInt32();
    else
        t->FamilyColorNr = ColorFromInstrument(*t->Instrument, DeviceLibrary());
    return t;
}

// Moves each lyric into a part that covers its tick and makes the tick relative to that part.
// Lyrics outside every part stay in the given collection.
void TTrackHeader::MoveLyricsIntoParts(TStrCounterColl &lyrics)
{
    // Starting from the last part, a tick covered by two parts goes to the later one, because an
    // extracted lyric is no longer there for the earlier part.
    for (int p = PartList->Count() - 1; p >= 0; --p) {
        TPart *part = PartList->Items(p);
        // Going backwards keeps the remaining indexes valid after Extract, and inserting each find
        // at the front restores the original order.
        for (int i = lyrics.Count() - 1; i >= 0; --i) {
            const int32_t tick = lyrics.Items(i)->Tick;
            if (tick < part->PartStart || tick > part->PartEnd)
                continue;
            // A lyric at song tick 480 in a part starting at 384 gets tick 96. The 64-bit
            // difference matters when a negative part start pushes it past 32 bits.
            const int64_t relative = int64_t(tick) - part->PartStart;
            if (relative > std::numeric_limits<int32_t>::max())
                throw EReadError("track record: lyric beyond the range of ticks");
            auto e = lyrics.Extract(i);
            e->Tick = int32_t(relative);
            part->Lyrics->Insert(0, std::move(e));
        }
        // A track list out of tick order still gives a part list in order,
        // which the searches rely on.
        part->Lyrics->Sort([](const TStrCounter &a, const TStrCounter &b) { return a.Tick < b.Tick; });
    }
}

// The field order here must stay in step with CreateFromReader, which has no field names or
// lengths to find its way by.
void TTrackHeader::WriteToStream(TWriter &writer, bool tagSuppressed) const
{
    const int v = writer.Format().Slot(csTrack);
    if (!tagSuppressed)
        writer.WriteWord(TrackRecordTag);
    WriteStringFieldFixed(writer, TrackName, 31);
    writer.WriteByte(TrackType);
    writer.WriteByte(MidiChannel);
    writer.WriteByte(KeyTyp);
    // The header volume is what gets saved. CurrentVolume, which follows the song position and the
    // mixer, is not.
    writer.WriteByte(HdrVolume);
    // Leaves the solo-hide bit out of the stored byte, while the track in memory keeps it.
    writer.WriteByte(Condition & uint8_t(~NTC_SoloHide));
    WriteIntField(writer, Transpose);
    PartList->WriteToStream(writer);
    Instrument->WriteToStream(writer);
    writer.WriteByte(SplitKey);
    writer.WriteByte(ChordsOn ? 1 : 0);
    writer.WriteByte(LyricsOn ? 1 : 0);
    WriteIntField(writer, yFirst);
    WriteIntField(writer, yNext);
    WriteIntField(writer, ySec);
    WriteIntField(writer, yText);
    WriteIntField(writer, yChord);
    const std::array<char, 24> text = MakeFlagText(*this);
    writer.WriteRaw(text.data(), text.size());
    if (v == 6 || v == 7) {
        // The older layout keeps the lyrics at the track with song ticks.
        TStrCounterColl lyrics;
        for (const auto &p : *PartList)
            for (const auto &e : *p->Lyrics) {
                // A copy is shifted to song ticks, so the part's own lyric keeps its relative
                // tick: 96 in a part starting at 384 is written as 480.
                auto c = TStrCounter::CreateCopy(*e);
                c->Tick = CheckedAdd(e->Tick, p->PartStart);
                lyrics.Add(std::move(c));
            }
        lyrics.WriteToStream(writer);
    }
    writer.WriteRaw(TabArray.data(), TabArray.size());
    writer.WriteByte(Voices);
    writer.WriteByte(GitiChordsOn ? 1 : 0);
    if (v >= 8) {
        writer.WriteByte(ShowInMainScore ? 1 : 0);
        writer.WriteInt32(MapNr);
    }
    if (v >= 9 && writer.Format().Version >= 4)
        writer.WriteUInt32(FamilyColorNr);
}

// ---------------------------------------------------------------- text form

void ParseTabArrayText(std::string_view line, std::string_view key, TTabArray &tabArray)
{
    // The default tuning is set first and stays when the key is missing, or when a bad value
    // throws before the final assignment.
    tabArray = DefaultTabArray;
    const std::size_t at = line.find(key);
    if (at == std::string_view::npos)
        return;
    std::string_view rest = line.substr(at + key.size());
    // Only digits and a leading minus are kept, so blanks, quotes and other characters around a
    // number do not matter. A field without digits counts as 0.
    auto value = [](std::string_view field) -> uint8_t {
        std::string digits;
        for (char c : field)
            if ((c >= '0' && c <= '9') || (c == '-' && digits.empty()))
                digits += c;
        if (digits.empty() || digits == "-")
            return 0;
        // The length limit comes before the conversion, so std::stoi never meets a number too
        // large for int.
        if (digits.size() > 4)
            throw EReadError("tuning value out of range: " + digits);
        const int n = std::stoi(digits);
        if (n < 0 || n > 255)
            throw EReadError("tuning value out of range: " + digits);
        return uint8_t(n);
    };
    // Up to eight fields that end in a comma fill the first eight bytes from the left. From
    // "1,2,3" come 1 and 2 in the first two bytes and 3 in the ninth, with zeros between.
    TTabArray t{};
    for (int i = 0; i < 8; ++i) {
        const std::size_t comma = rest.find(',');
        if (comma == std::string_view::npos)
            break;
        t[std::size_t(i)] = value(rest.substr(0, comma));
        rest = rest.substr(comma + 1);
    }
    // The last field always lands in the last byte.
    t[8] = value(rest);
    tabArray = t;
}

void ParseShowNoteTypeValue(std::string_view line, std::string_view key, uint8_t &value)
{
    value = uint8_t(KeyRanged(line, key, 0, 2));
}

void TTrackHeader::ReadText(const TTextLines &lines, std::size_t &cursor)
{
    // These values hold for any setting the block does not mention. Fields not listed here keep
    // what the track had before.
    TrackType = 2;
    KeyTyp = 0;
    Condition = 0;
    HdrVolume = 100;
    SplitKey = 54;
    MapNr = 0;
    ChordsOn = false;
    LyricsOn = false;
    // The cursor comes in on the opening line and leaves one past the closing line, so the caller
    // must not advance it again.
    ++cursor;
    while (cursor < lines.size()) {
        const std::string &line = lines[cursor];
        if (LineHas(line, "</TrackData>")) {
            ++cursor;
            return;
        }
        // Keeps the low eight bits only: 300 becomes 44.
        auto byteOf = [&](std::string_view key) { return uint8_t(KeyInt(line, key) & 0xFF); };
        // The first matching key takes the line and the rest of the chain is skipped, so a line is
        // expected to hold one setting.
        if (LineHas(line, " TrackName="))
            TrackName = KeyText(line, " TrackName=");
        else if (LineHas(line, " MidiChannel="))
            MidiChannel = byteOf(" MidiChannel=") & 0x0F;
        else if (LineHas(line, " HdrVolume="))
            HdrVolume = MidiValue(byteOf(" HdrVolume="));
        else if (LineHas(line, " Transpose="))
            Transpose = KeyInt(line, " Transpose=");
        else if (LineHas(line, " TrackType=")) {
            const int32_t n = KeyInt(line, " TrackType=");
            // An unknown kind becomes 2, the same value as for a missing line, where the binary
            // reader would throw.
            TrackType = n >= 0 && n <= MaxTrackType ? uint8_t(n) : 2;
        } else if (LineHas(line, " KeyTyp="))
            KeyTyp = uint8_t(KeyRanged(line, " KeyTyp=", 0, MaxKeyTyp));
        else if (LineHas(line, " Condition="))
            Condition = ParseTrackCondition(line);
        else if (LineHas(line, "<InstrDef>"))
            Instrument = TInstrDef::ReadText(lines, cursor, "</InstrDef>");
        else if (LineHas(line, " SplitKey="))
            SplitKey = MidiValue(byteOf(" SplitKey="));
        else if (LineHas(line, " ChordsOn="))
            ChordsOn = KeyBool(line, " ChordsOn=");
        else if (LineHas(line, " LyricsOn="))
            LyricsOn = KeyBool(line, " LyricsOn=");
        else if (LineHas(line, " yFirst="))
            yFirst = KeyInt(line, " yFirst=");
        else if (LineHas(line, " yNext="))
            yNext = KeyInt(line, " yNext=");
        else if (LineHas(line, " ySec="))
            ySec = KeyInt(line, " ySec=");
        else if (LineHas(line, " yText="))
            yText = KeyInt(line, " yText=");
        else if (LineHas(line, " yChord="))
            yChord = KeyInt(line, " yChord=");
        else if (LineHas(line, " ShowNoteType="))
            ParseShowNoteTypeValue(line, " ShowNoteType=", ShowNoteType);
        else if (LineHas(line, " FromLastLine="))
            FromLastLine = KeyBool(line, " FromLastLine=");
        else if (LineHas(line, " ToNextLine="))
            ToNextLine = KeyBool(line, " ToNextLine=");
        else if (LineHas(line, " SmallNoten="))
            SmallNoten = KeyBool(line, " SmallNoten=");
        else if (LineHas(line, " ShowSingleNoten="))
            ShowSingleNoten = KeyBool(line, " ShowSingleNoten=");
        else if (LineHas(line, " Voices="))
            Voices = byteOf(" Voices=");
        else if (LineHas(line, " GitiChordsOn="))
            GitiChordsOn = KeyBool(line, " GitiChordsOn=");
        else if (LineHas(line, " ShowInMainScore="))
            ShowInMainScore = KeyBool(line, " ShowInMainScore=");
        else if (LineHas(line, " MapNr="))
            MapNr = KeyInt(line, " MapNr=");
        else if (LineHas(line, " FamilyColorNr="))
            FamilyColorNr = uint32_t(KeyInt(line, " FamilyColorNr="));
        else if (LineHas(line, " TabArray="))
            ParseTabArrayText(line, " TabArray=", TabArray);
        else if (LineHas(line, "<PartList>")) {
            PartList->ReadText(lines, cursor, "</PartList>");
            // Skips the shared advance below: the loop goes on with the very line at which the
            // part list's reader left the cursor.
            continue;
        }
        ++cursor;
    }
}

void ReadTrackListText(std::array<std::unique_ptr<TTrackHeader>, TrackSlotCount> &tracks, const TTextLines &lines,
                       std::size_t &cursor, std::string_view endMarker)
{
    ++cursor;
    while (cursor < lines.size()) {
        if (LineHas(lines[cursor], endMarker)) {
            ++cursor;
            return;
        }
        if (LineHas(lines[cursor], "<TrackData>")) {
            // The number is looked for only on the line right after the opening one. Without it
            // the block goes to track 1, which is slot 0.
            int32_t nr = 1;
            if (cursor + 1 < lines.size() && LineHas(lines[cursor + 1], " TrackNr="))
                nr = KeyInt(lines[cursor + 1], " TrackNr=");
            if (nr >= 1 && nr <= TrackSlotCount && tracks[std::size_t(nr - 1)]) {
                // ReadText has already moved past the closing line, so the advance at the end of
                // the loop would lose a line.
                tracks[std::size_t(nr - 1)]->ReadText(lines, cursor);
                continue;
            }
            // A block with a number out of range, or for a slot that holds no track, is skipped to
            // its closing line. The advance below then passes that line.
            while (cursor < lines.size() && !LineHas(lines[cursor], "</TrackData>"))
                ++cursor;
        }
        ++cursor;
    }
}

// ---------------------------------------------------------------- track files

TBytes WriteTrackFileBytes(const TTrackHeader &track, int16_t formatVersion)
{
    // The writer and the header get the same version, because the track record picks its layout
    // from the writer's format. The record follows the header with its tag, as ReadTrackFileBytes
    // expects.
    TWriter writer(formatVersion);
    TFileHeader header(TrackFileKind, formatVersion);
    header.WriteTo(writer);
    track.WriteToStream(writer, false);
    return writer.TakeData();
}

std::unique_ptr<TTrackHeader> ReadTrackFileBytes(const TBytes &data)
{
    TReader reader(data);
    // Two checks come before any track data is read: first that a header is there at all, then
    // that its kind is the one for track files.
    if (!IsFileHeaderAt(reader))
        throw ENotOwnFileError("not a file of the program");
    const TFileHeader header = TFileHeader::CreateFromReader(reader);
    if (header.Kind != TrackFileKind)
        throw ENotOwnFileError("not a track file");
    // CreateFromReader takes the record layout from the reader's format, so the header has to be
    // applied before it runs.
    header.MakeCurrent(reader);
    return TTrackHeader::CreateFromReader(reader, false);
}

// ---------------------------------------------------------------- part lookup

TPart *TTrackHeader::InsertPartSorted(std::unique_ptr<TPart> part, int *index)
{
    int i = 0;
    // A part with the same start goes behind those already there: with starts 0, 384, 384 a new
    // part at 384 gets index 3.
    while (i < PartList->Count() && PartList->Items(i)->PartStart <= part->PartStart)
        ++i;
    if (index)
        *index = i;
    // The list now owns the part, so the returned pointer lasts only as long as the part stays in
    // it.
    return PartList->Insert(i, std::move(part));
}

TPart *TTrackHeader::CreatePartSorted(const std::string &name, int32_t startTick, int32_t firstBar,
                                      int32_t barCount, uint8_t beatStyle, int32_t endTick, int *index)
{
    return InsertPartSorted(TPart::Create(name, startTick, endTick, 0, beatStyle, barCount, firstBar), index);
}

TPart *TTrackHeader::PartAtBar(int32_t bar) const
{
    if (IsUnusedSlot())
        return nullptr;
    // Bars count from 1 here but from 0 in the part. A part with StartTaktNr 4 and TaktNum 2
    // covers bars 5 and 6.
    const int64_t b = int64_t(bar) - 1;
    for (const auto &p : *PartList)
        if (p->StartTaktNr <= b && b < int64_t(p->StartTaktNr) + p->TaktNum)
            return p.get();
    return nullptr;
}

// Returns 0 for a bar without a part too, so this alone cannot tell that case from a part starting
// at tick 0.
int32_t TTrackHeader::PartStartAtBar(int32_t bar) const
{
    const TPart *p = PartAtBar(bar);
    return p ? p->PartStart : 0;
}

bool TTrackHeader::PartAtTick(int32_t tick, TPart **part, int &index) const
{
    *part = nullptr;
    index = -1;
    if (IsUnusedSlot())
        return false;
    for (int i = 0; i < PartList->Count(); ++i) {
        TPart *p = PartList->Items(i);
        // Both ends belong to the part. If parts overlap, the first in the list is taken.
        if (p->PartStart <= tick && tick <= p->PartEnd) {
            *part = p;
            index = i;
            return true;
        }
    }
    return false;
}

bool TTrackHeader::FirstPartStartingAfter(int32_t tick, TPart **part, int &index) const
{
    *part = nullptr;
    index = -1;
    if (IsUnusedSlot())
        return false;
    // The list is ordered by start, so the first hit is also the nearest part. One starting
    // exactly at the tick does not count.
    for (int i = 0; i < PartList->Count(); ++i)
        if (PartList->Items(i)->PartStart > tick) {
            *part = PartList->Items(i);
            index = i;
            return true;
        }
    return false;
}

bool TTrackHeader::LastPartEndingBefore(int32_t tick, TPart **part, int &index) const
{
    *part = nullptr;
    index = -1;
    if (IsUnusedSlot())
        return false;
    // Searches from the back and takes the last part in list order that ends before the tick. One
    // ending exactly on it does not count.
    for (int i = PartList->Count() - 1; i >= 0; --i)
        if (PartList->Items(i)->PartEnd < tick) {
            *part = PartList->Items(i);
            index = i;
            return true;
        }
    return false;
}

bool TTrackHeader::IsRangeFreeOfParts(int32_t from, int32_t to) const
{
    return IsRangeFreeOfUnmarkedParts(from, to, true);
}

bool TTrackHeader::IsRangeFreeOfUnmarkedParts(int32_t from, int32_t to, bool includeMarked) const
{
    for (const auto &p : *PartList) {
        // Lets a group of marked parts be tested against the others without its own members
        // getting in the way.
        if (p->Selected && !includeMarked)
            continue;
        if (p->PartStart < to && from < p->PartEnd)
            return false;
    }
    // A range that starts below 0 counts as not free, even on a track without parts.
    return from >= 0;
}

bool TTrackHeader::PartFitsBeforeNext(const TPart *part, int32_t endTick, int32_t offset) const
{
    TPart *next = nullptr;
    if (!PartList->NextPart(part, &next))
        return false;
    if (!next)
        return true;
    int64_t reference = endTick;
    // Unless endTick is just the part's present end, events reaching past it count as well. With
    // PartEnd 383, endTick 500, last event 600 and offset 0, a next part at 576 is refused because
    // 600 is beyond it.
    if (int64_t(endTick) != int64_t(part->PartEnd) + 1)
        reference = std::max<int64_t>(endTick, part->LastEventTick());
    return reference + offset <= next->PartStart;
}

bool TTrackHeader::IsTickRangeEmpty(int32_t from, int32_t to) const
{
    for (const auto &p : *PartList)
        if (p->PartStart >= from && from < p->PartEnd && !p->IsRangeEmpty(from, to, true))
            return false;
    return true;
}

// Returns the part that holds tick 1. If there is none, it inserts one from tick 0, and created
// tells the caller that the part list has grown.
TPart *TTrackHeader::GetOrCreateCtrlPart(int32_t endTick, bool &created)
{
    TPart *part = nullptr;
    created = false;
    if (PartList->PartContainingTick(1, &part))
        return part;
    created = true;
    // PartEnd is the last tick inside the part, so an endTick of 384 is stored as 383.
    return InsertPartSorted(TPart::Create("Ctrl", 0, CheckedSub(endTick, 1), 0, 2, 1, 0));
}

// ---------------------------------------------------------------- event cursor

bool TTrackHeader::FirstEventFrom(int32_t tick)
{
    // Starts a new walk and forgets the old one. Inserting or removing parts during a walk shifts
    // what PartIndex refers to, so begin again from here afterwards.
    FCursor = TTrackCursor{};
    for (int i = 0; i < PartList->Count(); ++i)
        if (PartList->Items(i)->FirstEventFrom(tick, FCursor.Part)) {
            FCursor.PartIndex = i;
            return true;
        }
    // An index equal to the part count marks the walk as finished, and NextEvent then returns
    // false at once.
    FCursor.PartIndex = PartList->Count();
    return false;
}

bool TTrackHeader::NextEvent(int32_t tick)
{
    if (FCursor.PartIndex >= PartList->Count())
        return false;
    if (PartList->Items(FCursor.PartIndex)->NextEvent(FCursor.Part))
        return true;
    // The tick is used only for entering a later part; within the current part the cursor alone
    // decides. Parts without a matching event are passed over.
    for (int i = FCursor.PartIndex + 1; i < PartList->Count(); ++i)
        if (PartList->Items(i)->FirstEventFrom(tick, FCursor.Part)) {
            FCursor.PartIndex = i;
            return true;
        }
    FCursor.PartIndex = PartList->Count();
    return false;
}

// ---------------------------------------------------------------- controllers

bool TTrackHeader::FindControllerEventAtTick(int status, int data1, int32_t tick, int32_t &absTick, TMidiMsg **msg,
                                             TPart **part) const
{
    *msg = nullptr;
    *part = nullptr;
    absTick = NoTick;
    // There is no early exit, so a hit in a later part replaces one from an earlier part. Part
    // ends are not tested: a value set in a part that has already ended still counts.
    for (const auto &p : *PartList) {
        if (p->PartStart > tick)
            continue;
        int32_t t = 0;
        TMidiMsg *m = nullptr;
        // The search limit is relative to the part and one tick beyond the asked one: tick 480 in
        // a part starting at 384 gives 97.
        const int32_t rel = CheckedAdd(CheckedSub(tick, p->PartStart), 1);
        if (p->Ctrls->FindMsgBackward(status, data1, -1, rel, t, &m) == 1) {
            *msg = m;
            *part = p.get();
            absTick = CheckedAdd(t, p->PartStart);
        }
    }
    return *part != nullptr;
}

bool TTrackHeader::FindCCAtTick(int controller, int32_t tick, int32_t &absTick, TMidiMsg **msg, TPart **part) const
{
    return FindControllerEventAtTick(0xB0, controller, tick, absTick, msg, part);
}

uint8_t TTrackHeader::ControllerNumberByName(const TInstrLib &library, std::string_view name, uint8_t def) const
{
    const TOutDevice *d = library.FindOutDevice(Instrument->DeviceName);
    if (!d)
        return def;
    // The cast gives null both for a missing item and for one that is no controller, and either
    // way the default number is used.
    const auto *c = dynamic_cast<const TController *>(d->FindItemByName(fkControllers, name));
    return c ? c->CtrlNr : def;
}

std::string TTrackHeader::ControllerName(const TInstrLib *library, int number) const
{
    // The channel mode messages 120 to 127 have fixed names that the device's own names cannot
    // replace.
    switch (number) {
    case 120: return "All Sound Off";
    case 121: return "Reset All Ctrl";
    case 122: return "Local Control";
    case 123: return "All Notes Off";
    case 124: return "Omni Mode Off";
    case 125: return "Omni Mode On";
    case 126: return "Mono Mode On";
    case 127: return "Poly Mode On";
    case 176: return "Controller";
    default: break;
    }
    std::string name;
    // The range is tested before the cast to a byte, which would otherwise turn 256 into
    // controller 0.
    if (library && number >= 0 && number < 256 &&
        library->GetControllerName(Instrument->DeviceName, uint8_t(number), name))
        return name;
    return "Ctrl";
}

// Works in two passes. The first takes the value in force from parts covering the tick, and the
// second describes the controller by the first part in the list that uses it at all.
TControllerInfo TTrackHeader::GetControllerInfoAtTick(int controller, int32_t tick) const
{
    TControllerInfo info;
    for (const auto &p : *PartList) {
        if (!(p->PartStart <= tick && tick < p->PartEnd))
            continue;
        int32_t t = 0;
        TMidiMsg *m = nullptr;
        const int32_t rel = CheckedAdd(CheckedSub(tick, p->PartStart), 1);
        if (p->Ctrls->FindMsgBackward(0xB0, controller, -1, rel, t, &m) == 1)
            info.Value = m->Data2;
    }
    const int32_t whole = TickerResolution().Whole;
    for (const auto &p : *PartList) {
        int32_t first = 0;
        TMidiMsg *m = nullptr;
        if (p->Ctrls->FindMsgForward(0xB0, controller, -1, std::numeric_limits<int32_t>::min(), first, &m) != 1)
            continue;
        info.NoEvent = false;
        // 255 here means that the first pass found no value. The controller's first event then
        // supplies it, provided its part starts before the tick or the tick is -1.
        if (info.Value == 255 && (p->PartStart < tick || tick == -1))
            info.Value = m->Data2;
        // An event later than the first whole note means the controller is not just a starting
        // value. Its tick is relative, so the part's start is added before comparing.
        if (int64_t(first) + p->PartStart > whole)
            info.Static = false;
        int32_t second = 0;
        TMidiMsg *m2 = nullptr;
        // The search goes on one tick after the first event, so a second event on the same tick
        // does not count as a further one.
        if (p->Ctrls->FindMsgForward(0xB0, controller, -1, CheckedAdd(first, 1), second, &m2) == 1) {
            info.MoreThanOne = true;
        }
        // Later parts are not looked at, so MoreThanOne speaks only of this part.
        break;
    }
    return info;
}

std::array<int, 4> TTrackHeader::MixerControllerNumbers(const TInstrLib &library, int extraController) const
{
    // The order is the order of the mixer slots, since UpdateMixerValuesAt uses the same index for
    // both arrays. The numbers 10, 91 and 93 apply when the device does not name the controller.
    return {ControllerNumberByName(library, "PanPot", 10), ControllerNumberByName(library, "Reverb Depth", 91),
            ControllerNumberByName(library, "Chorus Depth", 93), extraController};
}

void TTrackHeader::UpdateMixerValuesAt(const TInstrLib &library, int extraController, int32_t tick)
{
    const uint8_t volume = ControllerNumberByName(library, "Volume", 7);
    int32_t t = 0;
    TMidiMsg *m = nullptr;
    TPart *p = nullptr;
    // A volume event in the song takes precedence, and the header volume serves when there is none
    // up to this tick.
    CurrentVolume = FindCCAtTick(volume, tick, t, &m, &p) ? m->Data2 : HdrVolume;
    const std::array<int, 4> numbers = MixerControllerNumbers(library, extraController);
    for (std::size_t i = 0; i < 4; ++i) {
        // 255 stands for no extra controller. Only NoEvent is set then, and the slot's other
        // values stay as they were.
        if (i == 3 && extraController == 255) {
            MixerValues[i].NoEvent = 1;
            continue;
        }
        const TControllerInfo info = GetControllerInfoAtTick(numbers[i], tick);
        MixerValues[i] = TMixerValue{info.Value, uint8_t(info.MoreThanOne), uint8_t(info.Static),
                                     uint8_t(info.NoEvent)};
    }
}

namespace {
// Going back from the part before the given one: the last message of the
// status (and data1, -1 any) at or before the given part's PartEnd, taken
// as a relative tick.
const TMidiMsg *LastBeforePart(const TPartList &parts, const TPart *part, int status, int data1)
{
    const int i = parts.IndexOf(part);
    // Covers both a part that is not in the list and the first part, which has nothing before it.
    if (i <= 0)
        return nullptr;
    for (int k = i - 1; k >= 0; --k) {
        int32_t t = 0;
        TMidiMsg *m = nullptr;
        if (parts.Items(k)->Ctrls->FindMsgBackward(status, data1, -1, part->PartEnd, t, &m) == 1)
            return m;
    }
    return nullptr;
}
} // namespace

int TTrackHeader::ControllerValueBeforePart(const TPart *part, int controller) const
{
    const TMidiMsg *m = LastBeforePart(*PartList, part, 0xB0, controller);
    // -1 means no event was found, which a caller must keep apart from a real value of 0.
    return m ? m->Data2 : -1;
}

uint8_t TTrackHeader::ChannelEventBeforePart(const TPart *part, int status) const
{
    const TMidiMsg *m = LastBeforePart(*PartList, part, status, -1);
    // Uses the first data byte, where channel messages such as a program change carry their value.
    // A result of 0 can also mean that there was no event.
    return m ? m->Data1 : 0;
}

int TTrackHeader::PitchBendBeforePart(const TPart *part) const
{
    const TMidiMsg *m = LastBeforePart(*PartList, part, 0xE0, -1);
    // Joins two 7-bit halves, low half first, and centres them: bytes 0 and 64 give 8192 - 8192 =
    // 0. The range is -8192 to 8191, and no event counts as the centre.
    return m ? (int(m->Data1 & 0x7F) | (int(m->Data2 & 0x7F) << 7)) - 8192 : 0;
}

TStartEventsInfo TTrackHeader::GetStartEventsInfo(const TInstrLib *library, int32_t tick) const
{
    TStartEventsInfo info;
    if (PartList->Empty())
        return info;
    // Only the first part is examined, so start events that sit in a later part do not show up
    // here.
    const TPart *p = PartList->First();
    const uint8_t volume = library ? ControllerNumberByName(*library, "Volume", 7) : 7;
    const TProgramScan scan = ScanProgramAndControllers(*p->Ctrls, tick, volume);
    info.HasProgramChange = scan.Program;
    info.HasVolume = scan.Controller;
    info.HasResetAll = scan.Reset;
    info.HasTrackName = HasTrackNameBefore(*p->Meta, tick, TrackName);
    return info;
}

// ---------------------------------------------------------------- volume

const TController *TTrackHeader::VolumeController(const TInstrLib &library, const TOutDevice **device) const
{
    *device = library.FindOutDevice(Instrument->DeviceName);
    // The device is handed out even when it names no volume controller, so callers can tell the
    // two cases apart.
    if (!*device)
        return nullptr;
    return dynamic_cast<const TController *>((*device)->FindItemByName(fkControllers, "Volume"));
}

// Besides returning the volume, records in HdrVolumeInForce whether it came from the header (1) or
// from an event (0). The early return for an unknown device or another track kind leaves that
// field alone.
uint8_t TTrackHeader::GetVolumeAtTick(const TInstrLib &library, int32_t tick)
{
    const TOutDevice *device = nullptr;
    const TController *volume = VolumeController(library, &device);
    if (!device || (TrackType != 1 && TrackType != 2))
        return HdrVolume;
    // A known device that names no volume controller is searched for the standard number 7.
    const int number = volume ? volume->CtrlNr : 7;
    TPart *part = nullptr;
    int index = -1;
    // A tick outside the parts starts the search at the last part. On a track without parts the
    // index becomes -1 and the loop does not run.
    if (!PartAtTick(tick, &part, index))
        index = PartList->Count() - 1;
    for (int i = index; i >= 0; --i) {
        const TPart *p = PartList->Items(i);
        int32_t t = 0;
        TMidiMsg *m = nullptr;
        if (p->Ctrls->FindMsgBackward(0xB0, number, -1, CheckedSub(tick, p->PartStart), t, &m) == 1) {
            HdrVolumeInForce = 0;
            return m->Data2;
        }
    }
    HdrVolumeInForce = 1;
    return HdrVolume;
}

uint8_t TTrackHeader::VolumeToSend(uint8_t volume) const
{
    // The boost's change counts also while the master delta is 0, and the
    // sign of the sum decides the direction: a lowered track plays quieter
    // under a smaller master raise.
    const int64_t percent = int64_t(MasterVolumeChange) + TrackVolumeChange;
    // The two changes can cancel each other: +10 and -10 send the volume unchanged, whereas +10
    // and -20 lower it by 10 percent.
    if (percent == 0)
        return volume;
    constexpr uint8_t QuietestSent = 1;
    return ChangeVolumeByPercent(volume, percent, QuietestSent);
}

// Sends the given volume as it is. The master and track changes are applied only by a caller that
// goes through VolumeToSend first.
void TTrackHeader::SendVolume(const TInstrLib &library, uint8_t volume) const
{
    const TOutDevice *device = nullptr;
    if (const TController *controller = VolumeController(library, &device))
        if (TTrackOutput *out = TrackOutput())
            out->SendController(device->DevPort, MidiChannel, controller->CtrlNr, volume);
}

bool TTrackHeader::SetVolumeAndSend(const TInstrLib &library, int32_t tick, uint8_t volume, bool store)
{
    CurrentVolume = volume;
    bool result = false;
    const TOutDevice *device = nullptr;
    const TController *controller = VolumeController(library, &device);
    if (device && controller) {
        int32_t t = 0;
        TMidiMsg *m = nullptr;
        TPart *p = nullptr;
        // With store set, the volume event in force at the tick is overwritten, and true tells the
        // caller that song data has changed.
        if (store && FindCCAtTick(controller->CtrlNr, tick, t, &m, &p)) {
            m->Data2 = volume;
            result = true;
        }
        // Only the sent value takes the percentage changes. What is stored stays the plain volume,
        // so the changes do not pile up with each call.
        if (TTrackOutput *out = TrackOutput())
            out->SendController(device->DevPort, MidiChannel, controller->CtrlNr, VolumeToSend(volume));
    }
    // Without an overwritten event the volume goes to the header, also when store is false.
    if (!result)
        HdrVolume = volume;
    return result;
}

// ---------------------------------------------------------------- sending

TOutDevice *TTrackHeader::GetOutDevice(const TInstrLib &library) const
{
    if (TOutDevice *d = library.FindOutDevice(Instrument->DeviceName))
        return d;
    return library.GetDefaultOutDevice();
}

void TTrackHeader::SendShortMessage(const TInstrLib &library, int port, uint8_t status, uint8_t data1, uint8_t data2)
{
    // The channel is added to the status, so the sum has to fit one byte. This is checked before
    // the output, so the error appears even when nothing could be sent.
    if (int(status) + MidiChannel > 255)
        throw ERangeError("status and channel above 255");
    TTrackOutput *out = TrackOutput();
    if (!out)
        return;
    const TOutDevice *device = nullptr;
    const TController *volume = VolumeController(library, &device);
    // 144 is note-on. A track turned down to 0 would stay silent, so volume 100 goes out first;
    // CurrentVolume itself remains 0.
    if (status == 144 && CurrentVolume == 0 && volume)
        out->SendController(port, MidiChannel, volume->CtrlNr, 100);
    out->SendShort(port, uint8_t(status + MidiChannel), data1, data2);
}

void TTrackHeader::PreviewNote(const TInstrLib &library, int port, uint8_t key, uint8_t velocity,
                               uint8_t offVelocity, int durationMs)
{
    TTrackOutput *out = TrackOutput();
    if (!out)
        return;
    const TOutDevice *device = nullptr;
    // Raises the channel volume to 100 whatever the track's volume is. Neither CurrentVolume nor
    // the header volume changes, so the mixer state in memory no longer matches what was sent.
    if (const TController *volume = VolumeController(library, &device))
        out->SendController(port, MidiChannel, volume->CtrlNr, 100);
    out->PlayNote(port, MidiChannel, key, velocity, offVelocity, std::clamp(durationMs, 0, 65535));
}

bool TTrackHeader::SetControllerAndSend(const TInstrLib &library, int32_t tick, bool store, uint8_t value,
                                        uint8_t controller)
{
    bool result = false;
    int32_t t = 0;
    TMidiMsg *m = nullptr;
    TPart *p = nullptr;
    // Without an event to overwrite, the value is sent but stored nowhere, and the result is
    // false.
    if (store && FindCCAtTick(controller, tick, t, &m, &p)) {
        m->Data2 = value;
        result = true;
    }
    if (const TOutDevice *device = library.FindOutDevice(Instrument->DeviceName))
        if (TTrackOutput *out = TrackOutput())
            out->SendShort(device->DevPort, uint8_t(176 + MidiChannel), controller, value);
    return result;
}

bool TTrackHeader::PreviewNoteEvent(const TInstrLib &library, int32_t tick, const TCtrlMsg *change,
                                            uint8_t &data2, uint8_t &data1, uint8_t status)
{
    const TOutDevice *device = library.FindOutDevice(Instrument->DeviceName);
    if (!device)
        return false;
    bool result = false;
    uint8_t sendStatus = status;
    uint8_t d1 = data1;
    uint8_t d2 = data2;
    // There are two ways to work. A change record rewrites the event it describes, while a null
    // record or one with status 255 exchanges the event in force at the tick with the caller's
    // bytes.
    if (change && change->Status != 255) {
        TPart *part = nullptr;
        if (PartList->PartContainingTick(change->Tick, &part)) {
            TMidiMsg *m = nullptr;
            // The event is identified by its old data bytes as well as its tick, since several
            // events may share a tick. The result stays false on this path.
            if (FindMsgAtExactTick(*part->Ctrls, change->Tick - part->PartStart, change->Status, change->OldData1,
                                   change->OldData2, &m) == 1) {
                m->Data1 = change->Data1;
                m->Data2 = change->Data2;
            }
        }
        sendStatus = change->Status;
        d1 = change->Data1;
        d2 = change->Data2;
    } else {
        int32_t t = 0;
        TMidiMsg *m = nullptr;
        TPart *p = nullptr;
        if (FindControllerEventAtTick(status, -1, tick, t, &m, &p)) {
            // The caller gets the event's previous bytes back, so a second call with the same
            // variables restores them, provided it finds the same event.
            std::swap(m->Data1, data1);
            std::swap(m->Data2, data2);
            d1 = m->Data1;
            d2 = m->Data2;
            result = true;
        }
    }
    // A sum that does not fit one byte is left unsent here, where SendShortMessage throws.
    if (int(sendStatus) + MidiChannel <= 255)
        if (TTrackOutput *out = TrackOutput())
            out->SendShort(device->DevPort, uint8_t(sendStatus + MidiChannel), d1, d2);
    return result;
}

void TTrackHeader::SendInstrument(const TInstrLib &library, bool suppress)
{
    if (suppress)
        return;
    ResolvedInstrument r;
    const int code = library.ResolveInstrDef(*Instrument, r);
    // All three pointers are tested because they are dereferenced for the call, so an instrument
    // that is only partly resolved sends nothing.
    if ((code == rrInstrument || code == rrDrumSet) && r.Device && r.Family && r.Member)
        if (TTrackOutput *out = TrackOutput())
            out->SelectInstrument(*r.Device, *r.Family, *r.Member, MidiChannel);
}

void TTrackHeader::SilenceDevice(const TInstrLib &library)
{
    // A track without parts sends nothing, even if its instrument resolves.
    if (PartList->Empty())
        return;
    ResolvedInstrument r;
    const int code = library.ResolveInstrDef(*Instrument, r);
    if ((code == rrInstrument || code == rrDrumSet) && r.Device)
        if (TTrackOutput *out = TrackOutput())
            out->SilenceDevice(*r.Device, MidiChannel);
}

void TTrackHeader::HideAndSilence(const TInstrLib &library)
{
    SilenceDevice(library);
    // Replaces the whole condition, so flags set before are lost.
    Condition = NTC_Hide;
}

void TTrackHeader::ApplyToThruInstrument(const TInstrLib &library, TThruInstr &thru, int32_t tick)
{
    thru.Channel = MidiChannel;
    // The track's own instrument is the starting point and stays if no program change is found or
    // the device does not know the program.
    thru.Instrument = *Instrument;
    TPartList::TProgramInForce found;
    if (tick > 0 && PartList->FindProgramBefore(tick, found)) {
        if (const TOutDevice *device = library.FindOutDevice(Instrument->DeviceName)) {
            // A bank byte the song never sets counts as 0 in the lookup.
            const uint8_t msb = found.Msb ? found.Msb->Data2 : 0;
            const uint8_t lsb = found.Lsb ? found.Lsb->Data2 : 0;
            const uint8_t kind = TrackType == 1 ? fkDrumSet : fkInstruments;
            if (auto def = device->FindInstrDefByProgram(kind, found.Program->Data1, msb, lsb))
                thru.Instrument = *def;
        }
    }
    if (TTrackOutput *out = TrackOutput())
        out->SetThruInstrument(thru);
}

void TTrackHeader::InstrumentFromBankSelect(uint8_t program, const TOutDevice &device, const TInstrLib &library)
{
    // Looks in the drum sets or the instruments depending on the channel, and falls back to a
    // piano of the device when the program is unknown.
    auto choose = [&](uint8_t prog) {
        TInstrDef def;
        const bool found = device.IsDrumChannel(MidiChannel) ? device.FindDrumSetByProgram(prog, def)
                                                            : device.FindInstrByProgram(prog, def);
        *Instrument = found ? def : TInstrDef(device.DevName, "Piano", "acoustic Grand Piano");
    };
    // This choice from the bare program stands on every early return below; bank events only
    // refine it.
    choose(program);
    if (PartList->Empty())
        return;
    ResolvedInstrument r;
    const int code = library.ResolveInstrDef(*Instrument, r);
    if (code != rrInstrument && code != rrDrumSet)
        return;
    const TPart *first = PartList->First();
    // Only the first whole note of the first part is searched for the bank and program events that
    // set up the track.
    const TBankAndProgram found = FindBankAndProgramAt(*first->Ctrls, TickerResolution().Whole);
    if (!found.Program)
        return;
    const auto *bank = dynamic_cast<const TController *>(device.FindItemByName(fkControllers, "Bank Select"));
    if (!bank)
        return;
    TInstrDef def;
    bool bankCondition = false;
    // A device with one bank byte needs the high byte alone, and one with two needs both. -1 takes
    // the place of the missing low byte in the first case.
    if (bank->CtrlRange == 1 && found.Msb && !found.Lsb) {
        bankCondition = true;
        if (device.FindInstrByProgramAndBank(found.Program->Data1, found.Msb->Data2, def, -1))
            *Instrument = def;
    } else if (bank->CtrlRange == 2 && found.Msb && found.Lsb) {
        bankCondition = true;
        if (device.FindInstrByProgramAndBank(found.Program->Data1, found.Msb->Data2, def, found.Lsb->Data2))
            *Instrument = def;
    } else if (bank->CtrlRange != 1 && bank->CtrlRange != 2) {
        return;
    }
    // Reached when the bank events do not fit the device's bank form. The program event found in
    // the song is then used without a bank and replaces the program passed in.
    if (!bankCondition) {
        choose(found.Program->Data1);
        if (device.IsDrumChannel(MidiChannel)) {
            // Only this path also turns the track into a drum track with its staff type.
            TrackType = 1;
            KeyTyp = 8;
        }
    }
}

void TTrackHeader::SetSplitKeyAndKeyTyp(int32_t layoutPart, uint8_t splitKey, uint8_t keyTyp)
{
    SplitKey = splitKey;
    KeyTyp = keyTyp;
    // The voices of existing notes depend on the split key, so they are assigned anew in every
    // part; otherwise the notes would keep the division of the old key.
    for (const auto &p : *PartList)
        p->Notes->AssignVoicesBySplit(layoutPart, splitKey);
}
