// The file forms of a print section: the binary form of song files of
// format 4 and 5, and the text form of the score layout's text.

#include "base/QorErrors.h"
#include "base/TextHelpers.h"
#include "scorelayout/PrintFileFormat.h"
#include "scorelayout/TPrintSectionData.h"
#include "song/TMainAttribut.h"
#include "song/TPart.h"

#include <functional>
#include <string>
#include <vector>

using namespace printformat;

namespace {

// Stores and loads one print section in two forms: a flat binary record without field names, and
// lines of key=value text. The binary writer and reader walk the same fields in the same order, so
// a field added or moved on one side must change at the same place on the other; fonts, switches
// and line widths come from shared lists for that reason. The text reader works from two key
// tables, the second taking over after a marker line. In both forms the staves are handed to the
// print-track list.
constexpr int32_t OldSpaceTop = 212;
constexpr int32_t OldSpaceBottom = 188;
// The binary record has no place for SLFactor, so a section read from it gets this fixed value.
constexpr int32_t ReadLyricsFactor = 50;
// The stored byte is not AllaBreveKind itself: kind 1 is stored as 2, and the other kinds as 1.
constexpr uint8_t AllaBreveFirstSignByte = 2;
constexpr uint8_t AllaBreveSecondSignByte = 1;

void WriteFont(TWriter &w, const TSectionFont &f)
{
    w.WriteString(f.Name);
    w.WriteByte(f.Style);
    WriteRawInt(w, f.Size);
}

// Takes name, style and size in the order WriteFont puts them. No tag or length separates the
// fonts, so a swapped read would shift the rest of the record.
void ReadFont(TReader &r, TSectionFont &f)
{
    f.Name = r.ReadString();
    f.Style = r.ReadByte();
    f.Size = ReadRawInt(r);
}

// The fonts in their stored order.
std::vector<TSectionFont *> StoredFonts(TPrintSectionFields &s)
{
    // The position in this list is the position in the file. Writer and reader both loop over it,
    // so inserting or reordering an entry makes existing files read wrongly, even though the two
    // sides still agree with each other.
    return {&s.TitleFont,     &s.ChordFont,         &s.KaraokeFont,  &s.CommentFont, &s.BarNumberFont,
            &s.PartFont,      &s.TrackNameFont,     &s.LyricsFont,   &s.FreeTrackTextFont,
            &s.FreeTextFont,  &s.FingerFont,        &s.HarmFont,     &s.AccordionFont, &s.TabFont};
}

// The 22 rule and layout switches in their stored order.
std::vector<bool *> StoredSwitches(TPrintSectionFields &s)
{
    // Pointers let the reader fill the fields and the writer fetch them through the same list. One
    // more entry would lengthen the record, so older files would then need a class version test,
    // as SwingTyp has.
    return {&s.Schlussl,  &s.TFirstPage, &s.TNextPage, &s.TAllways,  &s.FirstEmpty, &s.EndRound,
            &s.EndAllays, &s.StartOpen,  &s.GroupAllways, &s.NEasy,  &s.NEasy_Half, &s.NEasy_P4B,
            &s.NEasy_P4O, &s.NEasy_4M,   &s.NEasy_8M,  &s.NGroup,    &s.NGroup_2B,  &s.NBInBeam,
            &s.NBInMid,   &s.NBInStart,  &s.NSplit3,   &s.NDouble};
}

// These five reals stand between the alla-breve byte and SwingTyp, and this order is the file
// order in both directions.
std::vector<double *> StoredLineWidths(TPrintSectionFields &s)
{
    return {&s.LineW, &s.NeckLW, &s.BarLW, &s.BeamH, &s.PressH};
}

} // namespace

