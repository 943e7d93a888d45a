// Writes the shipped band styles: each style of the shipped list, read
// from its source in the source folder (Styles/Pack1/Polka.sty from
// Pack1/Polka.txt), into the data folder given.  A source it cannot ship is
// refused with its file and line, and nothing is written after it.  With a
// listen folder each style is also played over the demo chord sheet into a
// MIDI file there (Polka.mid).
//
//   mv_bandstyles <source folder> <data folder> <stamp file> [<listen folder>]

#include "BandStyleBuilder.h"
#include "ListenFile.h"
#include "StyleSource.h"

#include "base/DefaultStylesIni.h"
#include "devices/TInstrLib.h"
#include "styles/BandStyleFile.h"
#include "styles/TStyleObject.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>

namespace {

namespace fs = std::filesystem;

constexpr const char *ShippedFolder = "Styles/";
constexpr const char *SourceExtension = ".txt";

fs::path SourceOf(const fs::path &folder, const std::string &relativePath)
{
    std::string inner = relativePath;
    if (inner.rfind(ShippedFolder, 0) == 0)
        inner = inner.substr(std::string(ShippedFolder).size());
    return (folder / inner).replace_extension(SourceExtension);
}

// A source that is no shipped style would never ship: refused, so that a
// misspelt file name is not missed.  Sources live in the pack folders, the
// folder itself holds the build's own files.
void CheckNoStraySources(const fs::path &folder, const std::set<fs::path> &used)
{
    for (const auto &entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().parent_path() != folder &&
            entry.path().extension() == SourceExtension && !used.count(entry.path()))
            throw std::runtime_error(entry.path().string() + ": no shipped style has this source");
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: %s <source folder> <data folder> <stamp file> [<listen folder>]\n", argv[0]);
        return 2;
    }
    try {
        SetDeviceLibrary(GeneralMidiLibrary());
        const TOutDevice &device = *DeviceLibrary()->GetDefaultOutDevice();
        const fs::path sources = argv[1];
        const fs::path listenFolder = argc == 5 ? fs::path(argv[4]) : fs::path();
        if (!listenFolder.empty())
            fs::create_directories(listenFolder);
        std::set<fs::path> used;
        for (const TShippedStyle &shipped : ShippedStyles()) {
            const fs::path source = SourceOf(sources, shipped.RelativePath);
            used.insert(source);
            auto style = BuildBandStyle(ReadStyleSource(source.string()), device);
            const fs::path target = fs::path(argv[2]) / shipped.RelativePath;
            fs::create_directories(target.parent_path());
            SaveBandStyle(target.string(), *style);
            if (!listenFolder.empty())
                WriteStyleListenFile(*style, (listenFolder / target.stem()).string() + ".mid");
        }
        CheckNoStraySources(sources, used);
        std::ofstream(argv[3]) << ShippedStyles().size() << " styles\n";
    } catch (const std::exception &e) {
        std::fprintf(stderr, "mv_bandstyles: %s\n", e.what());
        return 1;
    }
    return 0;
}
