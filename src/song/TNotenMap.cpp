/*
 * Maps keys 0..127 to a staff position and a notehead, and reads and writes such maps as a binary
 * stream, as tagged text and as ini lines. A map holds its data twice: Entries is the editable
 * list, and KeyTable has two bytes per key for quick lookup, the position at 2 * key and the head
 * at 2 * key + 1. RebuildKeyTable derives the table from the entries, so it has to run after they
 * change; the stream carries both. The ini path runs from LoadNoteMapFile through ReadNoteMaps,
 * and back through NoteMapLines in SaveNoteMapFile. A missing ini file is first written with the
 * General MIDI drum map.
 */
#include "song/TNotenMap.h"

#include "base/CheckedMath.h"
#include "base/FileFields.h"
#include "base/FileIO.h"
#include "base/IniFileLines.h"
#include "song/MapTextKeys.h"

#include <cctype>
#include <limits>

namespace {

// Throws EConvertError for a value outside 32 bits instead of cutting it. In ReadNoteMaps this
// ends the whole reading, while TextToByte falls back to a default.
int32_t TextToInt(const std::string &text)
{
    const int64_t v = maptext::IntegerTextValue(text);
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        throw EConvertError("\"" + text + "\" is not a number of the note map");
    return int32_t(v);
}

// A number 0..255, else the default.
uint8_t TextToByte(const std::string &text, uint8_t def)
{
    const int64_t v = maptext::IntegerTextValue(text);
    return (v >= 0 && v <= 255) ? uint8_t(v) : def;
}

// Position becomes an entry's MapKey and Head its Value. Key 38 with 72 and 0 thus ends up as
// KeyTable[76] = 72 and KeyTable[77] = 0.
struct TDrumKey {
    int Key;
    uint8_t Position;
    uint8_t Head;
    const char *Name;
};

// The General MIDI percussion keys with their staff positions and heads.
const TDrumKey GMDrums[] = {
    {35, 62, 0, "acoustic Bass Drum"}, {36, 62, 0, "Bass Drum 1"},  {37, 72, 4, "Side Stick"},
    {38, 72, 0, "acoustic Snare"},     {39, 65, 6, "Hand Clap"},     {40, 72, 0, "electric Snare"},
    {41, 65, 0, "low Floor Tom"},      {42, 77, 0, "closed Hi-Hat"}, {43, 69, 0, "high Floor Tom"},
    {44, 64, 1, "Pedal Hi-Hat"},       {45, 74, 0, "low Tom"},       {46, 77, 1, "open Hi-Hat"},
    {47, 77, 0, "low mid Tom"},        {48, 76, 0, "high mid Tom"},  {49, 79, 3, "crash Cymbal 1"},
    {50, 79, 0, "high Tom"},           {51, 79, 1, "ride Cymbal 1"}, {52, 71, 1, "chinese Cymbal"},
    {53, 79, 2, "ride Bell"},          {54, 80, 4, "Tambourine"},    {55, 67, 1, "splash Cymbal"},
    {56, 79, 5, "Cowbell"},            {57, 74, 3, "crash Cymbal"},  {58, 80, 4, "Vibraslap"},
    {59, 74, 1, "ride Cymbal 2"},      {60, 79, 0, "high Bongo"},    {61, 77, 0, "low Bongo"},
    {62, 69, 4, "muted high Conga"},   {63, 69, 0, "open high Conga"}, {64, 65, 0, "low Conga"},
    {65, 76, 0, "high Timbale"},       {66, 74, 0, "low Timbale"},   {67, 67, 0, "high Agogo"},
    {68, 64, 0, "low Agogo"},          {69, 69, 3, "Cabasa"},        {70, 69, 1, "Maracas"},
    {71, 71, 3, "short Whistle"},      {72, 71, 1, "long Whistle"},  {73, 67, 3, "short Cuiro"},
    {74, 67, 1, "long Cuiro"},         {75, 64, 1, "Claves"},        {76, 76, 5, "high Woodblock"},
    {77, 72, 5, "low Woodblock"},      {78, 79, 3, "muted Cuica"},   {79, 79, 1, "open Cuica"},
    {80, 74, 3, "muted Triangle"},     {81, 74, 1, "open Triangle"}, {82, 67, 1, "Shake"},
};

} // namespace

// --- TMapValue -------------------------------------------------------------

