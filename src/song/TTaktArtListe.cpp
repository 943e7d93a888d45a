/*
 * Converts between bars, beats and ticks over a list of time-signature regions, and edits, reads
 * and writes that list. A query picks the region for a tick or bar and counts on from its start,
 * so bars past the last region still resolve. Each region holds its position twice, as ticks and
 * as bar numbers. Several edits change only one of the two; RenumberFields then derives the bar
 * numbers from the ticks, while MergeEqualFields derives the ticks from the bar numbers.
 * GetBarMeterTickAndGrouping places a cursor in the map, which NextBar moves on.
 */
#include "song/TTaktArtListe.h"

#include "base/CheckedMath.h"
#include "base/FileFields.h"
#include "song/MapTextKeys.h"
#include "song/TCounter.h"
#include "song/TTickerResolution.h"
#include "song/TextForm.h"

#include <cmath>

namespace {

// The last region of a map ends with the song.
constexpr int32_t EndTick = NoTick;
// Nominal last bars of the open last region. They do not limit a song: the lookups fall back to
// the last region for higher bars.
constexpr int32_t FreshLastBar = 1999;
constexpr int32_t MergedLastBar = 9999;

// Refuses a 0 byte before it can reach the divisions by the denominator or give a bar of length 0.
void CheckMeter(uint16_t meter)
{
    if (MeterNumerator(meter) == 0 || MeterDenominator(meter) == 0)
        throw ERangeError("invalid meter " + std::to_string(MeterNumerator(meter)) + "/"
                          + std::to_string(MeterDenominator(meter)));
}

// Beat length of the beat functions: half, eighth or quarter note.
int32_t BeatLength(uint8_t denominator)
{
    const TTickerResolution &r = TickerResolution();
    switch (denominator) {
    case 2: return r.Half;
    case 8: return r.Eighth;
    // Denominators such as 1 and 16 count beats in quarters too.
    default: return r.Quarter;
    }
}

// Takes the 0 bytes of a meter word from another meter.
uint16_t FillMeter(uint16_t meter, uint16_t from)
{
    // Lets a caller change one half of a meter: 0x0003 filled from 0x0404 gives 0x0403, which is
    // 3/4.
    uint8_t num = MeterNumerator(meter), den = MeterDenominator(meter);
    if (num == 0)
        num = MeterNumerator(from);
    if (den == 0)
        den = MeterDenominator(from);
    return MakeMeter(num, den);
}

// Ticks from the region's start to the start of the bar, negative for a bar before FirstNum. With
// FirstNum 1 and 384 ticks per bar, bar 5 gives 1536.
int32_t BarOffsetTicks(const TTaktArtFeld &f, int32_t bar)
{
    return CheckedMul(CheckedSub(bar, f.FirstNum), f.TicksPerBar);
}

} // namespace

// --- TTaktArtFeld ----------------------------------------------------------

TTaktArtFeld::TTaktArtFeld(int32_t beginC_, int32_t endC_, uint16_t meter, int32_t firstNum,
                           int32_t lastNum, int32_t aufteilung)
    : beginC(beginC_)
    , endC(endC_)
    , Aufteilung(aufteilung)
    , FirstNum(firstNum)
    , LastNum(lastNum)
{
    // Goes through SetMeter so that no region can be built without a valid TicksPerBar.
    SetMeter(meter);
}

void TTaktArtFeld::SetMeter(uint16_t meter)
{
    // Checked before the assignments, so a meter with a 0 byte leaves the region as it was.
    CheckMeter(meter);
    Numerator = MeterNumerator(meter);
    Denominator = MeterDenominator(meter);
    RecalcTicksPerBar();
}

void TTaktArtFeld::RecalcTicksPerBar()
{
    // Divides before it multiplies: with a whole note of 384 ticks, 3/4 gives 384 / 4 * 3 = 288. A
    // denominator larger than the whole note gives 0 and is refused, because the tick conversions
    // divide by TicksPerBar.
    CheckMeter(Meter());
    TicksPerBar = CheckedMul(int32_t(TickerResolution().Whole / Denominator), int32_t(Numerator));
    if (TicksPerBar <= 0)
        throw ERangeError("meter " + std::to_string(Numerator) + "/" + std::to_string(Denominator)
                          + " is too short for the song's resolution");
}