void TPrintSectionData::WriteToStream(TWriter &w) const
{
    // The shared lists hand out writable pointers because the reader needs them. Here they are
    // only read through, so the section stays unchanged.
    auto &s = const_cast<TPrintSectionData &>(*this);
    w.WriteString(Name);
    WriteRawInt(w, PartNr);
    // The reader expects a staff list in every record, so a section without one still writes an
    // empty list; leaving it out would make the header texts be read as a list.
    if (PrintTrackList)
        PrintTrackList->WriteToStream(w);
    else
        TPrintTrackList().WriteToStream(w);
    // The file order differs from the order of declaration: the side texts stand between Ti1 and
    // Ti2. CreateFromReader repeats this order.
    for (const std::string *t : {&Ti1, &TeL1, &TeL2, &TeR1, &TeR2, &Ti2, &Ti3, &TiNext})
        w.WriteString(*t);
    w.WriteByte(TitelAllign);
    for (int32_t v : {xFirstS, xNextPageS, FirstHH, NextHH, FoodHigh})
        WriteRawInt(w, v);
    w.WriteString(Fooder);
    w.WriteString(PageString);
    WriteRawInt(w, SpaceTop);
    WriteRawInt(w, SpaceBottom);
    WriteRealField(w, NotSize);
    w.WriteByte(NotSpace);
    WriteRawInt(w, yToNextSys);
    w.WriteBoolean(FreeLDiv);
    WriteRawInt(w, BarsPLine);
    w.WriteByte(NumTyp);
    w.WriteBoolean(NumFrame);
    w.WriteString(MFonts);
    w.WriteByte(MFontStyle);
    for (const TSectionFont *f : StoredFonts(s))
        WriteFont(w, *f);
    for (bool b : {TeL1QORF, TeL2QORF, PageNumOn, SwingOn})
        w.WriteBoolean(b);
    w.WriteByte(NoteMin);
    w.WriteByte(NoteBest);
    w.WriteBoolean(Auft);
    WriteRawInt(w, Aufte);
    WriteRawInt(w, Auftn);
    w.WriteBoolean(Schluss);
    WriteRawInt(w, Schlusse);
    WriteRawInt(w, Schlussn);
    for (const bool *b : StoredSwitches(s))
        w.WriteBoolean(*b);
    // One byte carries both the switch and the kind: off gives 8, on with kind 1 gives 2, on with
    // another kind gives 1. The kind of a switched-off sign is therefore not kept.
    uint8_t allaBreve = AllaBreveOffByte;
    if (AllaBreve)
        allaBreve = AllaBreveKind == 1 ? AllaBreveFirstSignByte : AllaBreveSecondSignByte;
    w.WriteByte(allaBreve);
    for (const double *d : StoredLineWidths(s))
        WriteRealField(w, *d);
    // Stands last because records of class version 0 end before it; the reader can then leave it
    // out without disturbing other fields.
    WriteRawInt(w, SwingTyp);
}

