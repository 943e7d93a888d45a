// The file forms of a score layout: the current binary form of formats 4
// and 5 and the text form (the old binary form has a file of its own).

#include "base/QorErrors.h"
#include "scorelayout/LayoutTextKeys.h"
#include "scorelayout/PrintFileFormat.h"
#include "scorelayout/TScoreData.h"

using namespace printformat;

namespace {

constexpr uint16_t ScoreDataTag = 260;
// The layout version from which the line layout byte closes the record.
constexpr uint8_t LayoutByteVersion = 5;

} // namespace

// Takes the fields in the order WriteToStream puts them. Nothing in the record names a field, so a
// change to one method must be matched in the other.
std::unique_ptr<TScoreData> TScoreData::ReadCurrentForm(TReader &reader)
{
    reader.ReadWord(); // the tag
    auto d = std::make_unique<TScoreData>();
    d->ScoreType = reader.ReadByte();
    d->Portrait = ReadFlag(reader);
    d->TM = ReadRawInt(reader);
    d->BM = ReadRawInt(reader);
    d->LM = ReadRawInt(reader);
    d->RM = ReadRawInt(reader);
    d->PT = reader.ReadInt32();
    d->Zoom = reader.ReadInt32();
    d->PWith = reader.ReadInt32();
    d->PHeight = reader.ReadInt32();
    d->PrintSection = TPrintSectionData::CreateFromReader(reader);
    d->FieldList = TFieldCollection::CreateFromReader(reader);
    d->GlobalGraficList = TGraficCollection::CreateFromReader(reader);
    d->PageList = TPageList::CreateFromReader(reader);
    d->LineList = TLineInfoList::CreateFromReader(reader);
    // Records before version 5 end with the line list; reading a byte there would take it from
    // whatever follows. They get layout 1, as in ResetForTextRead.
    d->Layout = ClassVersion(reader, csScoreData) >= LayoutByteVersion ? reader.ReadByte() : 1;
    return d;
}

// PrintSection, FieldList, PageList and LineList must exist; only GlobalGraficList may be null.
void TScoreData::WriteToStream(TWriter &writer) const
{
    writer.WriteWord(ScoreDataTag);
    writer.WriteByte(ScoreType);
    WriteFlag(writer, Portrait);
    for (int32_t v : {TM, BM, LM, RM})
        WriteRawInt(writer, v);
    for (int32_t v : {PT, Zoom, PWith, PHeight})
        writer.WriteInt32(v);
    PrintSection->WriteToStream(writer);
    FieldList->WriteToStream(writer);
    // ReadCurrentForm reads a graphic list here unconditionally, so a null one is written as an
    // empty one; without it the reader would take the page list's bytes for it.
    if (GlobalGraficList)
        GlobalGraficList->WriteToStream(writer);
    else
        TGraficCollection().WriteToStream(writer);
    PageList->WriteToStream(writer);
    LineList->WriteToStream(writer);
    writer.WriteByte(Layout);
}

// Sets the values that stand for keys the text lacks, since ReadText changes only what it meets
// and does not call this itself. ScoreType and the lists keep their contents.
void TScoreData::ResetForTextRead()
{
    TM = 354;
    BM = 236;
    LM = 236;
    RM = 236;
    Zoom = 0;
    PT = 2;
    Layout = 1;
    PWith = 4960;
    PHeight = 7016;
    Portrait = true;
    if (PrintSection)
        PrintSection->SetDefaults();
}

// Reads from index to the line holding endTag and leaves index on that line for the caller, or at
// lines.size() when the tag is missing.
void TScoreData::ReadText(const TTextLines &lines, std::size_t &index, std::string_view endTag)
{
    struct TIntKey {
        std::string_view Key;
        int32_t *Field;
    };
    const TIntKey keys[] = {{"TM=", &TM}, {"BM=", &BM}, {"LM=", &LM},       {"RM=", &RM},
                            {"PT=", &PT}, {"Zoom=", &Zoom}, {"PWith=", &PWith}, {"PHeight=", &PHeight}};
    auto value = [](std::string_view line, std::string_view key) { return KeyInt(KeyField(line, key), key); };
    for (; index < lines.size(); ++index) {
        const std::string &line = lines[index];
        if (LineHas(line, endTag))
            return;
        // Section tags are tested before the plain keys and each section's reader moves index on,
        // so keys inside a section are not taken for the layout's own.
        if (LineHas(line, "<PrintSectionList>")) {
            if (!PrintSection)
                PrintSection = std::make_unique<TPrintSectionData>("Main");
            PrintSection->ReadText(lines, index, "</PrintSectionList>");
        } else if (LineHas(line, "<FieldList>")) {
            FieldList->ReadText(lines, index, "</FieldList>");
        } else if (LineHas(line, "<GlobalGraficList>")) {
            if (!GlobalGraficList)
                GlobalGraficList = std::make_unique<TGraficCollection>();
            GlobalGraficList->ReadText(lines, index, false, "</GlobalGraficList>");
        } else if (LineHas(line, "<PageList>")) {
            PageList->ReadText(lines, index, "</PageList>");
        } else if (LineHas(line, "<LineList>")) {
            LineList->ReadText(lines, index, "</LineList>");
        } else {
            // Separate tests rather than an else chain, so one line can set several fields.
            if (LineHas(line, "ScoreType="))
                ScoreType = uint8_t(value(line, "ScoreType="));
            if (LineHas(line, "Portrait="))
                Portrait = KeyBool(KeyField(line, "Portrait="), "Portrait=");
            if (LineHas(line, "Layout="))
                Layout = uint8_t(value(line, "Layout="));
            for (const TIntKey &k : keys)
                if (LineHas(line, k.Key))
                    *k.Field = value(line, k.Key);
        }
        // A section without its end tag can use up the lines; returning here keeps the loop's
        // ++index from going beyond lines.size().
        if (index >= lines.size())
            return;
    }
}
