// Score layouts of song files of formats 1 to 3, built byte by byte as the
// old writers laid them out.

#include "scorelayout/TScoreData.h"

#include "base/FileFields.h"
#include "base/QorErrors.h"
#include "base/RealFormats.h"
#include "base/SettingIds.h"
#include "base/TConfigFile.h"
#include "scorelayout/TPrintInfos.h"

#include <gtest/gtest.h>

#include <vector>

namespace score_data_old_form_test {

namespace {

// What an old record holds besides its fixed values: the format it sits in,
// the layout version (L) and the string flag (S).
struct TOld {
    // Below 3, reals are written in the 48-bit form, and at 2 FoodHigh is a raw 16-bit word;
    // format 3 uses the wider fields.
    int16_t Format = 2;
    // Decides which groups the record has: from 1 the options and extra titles, from 2 the font
    // name and title height, from 3 the pages, paper data and line infos.
    uint8_t L = 2;
    // Above 0, texts go out through WriteString instead of fixed-size fields; from 2 on the record
    // also holds a page word.
    uint8_t S = 0;
    // Layouts below version 3 store no paper size, so the reader derives width and height from
    // this flag.
    bool Portrait = true;
};

// The vector of an old file whose record layouts this fixture writes: the
// layout version and string flag under test, version-0 print tracks, and
// the symbol, line-info and page layouts the program's writers produce.
TFileFormat OldFormat(const TOld &o)
{
    // The reader steers by this vector, so the entries set below must agree with the bytes that
    // OldLayout writes. An entry that does not match makes the reader take a different number of
    // bytes, which shifts the fields after it.
    TFileFormat f = TFileFormat::ForWriting(o.Format);
    f.ClassVersions[csScoreData] = o.L;
    f.ClassVersions[csStringFlag] = o.S;
    f.ClassVersions[csPrintTrack] = 0;
    f.ClassVersions[csScoreSymbol] = 3;
    f.ClassVersions[csLineInfo] = 1;
    f.ClassVersions[csPage] = 1;
    return f;
}

void Text(TWriter &w, const TOld &o, std::string_view text, int size)
{
    // The size matters only in the fixed form, where the field takes the same room whatever the
    // length of the text.
    if (o.S > 0)
        w.WriteString(text);
    else
        WriteFixedString(w, text, size);
}

void Real(TWriter &w, const TOld &o, double v)
{
    // The file format decides here, not the layout version. The test value 1.25 is exact in both
    // forms, so the conversion brings no rounding into the comparisons.
    if (o.Format < 3) {
        const TReal48 r = DoubleToReal48(v);
        w.WriteRaw(r.data(), r.size());
    } else {
        WriteRealField(w, v);
    }
}

// A version-0 print track of that track number holding the symbols.
void OldTrack(TWriter &w, uint8_t trackNr, std::vector<std::pair<int32_t, uint8_t>> symbols)
{
    w.WriteWord(258);
    for (uint8_t b : {trackNr, uint8_t(0), uint8_t(0), uint8_t(54)})
        w.WriteByte(b);
    WriteIntField(w, 0); // Transpose
    for (int i = 0; i < 5; ++i)
        w.WriteByte(0);
    for (int32_t v : {90, 140, 145, 132, 11})
        WriteIntField(w, v);
    w.WriteByte(0); // Voices
    w.WriteByte(1); // AllArr
    // The pairs may come in any order: {960, 110}, {0, 50} is written with tick 0 first.
    TGraficCollection list;
    for (auto [tick, code] : symbols)
        InsertGraficSortedByTick(list, TGraficCharCounter::Create(tick, 0, 0, code, 0, 0, 0));
    list.WriteToStream(w);
    w.WriteByte(0);
    w.WriteByte(0);
    for (int i = 0; i < 48; ++i)
        w.WriteByte(0);
}

// Marks the place where the reader has to stop. If it takes a byte too few or too many, the next
// read gives another value or runs off the end.
constexpr uint8_t NextRecord = 0xAB;

// An old layout record followed by one byte of the next record.
TBytes OldLayout(const TOld &o)
{
    TWriter w(o.Format);
    w.WriteWord(260);
    w.WriteByte(5);
    w.WriteByte(o.Portrait ? 1 : 0);
    // These are TM, BM, LM, RM, xFirstS, FirstHH and NextHH. The reader doubles them for layout
    // version 2, so 118 becomes 236 and 300 becomes 600.
    for (int32_t v : {118, 120, 130, 140, 5, 300, 100})
        WriteIntField(w, v);
    // The largest 16-bit value tells the two ways of widening apart: zero-extended, 65535 doubles
    // to 131070, while sign-extended it would be -1 and double to -2.
    if (o.Format == 2)
        w.WriteWord(0xFFFF); // FoodHigh: raw, zero-extended
    else
        w.WriteInt32(0xFFFF);
    Real(w, o, 1.25);
    w.WriteByte(2);
    // This is yToNextSys, which the reader takes as it stands, unlike the lengths above.
    WriteIntField(w, 90);
    w.WriteByte(1);
    WriteIntField(w, 6);
    w.WriteByte(1);
    for (const char *t : {"Old Song", "Tempo 96", "", "Trad.", "", "foot"})
        Text(w, o, t, 51);
    // Both heights divide by 1.5 without a remainder, so the expected 30 and 24 do not depend on
    // rounding.
    WriteIntField(w, 45); // CHigh
    WriteIntField(w, 36); // LHigh
    w.WriteWord(2);
    w.WriteWord(2);
    w.WriteWord(8);
    // The reader treats 110 and 111 as page-wide symbols and 50 as one that belongs to its staff.
    // Symbol 110 is in both tracks at the same tick, so a copy that was not dropped would appear
    // twice in the layout's list.
    OldTrack(w, 2, {{960, 110}, {0, 50}});
    OldTrack(w, 3, {{960, 110}, {100, 111}});
    TFieldCollection fields;
    fields.SetSingleRange(0, 12);
    fields.WriteToStream(w);
    TGraficCollection global;
    // Tick 1920 lies after the 960 of the staff symbol, so the symbol taken over from the staff
    // has to be sorted in before it and not appended.
    InsertGraficSortedByTick(global, TGraficCharCounter::Create(1920, 0, 0, 240, 0, 0, 0));
    global.WriteToStream(w);
    // The pages stand ahead of the groups that versions 1 and 2 brought in, so the groups are not
    // in version order and cannot simply be appended by version.
    if (o.L >= 3) {
        TPageList pages;
        pages.AddNew<TPageObject>(1, 4, 0, 0, 0, 0);
        pages.WriteToStream(w);
    }
    if (o.L >= 1) {
        // The unused byte has a conspicuous value, so it would show if the reader took it for one
        // of its neighbours.
        for (uint8_t b : {0, 1, 0xEE, 3, 2}) // PageNumOn, SwingOn, unused, NoteMin, NoteBest
            w.WriteByte(b);
        for (const char *t : {"II", "", "cont."})
            Text(w, o, t, 51);
        for (uint8_t b : {2, 1, 1, 0, 1}) // TitelAllign, Auft, Schlussl, TFirstPage, TNextPage
            w.WriteByte(b);
        // TAllways and FirstEmpty, which sit in the middle of the version-1 group; without these
        // bytes they read as 0.
        if (o.L >= 3) {
            w.WriteByte(1);
            w.WriteByte(1);
        }
        WriteIntField(w, 7); // xNextPageS
    }
    if (o.L >= 2) {
        Text(w, o, "Old Font", 101);
        WriteIntField(w, 80); // MTHigh
    }
    // Both branches fill the same 100 bytes: 30 for the page word and 70 spare, or 100 spare. The
    // filler is not zero, so a field read from it by mistake would not pass for an empty one.
    if (o.S >= 2) {
        WriteFixedString(w, "Blatt", 30);
        for (int i = 0; i < 70; ++i)
            w.WriteByte(0x55);
    } else {
        for (int i = 0; i < 100; ++i)
            w.WriteByte(0x55);
    }
    if (o.L >= 3) {
        for (int32_t v : {50, 20, 33}) // KHigh, TNrHigh, TkNHigh
            WriteIntField(w, v);
        for (uint8_t b : {1, 0, 2}) // TeL1QORF, TeL2QORF, MFontStyle
            w.WriteByte(b);
        for (int32_t v : {3, 4, 7016, 9921}) // PT, Zoom, PWith, PHeight
            w.WriteInt32(v);
        TLineInfoList lines;
        // A negative position checks that the sign survives the reading.
        lines.AddNew<TLineInfoObject>()->xLeft = -12;
        lines.WriteToStream(w);
        // These three values fill Schluss, Schlusse and Schlussn; a version-2 layout gets 0 for
        // Schluss and 2 for Schlusse instead.
        w.WriteByte(1);
        w.WriteInt32(3);
        w.WriteInt32(1);
    }
    w.WriteByte(NextRecord);
    return w.TakeData();
}

// Owns the layout that was read and keeps the byte that followed it, which callers compare with
// NextRecord.
struct TRead {
    std::unique_ptr<TScoreData> Layout;
    uint8_t Next = 0;
};

TRead ReadOld(const TOld &o, TConfigFile &store)
{
    TReader r(OldLayout(o), OldFormat(o));
    TRead result;
    result.Layout = TScoreData::CreateFromReader(r, &store);
    result.Next = r.ReadByte();
    // Together with the check of Next this proves that the reader took exactly the bytes of the
    // record. EXPECT is needed here because the ASSERT macros work only in functions that return
    // void.
    EXPECT_TRUE(r.AtEnd());
    return result;
}

// Reduces a list to pairs of tick and kind in list order, so a whole list can be compared by
// value, order included.
std::vector<std::pair<int32_t, uint8_t>> Symbols(const TGraficCollection &list)
{
    std::vector<std::pair<int32_t, uint8_t>> out;
    for (const auto &g : list)
        out.emplace_back(g->Tick, g->GetKind());
    return out;
}

TEST(ScoreDataOldForm, VersionTwoDoublesLengthsAndFillsThePageSetup)
{
    TConfigFile store("unused", 1);
    const TRead read = ReadOld({2, 2, 0, true}, store);
    const TScoreData &d = *read.Layout;
    const TPrintSectionData &s = *d.PrintSection;
    EXPECT_EQ(read.Next, NextRecord);
    // The wide integer type lets bytes, flags and 32-bit lengths share one table, and the text
    // names the row when a check fails.
    struct TCase {
        const char *what;
        int64_t got, want;
    } cases[] = {
        {"TM", d.TM, 236},           {"BM", d.BM, 240},
        {"LM", d.LM, 260},           {"RM", d.RM, 280},
        {"xFirstS", s.xFirstS, 10},  {"FirstHH", s.FirstHH, 600},
        {"NextHH", s.NextHH, 200},   {"FoodHigh zero-extended", s.FoodHigh, 131070},
        {"yToNextSys", s.yToNextSys, 90}, {"BarsPLine", s.BarsPLine, 6},
        {"xNextPageS not doubled", s.xNextPageS, 7},
        {"MTHigh 80 x 1.5", s.TitleFont.Size, 120},
        {"CHigh 45 / 1.5", s.ChordFont.Size, 30},
        {"LHigh 36 / 1.5", s.KaraokeFont.Size, 24},
        {"KHigh", s.CommentFont.Size, 48},    {"TNrHigh", s.BarNumberFont.Size, 30},
        {"TkNHigh", s.TrackNameFont.Size, 24}, {"FTHigh", s.FreeTextFont.Size, 24},
        {"FTkTHigh", s.FreeTrackTextFont.Size, 24}, {"SLHigh", s.LyricsFont.Size, 24},
        {"pages", d.PageList->Count(), 0},    {"line infos", d.LineList->Count(), 0},
        {"PT", d.PT, 2},                      {"Zoom", d.Zoom, 2},
        {"PWith", d.PWith, 4960},             {"PHeight", d.PHeight, 7016},
        {"Schluss", s.Schluss, 0},            {"Schlusse", s.Schlusse, 2},
        {"TAllways", s.TAllways, 0},          {"FirstEmpty", s.FirstEmpty, 0},
        {"NoteMin", s.NoteMin, 3},            {"NoteBest", s.NoteBest, 2},
        {"TitelAllign", s.TitelAllign, 2},    {"TNextPage", s.TNextPage, 1},
        {"Auft dropped", s.Auft, 0},          {"Layout", d.Layout, 1},
        {"SpaceTop", s.SpaceTop, 212},        {"SpaceBottom", s.SpaceBottom, 188},
        {"fields", d.FieldList->TotalBarCount(), 12},
        {"current page", d.CurrentPageIndex, -1},
    };
    for (const TCase &k : cases)
        EXPECT_EQ(k.got, k.want) << k.what;
    EXPECT_DOUBLE_EQ(s.NotSize, 2.5);
    EXPECT_EQ(s.Ti1, "Old Song");
    EXPECT_EQ(s.Fooder, "foot");
    EXPECT_EQ(s.TiNext, "cont.");
    EXPECT_EQ(s.TitleFont.Name, "Old Font");
    // The record holds a single font name, which the reader gives to more than the title font.
    EXPECT_EQ(s.CommentFont.Name, "Old Font");
    EXPECT_EQ(s.PageString, "Seite"); // the setting: no page word in counted-text files
    EXPECT_EQ(d.ScoreTexts, nullptr);

    // The first staff's page-wide symbols join the layout's in tick order;
    // every other staff drops its copies.
    ASSERT_EQ(s.PrintTrackList->Count(), 2);
    // The 960 of the first staff goes ahead of the stored 1920. The second staff's own 110 adds no
    // second entry, and its 111 does not arrive here either.
    EXPECT_EQ(Symbols(*d.GlobalGraficList), (std::vector<std::pair<int32_t, uint8_t>>{{960, 110}, {1920, 240}}));
    EXPECT_EQ(Symbols(*s.PrintTrackList->Items(0)->TrackGraficList),
              (std::vector<std::pair<int32_t, uint8_t>>{{0, 50}}));
    EXPECT_TRUE(s.PrintTrackList->Items(1)->TrackGraficList->Empty());

    // The same record with the flag cleared swaps the derived paper size from 4960 by 7016 to 7016
    // by 4960.
    const TRead landscape = ReadOld({2, 2, 0, false}, store);
    EXPECT_EQ(landscape.Layout->PWith, 7016);
    EXPECT_EQ(landscape.Layout->PHeight, 4960);
}

TEST(ScoreDataOldForm, EarlyVersionsFillTheMissingGroups)
{
    TConfigFile store("unused", 1);
    for (uint8_t L : {0, 1}) {
        const TRead read = ReadOld({2, L, 0, true}, store);
        // The cast makes the message print a number, since a uint8_t would go out as a character.
        EXPECT_EQ(read.Next, NextRecord) << int(L);
        const TPrintSectionData &s = *read.Layout->PrintSection;
        EXPECT_EQ(s.MFonts, "Arial");
        EXPECT_EQ(s.TitleFont.Size, 120);
        EXPECT_EQ(s.TitleFont.Name, "Arial");
        // The bytes that a version-1 record stores for TFirstPage, PageNumOn and SwingOn are the
        // opposite of the defaults for version 0, so the two sources cannot be mistaken for each
        // other.
        if (L == 0) {
            EXPECT_TRUE(s.TFirstPage);
            EXPECT_TRUE(s.PageNumOn);
            EXPECT_FALSE(s.SwingOn);
            EXPECT_EQ(s.NoteMin, 2);
            EXPECT_EQ(s.NoteBest, 1);
            EXPECT_EQ(s.TitelAllign, 1);
            EXPECT_EQ(s.xNextPageS, 0);
            EXPECT_TRUE(s.Ti2.empty());
        } else {
            EXPECT_FALSE(s.TFirstPage);
            EXPECT_TRUE(s.SwingOn);
            EXPECT_EQ(s.Ti2, "II");
            EXPECT_EQ(s.xNextPageS, 7);
        }
    }
}

TEST(ScoreDataOldForm, VersionThreeReadsPagesPaperAndLineInfos)
{
    TConfigFile store("unused", 1);
    // The same layout version in both formats: reals and FoodHigh differ in the bytes, yet the
    // layout must come out alike.
    for (int16_t format : {2, 3}) {
        const TRead read = ReadOld({format, 3, 2, true}, store);
        const TScoreData &d = *read.Layout;
        const TPrintSectionData &s = *d.PrintSection;
        EXPECT_EQ(read.Next, NextRecord);
        struct TCase {
            const char *what;
            int64_t got, want;
        } cases[] = {
            {"TM still doubled", d.TM, 236}, {"CHigh as read", s.ChordFont.Size, 45},
            {"LHigh", s.KaraokeFont.Size, 36}, {"MTHigh", s.TitleFont.Size, 80},
            {"KHigh", s.CommentFont.Size, 50}, {"TNrHigh", s.BarNumberFont.Size, 20},
            {"TkNHigh", s.TrackNameFont.Size, 33}, {"pages", d.PageList->Count(), 1},
            {"PT", d.PT, 3},                   {"Zoom", d.Zoom, 4},
            {"PWith", d.PWith, 7016},          {"PHeight", d.PHeight, 9921},
            {"line infos", d.LineList->Count(), 1}, {"xLeft", d.LineList->First()->xLeft, -12},
            {"Schluss", s.Schluss, 1},         {"Schlusse", s.Schlusse, 3},
            {"Schlussn", s.Schlussn, 1},       {"TAllways", s.TAllways, 1},
            {"FirstEmpty", s.FirstEmpty, 1},   {"TeL1QORF", s.TeL1QORF, 1},
            {"style", s.TitleFont.Style, 2},   {"staff symbols kept", s.PrintTrackList->First()->TrackGraficList->Count(), 2},
        };
        for (const TCase &k : cases)
            EXPECT_EQ(k.got, k.want) << k.what << " format " << format;
        // At version 2 the same 1.25 becomes 2.5. Version 3 keeps it, just as it keeps the font
        // heights and leaves both symbols on the first staff, while TM is still doubled.
        EXPECT_DOUBLE_EQ(s.NotSize, 1.25);
        EXPECT_EQ(s.PageString, "Blatt");
        EXPECT_EQ(s.Ti1, "Old Song");
    }
}

// The reader picks the form by the file's format, not by the layout
// version: format 3 files carry layout version 4 in their vector.
TEST(ScoreDataOldForm, FormatVersionChoosesTheForm)
{
    TConfigFile store("unused", 1);
    const TRead old = ReadOld({3, 4, 2, true}, store);
    EXPECT_EQ(old.Next, NextRecord);
    EXPECT_EQ(old.Layout->TM, 236);
    EXPECT_EQ(old.Layout->Layout, 1);

    // A format-4 file holds the current form whatever its layout version:
    // with version 2 the margins are taken as stored and no line layout
    // byte is read.
    auto d = TScoreData::CreateDefault(stSongLayout, TPrintInfos(), store);
    d->TM = 118;
    TWriter w;
    d->WriteToStream(w);
    // Only the vector is changed and the bytes stay those of the current writer, so the result
    // depends on the format number and the layout version alone.
    TFileFormat format4 = w.Format();
    format4.Version = 4;
    format4.ClassVersions[csScoreData] = 2;
    TReader r(w.Data(), format4);
    auto back = TScoreData::CreateFromReader(r, &store);
    EXPECT_EQ(back->TM, 118);
    // The byte left over is the line layout byte, which the writer put last and a reader at layout
    // version 2 does not take.
    EXPECT_EQ(r.Remaining(), 1u);
}

TEST(ScoreDataOldForm, DerivedFontsAndOptionsFollowTheSettings)
{
    TConfigFile store("unused", 1);
    // The flags of a font's settings fold into its Style: 3042 gives 1 for the chord font and 3125
    // gives 8 for the part font, while 3045 adds nothing to the chord font.
    store.SetString(3040, "Chord Face");
    store.SetBoolean(3042, true);
    store.SetBoolean(3045, true); // strike-out is no chord style
    store.SetString(3120, "Part Face");
    store.SetInteger(3121, 44);
    store.SetBoolean(3125, true);
    store.SetString(3130, "Finger Face");
    store.SetBoolean(Setting::SystemEndRound.Id, true);
    store.SetBoolean(Setting::EasyNotation.Id, false);
    store.SetBoolean(Setting::BeamGrouping.Id, true);
    store.SetReal(Setting::BeamHeight.Id, 12.0);
    store.SetString(Setting::PageWord, "Folio");
    const TRead read = ReadOld({2, 2, 0, true}, store);
    const TPrintSectionData &s = *read.Layout->PrintSection;
    // Two sources meet here: name and style come from the settings, while the size is the record's
    // 45 divided by 1.5. The part font below takes its size from the settings too.
    EXPECT_EQ(s.ChordFont, (TSectionFont{"Chord Face", 1, 30}));
    EXPECT_EQ(s.PartFont, (TSectionFont{"Part Face", 8, 44}));
    EXPECT_EQ(s.FingerFont.Name, "Finger Face");
    EXPECT_TRUE(s.EndRound);
    EXPECT_FALSE(s.NEasy);
    EXPECT_TRUE(s.NGroup);
    EXPECT_DOUBLE_EQ(s.BeamH, 12.0);
    EXPECT_EQ(s.PageString, "Folio");
    EXPECT_EQ(s.SLFactor, 50);

    // A stored page word wins over the setting.
    const TRead stored = ReadOld({3, 3, 2, true}, store);
    EXPECT_EQ(stored.Layout->PrintSection->PageString, "Blatt");
}

TEST(ScoreDataOldForm, TruncatedRecordIsAReadError)
{
    TConfigFile store("unused", 1);
    for (const TOld o : {TOld{2, 0, 0, true}, TOld{2, 2, 0, true}, TOld{3, 3, 2, true}}) {
        const TBytes full = OldLayout(o);
        // The last byte belongs to the next record, so the layout takes full.size() - 1 bytes. The
        // loop covers each shorter length from 0 up and stops before the complete record, which
        // would read without an error.
        for (std::size_t n = 0; n + 1 < full.size(); ++n) {
            TReader r(TBytes(full.begin(), full.begin() + std::ptrdiff_t(n)), OldFormat(o));
            EXPECT_THROW(TScoreData::CreateFromReader(r, &store), EReadError) << n;
        }
    }
}

// An old layout is saved in the current form, which reads back to the same
// bytes.
TEST(ScoreDataOldForm, SavedInTheCurrentForm)
{
    TConfigFile store("unused", 1);
    for (const TOld o : {TOld{2, 0, 0, true}, TOld{2, 2, 0, false}, TOld{3, 3, 2, true}}) {
        const TRead read = ReadOld(o, store);
        TWriter first;
        read.Layout->WriteToStream(first);
        TReader r(first.Data(), first.Format());
        // No settings are passed this time, so the values that the first read took from the store
        // have to come out of the saved record.
        auto back = TScoreData::CreateFromReader(r);
        EXPECT_TRUE(r.AtEnd());
        TWriter second;
        back->WriteToStream(second);
        EXPECT_EQ(second.Data(), first.Data());
        // Equal bytes would also result if a value were lost on the first save and stayed lost, so
        // two converted values are compared with the layout itself.
        EXPECT_EQ(back->TM, read.Layout->TM);
        EXPECT_EQ(back->PrintSection->TitleFont, read.Layout->PrintSection->TitleFont);
    }
}

} // namespace

} // namespace score_data_old_form_test
