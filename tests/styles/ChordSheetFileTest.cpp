/*
 * Saves chord sheets to files and loads them back into songs, checking the status, the exceptions
 * and what the song holds afterwards. Helpers build a song of a given meter, a sheet with one
 * chord and one repeat mark, and the file bytes of a sheet in a chosen format version. The loader
 * judges name, version and meter before the song takes the sheet; a refusal comes back as a
 * status, while a damaged or absent file throws. In both cases the song must keep what it had. The
 * remaining tests cover songs made from a sheet alone, an old slot form and the version text of a
 * path.
 */
#include "styles/ChordSheetFile.h"
#include "styles/ChordSheetMeter.h"

#include "../base/TestUtil.h"
#include "base/QorErrors.h"
#include "base/TFileHeader.h"
#include "song/TTapeSong.h"
#include "song/TUndoContainer.h"
#include "styles/BandBarActions.h"
#include "styles/TBandSong.h"

#include <gtest/gtest.h>

namespace chord_sheet_file_test {

namespace {

// The numerator counts quarters. The loader compares this meter with the kind of the sheet.
std::unique_ptr<TTapeSong> SongWithMeter(uint8_t numerator)
{
    auto song = std::make_unique<TTapeSong>("song.tsn");
    song->TaktArtList = std::make_unique<TTaktArtListe>(MakeMeter(numerator, 4));
    return song;
}

// Bars are numbered from 1. The end mark on bar 5 gives the sheet content besides its chord, so
// comparing whole sheets also covers the marks.
std::unique_ptr<TBandSong> SheetWithChord(uint8_t kind, const std::string &chord)
{
    auto sheet = std::make_unique<TBandSong>(kind);
    sheet->GetBar(1)->Slots[0].ChordName = chord;
    sheet->GetBar(5)->EndMarks = EndMarkRepeatEnd;
    return sheet;
}

// A chord-sheet file written in any format version the readers know.
TBytes SheetFile(TBandSong &sheet, int16_t version)
{
    // The same version goes to the writer and to the header, so that the body has the form its
    // header announces.
    TWriter writer(version);
    TFileHeader(ChordSheetFileKind, version).WriteTo(writer);
    sheet.WriteToStream(writer);
    return writer.TakeData();
}

TEST(ChordSheetFileTest, SavedSheetLoadsBackEqualIntoAFittingSong)
{
    TScratchDir dir;
    const std::string path = dir / "tune.bsn";
    auto source = SongWithMeter(4);
    source->ChordSheet = TOwnedObject::Own(SheetWithChord(SheetKind44, "Dm7"));
    // Set by hand, so the check after saving shows that a successful save clears the flag.
    source->ChordSheetModified = true;
    ASSERT_TRUE(SaveChordSheetFile(path, *source));
    EXPECT_FALSE(source->ChordSheetModified);

    const TBytes bytes = ReadWholeFile(path);
    TReader header(bytes);
    const TFileHeader h = TFileHeader::CreateFromReader(header);
    EXPECT_EQ(h.Kind, ChordSheetFileKind);
    EXPECT_EQ(h.FormatVersion, 2);
    // Format 2 with the song body version of the program's format-2 vector.
    EXPECT_EQ(ChordSheetFileVersionOfPath(path), "Version 4");

    auto target = SongWithMeter(4);
    // Starts with a value that a successful load must overwrite, so a loader that never sets the
    // status would be caught.
    TChordSheetLoadStatus status = clsNotChordSheetName;
    ASSERT_TRUE(LoadChordSheetFile(path, target, status));
    EXPECT_EQ(status, clsLoaded);
    ASSERT_NE(target->ChordSheet.Get<TBandSong>(), nullptr);
    // Compares contents, not pointers: the target owns a sheet of its own, read from the file.
    EXPECT_TRUE(*target->ChordSheet.Get<TBandSong>() == *source->ChordSheet.Get<TBandSong>());
    EXPECT_TRUE(target->ChordSheetFromFile);
    EXPECT_EQ(target->ChordSheetName, path);
}

// Steps recorded against the replaced sheet would write its chords into the
// loaded one when undone.
TEST(ChordSheetFileTest, ASheetLoadedIntoASongTakesTheOldSheetsStepsAlong)
{
    TScratchDir dir;
    const std::string path = dir / "tune.bsn";
    auto source = SongWithMeter(4);
    source->ChordSheet = TOwnedObject::Own(SheetWithChord(SheetKind44, "Dm7"));
    ASSERT_TRUE(SaveChordSheetFile(path, *source));

    auto target = SongWithMeter(4);
    target->ChordSheet = TOwnedObject::Own(SheetWithChord(SheetKind44, "C"));
    // Puts one real chord step on the undo list. The assertion below makes sure there is something
    // to lose, since the empty list expected after loading would prove nothing otherwise.
    target->Undo->Push(DoChangeBandChord(*target, BandChordCommand, 0, 31, 31, "G", "C", 1));
    ASSERT_EQ(target->Undo->UndoList.Count(), 1);
    TChordSheetLoadStatus status = clsNotChordSheetName;
    // This form takes the song by reference, so it needs an existing song and cannot make one.
    ASSERT_TRUE(LoadChordSheetFileInto(path, *target, status));
    EXPECT_EQ(target->Undo->UndoList.Count(), 0);
    EXPECT_EQ(target->ChordSheet.Get<TBandSong>()->GetBar(1)->Slots[0].ChordName, "Dm7");
}

TEST(ChordSheetFileTest, StatusesOfTheLoader)
{
    TScratchDir dir;
    // One sheet is written under several names and versions, so each case differs from a loadable
    // one in a single respect: versions 2 and 4 load, 5 is refused, and the .txt file has good
    // contents but the wrong ending.
    auto sheet34 = SheetWithChord(SheetKind34, "A");
    WriteFileAtomically(dir / "waltz.bsn", SheetFile(*sheet34, 2));
    WriteFileAtomically(dir / "waltz4.bsn", SheetFile(*sheet34, 4));
    WriteFileAtomically(dir / "future.bsn", SheetFile(*sheet34, 5));
    WriteFileAtomically(dir / "waltz.txt", SheetFile(*sheet34, 2));
    auto sheet24 = SheetWithChord(SheetKindOfMeter(MakeMeter(2, 4)), "D");
    WriteFileAtomically(dir / "march.bsn", SheetFile(*sheet24, 2));
    struct TCase {
        std::string name;
        uint8_t songNumerator;
        TChordSheetLoadStatus status;
    } cases[] = {
        {"waltz.bsn", 3, clsLoaded},
        {"waltz4.bsn", 3, clsLoaded},
        {"waltz.bsn", 4, clsMeterDoesNotFit},
        {"future.bsn", 3, clsUnknownVersion},
        {"waltz.txt", 3, clsNotChordSheetName},
        {"march.bsn", 2, clsLoaded},
        {"march.bsn", 4, clsMeterDoesNotFit},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name + " into " + std::to_string(c.songNumerator));
        auto song = SongWithMeter(c.songNumerator);
        TTapeSong *before = song.get();
        // Starts as loaded, so a refusal that forgets to set the status fails the check below.
        TChordSheetLoadStatus status = clsLoaded;
        EXPECT_EQ(LoadChordSheetFile(dir / c.name, song, status), c.status == clsLoaded);
        EXPECT_EQ(status, c.status);
        // The song object must stay the same on success too: the sheet is put into the existing
        // song, and no new one is made.
        EXPECT_EQ(song.get(), before);
        EXPECT_EQ(song->ChordSheet.Empty(), c.status != clsLoaded);
        EXPECT_EQ(song->ChordSheetFromFile, c.status == clsLoaded);
    }
}

TEST(ChordSheetFileTest, SheetLoadedWithoutSongMakesASongOfItsMeter)
{
    TScratchDir dir;
    // The kinds of the files of old, and those of the other style meters.
    const std::pair<uint8_t, uint16_t> kinds[] = {{SheetKind34, MakeMeter(3, 4)},
                                                  {SheetKind44, MakeMeter(4, 4)},
                                                  {2, MakeMeter(2, 4)},
                                                  {4, MakeMeter(6, 8)},
                                                  {99, MakeMeter(4, 4)}};
    // Sheet kinds are not meter codes: kind 2 stands for 2/4 and kind 4 for 6/8. The unknown kind
    // 99 falls back to 4/4, so such a file still opens.
    for (const auto &[kind, expected] : kinds) {
        SCOPED_TRACE(int(kind));
        auto sheet = SheetWithChord(kind, "E7");
        const std::string path = dir / "alone.bsn";
        WriteFileAtomically(path, SheetFile(*sheet, 2));
        // An empty pointer asks the loader to make the song itself, with the sheet's meter from
        // bar 1 on and the path as its name.
        std::unique_ptr<TTapeSong> song;
        TChordSheetLoadStatus status = clsNotChordSheetName;
        ASSERT_TRUE(LoadChordSheetFile(path, song, status));
        ASSERT_TRUE(song);
        EXPECT_EQ(status, clsLoaded);
        uint16_t meter = 0;
        int32_t tick = 0;
        song->TaktArtList->GetBarMeterAndTick(1, meter, tick);
        EXPECT_EQ(meter, expected);
        EXPECT_EQ(song->SongName, path);
        EXPECT_EQ(song->TrackList[0]->TrackName, "RECORD");
        EXPECT_EQ(song->ChordSheet.Get<TBandSong>()->GetBar(1)->Slots[0].ChordName, "E7");
    }
}

TEST(ChordSheetFileTest, FailuresAreReportedAndLeaveTheSongAsItWas)
{
    TScratchDir dir;
    auto song = SongWithMeter(4);
    // A song without a sheet is no error: saving returns false, whereas a path that cannot be
    // written throws.
    EXPECT_FALSE(SaveChordSheetFile(dir / "nosheet.bsn", *song));
    song->ChordSheet = TOwnedObject::Own(std::make_unique<TBandSong>(SheetKind44));
    song->ChordSheetModified = true;
    EXPECT_THROW(SaveChordSheetFile(dir / "missing/folder/x.bsn", *song), EFileError);
    // The flag must survive the failed save, or the unsaved changes would look saved.
    EXPECT_TRUE(song->ChordSheetModified);

    // A damaged file raises the read error; the song keeps its own sheet.
    ASSERT_TRUE(SaveChordSheetFile(dir / "good.bsn", *song));
    TBytes bytes = ReadWholeFile(dir / "good.bsn");
    ASSERT_GT(bytes.size(), 10u);
    // Cuts the tail off a file just written, so the header is still good and reading fails only
    // inside the sheet.
    bytes.erase(bytes.end() - 10, bytes.end());
    WriteFileAtomically(dir / "short.bsn", bytes);
    TBandSong *own = song->ChordSheet.Get<TBandSong>();
    TChordSheetLoadStatus status = clsLoaded;
    EXPECT_THROW(LoadChordSheetFile(dir / "short.bsn", song, status), EReadError);
    // The same pointer shows that the new sheet is read completely before the old one is given up.
    // Replacing it earlier would lose the user's sheet on a damaged file.
    EXPECT_EQ(song->ChordSheet.Get<TBandSong>(), own);
    // The name has the right ending, so the loader gets as far as opening the file, and that is
    // what throws.
    EXPECT_THROW(LoadChordSheetFile(dir / "absent.bsn", song, status), EFileError);
}

TEST(ChordSheetFileTest, SlotFormFollowsTheFilesOwnHeader)
{
    // A version-2 header whose class versions say the oldest slot form: one
    // bar whose slots name only the second instrument's strategy.
    TWriter w(2);
    TFileHeader header(ChordSheetFileKind, 2);
    // Overrides the version that a format 2 header would give this class. The reader has to take
    // the slot form from this table and not from the format number.
    header.ClassVersions[csChordData] = 0;
    header.WriteTo(w);
    w.WriteWord(BandSongTag);
    w.WriteByte(SheetKind44);
    // The list header of the bars: the count twice, then 8, for the single bar that follows.
    for (uint16_t v : {1, 1, 8})
        w.WriteWord(v);
    w.WriteWord(BandBarTag);
    w.WriteWord(1);
    w.WriteBytes(Bytes({StartMarkPartStart, 0, 0}));
    for (int slot = 0; slot < ChordSlotsPerBar; ++slot) {
        // A zero byte, then the chord name as a length byte with 20 places for letters, then 6
        // more bytes: 28 in all, with zeros where nothing is set.
        TBytes b = Bytes({0, 2, 'E', 'm'});
        b.resize(1 + 21 + 6, 0);
        for (const std::string s : {"", "[Strategie]", ""}) {
            b.push_back(uint8_t(s.size()));
            b.insert(b.end(), s.begin(), s.end());
            // Pads to 20 letters after the length byte, so a strategy takes 21 bytes whether empty
            // or not; "[Strategie]" has 11 letters and gets 9 zeros. A slot is thus 28 + 3 * 21 =
            // 91 bytes.
            b.resize(b.size() + 20 - s.size(), 0);
        }
        w.WriteBytes(b);
    }
    const auto sheet = ReadChordSheetFileBytes(w.Data());
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->Bars.Count(), 1);
    for (const TChordData &slot : sheet->GetBar(1)->Slots) {
        EXPECT_EQ(slot.ChordName, "Em");
        // 26 is 2 + 8 + 16. Of the three instruments with a strategy text only the second has its
        // bit set, and the bits of the fourth and fifth, for which this form has no text, are set
        // as well.
        EXPECT_EQ(slot.InstrumentMask, 26);
    }
    // The same sheet written by the program reads back in the current form.
    const auto again = ReadChordSheetFileBytes(WriteChordSheetFileBytes(*sheet));
    EXPECT_TRUE(*again == *sheet);
}

// The text runs two ahead of the format number: format 4 gives "Version 6", as format 2 gave
// "Version 4" above. A wrong ending, unreadable contents and an absent file all give an empty
// text, where loading an absent file would throw.
TEST(ChordSheetFileTest, VersionTextOfPath)
{
    TScratchDir dir;
    auto sheet = SheetWithChord(SheetKind44, "C");
    WriteFileAtomically(dir / "v4.bsn", SheetFile(*sheet, 4));
    WriteFileAtomically(dir / "v4.txt", SheetFile(*sheet, 4));
    WriteFileAtomically(dir / "text.bsn", Bytes("not a sheet"));
    EXPECT_EQ(ChordSheetFileVersionOfPath(dir / "v4.bsn"), "Version 6");
    EXPECT_EQ(ChordSheetFileVersionOfPath(dir / "v4.txt"), "");
    EXPECT_EQ(ChordSheetFileVersionOfPath(dir / "text.bsn"), "");
    EXPECT_EQ(ChordSheetFileVersionOfPath(dir / "absent.bsn"), "");
}

} // namespace

} // namespace chord_sheet_file_test
