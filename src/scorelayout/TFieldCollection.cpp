/*
 * Maps between the bars a layout shows and the bars of the song, and keeps up with bars being
 * shown, hidden, inserted or deleted. Each field is one run of song bars; the searches and end
 * values take the list to be in song order. The edits move or replace fields without settling
 * RelStartBar for the whole list, so RenumberRelativeStarts has to run before layout bars are
 * mapped again.
 */
#include "scorelayout/TFieldCollection.h"

#include "base/QorErrors.h"
#include "scorelayout/PrintFileFormat.h"
#include "song/TTapeSong.h"

#include <string>

using namespace printformat;

namespace {

constexpr int32_t TextFieldBarNum = 32;

void CheckFieldRange(const TPrintFieldObject &f)
{
    auto sound = [](int32_t v) { return v >= 0 && v <= MaxSongBars; };
    if (!sound(f.BarStart) || !sound(f.BarNum) || !sound(f.RelStartBar) || f.BarStart + f.BarNum > MaxSongBars)
        throw EReadError("bar field out of range: start " + std::to_string(f.BarStart) + ", bars " +
                         std::to_string(f.BarNum));
}

} // namespace

std::unique_ptr<TPrintFieldObject> TPrintFieldObject::CreateFromReader(TReader &reader)
{
    const uint16_t tag = reader.ReadWord();
    if (tag != PrintFieldTag)
        throw EReadError("bar field record expected, tag " + std::to_string(tag) + " found");
    auto f = std::make_unique<TPrintFieldObject>();
    f->RelStartBar = ReadRawInt(reader);
    f->BarStart = ReadRawInt(reader);
    f->BarNum = ReadRawInt(reader);
    CheckFieldRange(*f);
    return f;
}

void TPrintFieldObject::WriteToStream(TWriter &writer) const
{
    writer.WriteWord(PrintFieldTag);
    WriteRawInt(writer, RelStartBar);
    WriteRawInt(writer, BarStart);
    WriteRawInt(writer, BarNum);
}

void TPrintFieldObject::ReadText(const TTextLines &lines, std::size_t &index, std::string_view endTag)
{
    // Keys missing from the text leave these defaults, a field of 32 bars from song bar 0.
    RelStartBar = 0;
    BarStart = 0;
    BarNum = TextFieldBarNum;
    // index enters on the opening line and leaves on the closing one, or at lines.size() when the
    // text runs out, so the collection's loop goes on with the line after.
    while (index < lines.size() && ++index < lines.size()) {
        const std::string &line = lines[index];
        if (LineHas(line, endTag))
            break;
        if (LineHas(line, " RelStartBar="))
            RelStartBar = KeyInt(line, " RelStartBar=");
        else if (LineHas(line, " BarStart="))
            BarStart = KeyInt(line, " BarStart=");
        else if (LineHas(line, " BarNum="))
            BarNum = KeyInt(line, " BarNum=");
    }
    CheckFieldRange(*this);
}

std::unique_ptr<TFieldCollection> TFieldCollection::CreateCopy(const TFieldCollection &list)
{
    auto c = std::make_unique<TFieldCollection>();
    for (const auto &f : list)
        c->Add(std::make_unique<TPrintFieldObject>(*f));
    return c;
}

std::unique_ptr<TFieldCollection> TFieldCollection::CreateFromReader(TReader &reader)
{
    auto c = std::make_unique<TFieldCollection>();
    c->TQorList::CreateFromReader(reader);
    for (int32_t i = 0; i < c->StreamCount; ++i)
        c->Add(TPrintFieldObject::CreateFromReader(reader));
    return c;
}

void TFieldCollection::WriteToStream(TWriter &writer)
{
    WriteHeader(writer);
    for (const auto &f : *this)
        f->WriteToStream(writer);
}

void TFieldCollection::ReadText(const TTextLines &lines, std::size_t &index, std::string_view endTag)
{
    while (index < lines.size() && ++index < lines.size()) {
        const std::string &line = lines[index];
        if (LineHas(line, endTag))
            return;
        if (LineHas(line, "<FieldObj>")) {
            auto f = std::make_unique<TPrintFieldObject>();
            f->ReadText(lines, index, "</FieldObj>");
            Add(std::move(f));
        }
    }
}