TMapValue::TMapValue(const std::string &keyText, const std::string &mapKeyText,
                     const std::string &valueText, std::string name, int32_t color, int32_t nColor,
                     uint8_t voice)
    : Key(TextToInt(keyText))
    , MapKey(TextToInt(mapKeyText))
    , Value(TextToInt(valueText))
    , Color(color)
    , NColor(nColor)
    , Name(std::move(name))
    , Voice(voice)
{
}

// The fields carry no names in the stream, so their order and widths must stay the same as in
// WriteToStream.
std::unique_ptr<TMapValue> TMapValue::CreateFromReader(TReader &reader)
{
    auto v = std::make_unique<TMapValue>();
    reader.ReadWord(); // object tag; the caller chose this reader
    v->Key = ReadIntField(reader);
    v->MapKey = ReadIntField(reader);
    v->Value = ReadIntField(reader);
    v->Color = ReadIntField(reader);
    v->NColor = ReadIntField(reader);
    v->Name = reader.ReadString();
    v->Voice = reader.ReadByte();
    return v;
}

void TMapValue::WriteToStream(TWriter &writer) const
{
    writer.WriteWord(NoteMapValueTag);
    WriteIntField(writer, Key);
    WriteIntField(writer, MapKey);
    WriteIntField(writer, Value);
    WriteIntField(writer, Color);
    WriteIntField(writer, NColor);
    writer.WriteString(Name);
    writer.WriteByte(Voice);
}

// On entry lineIndex stands on the opening line, which is not read for values; on return it stands
// on the closing line, so the caller's own increment goes on behind it. Text that ends early
// leaves it on the last line. Values not named keep what they had.
void TMapValue::ReadText(const std::vector<std::string> &lines, int &lineIndex)
{
    while (lineIndex + 1 < int(lines.size())) {
        ++lineIndex;
        const std::string &line = lines[std::size_t(lineIndex)];
        if (maptext::Has(line, "</Item>"))
            break;
        // The blank in front keeps Key apart from MapKey, and further down Color from NColor. The
        // tests are not chained with else, so one line may carry several values.
        if (maptext::Has(line, " Key="))
            Key = maptext::KeyInt(line, " Key=");
        if (maptext::Has(line, " MapKey="))
            MapKey = maptext::KeyInt(line, " MapKey=");
        if (maptext::Has(line, " Name="))
            Name = maptext::KeyQuoted(line, " Name=");
        if (maptext::Has(line, " Value="))
            Value = maptext::KeyInt(line, " Value=");
        if (maptext::Has(line, " Color="))
            Color = maptext::KeyInt(line, " Color=");
        if (maptext::Has(line, " NColor="))
            NColor = maptext::KeyInt(line, " NColor=");
        if (maptext::Has(line, " Voice="))
            Voice = uint8_t(maptext::KeyInt(line, " Voice="));
    }
}

// --- TMapList --------------------------------------------------------------

std::unique_ptr<TMapList> TMapList::CreateFromReader(TReader &reader)
{
    auto list = std::make_unique<TMapList>();
    // The base class reads the header, which supplies StreamCount. The qualified name is needed
    // because the static function of this class hides the base's.
    list->TQorList<TMapValue>::CreateFromReader(reader);
    const int count = list->StreamCount;
    for (int i = 0; i < count; ++i)
        list->Add(TMapValue::CreateFromReader(reader));
    return list;
}

void TMapList::WriteToStream(TWriter &writer)
{
    WriteHeader(writer);
    for (const auto &v : *this)
        v->WriteToStream(writer);
}

// Appends to the entries already there; TNotenMap::ReadText empties the list beforehand. Each item
// moves the shared lineIndex on to its closing line.
void TMapList::ReadText(const std::vector<std::string> &lines, int &lineIndex)
{
    while (lineIndex + 1 < int(lines.size())) {
        ++lineIndex;
        const std::string &line = lines[std::size_t(lineIndex)];
        if (maptext::Has(line, "</MapList>"))
            break;
        if (maptext::Has(line, "<Item>")) {
            auto v = std::make_unique<TMapValue>();
            v->ReadText(lines, lineIndex);
            Add(std::move(v));
        }
    }
}

// --- TNotenMap -------------------------------------------------------------

uint8_t NoteMapKindFromText(const std::string &kindText)
{
    // Upper case makes the comparison independent of the spelling in the file. Any other text,
    // such as the "noType" default of ReadNoteMaps, gives nmUntyped.
    const std::string k = IniUpper(kindText);
    if (k == "DRUM" || k == "COLORDRUM")
        return nmDrum;
    if (k == "COLORNOTE")
        return nmColorNote;
    return nmUntyped;
}