// Reads the fields in the order WriteToStream writes them. Aufteilung is not part of the record
// and comes back as 0.
std::unique_ptr<TTaktArtFeld> TTaktArtFeld::CreateFromReader(TReader &reader)
{
    reader.ReadWord(); // object tag; the caller chose this reader
    const int32_t beginC = reader.ReadInt32();
    const int32_t endC = reader.ReadInt32();
    const uint8_t num = reader.ReadByte();
    const uint8_t den = reader.ReadByte();
    const int32_t firstNum = ReadIntField(reader);
    const int32_t lastNum = ReadIntField(reader);
    // Tested here, ahead of the constructor's own check, so that the message can name the bar.
    if (num == 0 || den == 0)
        throw EReadError("damaged meter map: meter " + std::to_string(num) + "/" + std::to_string(den)
                         + " at bar " + std::to_string(firstNum));
    // A meter too short for the resolution also counts as a damaged file, so callers have one
    // exception type to handle.
    try {
        return std::make_unique<TTaktArtFeld>(beginC, endC, MakeMeter(num, den), firstNum, lastNum, 0);
    } catch (const ERangeError &e) {
        throw EReadError(std::string("damaged meter map: ") + e.what());
    }
}

void TTaktArtFeld::WriteToStream(TWriter &writer) const
{
    // The order and widths here are the file format; CreateFromReader must change together with
    // them.
    writer.WriteWord(MeterRegionTag);
    writer.WriteInt32(beginC);
    writer.WriteInt32(endC);
    writer.WriteByte(Numerator);
    writer.WriteByte(Denominator);
    WriteIntField(writer, FirstNum);
    WriteIntField(writer, LastNum);
}

void TTaktArtFeld::ReadText(const std::vector<std::string> &lines, int &lineIndex)
{
    // Steps on before reading, so the caller's opening line is skipped and lineIndex ends on the
    // closing line, or on the last line when there is none. A key that does not occur keeps the
    // region's present value.
    while (lineIndex + 1 < int(lines.size())) {
        ++lineIndex;
        const std::string &line = lines[std::size_t(lineIndex)];
        if (maptext::Has(line, "</TaktArtField>"))
            break;
        if (maptext::Has(line, " beginC="))
            beginC = GetKeyInt(line, " beginC=");
        if (maptext::Has(line, " endC="))
            endC = GetKeyInt(line, " endC=");
        if (maptext::Has(line, " FieldStyle=")) {
            int32_t num, den;
            ParseMeterValue(line, " FieldStyle=", num, den);
            // Checked while still 32 bits wide; narrowed first, 260 would pass as 4.
            if (num < 1 || num > 255 || den < 1 || den > 255)
                throw EReadError("damaged meter map: meter " + std::to_string(num) + "/"
                                 + std::to_string(den));
            SetMeter(MakeMeter(uint8_t(num), uint8_t(den)));
        }
        if (maptext::Has(line, " Aufteilung="))
            Aufteilung = GetKeyInt(line, " Aufteilung=");
        if (maptext::Has(line, " FirstNum="))
            FirstNum = GetKeyInt(line, " FirstNum=");
        if (maptext::Has(line, " LastNum="))
            LastNum = GetKeyInt(line, " LastNum=");
    }
}

// --- TTaktArtListe: storage ------------------------------------------------

TTaktArtListe::TTaktArtListe(uint16_t meter)
{
    // A fresh map is one region from tick 0 and bar 1 that is open to the end of the song.
    AddNew<TTaktArtFeld>(0, EndTick, meter, 1, FreshLastBar, 0);
}

std::unique_ptr<TTaktArtListe> TTaktArtListe::CreateFromReader(TReader &reader)
{
    // Starts without the default region, which would otherwise stand in front of the regions read.
    auto map = std::make_unique<TTaktArtListe>(TEmpty{});
    map->TQorList<TTaktArtFeld>::CreateFromReader(reader);
    const int count = map->StreamCount;
    for (int i = 0; i < count; ++i)
        map->Add(TTaktArtFeld::CreateFromReader(reader));
    try {
        // Puts the regions in a consistent state: apart from the first region's start, the start
        // and end ticks from the file are replaced by ones worked out from the bar numbers.
        map->MergeEqualFields();
    } catch (const ERangeError &e) {
        throw EReadError(std::string("damaged meter map: ") + e.what());
    }
    return map;
}

