// Standard MIDI Files from any bytes, as they are and inside a RIFF "RMID"
// wrapper: each reads into a song or raises a read error, nothing else.
// What reads is exported in both formats; the export reads again without an
// error and exports to the same bytes.
#include "PlainSMFExport.h"

#include "base/FileIO.h"
#include "base/QorErrors.h"
#include "scorelayout/ChordNames.h"
#include "song/TTapeSong.h"
#include "songfiles/TSMFReader.h"
#include "songfiles/TSaveSMFObject.h"

#include <cstdlib>
#include <optional>

namespace {

// None when the song holds a value no file can (an error the export
// reports to the user).
std::optional<TBytes> Export(TTapeSong &song, int format)
{
    try {
        return ExportPlainSMF(song, format);
    } catch (const ERangeError &) {
        return std::nullopt;
    }
}

// Our own export reads without an error.
void Reimport(const TBytes &file, TTapeSong &song)
{
    TSMFReader reader(song, TSMFReadOptions{});
    try {
        reader.ReadFromBytes(file.data(), file.size(), "export.mid");
    } catch (const EQorError &) {
        std::abort();
    }
}

// Tracks with parts: a format-0 file numbers them in the order their
// channels first sound in its one chunk.
int TracksWithParts(const TTapeSong &song)
{
    int count = 0;
    for (int n = 1; n <= TrackSlotCount; ++n)
        count += song.Track(n)->PartList->Empty() ? 0 : 1;
    return count;
}

// Whether every chord text comes back from the XF chord event it is
// written as.  Some are spelt anew ("Csus4" comes back as "Csus", a bass
// chord type the table lacks is left out), so the text changes once.
bool ChordsKeepTheirText(const TTapeSong &song)
{
    constexpr std::size_t XFHeadSize = 3;
    for (const auto &c : *song.ChordList) {
        const std::string text = StripChordVariantSuffix(c->Text);
        const TBytes body = ChordTextToXFChord(text, true);
        if (body.size() > XFHeadSize && XFChordToChordText(TBytes(body.begin() + XFHeadSize, body.end())) != text)
            return false;
    }
    return true;
}

// What was read is exported, read again and exported again: the second
// export holds the same bytes as the first.  A song of several tracks
// written as format 0 settles one round later: its tracks may stand in
// another order than their channels first sound (chunk order, or a note-on
// the repair put before a channel's first message), and its
// system-exclusive messages all go to one track.  So does a song with a
// chord text that an XF chord event cannot hold.
void RoundTrip(TTapeSong &song, int format)
{
    std::optional<TBytes> first = Export(song, format);
    if (!first)
        return;
    TTapeSong again("again");
    Reimport(*first, again);
    std::optional<TBytes> second = Export(again, format);
    if (!second)
        std::abort();
    if ((format == 0 && TracksWithParts(song) > 1) || !ChordsKeepTheirText(song)) {
        TTapeSong settled("settled");
        Reimport(*second, settled);
        first = std::move(second);
        second = Export(settled, format);
    }
    if (!second || *second != *first)
        std::abort();
}

void Read(const uint8_t *data, size_t size)
{
    TTapeSong song("fuzz");
    TSMFReader reader(song, TSMFReadOptions{});
    try {
        reader.ReadFromBytes(data, size, "fuzz.mid");
    } catch (const EQorError &) {
        return;
    }
    for (int n = 2; n <= SMFLastTargetTrack; ++n)
        if (song.Track(n)->PartList->Count() > 2)
            std::abort();
    RoundTrip(song, 1);
    RoundTrip(song, 0);
}

TBytes InRiff(const uint8_t *data, size_t size)
{
    TBytes b = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'R', 'M', 'I', 'D', 'd', 'a', 't', 'a', 0, 0, 0, 0};
    b.insert(b.end(), data, data + size);
    return b;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Read(data, size);
    const TBytes wrapped = InRiff(data, size);
    Read(wrapped.data(), wrapped.size());
    return 0;
}