// The numbers come from the ini file, where 1 switches a flag on and any other number leaves it
// off. DrumSound is stored the other way round there: 0 gives true and 1 gives false. Entries and
// key table are left for the caller to fill.
TNotenMap::TNotenMap(std::string name, const std::string &kindText, int32_t lines, int sign,
                     int steam, int text, int poly, int drumSound, int shortNeck)
    : MapName(std::move(name))
    , Kind(NoteMapKindFromText(kindText))
    , nLines(lines)
    , Sign(sign == 1)
    , Steam(steam == 1)
    , Text(text == 1)
    , Poly(poly == 1)
    , DrumSound(drumSound != 1)
    , ShortNeck(shortNeck == 1)
{
}

// The entries are copied one by one, so the two maps can be edited apart. The key table is taken
// over as it stands, even if it no longer matches the entries.
std::unique_ptr<TNotenMap> TNotenMap::CreateCopy(const TNotenMap &map)
{
    auto c = std::make_unique<TNotenMap>();
    c->MapName = map.MapName;
    c->Kind = map.Kind;
    c->KeyTable = map.KeyTable;
    c->nLines = map.nLines;
    c->Sign = map.Sign;
    c->Steam = map.Steam;
    c->Text = map.Text;
    c->Poly = map.Poly;
    c->DrumSound = map.DrumSound;
    c->ShortNeck = map.ShortNeck;
    for (const auto &v : *map.Entries)
        c->Entries->Add(TMapValue::CreateCopy(*v));
    return c;
}

// The reverse of RebuildKeyTable: makes the entries from a finished table. With table[76] = 72 and
// table[77] = 0, key 38 gets an entry with MapKey 72, Value 0 and the name "72". Keys at
// NoStaffPosition get no entry.
std::unique_ptr<TNotenMap> TNotenMap::CreateDrumMap(const std::array<uint8_t, 256> &table, int32_t lines)
{
    auto m = std::make_unique<TNotenMap>();
    m->MapName = "DrumMap";
    m->Kind = nmDrum;
    m->KeyTable = table;
    m->nLines = lines;
    m->DrumSound = true;
    for (int k = 0; k < 128; ++k) {
        const uint8_t position = table[std::size_t(2 * k)];
        if (position == NoStaffPosition)
            continue;
        auto v = std::make_unique<TMapValue>();
        v->Key = k;
        v->MapKey = position;
        v->Value = table[std::size_t(2 * k + 1)];
        v->Name = std::to_string(position);
        v->Color = 0;
        v->NColor = 0;
        v->Voice = 0;
        m->Entries->Add(std::move(v));
    }
    return m;
}

void TNotenMap::RebuildKeyTable()
{
    // Only the position bytes are reset; a key without an entry keeps its old head byte.
    for (int k = 0; k < 128; ++k)
        KeyTable[std::size_t(2 * k)] = NoStaffPosition;
    for (const auto &v : *Entries) {
        // An entry outside these ranges would miss the table or not fit a byte, so it stays in the
        // list without any effect on the table. Of two entries for one key, the later one sets the
        // bytes.
        if (v->Key < 0 || v->Key > 127 || v->MapKey < 0 || v->MapKey > 255 || v->Value < 0
            || v->Value > 255)
            continue;
        KeyTable[std::size_t(2 * v->Key)] = uint8_t(v->MapKey);
        KeyTable[std::size_t(2 * v->Key + 1)] = uint8_t(v->Value);
    }
}

// Several keys may share a position; the lowest one wins. If keys 37, 38 and 40 are at 72 and no
// lower key is, 72 gives 37. NoStaffPosition stands for no match.
int TNotenMap::KeyForStaffPosition(int position) const
{
    for (int k = 0; k < 128; ++k)
        if (KeyTable[std::size_t(2 * k)] == position)
            return k;
    return NoStaffPosition;
}

// Reads the table, not the entries, so a changed entry shows here only after RebuildKeyTable.
uint8_t TNotenMap::StaffPositionOfKey(int key) const
{
    if (key < 0 || key > 127)
        return NoStaffPosition;
    return KeyTable[std::size_t(2 * key)];
}

