/*
 * Models a button accordion: which key each button sounds on push and on pull, and which note is
 * written for it. Druck (push) and Zug (pull) share their row and button indices with
 * WrittenNoteTable, so a conversion finds a button in one table and reads the other. Tables count
 * from 1; parameters named row0 count from 0. Velocities carry row and direction as offsets below
 * Velocitybase, so UpdateVelocityCodes has to run after the base changes. Layouts are built with
 * defaults, copied, read from a stream or decoded from a 256-byte code.
 */
#include "scorelayout/THarmonicaLayout.h"

#include "base/AnsiText.h"
#include "base/FileFields.h"
#include "base/QorErrors.h"

#include <algorithm>

// Row 0 and column 0 are unused. Neighbouring buttons lie two staff steps apart, and rows 1, 3 and
// 5 hold one set of alternate steps while rows 2 and 4 hold the other. A note therefore occurs in
// several rows: 55 is button 3 of row 1, button 2 of row 3 and button 1 of row 5. That is why the
// way back from note to key needs a row hint.
const uint8_t WrittenNoteTable[HarmonicaTrebleRows + 1][HarmonicaTrebleButtons + 1] = {
    {},
    {0, 48, 52, 55, 59, 62, 65, 69, 72, 76, 79, 83, 86, 89, 93, 96, 100},
    {0, 50, 53, 57, 60, 64, 67, 71, 74, 77, 81, 84, 88, 91, 95, 98, 101},
    {0, 52, 55, 59, 62, 65, 69, 72, 76, 79, 83, 86, 89, 93, 96, 100, 103},
    {0, 53, 57, 60, 64, 67, 71, 74, 77, 81, 84, 88, 91, 95, 98, 101, 105},
    {0, 55, 59, 62, 65, 69, 72, 76, 79, 83, 86, 89, 93, 96, 100, 103, 107},
};

// Returns a reference the caller can assign to. The constructor and ResetToHarmonica copy the name
// into Device, so a change reaches layouts created or reset afterwards, not existing ones.
std::string &HarmonicaDefaultDeviceName()
{
    static std::string name;
    return name;
}

namespace {

constexpr int TR = HarmonicaTrebleRows;
constexpr int TB = HarmonicaTrebleButtons;
constexpr int BR = HarmonicaBassRows;
constexpr int BB = HarmonicaBassButtons;
constexpr int BN = HarmonicaBassNotes;

bool ValidRow(int row) { return row >= 1 && row <= TR; }

// The 1-based row of a 0-based one; beyond the rows it stays beyond them
// instead of overflowing.
int RowOf(int row0) { return row0 > TR ? TR + 1 : row0 + 1; }

// Staff steps of the written notes: seven per octave on the C major degrees.
int KeyToDiatonicStep(int key)
{
    static const int degree[12] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};
    // A semitone between two degrees counts as the lower one, so 60 and 61 both give step 35. The
    // key must not be negative, or the remainder would index before the table.
    return (key / 12) * 7 + degree[key % 12];
}

int DiatonicStepToKey(int step)
{
    static const int semis[7] = {0, 2, 4, 5, 7, 9, 11};
    // Division truncates toward zero, so negative steps are shifted by 6 to round down: step -1
    // gives octave -1 and degree 6, that is key -1.
    const int octave = step >= 0 ? step / 7 : (step - 6) / 7;
    return octave * 12 + semis[step - octave * 7];
}

// Rows 1 and 3 pair with the row above, the others with the row below.
int PartnerRow(int row) { return (row == 1 || row == 3) ? row + 1 : row - 1; }

int32_t ReadInt(TReader &reader) { return ReadIntField(reader); }

// The counts become loop bounds over fixed arrays, so one outside 0 to limit has to stop the
// reading before any element is stored.
int32_t ReadCount(TReader &reader, int limit, const char *what)
{
    const int32_t n = ReadInt(reader);
    if (n < 0 || n > limit)
        throw EReadError(std::string("accordion layout: ") + what + " " + std::to_string(n) +
                         " exceeds " + std::to_string(limit));
    return n;
}

} // namespace

THarmonicaLayout::THarmonicaLayout(const std::string &name) : Name(name)
{
    Device.fill(HarmonicaDefaultDeviceName());
    Family = {"Organ", "Organ", "Organ"};
    Instr = {"Tango Accordion", "Tango Accordion", "Tango Accordion"};
    UpdateVelocityCodes();
    SetDefaultBassLabels();
}

// Blanks every label first, then names the first ten buttons of rows 1 and 2, so buttons beyond
// the tenth keep a blank rather than an empty label.
void THarmonicaLayout::SetDefaultBassLabels()
{
    static const char *const row1[10] = {"g", "G", "c", "C", "f", "F", "b", "B", "s", "E"};
    static const char *const row2[10] = {"W", "e", "E", "a", "A", "d", "D", "g", "G", "?"};
    for (int r = 1; r <= BR; ++r)
        for (int b = 1; b <= BB; ++b)
            BassLabel[r][b] = " ";
    for (int b = 1; b <= 10; ++b) {
        BassLabel[1][b] = row1[b - 1];
        BassLabel[2][b] = row2[b - 1];
    }
}

void THarmonicaLayout::UpdateVelocityCodes()
{
    // The codes count down from the base; below 9 they would wrap around.
    if (Velocitybase < 9)
        Velocitybase = 9;
    // Odd indices stand for pull and even ones for push, two per row. With base 100, row 2 has
    // code 3 = 98 for pull and code 4 = 97 for push; DecodeVelocity reverses this.
    for (int i = 1; i <= 10; ++i)
        VelocityCodes[i] = uint8_t(Velocitybase - (i - 1));
    // Codes 11-14 repeat codes 5-8: with base 100 both runs are 96 down to 93. These are the
    // offsets 4-7 that DecodeBassVelocity reads as bass rows 1 and 2.
    for (int i = 11; i <= 14; ++i)
        VelocityCodes[i] = uint8_t(Velocitybase - (i - 7));
}