void TTaktArtListe::WriteToStream(TWriter &writer)
{
    // The header comes before the regions, as CreateFromReader expects.
    WriteHeader(writer);
    for (const auto &f : *this)
        f->WriteToStream(writer);
}

void TTaktArtListe::ReadText(const std::vector<std::string> &lines, int &lineIndex, const std::string &endText)
{
    // Shares lineIndex with the region's ReadText, which leaves it on the closing line, so the
    // loop goes on behind the field just read.
    while (lineIndex + 1 < int(lines.size())) {
        ++lineIndex;
        const std::string &line = lines[std::size_t(lineIndex)];
        if (maptext::Has(line, endText))
            break;
        if (!maptext::Has(line, "<TaktArtField>"))
            continue;
        // The scratch region supplies the defaults for keys the text leaves out: 4/4, bars 1 to 2,
        // tick 0.
        TTaktArtFeld scratch(0, 0, DefaultMeter, 1, 2, 0);
        scratch.ReadText(lines, lineIndex);
        InsertMeterField(scratch.beginC, scratch.FirstNum, scratch.Aufteilung, scratch.Meter(),
                         CheckedAdd(CheckedSub(scratch.LastNum, scratch.FirstNum), int32_t(1)));
        // InsertMeterField sets a provisional end, which is replaced here by the values from the
        // text. Last() is the inserted region as long as the text lists its fields in ascending
        // bar order.
        Last()->endC = scratch.endC;
        Last()->LastNum = scratch.LastNum;
    }
}

// --- TTaktArtListe: queries ------------------------------------------------

const TTaktArtFeld *TTaktArtListe::RegionAtOrBeforeTick(int32_t tick) const
{
    // Searching backwards finds the latest start, which needs the regions in ascending order. A
    // tick before the first region yields that region, so the result is null only for an empty
    // map.
    for (int i = Count() - 1; i >= 0; --i)
        if (Items(i)->beginC <= tick)
            return Items(i);
    return Empty() ? nullptr : First();
}

const TTaktArtFeld *TTaktArtListe::RegionAtOrBeforeBar(int32_t bar) const
{
    // The same search by bar number; it relies on ascending FirstNum.
    for (int i = Count() - 1; i >= 0; --i)
        if (Items(i)->FirstNum <= bar)
            return Items(i);
    return Empty() ? nullptr : First();
}

int32_t TTaktArtListe::BarToTick(int32_t bar) const
{
    if (Empty())
        return 0;
    const TTaktArtFeld *f = RegionAtOrBeforeBar(bar);
    // A bar before the region's first gives a tick before beginC, and one far past the last region
    // is counted on in its meter.
    return CheckedAdd(f->beginC, BarOffsetTicks(*f, bar));
}

void TTaktArtListe::GetBarMeterAndTick(int32_t bar, uint16_t &meter, int32_t &tick)
{
    int32_t grouping = 0;
    // Places the bar cursor too, as the call it forwards to does.
    GetBarMeterTickAndGrouping(bar, meter, tick, grouping);
}

void TTaktArtListe::GetBarMeterTickAndGrouping(int32_t bar, uint16_t &meter, int32_t &tick, int32_t &grouping)
{
    // An empty map leaves the outputs and the cursor untouched, so callers set their variables
    // beforehand.
    if (Empty())
        return;
    int next = -1;
    // Finds the first region that starts after the bar. The region before it holds the bar, and
    // the found index becomes the cursor's next region, or -1 in the last region.
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->FirstNum > bar) {
            next = i;
            break;
        }
    const TTaktArtFeld *f = next < 0 ? Last() : (next == 0 ? First() : Items(next - 1));
    const int32_t start = CheckedAdd(f->beginC, BarOffsetTicks(*f, bar));
    NextFieldIndex = next;
    CurBar = bar;
    CurTick = start;
    CurTicksPerBar = f->TicksPerBar;
    CurMeter = f->Meter();
    meter = CurMeter;
    tick = start;
    grouping = f->Aufteilung;
}

