#pragma once
// The zlib level of the PDF's streams.  Qt's PDF writer compresses every
// page and font stream at zlib's default level (6) and offers no setting;
// on a score, whose page streams are long runs of similar drawing
// operators, level 3 gives files about an eighth larger for well under half
// the compression time (on a 100-page song: 943 KB and 532 million
// instructions at level 6, 1,067 KB and 238 million at level 3).
//
// While a TPdfStreamCompression lives, every zlib stream begun on its
// thread uses PdfDeflateLevel: the program's own deflateInit_ stands in
// front of zlib's and hands the call on.  Streams begun on other threads,
// or while no such object lives, keep the level they ask for.  Objects may
// overlap in any order (two documents written at once).

constexpr int PdfDeflateLevel = 3;

class TPdfStreamCompression {
public:
    TPdfStreamCompression();
    ~TPdfStreamCompression();
    TPdfStreamCompression(const TPdfStreamCompression&) = delete;
    TPdfStreamCompression& operator=(const TPdfStreamCompression&) = delete;

    // Whether a stream begun now on this thread gets PdfDeflateLevel.
    static bool Active();
};
