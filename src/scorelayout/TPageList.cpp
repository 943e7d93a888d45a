/*
 * Finds a page's lines by bar or by point, reads and writes pages as binary records or tagged
 * text, and clears them around a new layout. The list hands the stream or text position down to
 * its pages, which pass it on to their free drawings, so the binary reader and writer must keep
 * the same field order. Lines are never saved: AddLine adds them and moves the page's last bar on,
 * and FindPageRange relies on that bar. Prepare empties pages before a layout, while
 * RemoveTrailingEmptyPages drops blank ones at the end.
 */
#include "scorelayout/TPageList.h"

#include "base/QorErrors.h"
#include "base/TextHelpers.h"
#include "scorelayout/PrintFileFormat.h"

#include <string>

using namespace printformat;

namespace {

// In layout units, so 50 of 600 to the inch is a tolerance of about 2 mm.
constexpr int32_t LineHitMargin = 50;

enum THitCode : int { hcNone = 0, hcBelowLines = 3, hcLeftOfBars = 4, hcFreeDrawing = 5 };

} // namespace

TPageObject::TPageObject()
    : Lines(std::make_unique<TPageLineList>()), FreeDrawList(std::make_unique<TFreeDrawList>())
{
    // Replaces the member default PageEndOfSongTick, so a page made without arguments, such as one
    // read from a stream, spans no ticks.
    EndTick = 0;
}

// The base takes left, bottom, top, right, so this gives a rectangle without size: left 100 and
// top 200 yield Right 100 and Bottom 200.
TPageObject::TPageObject(int32_t firstBar, int32_t lastBar, int32_t left, int32_t top, int32_t startTick,
                         int32_t endTick)
    : TPrintBaseObject(left, top, top, left), FirstBar(firstBar), LastBar(lastBar), StartTick(startTick),
      EndTick(endTick), Lines(std::make_unique<TPageLineList>()), FreeDrawList(std::make_unique<TFreeDrawList>())
{
}

std::unique_ptr<TPageObject> TPageObject::CreateCopy(const TPageObject &page)
{
    auto c = std::make_unique<TPageObject>(page.FirstBar, page.LastBar, page.Left, page.Top, page.StartTick,
                                           page.EndTick);
    if (page.FreeDrawList)
        c->FreeDrawList = TFreeDrawList::CreateCopy(*page.FreeDrawList);
    return c;
}

std::unique_ptr<TPageObject> TPageObject::CreateFromReader(TReader &reader)
{
    const uint16_t tag = reader.ReadWord();
    if (tag != PageTag)
        throw EReadError("page record expected, tag " + std::to_string(tag) + " found");
    auto page = std::make_unique<TPageObject>();
    page->FreeDrawList = TFreeDrawList::CreateFromReader(reader);
    // In version 0 records the flag is absent and stays false; reading it regardless would take a
    // value that belongs to what follows.
    if (ClassVersion(reader, csPage) != 0)
        page->Empty = reader.ReadBoolean();
    return page;
}

// Bars, ticks and position are not stored, so a page read back has the default constructor's
// values there.
void TPageObject::WriteToStream(TWriter &writer) const
{
    writer.WriteWord(PageTag);
    FreeDrawList->WriteToStream(writer);
    writer.WriteBoolean(Empty);
}

void TPageObject::ReadText(const TTextLines &lines, std::size_t &index, std::string_view endTag)
{
    // Entered with index on the opening tag: if that is entry 10, entry 11 is tested first. Ends
    // on the closing tag, or at lines.size() when there is none.
    while (index < lines.size() && ++index < lines.size()) {
        const std::string &line = lines[index];
        if (LineHas(line, endTag))
            return;
        if (LineHas(line, " Empty="))
            Empty = KeyBool(line, " Empty=");
        else if (LineHas(line, " <FreeDrawList>"))
            FreeDrawList->ReadText(lines, index, " </FreeDrawList>");
    }
}

void TPageObject::AddLine(std::unique_ptr<TPageLineObject> line)
{
    // Counted before the move, which leaves line null. A page with LastBar 7 that takes a line of
    // 4 bars ends at 11.
    LastBar += line->BarCount();
    Lines->Add(std::move(line));
}

TPageLineObject *TPageObject::GetLine(int index) const
{
    return (Lines && index >= 0 && index < Lines->Count()) ? Lines->Items(index) : nullptr;
}

void TPageObject::GetLineBounds(int index, int32_t &firstBar, int32_t &barCount, int32_t &left, int32_t &top) const
{
    const TPageLineObject *line = GetLine(index);
    // Only firstBar tells of a missing line; the other three outputs keep the caller's values.
    if (!line) {
        firstBar = -1;
        return;
    }
    firstBar = line->FirstBar;
    barCount = line->BarCount();
    left = line->Left;
    top = line->Top;
}

TPageLineObject *TPageObject::FindLineOfLayoutBar(int32_t n) const
{
    int32_t offset = 0;
    // A bar on no line gives index -1, which GetLine turns into nullptr.
    return GetLine(FindLineIndexOfLayoutBar(n, offset));
}

int TPageObject::FindLineIndexOfLayoutBar(int32_t n, int32_t &offset) const
{
    for (int i = 0; Lines && i < Lines->Count(); ++i)
        if (Lines->Items(i)->HoldsLayoutBar(n)) {
            // Position within the line, counted from 0: bar 10 on a line starting at bar 8 gives
            // 2.
            offset = n - Lines->Items(i)->FirstBar;
            return i;
        }
    offset = -1;
    return -1;
}

