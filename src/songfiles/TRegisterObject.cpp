/*
 * Holds one named register and moves it between memory, the binary song stream and the text form.
 * Reading and writing use the same field order: tag, fixed-size name, type, then a layout or a
 * four-byte filler. The type decides which of the two follows, and Layout() applies the same test
 * for callers.
 */
#include "songfiles/TRegisterObject.h"

#include "base/FileFields.h"
#include "base/QorErrors.h"
#include "base/TextHelpers.h"
#include "scorelayout/TScoreData.h"
#include "songfiles/SongLayoutDefaults.h"

TRegisterObject::TRegisterObject(std::string name, std::unique_ptr<TScoreData> layout, uint8_t regTyp)
    : Name(std::move(name)), RegTyp(regTyp), ScoreData(std::move(layout))
{
}

// Defined here because the header only declares TScoreData, and unique_ptr needs the full type to
// delete it.
TRegisterObject::~TRegisterObject() = default;

std::unique_ptr<TRegisterObject> TRegisterObject::CreateFromReader(TReader &reader)
{
    if (reader.ReadWord() != RegisterTag)
        throw EReadError("register: wrong record tag");
    std::string name = ReadStringFieldFixed(reader, RegisterNameSize);
    const uint8_t type = reader.ReadByte();
    std::unique_ptr<TScoreData> layout;
    if (type == rtScoreLayout)
        layout = TScoreData::CreateFromReader(reader);
    else
        reader.ReadInt32();
    return std::make_unique<TRegisterObject>(std::move(name), std::move(layout), type);
}

void TRegisterObject::WriteToStream(TWriter &writer) const
{
    writer.WriteWord(RegisterTag);
    WriteStringFieldFixed(writer, Name, RegisterNameSize);
    writer.WriteByte(RegTyp);
    if (RegTyp == rtScoreLayout && ScoreData)
        ScoreData->WriteToStream(writer);
    else if (RegTyp == rtScoreLayout)
        throw ERangeError("score register \"" + Name + "\" without a layout");
    else
        writer.WriteInt32(0);
}

// Name and RegTyp count only before the first other non-empty line of the block; from there the
// layout reader takes everything up to the closing tag.
void TRegisterObject::ReadText(const TTextLines &lines, std::size_t &index, const TLayoutDefaults &defaults)
{
    for (; index < lines.size(); ++index) {
        const std::string &line = lines[index];
        if (LineHas(line, "</ScoreData>"))
            return;
        if (LineHas(line, "<ScoreData>")) {
            ScoreData = TScoreData::CreateDefault(stSongLayout, *defaults.PrintInfos, *defaults.Store);
            ScoreData->ResetForTextRead();
        } else if (ScoreData && !line.empty()) {
            if (LineHas(line, " Name="))
                Name = GetKeyQuotedText(line, " Name=");
            else if (LineHas(line, " RegTyp="))
                RegTyp = uint8_t(KeyInt(line, " RegTyp="));
            else {
                ScoreData->ReadText(lines, index, "</ScoreData>");
                // The layout reader stops on the closing line; the loop
                // looks at it again.
                --index;
            }
        }
    }
}

TScoreData *TRegisterObject::Layout() const
{
    return RegTyp == rtScoreLayout ? ScoreData.get() : nullptr;
}
