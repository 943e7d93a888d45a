#pragma once
// One register of a song: a named view.  In a song only score layouts
// (type 5) live on; the tape view (0) and the carrier of register 0's name
// (7) exist only inside song files, for older program versions.

#include "base/QorStream.h"
#include "song/TextForm.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class TScoreData;
struct TLayoutDefaults;

constexpr uint16_t RegisterTag = 261;
constexpr int RegisterNameSize = 51;

enum TRegisterType : uint8_t { rtTapeView = 0, rtScoreLayout = 5, rtNameCarrier = 7 };

class TRegisterObject {
public:
    TRegisterObject(std::string name, std::unique_ptr<TScoreData> layout, uint8_t regTyp);
    ~TRegisterObject();
    TRegisterObject(const TRegisterObject &) = delete;
    TRegisterObject &operator=(const TRegisterObject &) = delete;

    // The layout form follows the format version of the file being read;
    // EReadError for a record that does not start with the register tag.
    static std::unique_ptr<TRegisterObject> CreateFromReader(TReader &reader);
    // Other types than 5 carry four zero bytes in place of a layout.
    void WriteToStream(TWriter &writer) const;
    // From the current line up to the one holding "</ScoreData>"; the index
    // stays on that line.
    void ReadText(const TTextLines &lines, std::size_t &index, const TLayoutDefaults &defaults);

    // The layout of a type-5 register, else nullptr.
    TScoreData *Layout() const;

    std::string Name;
    uint8_t RegTyp = rtScoreLayout;
    std::unique_ptr<TScoreData> ScoreData;
};