// Head 0 is also the answer for a key outside 0..127, so callers cannot tell the two apart by it.
uint8_t TNotenMap::NoteheadOfKey(int key) const
{
    if (key < 0 || key > 127)
        return 0;
    return KeyTable[std::size_t(2 * key + 1)];
}

// Reads the entries and not the table, so it also finds an entry whose values RebuildKeyTable
// passed over. With two entries for the key the first is returned. The map keeps ownership, and
// the pointer ends with the entry.
TMapValue *TNotenMap::ValueForKey(int key) const
{
    if (key < 0 || key > 127)
        return nullptr;
    for (const auto &v : *Entries)
        if (v->Key == key)
            return v.get();
    return nullptr;
}

void TNotenMap::Reset()
{
    MapName.clear();
    Kind = nmDrum;
    nLines = 5;
    Sign = Steam = Text = Poly = DrumSound = ShortNeck = false;
    // Clears the head bytes too, which RebuildKeyTable would leave standing. Until that has run,
    // the position bytes are 0 and not NoStaffPosition.
    KeyTable.fill(0);
    Entries->FreeItems();
}

// Starts behind the line at lineIndex and stops on the one with endMarker, or on the last line.
// Since everything is reset first, a value missing from the text takes the default of Reset, such
// as five lines and the kind nmDrum, and not the map's former value.
void TNotenMap::ReadText(const std::vector<std::string> &lines, int &lineIndex, const std::string &endMarker)
{
    Reset();
    while (lineIndex + 1 < int(lines.size())) {
        ++lineIndex;
        const std::string &line = lines[std::size_t(lineIndex)];
        if (maptext::Has(line, endMarker))
            break;
        if (maptext::Has(line, " MapName="))
            MapName = maptext::KeyQuoted(line, " MapName=");
        if (maptext::Has(line, " nLines="))
            nLines = maptext::KeyInt(line, " nLines=");
        if (maptext::Has(line, " NoSign="))
            Sign = maptext::KeyBool(line, " NoSign=");
        if (maptext::Has(line, " SteamHoriz="))
            Steam = maptext::KeyBool(line, " SteamHoriz=");
        if (maptext::Has(line, " NoteText="))
            Text = maptext::KeyBool(line, " NoteText=");
        if (maptext::Has(line, " PolyOn="))
            Poly = maptext::KeyBool(line, " PolyOn=");
        // Taken over without the inversion that the ini form uses.
        if (maptext::Has(line, " DrumSound="))
            DrumSound = maptext::KeyBool(line, " DrumSound=");
        if (maptext::Has(line, " ShortNeck="))
            ShortNeck = maptext::KeyBool(line, " ShortNeck=");
        if (maptext::Has(line, " Type="))
            Kind = uint8_t(maptext::KeyInt(line, " Type="));
        if (maptext::Has(line, "<MapList>"))
            Entries->ReadText(lines, lineIndex);
    }
    // Done after the loop, so the place of the entry list among the other values does not matter
    // and text without an end marker still gets its table.
    RebuildKeyTable();
}

std::unique_ptr<TNotenMap> TNotenMap::CreateFromReader(TReader &reader)
{
    auto m = std::make_unique<TNotenMap>();
    reader.ReadWord(); // object tag; the caller chose this reader
    m->MapName = reader.ReadString();
    m->Kind = reader.ReadByte();
    // Replaces the list made with the map. The key table follows as 256 raw bytes and is used as
    // stored, without a rebuild.
    m->Entries = TMapList::CreateFromReader(reader);
    reader.ReadRaw(m->KeyTable.data(), m->KeyTable.size());
    m->nLines = ReadIntField(reader);
    m->Sign = reader.ReadBoolean();
    m->Steam = reader.ReadBoolean();
    m->Text = reader.ReadBoolean();
    m->Poly = reader.ReadBoolean();
    m->DrumSound = reader.ReadBoolean();
    m->ShortNeck = reader.ReadBoolean();
    return m;
}

// The counterpart of CreateFromReader, field for field. The table goes out as it stands, so
// entries changed without RebuildKeyTable would be stored beside an older table.
void TNotenMap::WriteToStream(TWriter &writer) const
{
    writer.WriteWord(NoteMapTag);
    writer.WriteString(MapName);
    writer.WriteByte(Kind);
    Entries->WriteToStream(writer);
    writer.WriteRaw(KeyTable.data(), KeyTable.size());
    WriteIntField(writer, nLines);
    writer.WriteBoolean(Sign);
    writer.WriteBoolean(Steam);
    writer.WriteBoolean(Text);
    writer.WriteBoolean(Poly);
    writer.WriteBoolean(DrumSound);
    writer.WriteBoolean(ShortNeck);
}