// Leaves the name, the channels, Velocitybase and the row extents as they are. A caller that fills
// the tables afterwards must also call UpdateRowExtents, as CreateFromCode does.
void THarmonicaLayout::ResetToHarmonica()
{
    nDiskantRow = 3;
    for (int r = 1; r <= TR; ++r)
        for (int b = 1; b <= 15; ++b) {
            Druck[r][b] = 0;
            Zug[r][b] = 0;
        }
    for (int r = 1; r <= 5; ++r) {
        for (int b = 1; b <= BB; ++b) {
            BassIsChord[r][b] = false;
            for (int n = 1; n <= BN; ++n) {
                BassPush[r][n][b] = 0;
                BassPull[r][n][b] = 0;
            }
        }
    }
    SetDefaultBassLabels();
    nBass[1] = 8;
    nBass[2] = 7;
    nBassRow = 2;
    BassDelta = 1;
    DiskantVolume = 110;
    AkkordVolume = 70;
    BassVolume = 80;
    Taktstriche = false;
    Pausen = true;
    Michlbauer = false;
    ShowSpezHeader = true;
    AlternateScore = false;
    CapitelLetterDown = false;
    SpaceBassChord = 100;
    // Entry 0 is unused; the stream carries entries 1-5.
    HeadKinds = {0, 2, 1, 4, 6, 13};
    Device.fill(HarmonicaDefaultDeviceName());
    Family = {"Organ", "Organ", "Organ"};
    Instr = {"Harmonica", "Harmonica", "Harmonica"};
}

std::unique_ptr<THarmonicaLayout> THarmonicaLayout::CreateCopy(const THarmonicaLayout &s)
{
    std::unique_ptr<THarmonicaLayout> p(new THarmonicaLayout());
    THarmonicaLayout &d = *p;
    d.Name = s.Name;
    d.nDiskantRow = s.nDiskantRow;
    // The row extents are not taken over from the source. They stay 0 in the copy until
    // UpdateRowExtents derives them from Druck and Zug.
    d.RowButtonCount = {};
    d.RowOffset = {};
    d.Druck = s.Druck;
    d.Zug = s.Zug;
    for (int r = 1; r <= 5; ++r) {
        d.nBass[r] = s.nBass[r];
        d.BassIsChord[r] = s.BassIsChord[r];
        d.BassLabel[r] = s.BassLabel[r];
        d.BassPush[r] = s.BassPush[r];
        d.BassPull[r] = s.BassPull[r];
    }
    d.nBass[6] = 0;
    d.nBassRow = s.nBassRow;
    d.BassDelta = s.BassDelta;
    d.Basschannel = s.Basschannel;
    d.Chordchannel = s.Chordchannel;
    d.Velocitybase = s.Velocitybase;
    d.SubName = s.SubName;
    d.DiskantVolume = s.DiskantVolume;
    d.AkkordVolume = s.AkkordVolume;
    d.BassVolume = s.BassVolume;
    d.Taktstriche = s.Taktstriche;
    d.Pausen = s.Pausen;
    d.Michlbauer = s.Michlbauer;
    d.ShowSpezHeader = s.ShowSpezHeader;
    d.AlternateScore = s.AlternateScore;
    d.CapitelLetterDown = s.CapitelLetterDown;
    d.SpaceBassChord = s.SpaceBassChord;
    d.HeadKinds = s.HeadKinds;
    d.Device = s.Device;
    d.Family = s.Family;
    d.Instr = s.Instr;
    // The codes are derived anew from the copied base instead of being copied. Codes read from a
    // file that disagree with their base are thus replaced, and a base below 9 is raised to 9 in
    // the copy.
    d.UpdateVelocityCodes();
    return p;
}

// The field order is the file format and must match CreateFromReader line by line. The flags go
// out partly as booleans and partly as bytes, and the two are not to be exchanged.
void THarmonicaLayout::WriteToStream(TWriter &w) const
{
    w.WriteString(Name);
    WriteIntField(w, nDiskantRow);
    // The table dimensions go into the stream ahead of the tables, so the reader takes its loop
    // bounds from the file and not from its own constants.
    WriteIntField(w, TR);
    WriteIntField(w, TB);
    for (int r = 1; r <= TR; ++r)
        WriteIntField(w, RowButtonCount[r]);
    for (int r = 1; r <= TR; ++r)
        WriteIntField(w, RowOffset[r]);
    for (int r = 1; r <= TR; ++r)
        for (int b = 1; b <= TB; ++b)
            WriteIntField(w, Druck[r][b]);
    for (int r = 1; r <= TR; ++r)
        for (int b = 1; b <= TB; ++b)
            WriteIntField(w, Zug[r][b]);
    WriteIntField(w, nBassRow);
    WriteIntField(w, BR);
    WriteIntField(w, BB);
    for (int r = 1; r <= BR; ++r)
        WriteIntField(w, nBass[r]);
    for (int r = 1; r <= BR; ++r)
        for (int b = 1; b <= BB; ++b)
            w.WriteBoolean(BassIsChord[r][b]);
    for (int r = 1; r <= BR; ++r)
        for (int b = 1; b <= BB; ++b)
            w.WriteString(BassLabel[r][b]);
    // All push notes come before all pull notes, and within a row the note number runs outside the
    // button: first note 1 of every button, then note 2.
    for (const TBassNotes *table : {&BassPush, &BassPull})
        for (int r = 1; r <= BR; ++r)
            for (int n = 1; n <= BN; ++n)
                for (int b = 1; b <= BB; ++b)
                    WriteIntField(w, (*table)[r][n][b]);
    WriteIntField(w, BassDelta);
    // Holds the place of the boolean that the reader keeps in Reserved; false is written whatever
    // Reserved contains.
    w.WriteBoolean(false);
    w.WriteByte(Basschannel);
    w.WriteByte(Chordchannel);
    w.WriteByte(Velocitybase);
    for (int i = 1; i <= 14; ++i)
        w.WriteByte(VelocityCodes[i]);
    w.WriteString(SubName);
    w.WriteByte(Taktstriche);
    w.WriteByte(Pausen);
    w.WriteByte(ShowSpezHeader);
    w.WriteByte(AlternateScore);
    w.WriteByte(CapitelLetterDown);
    for (int i = 1; i <= 5; ++i)
        w.WriteByte(HeadKinds[i]);
    WriteIntField(w, DiskantVolume);
    WriteIntField(w, AkkordVolume);
    WriteIntField(w, BassVolume);
    for (const auto *strings : {&Device, &Family, &Instr})
        for (const std::string &s : *strings)
            w.WriteString(s);
}

