/*
 * Manages the bars of a chord sheet: creating, finding, renumbering, copying to the clipboard,
 * streaming and comparing them. Bars are found by position, not by their stored Number, so
 * RenumberBars is needed after a change of order to bring the two back together.
 */
#include "styles/TBandSong.h"

#include "base/QorErrors.h"
#include "styles/TBandClip.h"

TBandSong::TBandSong(uint8_t sheetKind) : SheetKind(sheetKind)
{
    Bars.Reserve(NewSheetBarCount);
    for (int n = 1; n <= NewSheetBarCount; ++n)
        Bars.AddNew<TBandBar>(uint16_t(n), sheetKind);
}

TBandBar *TBandSong::GetBar(int number) const
{
    return number >= 1 && number <= Bars.Count() ? Bars.Items(number - 1) : nullptr;
}

void TBandSong::RenumberBars()
{
    for (int i = 0; i < Bars.Count(); ++i)
        Bars.Items(i)->Number = uint16_t(i + 1);
}

void TBandSong::CopyBarsToClip(int first, int count, TBandClip &clip) const
{
    clip.Clear();
    // Numbers outside the sheet yield nullptr from GetBar and are skipped, so the clip may end up
    // with fewer than count bars.
    for (int number = first; number < first + count; ++number)
        if (const TBandBar *bar = GetBar(number))
            clip.AddBarCopy(*bar);
}

std::unique_ptr<TBandSong> TBandSong::CreateFromReader(TReader &reader)
{
    std::unique_ptr<TBandSong> sheet(new TBandSong());
    reader.ReadWord(); // tag, not tested
    sheet->SheetKind = reader.ReadByte();
    sheet->Bars.CreateFromReader(reader);
    const int32_t count = sheet->Bars.StreamCount;
    // Tested before any bar is read. With 400 bytes left and 159 per bar at most 2 bars pass; a
    // negative count becomes a huge unsigned value and is refused too. Dividing avoids the
    // overflow a product could have.
    if (std::size_t(count) > reader.Remaining() / MinBandBarRecordSize(reader))
        throw EReadError("the chord sheet lists more bars than the file holds");
    for (int32_t i = 0; i < count; ++i)
        sheet->Bars.Add(TBandBar::CreateFromReader(reader));
    return sheet;
}

std::unique_ptr<TBandSong> TBandSong::CreateFromReaderV3(TReader &reader)
{
    // The sheet record did not change with format 3; the slot form follows
    // the class versions either way.
    return CreateFromReader(reader);
}

void TBandSong::WriteToStream(TWriter &writer)
{
    writer.WriteWord(BandSongTag);
    writer.WriteByte(SheetKind);
    Bars.WriteHeader(writer);
    for (const auto &bar : Bars)
        bar->WriteToStream(writer);
}

bool TBandSong::operator==(const TBandSong &other) const
{
    if (SheetKind != other.SheetKind || Bars.Count() != other.Bars.Count())
        return false;
    // The counts are equal by now, so one index fits both lists; the bars themselves are compared,
    // not their pointers.
    for (int i = 0; i < Bars.Count(); ++i)
        if (!(*Bars.Items(i) == *other.Bars.Items(i)))
            return false;
    return true;
}
