#pragma once
// The user's per-line corrections of a score layout: addressed by global
// line number (all pages counted), one staff entry per print track, so they
// follow the line position through every re-layout.

#include "base/QorStream.h"
#include "base/TQorList.h"
#include "song/TextForm.h"

#include <cstdint>
#include <memory>
#include <string_view>

constexpr uint16_t SingleLineInfoTag = 441;
constexpr uint16_t LineInfoTag = 440;

// Handed from a line info to a line when its staves are stacked.
struct TStaffCorrection {
    int32_t yFirst = 0, ySec = 0, yNext = 0, yText = 0, yChord = 0;
    bool operator==(const TStaffCorrection &) const = default;
};
inline void ClearStaffCorrection(TStaffCorrection &c) { c = {}; }

class TSingleLineInfoObject {
public:
    TSingleLineInfoObject() = default;
    explicit TSingleLineInfoObject(int32_t trackNr) : Tck(trackNr) {}
    static std::unique_ptr<TSingleLineInfoObject> CreateFromReader(TReader &reader);
    void WriteToStream(TWriter &writer) const;
    // The one-line form " <Single=12/" or the block up to " </Single>".
    void ReadText(const TTextLines &lines, std::size_t &index, bool oneLineForm, std::string_view endTag);

    bool Visible = true;
    int32_t Tck = 0;
    int32_t yFirst = 0, ySec = 0, yNext = 0, yChord = 0, yText = 0;
};

class TSingleLineInfoList : public TQorList<TSingleLineInfoObject> {
public:
    static std::unique_ptr<TSingleLineInfoList> CreateFromReader(TReader &reader);
    void WriteToStream(TWriter &writer);
    // Takes staff entries up to the line holding endTag and leaves the index
    // one line before it.
    void ReadText(const TTextLines &lines, std::size_t &index, std::string_view endTag);
};

class TLineInfoObject {
public:
    TLineInfoObject() : Singles(std::make_unique<TSingleLineInfoList>()) {}
    static std::unique_ptr<TLineInfoObject> CreateCopy(const TLineInfoObject &source);
    static std::unique_ptr<TLineInfoObject> CreateFromReader(TReader &reader);
    void WriteToStream(TWriter &writer) const;
    void ReadText(const TTextLines &lines, std::size_t &index, std::string_view endTag);

    // Zeros past the entries.
    TStaffCorrection GetStaffCorrection(int index) const;
    int32_t ExtraHeight() const;

    int32_t xLeft = 0, xRight = 0;
    std::unique_ptr<TSingleLineInfoList> Singles;
    int32_t Locked = 0;
    int32_t BarDif = 0;
};

class TLineInfoList : public TQorList<TLineInfoObject> {
public:
    TLineInfoList() = default;
    static std::unique_ptr<TLineInfoList> CreateCopy(const TLineInfoList &source);
    static std::unique_ptr<TLineInfoList> CreateFromReader(TReader &reader);
    void WriteToStream(TWriter &writer);
    void ReadText(const TTextLines &lines, std::size_t &index, std::string_view endTag);

    void AddStaffToAllLines(int32_t trackNr);
    void RemoveStaffFromAllLines(int index);
    void MoveStaffInAllLines(int from, int to);
};