void TFieldCollection::SetSingleRange(int32_t barStart, int32_t barNum)
{
    FreeItems();
    AddNew<TPrintFieldObject>(barStart, barNum);
}

// A layout bar lies in a field from RelStartBar + 1 on: the field whose
// RelStartBar equals n ends before it.
const TPrintFieldObject *TFieldCollection::FieldOfLayoutBar(int32_t n) const
{
    // The scan runs on after a hit, so the last match wins, and a bar past the end of the final
    // field still maps through that field.
    const TPrintFieldObject *hit = nullptr;
    for (const auto &f : *this)
        if (f->RelStartBar < n)
            hit = f.get();
    return hit;
}

int32_t TFieldCollection::LayoutBarToSongBar(int32_t n) const
{
    const TPrintFieldObject *f = FieldOfLayoutBar(n);
    // Both numbers are 1-based, so only the field's shift counts: with BarStart 10 and RelStartBar
    // 4, layout bar 5 is song bar 5 + 10 - 4 = 11.
    return f ? n + f->BarStart - f->RelStartBar : -1;
}

int32_t TFieldCollection::SongBarToLayoutBar(int32_t n) const
{
    const TPrintFieldObject *hit = nullptr;
    for (const auto &f : *this)
        if (f->BarStart < n)
            hit = f.get();
    return hit ? n + hit->RelStartBar - hit->BarStart : -1;
}

bool TFieldCollection::IsRangeStartBar(int32_t n) const
{
    for (const auto &f : *this)
        if (f->BarStart > 0 && n == f->RelStartBar + 1)
            return true;
    return false;
}

// Counts the song bars left out between two neighbouring layout bars. With bars 0 to 3 and 10 to
// 13 shown, layout bar 5 gives 10 - 4 = 6; layout bar 1 has none before it and gives 0.
int32_t TFieldCollection::GapBeforeLayoutBar(int32_t n) const
{
    auto holding = [this](int32_t bar) -> const TPrintFieldObject * {
        for (const auto &f : *this)
            if (bar > f->RelStartBar && bar <= f->RelStartBar + f->BarNum)
                return f.get();
        return nullptr;
    };
    const TPrintFieldObject *here = holding(n);
    const TPrintFieldObject *before = holding(n - 1);
    if (!here || !before || here == before)
        return 0;
    return here->BarStart - before->BarEnd();
}

int TFieldCollection::FieldIndexOfSongBar(int32_t songBar) const
{
    for (int i = 0; i < Count(); ++i)
        if (FItems[std::size_t(i)]->Holds(songBar))
            return i;
    return -1;
}

bool TFieldCollection::PreviousShownSongBar(int32_t &found, int32_t &bar) const
{
    // The 1-based bar n has index n - 1, so the one before it is n - 2. The result is true when
    // that bar is hidden: with bars 0 to 3 and 10 to 13 shown, bar 11 becomes 9 and found is 3.
    bar -= 2;
    found = -1;
    for (int32_t x = bar; x >= 0; --x)
        if (FieldIndexOfSongBar(x) >= 0) {
            found = x;
            break;
        }
    return found != bar;
}

int32_t TFieldCollection::FirstSongBar() const { return Empty() ? 0 : First()->BarStart; }
int32_t TFieldCollection::SongBarEnd() const { return Empty() ? 0 : Last()->BarEnd(); }
int32_t TFieldCollection::LayoutBarEnd() const { return Empty() ? 0 : Last()->RelStartBar + Last()->BarNum; }

int32_t TFieldCollection::TotalBarCount() const
{
    int32_t total = 0;
    for (const auto &f : *this)
        total += f->BarNum;
    return total;
}

