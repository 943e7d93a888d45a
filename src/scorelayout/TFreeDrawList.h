#pragma once
// The free drawings of one score page in drawing order: later objects lie on
// top.

#include "base/TQorList.h"
#include "scorelayout/TFreeDrawMainObject.h"

#include <memory>
#include <string_view>
#include <vector>

class TFreeDrawList : public TQorList<TFreeDrawMainObject> {
public:
    TFreeDrawList() = default;
    static std::unique_ptr<TFreeDrawList> CreateCopy(const TFreeDrawList &source);
    // An entry of an unknown kind is skipped after its kind byte.
    static std::unique_ptr<TFreeDrawList> CreateFromReader(TReader &reader);
    void WriteToStream(TWriter &writer);
    void ReadText(const TTextLines &lines, std::size_t &index, std::string_view endTag);

    // The topmost object holding the point (edges included).
    TFreeDrawMainObject *FindAt(int32_t x, int32_t y) const;
    // The objects lying wholly inside; empty when none.  The objects stay
    // owned by this list.
    std::vector<TFreeDrawMainObject *> FindInside(int32_t left, int32_t top, int32_t bottom, int32_t right) const;
    // The same searched from the last (topmost) object down: the order a
    // rubber band marks them in.
    std::vector<TFreeDrawMainObject *> FindInRect(int32_t left, int32_t top, int32_t bottom, int32_t right) const;
    int AddObject(std::unique_ptr<TFreeDrawMainObject> object);
};
