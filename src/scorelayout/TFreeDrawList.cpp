/*
 * Keeps drawings in painting order, finds them by position, and copies them or moves them to and
 * from a stream or text. When reading, the list takes the kind, lets CreateOfKind pick the class
 * and leaves the rest of the entry to the object.
 */
#include "scorelayout/TFreeDrawList.h"

#include "base/TextHelpers.h"

#include <algorithm>

std::unique_ptr<TFreeDrawList> TFreeDrawList::CreateCopy(const TFreeDrawList &source)
{
    auto c = std::make_unique<TFreeDrawList>();
    for (const auto &o : source)
        c->Add(o->CreateCopy());
    return c;
}

std::unique_ptr<TFreeDrawList> TFreeDrawList::CreateFromReader(TReader &reader)
{
    auto list = std::make_unique<TFreeDrawList>();
    list->TQorList::CreateFromReader(reader);
    for (int32_t i = 0; i < list->StreamCount; ++i) {
        // The kind byte is taken here because it chooses the class; ReadFrom goes on with the
        // name, while WriteTo writes the byte itself.
        const uint8_t kind = reader.ReadByte();
        auto o = TFreeDrawMainObject::CreateOfKind(kind);
        if (!o)
            continue;
        o->ReadFrom(reader);
        list->Add(std::move(o));
    }
    return list;
}

void TFreeDrawList::WriteToStream(TWriter &writer)
{
    WriteHeader(writer);
    for (const auto &o : *this)
        o->WriteTo(writer);
}

void TFreeDrawList::ReadText(const TTextLines &lines, std::size_t &index, std::string_view endTag)
{
    while (index < lines.size() && ++index < lines.size()) {
        const std::string &line = lines[index];
        if (LineHas(line, endTag))
            return;
        if (!LineHas(line, "<FreeDObj="))
            continue;
        std::string kindText(KeyRest(line, "<FreeDObj="));
        kindText = kindText.substr(0, kindText.find('/'));
        const int32_t kind = kindText.empty() ? 0 : FilteredInt(kindText);
        // Pictures read from text are of the first picture kind.
        if (kind < 0 || kind >= FreeDrawKindCount)
            continue;
        // The range test comes before the cast to a byte, which would turn 257 into 1.
        auto o = TFreeDrawMainObject::CreateOfKind(kind == fdkPicture2 ? uint8_t(fdkPicture) : uint8_t(kind));
        o->ReadText(lines, index);
        Add(std::move(o));
        if (index >= lines.size())
            return;
    }
}

TFreeDrawMainObject *TFreeDrawList::FindAt(int32_t x, int32_t y) const
{
    // Runs from the end because later objects cover earlier ones.
    for (int i = Count() - 1; i >= 0; --i)
        if (FItems[std::size_t(i)]->Contains(x, y))
            return FItems[std::size_t(i)].get();
    return nullptr;
}

std::vector<TFreeDrawMainObject *> TFreeDrawList::FindInside(int32_t left, int32_t top, int32_t bottom,
                                                              int32_t right) const
{
    std::vector<TFreeDrawMainObject *> inside;
    // Edges may touch the frame: an object at x 10 with w 20 lies inside left 10, right 30. In the
    // parameters bottom comes before right.
    for (const auto &o : *this)
        if (left <= o->x && o->x + o->w <= right && top <= o->y && o->y + o->h <= bottom)
            inside.push_back(o.get());
    return inside;
}

std::vector<TFreeDrawMainObject *> TFreeDrawList::FindInRect(int32_t left, int32_t top, int32_t bottom,
                                                               int32_t right) const
{
    std::vector<TFreeDrawMainObject *> inside = FindInside(left, top, bottom, right);
    std::reverse(inside.begin(), inside.end());
    return inside;
}

int TFreeDrawList::AddObject(std::unique_ptr<TFreeDrawMainObject> object)
{
    // The new object lands on top of the others, and its index is returned.
    Add(std::move(object));
    return Count() - 1;
}