// Shows the bars from a up to but not including b, and joins fields that overlap or touch them. p
// is the field reaching back before a, q the one holding b, which may merely start there. With
// bars 0 to 3 and 10 to 13 shown, adding 4 to 10 gives start 0 and end 14, and one field replaces
// both.
void TFieldCollection::AddBarRange(int32_t a, int32_t b)
{
    int p = -1;
    int q = -1;
    for (int i = 0; i < Count(); ++i) {
        const TPrintFieldObject &f = *FItems[std::size_t(i)];
        if (p < 0 && f.BarStart < a && a <= f.BarEnd())
            p = i;
        if (q < 0 && f.Holds(b))
            q = i;
    }
    if (p >= 0 && p == q)
        return;
    const int32_t start = p >= 0 ? FItems[std::size_t(p)]->BarStart : a;
    const int32_t end = q >= 0 ? FItems[std::size_t(q)]->BarEnd() : b;
    for (int i = Count() - 1; i >= 0; --i) {
        const TPrintFieldObject &f = *FItems[std::size_t(i)];
        if (f.BarEnd() >= a && f.BarStart <= b)
            DeleteAndFree(i);
    }
    int at = 0;
    for (int i = 0; i < Count(); ++i)
        if (FItems[std::size_t(i)]->BarStart < start)
            at = i + 1;
    // Goes in after the last field that starts earlier, which keeps song order; its RelStartBar is
    // 0 until the fields are renumbered.
    Insert(at, std::make_unique<TPrintFieldObject>(start, end - start));
}

void TFieldCollection::HideOneBar(int32_t x)
{
    const int i = FieldIndexOfSongBar(x);
    if (i < 0)
        return;
    TPrintFieldObject &f = *FItems[std::size_t(i)];
    if (x == f.BarStart) {
        if (f.BarNum == 1) {
            DeleteAndFree(i);
            return;
        }
        ++f.BarStart;
        --f.BarNum;
    } else if (x == f.BarEnd() - 1) {
        --f.BarNum;
    } else {
        // BarEnd follows BarNum, so the old end is saved first. Hiding bar 3 of 0 to 7 leaves 3
        // bars from 0 and adds 4 bars from 4.
        const int32_t oldEnd = f.BarEnd();
        f.BarNum = x - f.BarStart;
        Insert(i + 1, std::make_unique<TPrintFieldObject>(x + 1, oldEnd - (x + 1)));
    }
}

void TFieldCollection::HideBarRange(int32_t a, int32_t b)
{
    // b is included here, unlike in the other range edits. Hiding doesn't shift song indexes, so x
    // can walk forward.
    for (int32_t x = a; x <= b; ++x)
        HideOneBar(x);
}

void TFieldCollection::InsertOneBar(int32_t a)
{
    for (int i = Count() - 1; i >= 0; --i) {
        TPrintFieldObject &f = *FItems[std::size_t(i)];
        if (f.BarEnd() < a)
            continue;
        // A field that starts at a or ends right before it grows, so the new bar is shown; only
        // fields starting later move.
        if (f.BarStart > a) {
            ++f.RelStartBar;
            ++f.BarStart;
        } else {
            ++f.BarNum;
        }
    }
}

void TFieldCollection::InsertSongBars(int32_t a, int32_t b)
{
    for (int32_t x = a; x < b; ++x)
        InsertOneBar(a);
}

void TFieldCollection::DeleteOneBar(int32_t a)
{
    for (int i = Count() - 1; i >= 0; --i) {
        TPrintFieldObject &f = *FItems[std::size_t(i)];
        if (f.BarEnd() <= a)
            continue;
        if (f.BarStart > a) {
            --f.RelStartBar;
            --f.BarStart;
            continue;
        }
        --f.BarNum;
        if (f.BarNum <= 0) {
            // The last remaining field keeps one bar, so this edit doesn't empty the collection.
            if (Count() == 1)
                f.BarNum = 1;
            else
                DeleteAndFree(i);
        }
    }
}

void TFieldCollection::DeleteSongBars(int32_t a, int32_t b)
{
    // Each deletion moves the following bars down by one, so the next bar to go is again at a; b
    // itself is not included.
    for (int32_t x = a; x < b; ++x)
        DeleteOneBar(a);
}

void TFieldCollection::RenumberRelativeStarts()
{
    // Written only when they change (engines on several threads renumber
    // one layout's fields again).
    int32_t sum = 0;
    // Fields of 4, 6 and 2 bars get the starts 0, 4 and 10.
    for (const auto &f : *this) {
        if (f->RelStartBar != sum)
            f->RelStartBar = sum;
        sum += f->BarNum;
    }
}
