// Each reader and writer carries the format of its own file: two files of
// different format versions can be read, or written, at the same time (an
// auto-save while a song loads) and each comes out right.
#include "SongTestUtil.h"

#include "base/FileFields.h"
#include "base/QorErrors.h"
#include "base/TFileHeader.h"
#include "song/TPart.h"
#include "song/TTonartListe.h"
#include "song/TTrackHeader.h"

#include <gtest/gtest.h>

namespace file_format_context_test {

namespace {

// Keys that survive the older numbering of format 2 (stored as key - 1).
const std::vector<TTonartObj> Keys = {{1, 0, 3}, {5, 1536, 7}, {9, 3072, 12}};

std::unique_ptr<TTrackHeader> SampleTrack()
{
    auto t = TTrackHeader::Create(2);
    t->Setup("Lead", 2, 1, 0, 100, 0, nullptr, true);
    t->Instrument->DeviceName = "Dev";
    t->Transpose = -12;
    t->MapNr = 3;
    t->CreatePartSorted("Verse", 768, 2, 1, 2, 1151);
    TPart &part = *t->PartList->First();
    part.Notes->InsertEvent(0, 0x90, 64, 80);
    part.Lyrics->AddText(5, 1, false, "la");
    part.Lyrics->Items(0)->xDelta = -3;
    return t;
}

// A file of kind 5 holding the key entries and then the track record.
TBytes KeysAndTrackFile(int16_t version, const TTrackHeader &track)
{
    TWriter w(version);
    TFileHeader(TrackFileKind, version).WriteTo(w);
    for (const TTonartObj &k : Keys)
        k.WriteToStream(w);
    track.WriteToStream(w, false);
    return w.TakeData();
}

void ExpectTrack(const TTrackHeader &t, int16_t version)
{
    SCOPED_TRACE(version);
    EXPECT_EQ(t.TrackName, "Lead");
    EXPECT_EQ(t.Transpose, -12);
    EXPECT_EQ(t.MapNr, version >= 3 ? 3 : 0); // format 2 has no map number
    ASSERT_EQ(t.PartList->Count(), 1);
    const TPart &part = *t.PartList->First();
    EXPECT_EQ(part.PartStart, 768);
    EXPECT_EQ(part.Notes->Count(), 1);
    ASSERT_EQ(part.Lyrics->Count(), 1);
    EXPECT_EQ(part.Lyrics->First()->Text, "la");
    EXPECT_EQ(part.Lyrics->First()->xDelta, version >= 3 ? -3 : 0); // text layout 1 has none
}

TEST(FileFormatContext, TwoFilesOfDifferentVersionsReadInterleaved)
{
    const auto track = SampleTrack();
    TReader oldFile(KeysAndTrackFile(2, *track));
    TReader newFile(KeysAndTrackFile(5, *track));

    // Both headers are made current before either body is read.
    TFileHeader::CreateFromReader(oldFile).MakeCurrent(oldFile);
    TFileHeader::CreateFromReader(newFile).MakeCurrent(newFile);
    EXPECT_EQ(oldFile.Format().Version, 2);
    EXPECT_EQ(oldFile.Format().Widths, (TFieldWidths{2, 6}));
    EXPECT_EQ(oldFile.Format().Slot(csKeyEntry), 0);
    EXPECT_EQ(newFile.Format().Version, 5);
    EXPECT_EQ(newFile.Format().Widths, (TFieldWidths{4, 8}));
    EXPECT_EQ(newFile.Format().Slot(csKeyEntry), 1);

    for (const TTonartObj &k : Keys) {
        for (TReader *r : {&oldFile, &newFile}) {
            const auto e = TTonartObj::CreateFromReader(*r);
            EXPECT_EQ(e->BarNr, k.BarNr) << r->Format().Version;
            EXPECT_EQ(e->Tick, k.Tick) << r->Format().Version;
            EXPECT_EQ(e->Tonart, k.Tonart) << r->Format().Version;
        }
        // An auto-save in an old format meanwhile changes neither reader.
        WriteTrackFileBytes(*track, 2);
    }
    const auto fromNew = TTrackHeader::CreateFromReader(newFile, false);
    const auto fromOld = TTrackHeader::CreateFromReader(oldFile, false);
    ExpectTrack(*fromOld, 2);
    ExpectTrack(*fromNew, 5);
    EXPECT_TRUE(oldFile.AtEnd());
    EXPECT_TRUE(newFile.AtEnd());
}

TEST(FileFormatContext, WritersOfVersionTwoAndFourKeepTheirOwnWidths)
{
    const auto track = SampleTrack();
    TWriter w2(2);
    TWriter w4(4);
    TFileHeader h2(TrackFileKind, 2);
    TFileHeader h4(TrackFileKind, 4);
    h2.WriteTo(w2);
    h4.WriteTo(w4);
    track->WriteToStream(w2, false);
    track->WriteToStream(w4, false);
    // Written side by side, each file is byte for byte what a writer alone
    // produces, and reads back as its version says.
    EXPECT_EQ(w2.Data(), WriteTrackFileBytes(*track, 2));
    EXPECT_EQ(w4.Data(), WriteTrackFileBytes(*track, 4));
    ExpectTrack(*ReadTrackFileBytes(w2.Data()), 2);
    ExpectTrack(*ReadTrackFileBytes(w4.Data()), 4);

    struct Case {
        TWriter *Writer;
        std::size_t IntBytes;
        std::size_t TextBytes; // "ab": counted (word, 2, zero) or tagged (tag, length, 2)
    };
    for (const Case &c : {Case{&w2, 2, 5}, Case{&w4, 4, 4}}) {
        std::size_t at = c.Writer->Position();
        WriteIntField(*c.Writer, -2);
        EXPECT_EQ(c.Writer->Position() - at, c.IntBytes);
        at = c.Writer->Position();
        WriteStringField(*c.Writer, "ab");
        EXPECT_EQ(c.Writer->Position() - at, c.TextBytes);
    }
    EXPECT_THROW(WriteIntField(w2, 40000), ERangeError);
    EXPECT_NO_THROW(WriteIntField(w4, 40000));
}

TEST(FileFormatContext, ReaderWithoutHeaderTakesTheFormatGiven)
{
    // A fresh reader starts at format 5 with an all-zero vector; bytes
    // without a header read in the format handed to them.
    TReader plain(TBytes{});
    EXPECT_EQ(plain.Format(), TFileFormat{});
    TWriter w(2);
    TTonartObj(300, 96, 7).WriteToStream(w);
    TReader back(w.Data(), w.Format());
    const auto e = TTonartObj::CreateFromReader(back);
    EXPECT_EQ(e->BarNr, 300);
    EXPECT_EQ(e->Tonart, 7);
    EXPECT_TRUE(back.AtEnd());
}

} // namespace

} // namespace file_format_context_test