void TTaktArtListe::NextBar(int32_t &bar, uint16_t &meter, int32_t &tick)
{
    // Adds the length of the bar being left, so this must come before the switch to the next
    // region's meter. With 4/4 up to bar 2 and 3/4 from tick 768, the step from bar 2 at tick 384
    // reaches bar 3 at 768 and only then takes 288 ticks per bar.
    CurBar = CheckedAdd(CurBar, int32_t(1));
    CurTick = CheckedAdd(CurTick, CurTicksPerBar);
    if (NextFieldIndex >= Count())
        NextFieldIndex = -1; // the map shrank since the cursor was placed
    if (const TTaktArtFeld *n = NextField(); n && n->beginC <= CurTick) {
        CurTicksPerBar = n->TicksPerBar;
        CurMeter = n->Meter();
        // One region is taken up per step; -1 after the last keeps its meter in force from then
        // on.
        NextFieldIndex = NextFieldIndex + 1 < Count() ? NextFieldIndex + 1 : -1;
    }
    bar = CurBar;
    meter = CurMeter;
    tick = CurTick;
}

int32_t TTaktArtListe::GetBarLengthTicks(int32_t bar) const
{
    if (Empty())
        return 0;
    const TTaktArtFeld *f = RegionAtOrBeforeBar(bar);
    // Built from the beat length and not from TicksPerBar: 3/8 with eighths of 48 ticks gives 144.
    return CheckedMul(int32_t(f->Numerator), BeatLength(f->Denominator));
}

void TTaktArtListe::TickToBarStart(int32_t tick, int32_t &bar, int32_t &barStart) const
{
    // Null means an empty map; bar and barStart then keep the caller's values.
    const TTaktArtFeld *f = RegionAtOrBeforeTick(tick);
    if (!f)
        return;
    // 64 bits keep the difference and the product from overflowing before the checked cast. In a
    // 4/4 region from tick 0 and bar 1 with 384 ticks per bar, tick 1000 gives n = 2, so bar 3
    // starting at 768.
    const int64_t d = int64_t(tick) - f->beginC;
    const int64_t n = d / f->TicksPerBar; // truncates toward zero
    barStart = CheckedCast<int32_t>(f->beginC + n * f->TicksPerBar);
    bar = CheckedCast<int32_t>(f->FirstNum + n);
}

int32_t TTaktArtListe::TickToBar(int32_t tick) const
{
    // The 0 set here is the answer for an empty map, as bars count from 1.
    int32_t bar = 0, start = 0;
    TickToBarStart(tick, bar, start);
    return bar;
}

int32_t TTaktArtListe::RoundTickToGrid(int32_t tick, bool toBeat, int32_t &bar) const
{
    // For an empty map the tick comes back unrounded and bar is not set.
    const TTaktArtFeld *f = RegionAtOrBeforeTick(tick);
    if (!f)
        return tick;
    const int64_t d = int64_t(tick) - f->beginC;
    if (!toBeat) {
        // Rounds to the nearest bar line: with bars of 384 ticks from tick 0, tick 500 goes back
        // to 384 in bar 2 and tick 600 goes on to 768 in bar 3.
        const int64_t n = RoundHalfEven(double(d) / f->TicksPerBar);
        bar = CheckedCast<int32_t>(f->FirstNum + n);
        return CheckedCast<int32_t>(f->beginC + n * f->TicksPerBar);
    }
    // The grid here is the note value of the denominator, so sixteenths for 3/16, unlike
    // BeatLength. It cannot be 0 while TicksPerBar was worked out at the same resolution.
    const int32_t beat = TickerResolution().Whole / f->Denominator;
    const int64_t n = RoundHalfEven(double(d) / beat);
    const int64_t rounded = f->beginC + n * beat;
    // The bar is taken from the rounded tick, because rounding up can cross a bar line: tick 380
    // becomes 384, which is already bar 2.
    bar = CheckedCast<int32_t>(f->FirstNum + (rounded - f->beginC) / f->TicksPerBar);
    return CheckedCast<int32_t>(rounded);
}