// --- TNotenMapList ---------------------------------------------------------

std::unique_ptr<TNotenMapList> TNotenMapList::CreateCopy(const TNotenMapList &list)
{
    auto c = std::make_unique<TNotenMapList>();
    for (const auto &m : list)
        c->Add(TNotenMap::CreateCopy(*m));
    return c;
}

void TNotenMapList::RebuildKeyTables()
{
    // Other kinds are left out: the ini reader gives the entries of an untyped map MapKey 0 and
    // Value 0, and a rebuild would put those keys at position 0.
    for (const auto &m : *this)
        if (m->Kind == nmDrumOld || m->Kind == nmColorNote || m->Kind == nmDrum)
            m->RebuildKeyTable();
}

// An index outside the list counts as nmDrumOld, so callers get a valid kind without checking;
// MapAt returns null for it instead.
uint8_t TNotenMapList::KindAt(int index) const
{
    return (index >= 0 && index < Count()) ? Items(index)->Kind : uint8_t(nmDrumOld);
}

TNotenMap *TNotenMapList::MapAt(int index) const
{
    return (index >= 0 && index < Count()) ? Items(index) : nullptr;
}

// Counts from 0 among the maps with the wanted flag only. With flags true, false, true, n = 1 and
// wanted = true gives the third map. Null when fewer maps match.
TNotenMap *TNotenMapList::GetNthByDrumSound(int n, bool wanted) const
{
    if (n < 0 || n >= Count())
        return nullptr;
    int seen = 0;
    for (const auto &m : *this)
        if (m->DrumSound == wanted) {
            if (seen == n)
                return m.get();
            ++seen;
        }
    return nullptr;
}

// The first map whose name contains the text, with upper and lower case told apart.
TNotenMap *TNotenMapList::FindKuveloMap() const
{
    for (const auto &m : *this)
        if (m->MapName.find("Kuvelo") != std::string::npos)
            return m.get();
    return nullptr;
}

// --- The ini file ----------------------------------------------------------

std::string TakeCommaField(std::string &text)
{
    // Without a comma the text stays untouched and "0" is returned, so an optional number can be
    // missing while what follows it is still there to read. CutField takes the whole text in that
    // case.
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos)
        return "0";
    std::string field = text.substr(0, comma);
    text.erase(0, comma + 1);
    return field;
}

namespace {

// The text before the next comma, removed with it; the whole text when
// there is no comma.
std::string CutField(std::string &text)
{
    const std::size_t comma = text.find(',');
    std::string field = text.substr(0, comma);
    text.erase(0, comma == std::string::npos ? text.size() : comma + 1);
    return field;
}

// The character at a 1-based position; def when the line is too short.
std::string CharAt(const std::string &line, std::size_t position, const char *def)
{
    // Callers pass the place right behind the key and its equals sign, 6 for "Sign=" and 11 for
    // "DrumSound=". Only this one character of the value counts.
    return line.size() >= position ? std::string(1, line[position - 1]) : std::string(def);
}

// Kept as text and converted when a map is made. The DrumSound default "0" gives a map whose
// DrumSound is true.
struct TSectionSettings {
    std::string Type = "noType";
    std::string Lines = "5";
    std::string Sign = "1";
    std::string Steam = "1";
    std::string Text = "0";
    std::string Poly = "0";
    std::string DrumSound = "0";
    std::string ShortNeck = "0";
};

} // namespace