std::unique_ptr<TPrintSectionData> TPrintSectionData::CreateFromReader(TReader &r)
{
    // The version decides two later steps: below 2 the vertical page margins are replaced, and at
    // 0 there is no SwingTyp to read.
    const uint8_t classVersion = ClassVersion(r, csPrintSection);
    auto s = std::make_unique<TPrintSectionData>(r.ReadString());
    s->PartNr = ReadRawInt(r);
    s->PrintTrackList = TPrintTrackList::CreateFromReader(r);
    for (std::string *t : {&s->Ti1, &s->TeL1, &s->TeL2, &s->TeR1, &s->TeR2, &s->Ti2, &s->Ti3, &s->TiNext})
        *t = r.ReadString();
    s->TitelAllign = r.ReadByte();
    for (int32_t *v : {&s->xFirstS, &s->xNextPageS, &s->FirstHH, &s->NextHH, &s->FoodHigh})
        *v = ReadRawInt(r);
    s->Fooder = r.ReadString();
    s->PageString = r.ReadString();
    s->SpaceTop = ReadRawInt(r);
    s->SpaceBottom = ReadRawInt(r);
    // Both values are read in old records too and replaced afterwards, since skipping the reads
    // would shift the following fields. A version 1 record holding 100 and 90 ends up with 212 and
    // 188.
    if (classVersion < 2) {
        s->SpaceTop = OldSpaceTop;
        s->SpaceBottom = OldSpaceBottom;
    }
    s->NotSize = ReadReal(r);
    s->NotSpace = r.ReadByte();
    s->yToNextSys = ReadRawInt(r);
    s->FreeLDiv = r.ReadBoolean();
    s->BarsPLine = ReadRawInt(r);
    s->NumTyp = r.ReadByte();
    s->NumFrame = r.ReadBoolean();
    s->MFonts = r.ReadString();
    s->MFontStyle = r.ReadByte();
    for (TSectionFont *f : StoredFonts(*s))
        ReadFont(r, *f);
    for (bool *b : {&s->TeL1QORF, &s->TeL2QORF, &s->PageNumOn, &s->SwingOn})
        *b = r.ReadBoolean();
    s->NoteMin = r.ReadByte();
    s->NoteBest = r.ReadByte();
    s->Auft = r.ReadBoolean();
    s->Aufte = ReadRawInt(r);
    s->Auftn = ReadRawInt(r);
    s->Schluss = r.ReadBoolean();
    s->Schlusse = ReadRawInt(r);
    s->Schlussn = ReadRawInt(r);
    for (bool *b : StoredSwitches(*s))
        *b = r.ReadBoolean();
    const uint8_t allaBreve = r.ReadByte();
    s->AllaBreve = allaBreve != AllaBreveOffByte;
    // Reverses the writer's choice: 8 gives off with kind 0, 1 gives on with kind 0, and 2 gives
    // on with kind 1. Other bytes are taken as on with kind 1.
    s->AllaBreveKind = allaBreve == AllaBreveSecondSignByte || allaBreve == AllaBreveOffByte ? 0 : 1;
    for (double *d : StoredLineWidths(*s))
        *d = ReadReal(r);
    s->SwingTyp = classVersion == 0 ? 0 : ReadRawInt(r);
    // SLFactor and HarmCBDistance have keys in the text form but no binary field, so values set
    // there do not survive a binary round trip.
    s->SLFactor = ReadLyricsFactor;
    s->HarmCBDistance = 0;
    return s;
}

// ---- Text form