void TTaktArtListe::TickToBarBeatTick(int32_t tick, int32_t &bar, int32_t &beat, int32_t &rest) const
{
    // An empty map gives 0 for all three, which no tick inside a region does, as beats count from
    // 1.
    bar = beat = rest = 0;
    if (Empty())
        return;
    // This lookup goes by beginC and endC, so it needs current end ticks; a tick that no region
    // covers is counted from the last one.
    const TTaktArtFeld *f = Last();
    for (const auto &r : *this)
        if (r->beginC <= tick && tick <= r->endC) {
            f = r.get();
            break;
        }
    const int64_t len = BeatLength(f->Denominator);
    const int64_t d = int64_t(tick) - f->beginC;
    // Bars first, then beats in the remainder, then ticks. In 4/4 from tick 0 with 96 ticks per
    // quarter, tick 500 is bar 2, beat 116 / 96 + 1 = 2 and rest 500 - 384 - 96 = 20.
    const int64_t b = f->FirstNum + d / f->TicksPerBar;
    const int64_t bt = (d % f->TicksPerBar) / len + 1;
    const int64_t r = d - (b - f->FirstNum) * f->TicksPerBar - (bt - 1) * len;
    bar = CheckedCast<int32_t>(b);
    beat = CheckedCast<int32_t>(bt);
    rest = CheckedCast<int32_t>(r);
}

std::string TTaktArtListe::TickToBarBeatText(int32_t tick) const
{
    int32_t bar, beat, rest;
    TickToBarBeatTick(tick, bar, beat, rest);
    // Pads bar and beat to two digits and the rest to three, so bar 2, beat 2, rest 20 reads
    // 02:02:020. Larger numbers are not cut.
    std::string text = (bar < 10 ? "0" : "") + std::to_string(bar) + ":";
    text += (beat < 10 ? "0" : "") + std::to_string(beat) + ":";
    text += (rest < 10 ? "00" : rest < 100 ? "0" : "") + std::to_string(rest);
    return text;
}

int32_t TTaktArtListe::BarBeatToTick(int32_t bar, int32_t beat, int32_t tickOffset) const
{
    if (Empty())
        return 0;
    // Goes by FirstNum and LastNum, with the last region for a bar outside every range.
    const TTaktArtFeld *f = Last();
    for (const auto &r : *this)
        if (r->FirstNum <= bar && bar <= r->LastNum) {
            f = r.get();
            break;
        }
    const int32_t len = BeatLength(f->Denominator);
    // The limit follows the denominator, not the numerator. A beat above it falls back to 1 and
    // too large an offset to 0; neither is carried into the next beat or bar.
    const int32_t limit = f->Denominator == 8 ? 8 : 4;
    if (beat > limit)
        beat = 1;
    if (tickOffset > TickerResolution().Resolution)
        tickOffset = 0;
    // In 4/4 from tick 0 with 96 ticks per quarter, bar 2, beat 3 and offset 10 give 384 + 192 +
    // 10 = 586.
    int32_t t = CheckedAdd(f->beginC, BarOffsetTicks(*f, bar));
    t = CheckedAdd(t, CheckedMul(CheckedSub(beat, int32_t(1)), len));
    return CheckedAdd(t, tickOffset);
}

bool TTaktArtListe::SameMeterInBars(int32_t fromBar, int32_t toBar) const
{
    const TTaktArtFeld *first = nullptr;
    for (const auto &r : *this) {
        // Compares only regions that lie wholly inside the bar range; with none or one of them the
        // answer is true.
        if (r->FirstNum < fromBar || r->LastNum > toBar)
            continue;
        if (!first)
            first = r.get();
        else if (r->Meter() != first->Meter())
            return false;
    }
    return true;
}

// --- TTaktArtListe: changes ------------------------------------------------

void TTaktArtListe::RemoveFieldsFrom(int32_t tick, int numerator, int denominator)
{
    // The meter is checked before the first deletion, so a refused one leaves the map unchanged.
    const uint16_t meter = MakeMeter(CheckedCast<uint8_t>(numerator), CheckedCast<uint8_t>(denominator));
    CheckMeter(meter);
    // Runs backwards because a deletion moves the later items down.
    for (int i = Count() - 1; i >= 0; --i)
        if (Items(i)->beginC >= tick)
            DeleteAndFree(i);
    // From tick 0 on the regions are gone, so a fresh one with the given meter takes their place.
    // For other ticks the meter is only checked.
    if (tick == 0)
        AddNew<TTaktArtFeld>(0, EndTick, meter, 1, FreshLastBar, 0);
}

void TTaktArtListe::InsertFieldSorted(std::unique_ptr<TTaktArtFeld> region)
{
    // Takes ownership and places the region behind others with the same start. Bar numbers and
    // ends are left alone.
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->beginC > region->beginC) {
            Insert(i, std::move(region));
            return;
        }
    Add(std::move(region));
}