// Reads what WriteToStream writes. A bad count throws EReadError, and the unique_ptr then frees
// the half-read layout. The velocity codes are taken as stored and not derived from the base.
std::unique_ptr<THarmonicaLayout> THarmonicaLayout::CreateFromReader(TReader &reader)
{
    std::unique_ptr<THarmonicaLayout> p(new THarmonicaLayout());
    THarmonicaLayout &l = *p;
    // Clears defaults of the new layout first: a file may have fewer rows than the arrays, and the
    // rows it lacks should read as 0 and not as defaults.
    l.RowButtonCount = {};
    l.RowOffset = {};
    l.nBass = {};
    l.HeadKinds = {};
    l.nDiskantRow = l.nBassRow = l.BassDelta = 0;
    l.Basschannel = l.Chordchannel = l.Velocitybase = 0;
    l.Pausen = l.ShowSpezHeader = false;
    l.SpaceBassChord = 0;
    l.DiskantVolume = l.AkkordVolume = l.BassVolume = 0;

    l.Name = reader.ReadString();
    // Unlike the dimensions that follow, this value is taken unchecked, as is nBassRow below. Code
    // looping up to either has to limit it to the array size, as WrittenNoteToKey and the label
    // searches do.
    l.nDiskantRow = ReadInt(reader);
    const int rows = ReadCount(reader, TR, "treble row count");
    const int buttons = ReadCount(reader, TB, "treble button count");
    for (int r = 1; r <= rows; ++r)
        l.RowButtonCount[r] = ReadInt(reader);
    for (int r = 1; r <= rows; ++r)
        l.RowOffset[r] = ReadInt(reader);
    for (int r = 1; r <= rows; ++r)
        for (int b = 1; b <= buttons; ++b)
            l.Druck[r][b] = ReadInt(reader);
    for (int r = 1; r <= rows; ++r)
        for (int b = 1; b <= buttons; ++b)
            l.Zug[r][b] = ReadInt(reader);
    l.nBassRow = ReadInt(reader);
    const int bassRows = ReadCount(reader, BR, "bass row count");
    const int bassButtons = ReadCount(reader, BB, "bass button count");
    for (int r = 1; r <= bassRows; ++r)
        l.nBass[r] = ReadInt(reader);
    for (int r = 1; r <= bassRows; ++r)
        for (int b = 1; b <= bassButtons; ++b)
            l.BassIsChord[r][b] = reader.ReadBoolean();
    for (int r = 1; r <= bassRows; ++r)
        for (int b = 1; b <= bassButtons; ++b)
            l.BassLabel[r][b] = reader.ReadString();
    // Files before the four-note bass buttons carry one note per button.
    const int notes = reader.Format().Slot(csAccordionLayout) == 0 ? 1 : BN;
    // With one note per button only n = 1 is read, and the other notes keep what the new layout
    // holds.
    for (TBassNotes *table : {&l.BassPush, &l.BassPull})
        for (int r = 1; r <= bassRows; ++r)
            for (int n = 1; n <= notes; ++n)
                for (int b = 1; b <= bassButtons; ++b)
                    (*table)[r][n][b] = ReadInt(reader);
    l.BassDelta = ReadInt(reader);
    l.Reserved = reader.ReadBoolean();
    l.Basschannel = reader.ReadByte();
    l.Chordchannel = reader.ReadByte();
    l.Velocitybase = reader.ReadByte();
    for (int i = 1; i <= 14; ++i)
        l.VelocityCodes[i] = reader.ReadByte();
    l.SubName = reader.ReadString();
    l.Taktstriche = reader.ReadByte() != 0;
    l.Pausen = reader.ReadByte() != 0;
    l.ShowSpezHeader = reader.ReadByte() != 0;
    l.AlternateScore = reader.ReadByte() != 0;
    l.CapitelLetterDown = reader.ReadByte() != 0;
    for (int i = 1; i <= 5; ++i)
        l.HeadKinds[i] = reader.ReadByte();
    l.DiskantVolume = ReadInt(reader);
    l.AkkordVolume = ReadInt(reader);
    l.BassVolume = ReadInt(reader);
    for (auto *strings : {&l.Device, &l.Family, &l.Instr})
        for (std::string &s : *strings)
            s = reader.ReadString();
    return p;
}

// Checks the length, because the overload taking a fixed array of 256 bytes relies on it, and then
// passes a copy on.
std::unique_ptr<THarmonicaLayout> THarmonicaLayout::CreateFromCode(const TBytes &code)
{
    if (code.size() != 256)
        throw EReadError("accordion layout code must be 256 bytes, not " + std::to_string(code.size()));
    uint8_t block[256];
    std::copy(code.begin(), code.end(), block);
    return CreateFromCode(block);
}