void TPrintSectionData::ReadText(const TTextLines &lines, std::size_t &index, std::string_view endTag)
{
    using TApply = std::function<void(const std::string &line, std::string_view key)>;
    // Pairs a key with the action that stores its value; the action gets the whole line and the
    // key, since some parsers need both.
    struct TKey {
        std::string_view Key;
        TApply Apply;
    };
    // Each helper captures the address of a field in this section, so the tables must not outlive
    // it. They are local to this call.
    auto text = [](std::string &f) { return [p = &f](const std::string &l, std::string_view k) { *p = GetKeyQuotedText(l, k); }; };
    auto integer = [](int32_t &f) { return [p = &f](const std::string &l, std::string_view k) { *p = GetKeyInt(l, k); }; };
    // The number is cut to its low 8 bits, so 300 would be stored as 44.
    auto byte = [](uint8_t &f) { return [p = &f](const std::string &l, std::string_view k) { *p = uint8_t(GetKeyInt(l, k)); }; };
    auto boolean = [](bool &f) { return [p = &f](const std::string &l, std::string_view k) { *p = GetKeyBool(l, k); }; };
    auto real = [](double &f) { return [p = &f](const std::string &l, std::string_view k) { *p = GetKeyFloat(l, k); }; };
    // The style parsers leave the table's key aside: this one gets just the line, and beatStyle
    // passes "=" instead.
    auto style = [](uint8_t &f) { return [p = &f](const std::string &l, std::string_view) { *p = ParseFontStyleText(l); }; };
    auto beatStyle = [](uint8_t &f) { return [p = &f](const std::string &l, std::string_view) { *p = ParseBeatStyleText(l, "="); }; };
    // Accepts a key that has no field here, ending the search for that line without storing
    // anything.
    auto ignore = [](const std::string &, std::string_view) {};
    // Chooses the key table. It turns true at the marker line and never back, so keys of the first
    // table are no longer looked for after that.
    bool second = false;
    const std::vector<TKey> first = {
        {"Name=", text(Name)}, {"PartNr=", integer(PartNr)}, {"xFirstS=", integer(xFirstS)},
        {"xNextPageS=", integer(xNextPageS)}, {"FirstHH=", integer(FirstHH)}, {"NextHH=", integer(NextHH)},
        {"FoodHigh=", integer(FoodHigh)}, {"SpaceTop=", integer(SpaceTop)}, {"SpaceBottom=", integer(SpaceBottom)},
        {"Auft=", boolean(Auft)}, {"Aufte=", integer(Aufte)}, {"Auftn=", integer(Auftn)},
        {"Schluss=", boolean(Schluss)}, {"Schlusse=", integer(Schlusse)}, {"Schlussn=", integer(Schlussn)},
        {"Schlussl=", boolean(Schlussl)}, {"TFirstPage=", boolean(TFirstPage)}, {"TNextPage=", boolean(TNextPage)},
        {"TAllways=", boolean(TAllways)}, {"FirstEmpty=", boolean(FirstEmpty)}, {"EndRound=", boolean(EndRound)},
        {"EndAllays=", boolean(EndAllays)}, {"StartOpen=", boolean(StartOpen)},
        {"GroupAllways=", boolean(GroupAllways)}, {"SwingOn=", boolean(SwingOn)}, {"SwingTyp=", integer(SwingTyp)},
        {"NoteMin=", beatStyle(NoteMin)}, {"NoteBest=", beatStyle(NoteBest)}, {"NEasy=", boolean(NEasy)},
        {"NEasy_Half=", boolean(NEasy_Half)}, {"NEasy_P4B=", boolean(NEasy_P4B)}, {"NEasy_P4O=", boolean(NEasy_P4O)},
        {"NEasy_4M=", boolean(NEasy_4M)}, {"NEasy_8M=", boolean(NEasy_8M)}, {"NGroup=", boolean(NGroup)},
        {"NGroup_2B=", boolean(NGroup_2B)}, {"NBInBeam=", boolean(NBInBeam)}, {"NBInMid=", boolean(NBInMid)},
        {"NBInStart=", boolean(NBInStart)}, {"NSplit3=", boolean(NSplit3)}, {"NDouble=", boolean(NDouble)},
        {"NotSize=", real(NotSize)}, {"NotSpace=", byte(NotSpace)}, {"yToNextSys=", integer(yToNextSys)},
        {"FreeLDiv=", boolean(FreeLDiv)}, {"BarsPLine=", integer(BarsPLine)}, {"NumTyp=", byte(NumTyp)},
        {"NumFrame=", boolean(NumFrame)}, {"NumDown=", ignore}, {"NumY=", ignore},
        {"AllaBreve=",
         [this](const std::string &l, std::string_view k) {
             // The number is kept as the kind, and 1 or 2 also turns the sign on. Text value 1
             // thus gives kind 1, which the binary form writes as byte 2.
             const int32_t n = GetKeyInt(l, k);
             AllaBreveKind = uint8_t(n);
             if (n == 1 || n == 2)
                 AllaBreve = true;
         }},
        {"LineW=", real(LineW)}, {"NeckLW=", real(NeckLW)}, {"BarLW=", real(BarLW)}, {"BeamH=", real(BeamH)},
        {"PressH=", real(PressH)},
        {"[TextSectionStart]", [&second](const std::string &, std::string_view) { second = true; }},
    };
    // Builds the three entries of one font. The key names are passed in full because they follow
    // no common pattern, as "FSetFont=" beside "FTFontName=" shows.
    auto fontKeys = [&](std::string_view name, std::string_view styleKey, std::string_view size, TSectionFont &f) {
        return std::vector<TKey>{{name, text(f.Name)}, {styleKey, style(f.Style)}, {size, integer(f.Size)}};
    };
    std::vector<TKey> secondKeys = {
        {"Ti1=", text(Ti1)}, {"Ti2=", text(Ti2)}, {"Ti3=", text(Ti3)}, {"TiNext=", text(TiNext)},
        {"TeL1QORF=", boolean(TeL1QORF)}, {"TeL2QORF=", boolean(TeL2QORF)}, {"TeL1=", text(TeL1)},
        {"TeL2=", text(TeL2)}, {"TeR1=", text(TeR1)}, {"Fooder=", text(Fooder)}, {"PageString=", text(PageString)},
        {"PageNumOn=", boolean(PageNumOn)}, {"TitelAllign=", byte(TitelAllign)}, {"MFonts=", text(MFonts)},
        {"MFontStyle=", style(MFontStyle)},
    };
    auto append = [&secondKeys](std::vector<TKey> keys) {
        for (auto &k : keys)
            secondKeys.push_back(std::move(k));
    };
    append(fontKeys("MTFontName=", "MTStyle=", "MTHigh=", TitleFont));
    append(fontKeys("CFontName=", "CStyle=", "CHigh=", ChordFont));
    // Must stay ahead of the KaraokeFont keys: "LFontName=" is contained in "SLFontName=", and the
    // search stops at the first key it finds in a line.
    append(fontKeys("SLFontName=", "SLStyle=", "SLHigh=", LyricsFont));
    secondKeys.push_back({"SLFactor=", integer(SLFactor)});
    append(fontKeys("LFontName=", "LStyle=", "LHigh=", KaraokeFont));
    append(fontKeys("KFontName=", "KStyle=", "KHigh=", CommentFont));
    append(fontKeys("TNrFontName=", "TNrStyle=", "TNrHigh=", BarNumberFont));
    append(fontKeys("PNFontName=", "PNStyle=", "PNHigh=", PartFont));
    append(fontKeys("TkNFontName=", "TkNStyle=", "TkNHigh=", TrackNameFont));
    append(fontKeys("FTkTFontName=", "FTkTStyle=", "FTkTHigh=", FreeTrackTextFont));
    append(fontKeys("FTFontName=", "FTStyle=", "FTHigh=", FreeTextFont));
    append(fontKeys("FSetFont=", "FSetStyle=", "FSetHigh=", FingerFont));
    append(fontKeys("HarmFontName=", "HarmStyle=", "HarmHigh=", HarmFont));
    secondKeys.push_back({"HarmCBDistance=", integer(HarmCBDistance)});
    append(fontKeys("MHEFontName=", "MHEStyle=", "MHEHigh=", AccordionFont));
    // Only name and style have keys, so TabFont keeps the size it had before the call.
    secondKeys.push_back({"TABFontName=", text(TabFont.Name)});
    secondKeys.push_back({"TABStyle=", style(TabFont.Style)});
    // Steps before it reads, so the line the caller stands on is not examined. The first test
    // keeps the index from passing the end of the list when a nested read has already reached it.
    while (index < lines.size() && ++index < lines.size()) {
        const std::string &line = lines[index];
        if (LineHas(line, endTag))
            return;
        // The list reader stops on its own end line, and the next step moves past it. Staves are
        // added to a list that already exists, not put in its place.
        if (second && LineHas(line, "<PrintTrackList>")) {
            if (!PrintTrackList)
                PrintTrackList = std::make_unique<TPrintTrackList>();
            PrintTrackList->ReadText(lines, index);
            continue;
        }
        for (const TKey &k : second ? secondKeys : first)
            if (LineHas(line, k.Key)) {
                // One key per line is applied; a second key on the same line would be passed over.
                k.Apply(line, k.Key);
                break;
            }
    }
}