void TTaktArtListe::InsertMeterField(int32_t beginC, int32_t bar, int32_t aufteilung, uint16_t meter,
                                     int32_t barCount)
{
    CheckMeter(meter);
    int found = -1;
    // The list is kept in order of FirstNum, so the first region at or after the bar is either the
    // one to change or the place to insert.
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->FirstNum >= bar) {
            found = i;
            break;
        }
    // At most one region starts at a bar. An existing one takes over just the meter; beginC,
    // aufteilung and barCount are ignored.
    if (found >= 0 && Items(found)->FirstNum == bar) {
        if (Items(found)->Meter() != meter)
            Items(found)->SetMeter(meter);
        return;
    }
    // endC 0 and the last bar are provisional until MergeEqualFields or the caller sets them.
    auto region = std::make_unique<TTaktArtFeld>(beginC, 0, meter, bar, CheckedAdd(bar, barCount), aufteilung);
    if (found >= 0)
        Insert(found, std::move(region));
    else
        Add(std::move(region));
}

void TTaktArtListe::SetMeterAt(int32_t tick, uint16_t meter)
{
    if (tick < 0)
        return; // no bar starts before the song
    if (tick == 0) {
        if (!Empty()) {
            // A 0 byte in the meter keeps the numerator or denominator now in force.
            First()->SetMeter(FillMeter(meter, First()->Meter()));
        } else {
            InsertMeterField(0, 1, 0, FillMeter(meter, DefaultMeter), 96000);
        }
        return;
    }
    if (Empty())
        return;
    int32_t bar = 0;
    // A meter can change only at a bar line, so the tick moves to the nearest one: in 4/4 with 384
    // ticks per bar, 800 becomes 768, the start of bar 3.
    const int32_t barStart = RoundTickToGrid(tick, false, bar);
    uint16_t current = 0;
    int32_t start = 0;
    // This also moves the bar cursor, so a walk with NextBar cannot go on across this call.
    GetBarMeterAndTick(bar, current, start);
    const uint16_t wanted = FillMeter(meter, current);
    if (wanted == current)
        return;
    InsertMeterField(barStart, bar, 0, wanted, 96000);
    // The bars from here on have a new length, so the later regions need new start ticks; one that
    // now repeats the meter before it is dropped.
    MergeEqualFields();
}

void TTaktArtListe::ShiftFieldsAfterBar(int32_t bar, int32_t tickDelta, uint16_t meter)
{
    if (Empty())
        return;
    uint16_t m = 0;
    int32_t t = 0;
    // Moves the bar cursor to this bar.
    GetBarMeterAndTick(bar, m, t);
    // A region starting exactly at the bar stays if it already has the given meter. Only beginC
    // changes; bar numbers and ends stay old until RenumberFields, whereas MergeEqualFields would
    // work the starts out from the old bar numbers.
    for (const auto &r : *this)
        if (r->beginC > t || (r->beginC == t && r->Meter() != meter))
            r->beginC = CheckedAdd(r->beginC, tickDelta);
}

void TTaktArtListe::PullFieldsAfterBar(int32_t bar, int32_t tickDelta)
{
    // Bar 1 means tick 0 without asking the map.
    PullFieldsAfterTick(bar == 1 ? 0 : BarToTick(bar), tickDelta);
}

void TTaktArtListe::PullFieldsAfterTick(int32_t tick, int32_t tickDelta)
{
    // A region exactly at the tick stays where it is.
    for (const auto &r : *this)
        if (r->beginC > tick)
            r->beginC = CheckedSub(r->beginC, tickDelta);
}

void TTaktArtListe::ShiftFieldsFromTick(int32_t tick, int32_t tickDelta, bool atTickToo)
{
    // Bar numbers and ends are not adjusted here either.
    for (const auto &r : *this)
        if (r->beginC > tick || (atTickToo && r->beginC == tick))
            r->beginC = CheckedAdd(r->beginC, tickDelta);
}