void TPageObject::ClearLineContents()
{
    if (!Lines)
        return;
    for (const auto &line : *Lines)
        line->ClearStaffContents();
}

TPageLineObject *TPageObject::FindLineAtY(bool withX, int32_t x, int32_t y) const
{
    if (!Lines)
        return nullptr;
    for (const auto &l : *Lines) {
        // The margin above always applies, the one below only with withX. For Top 1000 and Bottom
        // 1400, y may run from 951 to 1399, or to 1449 with withX. Where the margins of two lines
        // overlap, the earlier line wins.
        const bool inY = y > l->Top - LineHitMargin && y < l->Bottom + (withX ? LineHitMargin : 0);
        const bool inX = !withX || (x > l->Left - LineHitMargin && x < l->Right + LineHitMargin);
        if (inY && inX)
            return l.get();
    }
    return nullptr;
}

int TPageObject::HitTestLines(int32_t x, int32_t y, int &staffIndex) const
{
    staffIndex = -1;
    // Drawings are asked first, so one lying over a line hides that line from the test.
    if (FreeDrawList && FreeDrawList->FindAt(x, y))
        return hcFreeDrawing;
    if (!Lines)
        return hcNone;
    int code = hcNone;
    for (int i = 0; i < Lines->Count(); ++i) {
        const TPageLineObject &l = *Lines->Items(i);
        if (i == Lines->Count() - 1 && y > l.Bottom)
            code = hcBelowLines;
        const bool inLine = y >= l.Top && y <= l.Bottom;
        // The bar count is checked first because the first bar's left edge is the limit, and a
        // line without bars has none.
        if (inLine && l.BarCount() > 0 && x <= l.BarInfos->First()->BarRect.Left) {
            // A point between two staves leaves staffIndex at -1 though the code is still
            // hcLeftOfBars.
            for (int s = 0; s < l.Staves.Count(); ++s)
                if (y >= l.Staves[s]->StaffTop && y <= l.Staves[s]->StaffBottom)
                    staffIndex = s;
            return hcLeftOfBars;
        }
    }
    return code;
}

std::unique_ptr<TPageList> TPageList::CreateCopy(const TPageList &list)
{
    auto c = std::make_unique<TPageList>();
    for (const auto &p : list)
        c->Add(TPageObject::CreateCopy(*p));
    return c;
}

std::unique_ptr<TPageList> TPageList::CreateFromReader(TReader &reader)
{
    auto list = std::make_unique<TPageList>();
    // The qualified name reaches the base version, which the static function of the same name
    // hides. It must run first, as the loop depends on StreamCount.
    list->TQorList::CreateFromReader(reader);
    for (int32_t i = 0; i < list->StreamCount; ++i)
        list->Add(TPageObject::CreateFromReader(reader));
    return list;
}

void TPageList::WriteToStream(TWriter &writer)
{
    WriteHeader(writer);
    for (const auto &p : *this)
        p->WriteToStream(writer);
}

void TPageList::ReadText(const TTextLines &lines, std::size_t &index, std::string_view endTag)
{
    // A page's ReadText leaves index on its closing tag, and the increment steps over it. If the
    // text ran out inside the page, the first comparison ends the loop without moving index
    // further.
    while (index < lines.size() && ++index < lines.size()) {
        const std::string &line = lines[index];
        if (LineHas(line, endTag))
            return;
        if (LineHas(line, "<PageObject>"))
            AddNew<TPageObject>()->ReadText(lines, index, "</PageObject>");
    }
}

void TPageList::Prepare(int firstPage)
{
    int last = Count() - 1;
    // With five pages, drawings on page 2 only and firstPage 1, pages 4 and 3 go. Page 1 stays
    // although it has no drawings, since removing it would shift page 2 and its drawings forward.
    while (last >= firstPage && !Items(last)->HasFreeDrawings())
        DeleteAndFree(last--);
    for (int i = last; i >= firstPage; --i)
        Items(i)->Lines->FreeItems();
}

void TPageList::RemoveTrailingEmptyPages()
{
    // Stops at the first page with content, so blank pages between filled ones remain, and page 0
    // stays even when blank.
    for (int i = Count() - 1; i >= 1; --i) {
        if (Items(i)->HasFreeDrawings() || Items(i)->HasLines())
            return;
        DeleteAndFree(i);
    }
}

void TPageList::WrapAllFreeTexts(const TTextMetrics &metrics)
{
    for (const auto &p : *this)
        for (const auto &o : *p->FreeDrawList)
            if (auto *text = dynamic_cast<TFreeDrawTextObject *>(o.get()))
                text->BreakLines(metrics, 1.0);
}

bool TPageList::HoldsFreeDrawing(const TFreeDrawMainObject *drawing) const
{
    for (const auto &p : *this)
        if (p->FreeDrawList->IndexOf(drawing) >= 0)
            return true;
    return false;
}

bool TPageList::FindPageRange(int32_t a, int32_t b, int &firstPage, int &lastPage) const
{
    firstPage = -1;
    lastPage = -1;
    // Needs pages in ascending bar order and a not above b. With pages holding bars 0-9, 10-19 and
    // 20-29, a 12 and b 21 give pages 1 and 2. If a lies past the last page, firstPage stays -1
    // and the result is false.
    for (int i = 0; i < Count(); ++i) {
        if (firstPage < 0 && Items(i)->LastBar >= a)
            firstPage = i;
        if (Items(i)->FirstBar <= b)
            lastPage = i;
    }
    return firstPage >= 0 && lastPage >= 0;
}