// Goes through the lines once. Setting lines are only collected; the map is made at the first line
// of a section that starts with a digit, so settings have to stand before the entries, and a
// section without entries adds no map. Empty lines are skipped. A number that TextToInt rejects
// ends the reading with an exception, and no list is returned.
std::unique_ptr<TNotenMapList> ReadNoteMaps(const std::vector<std::string> &lines)
{
    auto list = std::make_unique<TNotenMapList>();
    // The settings carry over from one section to the next.
    TSectionSettings s;
    std::string section;
    std::string lastKeyText;
    TNotenMap *current = nullptr;
    for (const std::string &line : lines) {
        if (line.empty())
            continue;
        if (line[0] == '[') {
            // Drops the first and last character: "[Drums]" gives "Drums". A lone bracket gives an
            // empty name, and no map is made for that.
            section = line.size() > 1 ? line.substr(1, line.size() - 2) : std::string();
            current = nullptr;
        } else if (maptext::Has(line, "type=")) {
            s.Type = line.size() > 5 ? line.substr(5) : std::string();
        } else if (maptext::Has(line, "nLines=")) {
            s.Lines = std::to_string(maptext::KeyInt(line, "nLines="));
        } else if (maptext::Has(line, "Sign=")) {
            const std::string c = CharAt(line, 6, "1");
            // Anything but 0 or 1 falls back to "1" here, while the flags below pass their
            // character on to TextToInt.
            s.Sign = (c == "0" || c == "1") ? c : "1";
        } else if (maptext::Has(line, "Steam=")) {
            s.Steam = CharAt(line, 7, "1");
        } else if (maptext::Has(line, "Text=")) {
            s.Text = CharAt(line, 6, "0");
        } else if (maptext::Has(line, "Poly=")) {
            s.Poly = CharAt(line, 6, "0");
        } else if (maptext::Has(line, "DrumSound=")) {
            s.DrumSound = CharAt(line, 11, "0");
        } else if (maptext::Has(line, "ShortNeck=")) {
            s.ShortNeck = CharAt(line, 11, "0");
        } else if (std::isdigit(static_cast<unsigned char>(line[0]))) {
            // True once per section, as current then stays set until the next bracket line.
            // Diatonic sections get no map, and their entry lines are skipped by the test below.
            if (!current && !section.empty() && IniUpper(s.Type) != "DIATONIC") {
                current = list->AddNew<TNotenMap>(section, s.Type, TextToInt(s.Lines), TextToInt(s.Sign),
                                                  TextToInt(s.Steam), TextToInt(s.Text), TextToInt(s.Poly),
                                                  TextToInt(s.DrumSound), TextToInt(s.ShortNeck));
            }
            if (!current)
                continue;
            const std::size_t eq = line.find('=');
            std::unique_ptr<TMapValue> entry;
            if (eq == std::string::npos) {
                // A line without an equals sign still becomes an entry, under the key of the line
                // before and with the marked line as its name. The map keeps the name it was made
                // with, though section changes here.
                section = "-error-" + line;
                entry = std::make_unique<TMapValue>(lastKeyText, "0", "0", section, 0, 0xFFFFFF, 0);
            } else {
                lastKeyText = line.substr(0, eq);
                std::string rest = line.substr(eq + 1);
                switch (current->Kind) {
                case nmDrumOld: {
                    const std::string mapKey = CutField(rest);
                    const std::string value = CutField(rest);
                    entry = std::make_unique<TMapValue>(lastKeyText, mapKey, value, section, 0, 0xFFFFFF, 0);
                    break;
                }
                case nmColorNote:
                case nmDrum: {
                    const std::string mapKey = CutField(rest);
                    const std::string value = CutField(rest);
                    // A line may leave the colours out. For "38=72,0,acoustic Snare" the rest is
                    // then the bare name without a comma, so both colours become 0 and the name is
                    // still whole.
                    const int32_t color = TextToInt(TakeCommaField(rest));
                    const int32_t nColor = TextToInt(TakeCommaField(rest));
                    std::string name;
                    uint8_t voice = 0;
                    // A comma left over means that a voice follows the name: "38=72,0,0,0,acoustic
                    // Snare,2" gives voice 2. Without one the rest is the name and the voice stays
                    // 0, as it does for a number outside 0..255.
                    if (rest.find(',') != std::string::npos) {
                        name = TakeCommaField(rest);
                        voice = TextToByte(rest, 0);
                    } else {
                        name = rest;
                    }
                    section = name;
                    entry = std::make_unique<TMapValue>(lastKeyText, mapKey, value, name, color, nColor, voice);
                    break;
                }
                default:
                    // An untyped map takes only the key from the line; the values behind the
                    // equals sign are not read.
                    entry = std::make_unique<TMapValue>(lastKeyText, "0", "0", section, 0, 0xFFFFFF, 0);
                    break;
                }
            }
            current->Entries->Add(std::move(entry));
        }
    }
    // Needed because the entries were added directly; until now the tables know nothing of them.
    list->RebuildKeyTables();
    return list;
}