// Decodes a compact byte program into a layout. Bytes from 128 up are commands that set a value or
// open a treble row or bass button; smaller bytes are data for whatever was opened last. A first
// byte other than 0 or 2 skips the decoding and yields the plain harmonica defaults with empty
// tables. Positions beyond the tables throw EReadError.
std::unique_ptr<THarmonicaLayout> THarmonicaLayout::CreateFromCode(const uint8_t (&block)[256])
{
    auto p = std::make_unique<THarmonicaLayout>("SongLayout");
    THarmonicaLayout &l = *p;
    l.ResetToHarmonica();

    // The code is interleaved: the even bytes 0-252 come first, then the odd bytes 1-255. So
    // codes[1] is block[2] and codes[127] is block[1]. Byte 254 is not used.
    uint8_t codes[255];
    for (int i = 0; i <= 126; ++i)
        codes[i] = block[2 * i];
    for (int i = 127; i <= 254; ++i)
        codes[i] = block[2 * (i - 127) + 1];

    const int kind = codes[0];
    if (kind == 0 || kind == 2) {
        l.ShowSpezHeader = true;
        l.Basschannel = 2;
        l.Chordchannel = 1;
        l.Velocitybase = 100;

        auto bad = [](const std::string &what) {
            throw EReadError("accordion layout code: " + what);
        };
        // Tells what the next data byte means: a treble key, label text, a bass note, or nothing,
        // in which case it is ignored.
        enum { sNone, sTreble, sLabel, sNotes } state = sNone;
        bool trebleIsPush = true;
        int trebleRow = 0;
        int slot = 0;
        int treblesStarted = 0;
        int bassRow = 0;
        int bassButton = 0;
        int bassCounter[3] = {0, 0, 0};
        bool chordButton = false;
        int noteIndex = 0;

        // noteIndex runs through both directions: for a chord button 0-2 fill push notes 1-3 and
        // 3-5 fill pull notes 1-3. After the last one the state returns to sNone, so surplus data
        // bytes are dropped. Notes that never arrive stay 0 from the reset.
        auto storeNote = [&](int value) {
            // Single button: push 1, pull 1.  Chord button: push 1-3, pull 1-3.
            const int perSide = chordButton ? 3 : 1;
            if (noteIndex < perSide)
                l.BassPush[bassRow][noteIndex + 1][bassButton] = value;
            else
                l.BassPull[bassRow][noteIndex - perSide + 1][bassButton] = value;
            if (++noteIndex >= 2 * perSide)
                state = sNone;
        };

        for (int i = 1; i < 255; ++i) {
            const uint8_t c = codes[i];
            if (c < 128) {
                switch (state) {
                case sTreble: {
                    // The start slot can lie below 1 and each key moves it up, so the position is
                    // tested for each key before it is stored.
                    if (slot < 1 || slot > TB)
                        bad("treble button " + std::to_string(slot) + " beyond the row");
                    (trebleIsPush ? l.Druck : l.Zug)[trebleRow][slot] = c;
                    ++slot;
                    break;
                }
                case sLabel:
                    // Kind 0 labels are exactly one byte long. Kind 2 labels have any length and
                    // end at a zero byte.
                    if (kind == 0) {
                        l.BassLabel[bassRow][bassButton] = AnsiToUtf8(std::string(1, char(c)));
                        state = sNotes;
                    } else if (c == 0) {
                        state = sNotes;
                    } else {
                        l.BassLabel[bassRow][bassButton] += AnsiToUtf8(std::string(1, char(c)));
                    }
                    break;
                case sNotes:
                    storeNote(c);
                    break;
                case sNone:
                    break;
                }
                continue;
            }
            // This has to come before the command decoding, or a label byte from 128 up would be
            // taken for a command.
            if (state == sLabel && kind == 2) {
                // Labels of kind 2 run over every non-zero code byte.
                l.BassLabel[bassRow][bassButton] += AnsiToUtf8(std::string(1, char(c)));
                continue;
            }
            // Maps command bytes 128-255 to 1-128. Values above 108 match no branch below and
            // leave the state as it was.
            const int v = c - 127;
            if (v >= 1 && v <= 15) {
                l.nDiskantRow = v;
                state = sNone;
            } else if (v >= 16 && v <= 31) {
                // Rows arrive in one sequence, first all push rows, then all pull rows. With
                // nDiskantRow 3 the fourth row opened is pull row 1, so a command changing the row
                // count has to precede the rows.
                ++treblesStarted;
                trebleIsPush = treblesStarted <= l.nDiskantRow;
                trebleRow = trebleIsPush ? treblesStarted : treblesStarted - l.nDiskantRow;
                if (!ValidRow(trebleRow))
                    bad("treble row " + std::to_string(trebleRow) + " beyond the layout");
                // The command's low part counts back from a start button that depends on the row:
                // in row 1 v = 16 starts at button 8 and v = 20 at button 4.
                const int k = trebleRow == 1 ? 8 : trebleRow <= 3 ? 7 : 6;
                slot = k - (v - 16);
                state = sTreble;
            } else if (v >= 32 && v <= 47) {
                l.nBassRow = v - 32;
                state = sNone;
            } else if (v >= 48 && v <= 63) {
                l.BassDelta = 1;
                state = sNone;
            } else if (v >= 64 && v <= 95) {
                // 64-79 opens a button in row 1 and 80-95 in row 2; an offset other than 0 within
                // the range makes it a chord button. So v = 64 is a single bass in row 1 and v =
                // 85 a chord in row 2. Buttons are numbered in order of arrival, and nBass follows
                // the count.
                bassRow = v < 80 ? 1 : 2;
                bassButton = ++bassCounter[bassRow];
                if (bassButton > BB)
                    bad("bass button " + std::to_string(bassButton) + " beyond the row");
                l.nBass[bassRow] = bassButton;
                chordButton = (v - (bassRow == 1 ? 64 : 80)) != 0;
                l.BassIsChord[bassRow][bassButton] = chordButton;
                // Removes the default label from the reset, since kind 2 appends its text byte by
                // byte.
                l.BassLabel[bassRow][bassButton].clear();
                noteIndex = 0;
                state = sLabel;
            } else if (v >= 96 && v <= 107) {
                switch (v) {
                case 96: l.Taktstriche = true; break;
                case 97: l.Taktstriche = false; break;
                case 98: l.Pausen = true; break;
                case 99: l.Pausen = false; break;
                case 100: l.ShowSpezHeader = true; break;
                case 101: l.ShowSpezHeader = false; break;
                case 102: l.AlternateScore = true; break;
                case 103: l.AlternateScore = false; break;
                case 104: l.CapitelLetterDown = true; break;
                case 105: l.CapitelLetterDown = false; break;
                case 106: l.Basschannel = 1; l.Chordchannel = 2; break;
                case 107: l.Basschannel = 2; l.Chordchannel = 1; break;
                }
                state = sNone;
            } else if (v == 108) {
                // The byte after the command is consumed as a plain number, even from 128 up. The
                // test keeps a command in the last position from reading past the codes.
                if (i + 1 < 255)
                    l.Velocitybase = codes[++i];
                state = sNone;
            }
        }
        // Runs after the loop because the base can be set at any point of the code; it also lifts
        // a base below 9.
        l.UpdateVelocityCodes();
    }
    // Needs the finished Druck and Zug tables, and for an undecoded kind it runs on the empty
    // ones.
    l.UpdateRowExtents();
    return p;
}