void TTaktArtListe::RenumberFields()
{
    if (Empty())
        return;
    // Takes the start ticks as given and numbers the bars anew, the counterpart of
    // MergeEqualFields. Starts must be in ascending order.
    First()->FirstNum = 1;
    const int32_t whole = TickerResolution().Whole;
    for (int i = 1; i < Count(); ++i) {
        TTaktArtFeld *p = Items(i - 1);
        TTaktArtFeld *q = Items(i);
        const int32_t length = RoundHalfEven(double(whole) / p->Denominator * p->Numerator);
        p->endC = CheckedSub(q->beginC, int32_t(1));
        const int32_t span = CheckedSub(q->beginC, p->beginC);
        int32_t bars = CheckedDiv(span, length);
        // An incomplete bar before the next region counts as a whole one: a span of 1000 ticks
        // with bars of 384 gives 3 bars, so after bar 1 the next region starts with bar 4.
        if (span % length != 0)
            bars = CheckedAdd(bars, int32_t(1));
        p->LastNum = CheckedSub(CheckedAdd(p->FirstNum, bars), int32_t(1));
        q->FirstNum = CheckedAdd(p->LastNum, int32_t(1));
    }
    // No region follows, so the last one is open again.
    Last()->endC = EndTick;
    Last()->LastNum = FreshLastBar;
}

void TTaktArtListe::MergeEqualFields()
{
    if (Empty())
        return;
    // p is the last region kept. Bar numbers are taken as given, and each start follows from p, so
    // the first region's beginC anchors all the others.
    TTaktArtFeld *p = First();
    int i = 1;
    while (i < Count()) {
        TTaktArtFeld *q = Items(i);
        if (q->Meter() == p->Meter()) {
            // Only the meter is compared, so a differing Aufteilung is lost with the region. i
            // stays, as the next item moves into its place.
            DeleteAndFree(i);
            continue;
        }
        // With 4/4 from bar 1, 3/4 from bar 5 and 4/4 from bar 9 at 96 ticks per quarter, the
        // starts become 0, 1536 and 1536 + 4 * 288 = 2688.
        q->beginC = CheckedAdd(p->beginC, BarOffsetTicks(*p, q->FirstNum));
        p->endC = CheckedSub(q->beginC, int32_t(1));
        p->LastNum = CheckedSub(q->FirstNum, int32_t(1));
        p = q;
        ++i;
    }
    p->endC = EndTick;
    p->LastNum = MergedLastBar;
}

void TTaktArtListe::RecalcForResolution(uint16_t ppq)
{
    int32_t s = 0;
    // Uses the ppq passed in, not the program-wide resolution.
    const int32_t whole = CheckedMul(int32_t(4), int32_t(ppq));
    for (const auto &r : *this) {
        CheckMeter(r->Meter());
        r->TicksPerBar = CheckedMul(int32_t(whole / r->Denominator), int32_t(r->Numerator));
        if (r->TicksPerBar <= 0)
            throw ERangeError("meter " + std::to_string(r->Numerator) + "/" + std::to_string(r->Denominator)
                              + " is too short for " + std::to_string(ppq) + " ticks per quarter");
        // Lays the regions end to end from tick 0 by their bar counts, so FirstNum and LastNum
        // must be right beforehand. At 480 ticks per quarter, 4/4 in bars 1 to 4 ends at 7679 and
        // the next region starts at 7680. The last region gets a finite end too.
        r->beginC = s;
        const int32_t bars = CheckedAdd(CheckedSub(r->LastNum, r->FirstNum), int32_t(1));
        r->endC = CheckedSub(CheckedAdd(s, CheckedMul(bars, r->TicksPerBar)), int32_t(1));
        s = CheckedAdd(r->endC, int32_t(1));
    }
}

// --- Searches by tick --------------------------------------------------------

TTaktArtFeld *LastItemAtOrBeforeTick(const TTaktArtListe &map, int32_t tick)
{
    // Unlike the map's own search, a tick before the first region gives null. The map still owns
    // the result.
    for (int i = map.Count() - 1; i >= 0; --i)
        if (map[i]->beginC <= tick)
            return map[i];
    return nullptr;
}

bool FirstItemAfterTick(const TTaktArtListe &map, int32_t tick, TTaktArtFeld *&region)
{
    // When nothing follows the tick, region keeps the caller's value.
    for (const auto &r : map)
        if (r->beginC > tick) {
            region = r.get();
            return true;
        }
    return false;
}

int CountItemsInTickRange(const TTaktArtListe &map, int32_t fromTick, int32_t toTick)
{
    // The range is half open: a region starting at toTick is not counted.
    int n = 0;
    for (const auto &r : map)
        if (fromTick <= r->beginC && r->beginC < toTick)
            ++n;
    return n;
}
