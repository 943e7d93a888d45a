/*
 * Reads, writes, rescales and searches a song's list of registers. The list handles the header and
 * the record count, while each TRegisterObject reads and writes its own record. Queries and tick
 * scaling go through Layout(), so registers of other types are passed over. The free functions
 * fetch the list from the song's ArrangeList, which owns it, or create it there.
 */
#include "songfiles/TRegisterCollection.h"

#include "base/QorErrors.h"
#include "scorelayout/TScoreData.h"
#include "song/TTapeSong.h"
#include "songfiles/SongLayoutForms.h"

namespace {

// Tag, fixed name and type: the least a register record takes.
constexpr std::size_t MinRegisterRecordSize = 2 + 1 + 4;

} // namespace

std::unique_ptr<TRegisterCollection> TRegisterCollection::CreateFromReader(TReader &reader)
{
    auto list = std::make_unique<TRegisterCollection>();
    list->TQorList<TRegisterObject>::CreateFromReader(reader);
    const int count = list->StreamCount;
    // Checked before the loop, so a damaged count cannot start a long run of reads. Dividing
    // avoids an overflow that multiplying could cause: with 70 bytes left, at most 70 / 7 = 10
    // records pass.
    if (count < 0 || std::size_t(count) > reader.Remaining() / MinRegisterRecordSize)
        throw EReadError("register list: count beyond the end of the stream");
    for (int i = 0; i < count; ++i)
        list->Add(TRegisterObject::CreateFromReader(reader));
    return list;
}

// A score register without a layout throws ERangeError from its own record, when the header and
// the records before it are already written.
void TRegisterCollection::WriteToStream(TWriter &writer) const
{
    const_cast<TRegisterCollection *>(this)->WriteHeader(writer);
    for (const auto &r : *this)
        r->WriteToStream(writer);
}

void TRegisterCollection::ScaleTicks(double factor)
{
    for (const auto &r : *this)
        if (TScoreData *layout = r->Layout())
            ScaleScoreDataTicks(*layout, factor);
}

bool TRegisterCollection::DeleteScoreRegister(int index)
{
    if (index < 0 || index >= Count() || Items(index)->RegTyp != rtScoreLayout)
        return false;
    // Must be read before the register is freed. False can therefore also mean that a register
    // without a layout was removed.
    const bool hadLayout = Items(index)->ScoreData != nullptr;
    DeleteAndFree(index);
    return hadLayout;
}

bool TRegisterCollection::ScoreShowsTrack(int trackNr) const
{
    for (const auto &r : *this) {
        const TScoreData *layout = r->Layout();
        if (layout && layout->PrintSection && layout->PrintSection->PrintTrackList
            && layout->PrintSection->PrintTrackList->HasTrackNr(trackNr))
            return true;
    }
    return false;
}

TScoreData *TRegisterCollection::LayoutAt(int index) const
{
    return index >= 0 && index < Count() ? Items(index)->Layout() : nullptr;
}

void ReadArrangeListText(TRegisterCollection &list, const TTextLines &lines, std::size_t &index,
                         std::string_view endTag, const TLayoutDefaults &defaults)
{
    for (++index; index < lines.size(); ++index) {
        if (LineHas(lines[index], endTag))
            return;
        if (LineHas(lines[index], "<ScoreData>")) {
            auto r = std::make_unique<TRegisterObject>("Arrange", nullptr, rtScoreLayout);
            r->ReadText(lines, index, defaults);
            list.Add(std::move(r));
            // ReadText normally stops on the closing line, which the loop then steps over. If the
            // lines ran out, returning here keeps index at lines.size() instead of one past it.
            if (index >= lines.size())
                return;
        }
    }
}

TRegisterCollection *ArrangeListOf(const TTapeSong &song)
{
    return song.ArrangeList.Get<TRegisterCollection>();
}

TRegisterCollection &EnsureArrangeList(TTapeSong &song)
{
    if (TRegisterCollection *list = ArrangeListOf(song))
        return *list;
    song.ArrangeList = TOwnedObject::Own(std::make_unique<TRegisterCollection>());
    return *ArrangeListOf(song);
}

TScoreData *SequencerScoreOf(const TTapeSong &song)
{
    return song.SequencerScore.Get<TScoreData>();
}