// Derives count and offset of each row from the first and last button used on either side; gaps in
// between count as buttons. Has to be called again after Druck or Zug change.
void THarmonicaLayout::UpdateRowExtents()
{
    for (int r = 1; r <= TR; ++r) {
        int first = 0;
        int last = 0;
        for (int b = 1; b <= TB; ++b) {
            if (Druck[r][b] != 0 || Zug[r][b] != 0) {
                if (first == 0)
                    first = b;
                last = b;
            }
        }
        // Here e is the button before the first used one and l the one after the last, kept within
        // the row. Buttons 3-12 in row 1 give e = 2 and l = 13, so a count of 10 and an offset of
        // 7 - 2 = 5. An empty row gives a negative count, -TB, so test for above 0 rather than for
        // not 0.
        const int e = first == 0 ? TB : first - 1;
        const int l = last == 0 ? 1 : std::min(last + 1, TB);
        const int k = r == 1 ? 7 : r <= 3 ? 6 : 5;
        RowButtonCount[r] = l - e - 1;
        RowOffset[r] = k - e;
    }
}

// ---- key and written-note mapping ----

int THarmonicaLayout::KeyToWrittenNote(const TTrebleTable &t, int key, int &row) const
{
    // The lowest row wins, then the lowest button, when a key occurs more than once. Without a
    // match row keeps its value.
    for (int r = 1; r <= TR; ++r)
        for (int b = 1; b <= TB; ++b)
            if (t[r][b] == key) {
                row = r;
                return WrittenNoteTable[r][b];
            }
    return HarmonicaNoButton;
}

int THarmonicaLayout::KeyToWrittenNoteInRow(const TTrebleTable &t, int row, int key) const
{
    // Row 0 means no particular row and is searched as row 1. The caller's row is not changed, so
    // KeyToWrittenNotePreferSide repeats this step for its own.
    if (row == 0)
        row = 1;
    if (!ValidRow(row))
        return HarmonicaNoButton;
    for (int b = 1; b <= TB; ++b)
        if (t[row][b] == key)
            return WrittenNoteTable[row][b];
    return HarmonicaNoButton;
}

int THarmonicaLayout::PushKeyToWrittenNote(int key, int &row) const { return KeyToWrittenNote(Druck, key, row); }
int THarmonicaLayout::PullKeyToWrittenNote(int key, int &row) const { return KeyToWrittenNote(Zug, key, row); }
int THarmonicaLayout::PushKeyToWrittenNoteInRow(int row, int key) const { return KeyToWrittenNoteInRow(Druck, row, key); }
int THarmonicaLayout::PullKeyToWrittenNoteInRow(int row, int key) const { return KeyToWrittenNoteInRow(Zug, row, key); }

// Searches in three stages: the given row on the preferred side, all rows on that side, then all
// rows on the other side. Only a hit in the last stage flips push. With no hit at all, row is
// unchanged and push is the preferred side. A row outside the layout just fails the first stage.
int THarmonicaLayout::KeyToWrittenNotePreferSide(bool preferPush, int key, int &row, bool &push) const
{
    const TTrebleTable &first = Side(preferPush), &second = Side(!preferPush);
    push = preferPush;
    int w = KeyToWrittenNoteInRow(first, row, key);
    if (w != HarmonicaNoButton) {
        if (row == 0)
            row = 1;
        return w;
    }
    w = KeyToWrittenNote(first, key, row);
    if (w != HarmonicaNoButton)
        return w;
    w = KeyToWrittenNote(second, key, row);
    if (w != HarmonicaNoButton)
        push = !preferPush;
    return w;
}

int THarmonicaLayout::KeyToWrittenNotePreferPush(int key, int &row, bool &push) const
{
    return KeyToWrittenNotePreferSide(true, key, row, push);
}

int THarmonicaLayout::KeyToWrittenNotePreferPull(int key, int &row, bool &push) const
{
    return KeyToWrittenNotePreferSide(false, key, row, push);
}

