#pragma once
// Which controllers the controller picker lists for a track: the first
// controller family of the device the track's instrument plays on, or of the
// default output device when no song is given.  The picker only shows the
// rows; this choice needs the song and the device library, which the
// controls library must not know.

#include <cstdint>
#include <string>
#include <vector>

class TInstrLib;
class TTapeSong;

struct TControllerRow {
    std::string Name;
    uint8_t Number = 0;
    uint8_t Range = 0; // the controller's value-range code: its picture
};

struct TControllerRows {
    std::vector<TControllerRow> Rows;
    int Chosen = -1; // the last row whose number is the current one
};

// Controllers whose flag bit 0 is set are left out.  An unresolvable
// instrument, a device without a controller family or a missing default
// device lists nothing.
TControllerRows ControllerRowsForTrack(const TInstrLib &library, const TTapeSong *song, int trackNr, int currentNumber);
