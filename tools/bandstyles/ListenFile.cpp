/*
 * Builds a demo song in a style's name and meter, has the band generator fill it in form A-B-A,
 * and saves the result as a MIDI file. GenerateStyleListenSong takes the song from ListenSong, and
 * WriteStyleListenFile hands the generated song to the writer. GeneralMidiLibrary stands apart and
 * is not called along this path.
 */
#include "ListenFile.h"

#include "DemoChordSheet.h"

#include "devices/GeneralMidiDevice.h"
#include "devices/TInstrLib.h"

#include "song/TTapeSong.h"
#include "song/TTaktArtListe.h"
#include "song/TTickerResolution.h"
#include "songfiles/TSaveSMFObject.h"
#include "styles/BandGenerator.h"
#include "styles/TStyleObject.h"

#include <memory>
#include <random>
#include <stdexcept>

namespace {

constexpr int MidiFileFormat = 1;
constexpr int32_t LibraryDataVersion = 1;

// A fixed seed: the same style gives the same file on every build, so a
// change to its patterns is what one hears.
constexpr uint32_t ListenSeed = 1;

std::unique_ptr<TTapeSong> ListenSong(const TStyleObject &style)
{
    auto song = std::make_unique<TTapeSong>(style.Name);
    song->ppQTickerRes = TickerResolution().Resolution;
    // The meter has to be set before the sheet is filled, because FillDemoChordSheet reads it to
    // place the second chord of even bars.
    song->TaktArtList->SetMeterAt(0, MakeMeter(style.Numerator, style.Denominator));
    FillDemoChordSheet(*song);
    return song;
}

} // namespace

std::unique_ptr<TInstrLib> GeneralMidiLibrary()
{
    auto library = std::make_unique<TInstrLib>("General MIDI", LibraryDataVersion);
    std::unique_ptr<TDevice> device = BuildGeneralMidiDevice();
    const int index = library->AddDevice(device);
    library->SetCurrentOutDevice(library->Devices.OutDevice(index));
    return library;
}

std::unique_ptr<TTapeSong> GenerateStyleListenSong(const TStyleObject &style)
{
    std::unique_ptr<TTapeSong> song = ListenSong(style);
    std::mt19937 engine(ListenSeed);
    // The lambda holds engine by reference, so engine must outlive the generator call. A bound of
    // 0 gives 0 without drawing, since a modulo by zero is undefined.
    const TBandRandom random = [&engine](uint32_t bound) { return bound == 0 ? 0u : uint32_t(engine() % bound); };
    const TBandGenerateResult result = BandGenerateArrangement(*song, style, bfABA, random);
    if (result.Error != 0)
        throw std::runtime_error(style.Name + ": the generator stopped with code " + std::to_string(result.Error));
    return song;
}

void WriteStyleListenFile(const TStyleObject &style, const std::string &path)
{
    std::unique_ptr<TTapeSong> song = GenerateStyleListenSong(style);
    TSaveSMFObject writer;
    writer.SetSong(song.get());
    writer.SaveToFile(path, MidiFileFormat, false);
}