// Finds the button of a written note within the row group of the hint and returns the key it
// sounds. On a hit rowHint becomes the row found. Besides HarmonicaNoButton the result can be 0,
// for a position without a key, so callers test for both.
int THarmonicaLayout::WrittenNoteToSideKey(const TTrebleTable &t, int &rowHint, int writtenNote) const
{
    int from, to;
    // Rows 1-2 and 3-4 are searched as pairs because a pair holds both sets of alternate staff
    // steps. Note 55 is found in row 1 with hint 2, but in row 3 with hint 4. Row 5 stands alone,
    // so only notes present in that row are found there.
    if (rowHint >= 0 && rowHint <= 2) {
        from = 1;
        to = 2;
    } else if (rowHint <= 4 && rowHint > 0) {
        from = 3;
        to = 4;
    } else if (rowHint == 5) {
        from = to = 5;
    } else {
        return HarmonicaNoButton;
    }
    for (int r = from; r <= to; ++r)
        for (int b = 1; b <= TB; ++b)
            if (WrittenNoteTable[r][b] == writtenNote) {
                rowHint = r;
                return t[r][b];
            }
    return HarmonicaNoButton;
}

int THarmonicaLayout::WrittenNoteToPushKey(int &rowHint, int writtenNote) const
{
    return WrittenNoteToSideKey(Druck, rowHint, writtenNote);
}

int THarmonicaLayout::WrittenNoteToPullKey(int &rowHint, int writtenNote) const
{
    return WrittenNoteToSideKey(Zug, rowHint, writtenNote);
}

// Counts only buttons that have a key, so n = 1 means the first used button, wherever the row
// begins. n starts at 1.
bool THarmonicaLayout::IsNthButton(const TTrebleTable &t, int row, int key, int n) const
{
    if (!ValidRow(row))
        return false;
    int used = 0;
    for (int b = 1; b <= TB; ++b) {
        if (t[row][b] == 0)
            continue;
        if (++used == n)
            return t[row][b] == key;
    }
    return false;
}

bool THarmonicaLayout::IsNthPushButton(int row, int key, int n) const { return IsNthButton(Druck, row, key, n); }
bool THarmonicaLayout::IsNthPullButton(int row, int key, int n) const { return IsNthButton(Zug, row, key, n); }

// Turns a sounding key into its written note, and reports the row and a note head kind. row0 is
// the row to try first; on success it becomes the row found, and push the side found. On failure
// row0 stays as it was.
int THarmonicaLayout::KeyToButton(int key, int &row0, int &headKind, bool &push) const
{
    if (key < 0 || key > 127) {
        headKind = 4;
        return HarmonicaNoButton;
    }
    int row = RowOf(row0);
    int w;
    if (!push) {
        w = KeyToWrittenNotePreferPull(key, row, push);
        if (w == HarmonicaNoButton) {
            headKind = 0;
            return w;
        }
    } else {
        w = KeyToWrittenNotePreferPush(key, row, push);
        if (w == HarmonicaNoButton) {
            headKind = 4;
            return w;
        }
    }
    row0 = row - 1;
    switch (row) {
    case 3: headKind = 2; break;
    case 4: headKind = 1; break;
    case 5: headKind = 4; break;
    default: headKind = 0; break;
    }
    // Overrides the head for the first and second used button of row 1, on the side where the key
    // was actually found.
    if (row == 1 && ShowSpezHeader) {
        const TTrebleTable &t = Side(push);
        if (IsNthButton(t, 1, key, 1))
            headKind = 13;
        else if (IsNthButton(t, 1, key, 2))
            headKind = 6;
    }
    return w;
}

// The reverse of KeyToButton: finds the key of a written note on one side and the velocity that
// encodes row and direction. A note outside 0-127 gives 0, while a note without a used button
// gives HarmonicaNoButton. row0 and velocity change only on success.
int THarmonicaLayout::WrittenNoteToKey(int writtenNote, int &row0, bool fromRowOn, bool push,
                                       int &velocity) const
{
    if (writtenNote < 0 || writtenNote > 127)
        return 0;
    const TTrebleTable &t = Side(push);
    auto search = [&](int startRow, int &foundRow) {
        // With fromRowOn the search goes on through the rows in use; without it only the start row
        // is examined.
        const int last = fromRowOn ? std::min(nDiskantRow, TR) : startRow;
        for (int r = std::max(startRow, 1); r <= last && r <= TR; ++r)
            for (int b = 1; b <= TB; ++b)
                if (WrittenNoteTable[r][b] == writtenNote && t[r][b] != 0) {
                    foundRow = r;
                    return int(t[r][b]);
                }
        return HarmonicaNoButton;
    };
    int row = 0;
    int key = search(RowOf(row0), row);
    // Pull gets a second try from row 1. Without fromRowOn that covers row 1 alone.
    if (key == HarmonicaNoButton && !push)
        key = search(1, row);
    if (key == HarmonicaNoButton)
        return key;
    row0 = row - 1;
    // Row 2 takes code 4 for push and code 3 for pull; with base 100 these are 97 and 98.
    velocity = push ? VelocityCodes[2 * row] : VelocityCodes[2 * row - 1];
    return key;
}

// Offsets 0-7 below the base are split into direction by parity and row by half: base 100 and
// velocity 97 give 3, so push and row0 1. Any other velocity yields push and row0 0, which cannot
// be told from a real code for that row.
void THarmonicaLayout::DecodeVelocity(int velocity, bool &push, int &row0) const
{
    push = true;
    row0 = 0;
    const int d = int(Velocitybase) - velocity;
    if (d < 0 || d > 7)
        return;
    push = (d % 2) == 1;
    row0 = d / 2;
}