// Writes the form that ReadNoteMaps reads, with the settings ahead of the entries because the
// reader makes the map at its first entry line.
std::vector<std::string> NoteMapLines(const TNotenMapList &list)
{
    std::vector<std::string> out;
    auto flag = [](const char *key, bool on) { return std::string(key) + (on ? "1" : "0"); };
    for (const auto &m : list) {
        out.push_back("[" + m->MapName + "]");
        // Both drum kinds are written alike, so an nmDrumOld map reads back as nmDrum; the
        // remaining kinds are written as colour note maps.
        out.push_back((m->Kind == nmDrumOld || m->Kind == nmDrum) ? "type=ColorDrum" : "type=ColorNote");
        out.push_back("nLines=" + std::to_string(m->nLines));
        out.push_back(flag("Sign=", m->Sign));
        out.push_back(flag("Steam=", m->Steam));
        out.push_back(flag("Text=", m->Text));
        out.push_back(flag("Poly=", m->Poly));
        // Inverted to match the TNotenMap constructor: true is written as 0, which reads back as
        // true.
        out.push_back(flag("DrumSound=", !m->DrumSound));
        out.push_back(flag("ShortNeck=", m->ShortNeck));
        // All fields are written, even zero colours and voice. ReadNoteMaps then finds the comma
        // behind the name that tells it a voice follows.
        for (const auto &v : *m->Entries)
            out.push_back(std::to_string(v->Key) + "=" + std::to_string(v->MapKey) + ","
                          + std::to_string(v->Value) + "," + std::to_string(v->Color) + ","
                          + std::to_string(v->NColor) + "," + v->Name + "," + std::to_string(v->Voice));
        out.emplace_back();
    }
    return out;
}

namespace {

// Gives each of the 128 keys an entry, also those GMDrums does not list. Key 38 gets position 72,
// head 0 and "acoustic Snare"; key 0 gets UnmappedDrumPosition and the name "Key 0".
std::unique_ptr<TNotenMap> MakeGeneralMidiDrumMap()
{
    auto m = std::make_unique<TNotenMap>();
    m->MapName = "GMDrumset";
    m->Kind = nmDrum;
    m->nLines = 5;
    m->DrumSound = true;
    for (int k = 0; k < 128; ++k) {
        auto v = std::make_unique<TMapValue>();
        v->Key = k;
        v->MapKey = UnmappedDrumPosition;
        v->Value = 0;
        v->Color = 0;
        v->NColor = 0;
        v->Name = "Key " + std::to_string(k);
        for (const TDrumKey &d : GMDrums)
            if (d.Key == k) {
                v->MapKey = d.Position;
                v->Value = d.Head;
                v->Name = d.Name;
            }
        m->Entries->Add(std::move(v));
    }
    // The lookup methods read the table, which the added entries have not touched yet.
    m->RebuildKeyTable();
    return m;
}

} // namespace

std::vector<std::string> DefaultDrumMapLines()
{
    // Written as a drum map with its colour fields, so that it reads back as
    // the map it describes.
    TNotenMapList list;
    list.Add(MakeGeneralMidiDrumMap());
    return NoteMapLines(list);
}

// Built at the first call and shared by all callers until the program ends. Whoever wants to
// change it needs a TNotenMap::CreateCopy.
const TNotenMap &GeneralMidiDrumMap()
{
    static const std::unique_ptr<TNotenMap> map = MakeGeneralMidiDrumMap();
    return *map;
}

void WriteDefaultDrumMapFile(const std::string &fileName)
{
    WriteIniFileLines(fileName, DefaultDrumMapLines());
}

void LoadNoteMapFile(const std::string &fileName, std::unique_ptr<TNotenMapList> &list)
{
    // A file that cannot be read or holds a broken number leaves an empty
    // list behind the error.
    list = std::make_unique<TNotenMapList>();
    // The default goes to the file and is then read like any other, so the first load takes the
    // same path as later ones.
    if (!FileExists(fileName))
        WriteDefaultDrumMapFile(fileName);
    list = ReadNoteMaps(ReadIniFileLines(fileName));
}

// Only writes over a file that is there; a null list or a missing file is passed over silently, as
// LoadNoteMapFile is what creates the file. The lines come from the list alone, so sections the
// reader skipped are not among them.
void SaveNoteMapFile(const std::string &fileName, const TNotenMapList *list)
{
    if (!list || !FileExists(fileName))
        return;
    WriteIniFileLines(fileName, NoteMapLines(*list));
}