// A key that is not on the given side leaves both row0 and side untouched, so the caller has to
// set them beforehand.
void THarmonicaLayout::FindRowOfKey(int key, int &row0, bool push, bool &side) const
{
    int row = 0;
    const int w = push ? PushKeyToWrittenNote(key, row) : PullKeyToWrittenNote(key, row);
    if (w == HarmonicaNoButton)
        return;
    row0 = row - 1;
    side = push;
}

void THarmonicaLayout::FindNextRowOfKey(int key, int &row0, bool push) const
{
    const TTrebleTable &t = Side(push);
    // The search includes the row of row0 itself; to get beyond a row already found, pass the
    // following one. Without a hit row0 stays.
    for (int r = std::max(RowOf(row0), 1); r <= TR; ++r)
        for (int b = 1; b <= TB; ++b)
            if (t[r][b] == key) {
                row0 = r - 1;
                return;
            }
}

// ---- editing helpers ----

void THarmonicaLayout::MoveButtonBySteps(int steps, int &key, bool &push, int &row0) const
{
    // Moves a note along the staff: key to written note, shift in staff steps, and back to a key
    // in the same pair of rows. Written note 60 in row 2 is step 35; one step up is 36, note 62,
    // which lies in row 1, so row0 becomes 0.
    const int oldKey = key;
    const int oldRow0 = row0;
    int hint = row0 > 3 ? 0 : row0 + 1;
    // The search may flip push: a key found only on the other side stays there.
    const int w = push ? KeyToWrittenNotePreferPush(key, hint, push) : KeyToWrittenNotePreferPull(key, hint, push);
    // Only key and row0 are put back; a side flipped by the search stays flipped.
    auto restore = [&]() {
        key = oldKey;
        row0 = oldRow0;
    };
    // The limits on steps are tested before the sum is formed, so a huge value cannot overflow it.
    if (w == HarmonicaNoButton || steps < -254 || steps > 254 || w + steps < 1 || w + steps > 254) {
        restore();
        return;
    }
    const int moved = DiatonicStepToKey(KeyToDiatonicStep(w) + steps);
    const int k = push ? WrittenNoteToPushKey(hint, moved) : WrittenNoteToPullKey(hint, moved);
    // 0 means the target position exists in the grid but has no key on this side.
    if (k == 0 || k == HarmonicaNoButton) {
        restore();
        return;
    }
    key = k;
    row0 = hint == 0 ? 0 : hint - 1;
}

// Looks for the same written note in the target's row group on the same side. The new key may lie
// in the other row of that pair. If the note has no used button there, the key stays.
void THarmonicaLayout::MoveNoteToRow(int &key, int row0, bool push, int targetRow0) const
{
    int row = RowOf(row0);
    bool side = push;
    const int w = push ? KeyToWrittenNotePreferPush(key, row, side) : KeyToWrittenNotePreferPull(key, row, side);
    if (w == HarmonicaNoButton)
        return;
    int hint = RowOf(targetRow0);
    const int k = push ? WrittenNoteToPushKey(hint, w) : WrittenNoteToPullKey(hint, w);
    if (k != 0 && k != HarmonicaNoButton)
        key = k;
}

// Keeps the written note and switches to the key it has on the target side, staying in the row
// group where the key was found. key and push change together or not at all, so the pair remains
// consistent.
void THarmonicaLayout::SetNoteDirection(int &key, int row0, bool targetPush, bool &push) const
{
    int row = RowOf(row0);
    bool side = push;
    const int w = push ? KeyToWrittenNotePreferPush(key, row, side) : KeyToWrittenNotePreferPull(key, row, side);
    if (w == HarmonicaNoButton)
        return;
    int hint = row;
    const int k = targetPush ? WrittenNoteToPushKey(hint, w) : WrittenNoteToPullKey(hint, w);
    if (k == 0 || k == HarmonicaNoButton)
        return;
    key = k;
    push = targetPush;
}

// Measures the way from the previous button to the new one in half buttons: even within a row, odd
// when the row changes. 0 is returned for the same button and also for invalid rows or a key that
// is not found. row0 becomes the row of the new button.
int THarmonicaLayout::FindNearestButtonForKey(int previousKey, int newKey, int &row0, int previousRow0,
                                              bool push) const
{
    const TTrebleTable &t = Side(push);
    const int r = RowOf(row0);
    const int p = RowOf(previousRow0);
    if (!ValidRow(r) || !ValidRow(p))
        return 0;
    int prevButton = 0;
    for (int b = 1; b <= TB && prevButton == 0; ++b)
        if (t[p][b] == previousKey)
            prevButton = b;
    if (prevButton == 0)
        return 0;
    int newButton = 0;
    int newRow = r;
    for (int b = 1; b <= TB && newButton == 0; ++b)
        if (t[r][b] == newKey)
            newButton = b;
    // Not in its own row: walk from the previous button down to button 1, trying the neighbouring
    // row and then that row's partner at each position. Buttons above the previous one are not
    // tried here.
    if (newButton == 0) {
        int row = r;
        for (int k = prevButton; k >= 1 && newButton == 0; --k) {
            row = PartnerRow(row);
            if (t[row][k] == newKey) {
                newButton = k;
                newRow = row;
                break;
            }
            row = PartnerRow(row);
            if (t[row][k] == newKey) {
                newButton = k;
                newRow = row;
                break;
            }
        }
    }
    if (newButton == 0)
        return 0;
    row0 = newRow - 1;
    const int d = newButton - prevButton;
    // Both arms come to 2d + 1: from button 5 to button 4 in a higher row is 2 * (4 + 1 - 5) - 1 =
    // -1. For a lower row both arms come to 2d - 1.
    if (row0 > previousRow0)
        return newButton < prevButton ? 2 * (newButton + 1 - prevButton) - 1 : 2 * d + 1;
    if (row0 < previousRow0)
        return newButton > prevButton ? 2 * (newButton - prevButton - 1) + 1 : 2 * d - 1;
    return 2 * d;
}

// ---- bass and chord labels ----

void THarmonicaLayout::DecodeBassVelocity(int velocity, int &row, bool &push) const
{
    row = 1;
    push = false;
    const int d = int(Velocitybase) - velocity;
    // Offsets 4-9 hold two codes per bass row, with odd ones for push: base 100 and velocity 93
    // give 7, so row 2 and push. Other velocities keep row 1 and pull.
    if (d >= 4 && d <= 9) {
        row = (d - 4) / 2 + 1;
        push = (d % 2) == 1;
    }
}

// The release velocity can name the button directly, with 20 standing for the last one of the row.
// With 8 buttons 13 is button 1 and 20 is button 8. Returns false without touching label when the
// value is out of range or the button is not of the wanted type.
bool THarmonicaLayout::LabelFromReleaseVelocity(int row, int releaseVelocity, bool chord, std::string &label) const
{
    if (row > nBassRow || releaseVelocity < 21 - nBass[row] || releaseVelocity > 20)
        return false;
    const int b = releaseVelocity - (20 - nBass[row]);
    // nBass can come unchecked from a file, so the button is tested against the array size as
    // well.
    if (b < 1 || b > BB || BassIsChord[row][b] != chord)
        return false;
    label = BassLabel[row][b];
    return true;
}

// Trusts the release velocity first and otherwise searches the buttons by key, comparing note 1 of
// single bass buttons. The search does not stop at a hit, so the last matching button supplies the
// label; "X" remains when none matches.
void THarmonicaLayout::BassButtonLabelForKey(int key, int velocity, std::string &label, int releaseVelocity) const
{
    label = "X";
    int row;
    bool push;
    DecodeBassVelocity(velocity, row, push);
    if (LabelFromReleaseVelocity(row, releaseVelocity, false, label))
        return;
    const TBassNotes &notes = push ? BassPush : BassPull;
    const int rows = std::min(nBassRow, BR);
    for (int r = 1; r <= rows; ++r)
        for (int b = 1; b <= BB; ++b)
            if (!BassIsChord[r][b] && notes[r][1][b] == key)
                label = BassLabel[r][b];
}

void THarmonicaLayout::ChordButtonLabelForKey(int key, int velocity, std::string &label, int releaseVelocity) const
{
    label = "x";
    int row;
    bool push;
    DecodeBassVelocity(velocity, row, push);
    if (LabelFromReleaseVelocity(row, releaseVelocity, true, label))
        return;
    const TBassNotes &notes = push ? BassPush : BassPull;
    const int rows = std::min(nBassRow, BR);
    for (int r = 1; r <= rows; ++r)
        for (int b = 1; b <= BB; ++b) {
            if (!BassIsChord[r][b])
                continue;
            bool hit = false;
            // Any note of the chord identifies the button, so a key shared by several chords is
            // ambiguous.
            for (int n = 1; n <= BN; ++n)
                hit = hit || notes[r][n][b] == key;
            if (hit) {
                label = BassLabel[r][b];
                // Leaves only the button loop: within a row the lowest button wins, but a hit in a
                // later row replaces it.
                break;
            }
        }
}

// Identifies a chord button by two of its notes, which is narrower than a single key. The two keys
// may be given in either order.
void THarmonicaLayout::ChordButtonLabelForKeys(int key1, int velocity, std::string &label, int key2) const
{
    label = "x";
    const int d = int(Velocitybase) - velocity;
    // The same odd offsets that DecodeBassVelocity reads as push; the row is not needed, as all
    // rows are searched.
    const bool push = d == 5 || d == 7 || d == 9;
    const TBassNotes &notes = push ? BassPush : BassPull;
    const int low = std::min(key1, key2);
    const int high = std::max(key1, key2);
    const int rows = std::min(nBassRow, BR);
    for (int r = 1; r <= rows; ++r)
        for (int b = 1; b <= BB; ++b) {
            if (!BassIsChord[r][b])
                continue;
            bool hit = false;
            // Tries every pairing of notes 1-3. Because i and j must differ, two equal keys match
            // only a button that stores this note twice.
            for (int i = 1; i <= 3 && !hit; ++i)
                for (int j = 1; j <= 3 && !hit; ++j)
                    hit = i != j && notes[r][i][b] == low && notes[r][j][b] == high;
            if (hit) {
                label = BassLabel[r][b];
                break;
            }
        }
}

// Without a layout the key itself serves as the written note, and row0, headKind and push are left
// as the caller set them.
int HarmonicaKeyToButton(const THarmonicaLayout *layout, int key, int &row0, int &headKind, bool &push)
{
    return layout ? layout->KeyToButton(key, row0, headKind, push) : key;
}

// Without a layout the written note is returned as the key, with row0 and velocity unchanged.
int HarmonicaButtonToKey(const THarmonicaLayout *layout, int writtenNote, int &row0, bool fromRowOn, bool push,
                         int &velocity)
{
    return layout ? layout->WrittenNoteToKey(writtenNote, row0, fromRowOn, push, velocity) : writtenNote;
}

// Maps the digits 1-9 by their distance from '1', so '3' gives '*'. Codes not listed, '0' among
// them, come back unchanged.
int DigitToShiftSymbol(int keyCode)
{
    static const char shifted[9] = {'!', '"', '*', '$', '%', '&', '/', '(', ')'};
    if (keyCode >= '1' && keyCode <= '9')
        return shifted[keyCode - '1'];
    switch (keyCode) {
    case 188: return ';';
    case 189: return '_';
    case 190: return ':';
    default: return keyCode;
    }
}
