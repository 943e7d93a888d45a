// Writes the shipped band styles: every style of the style list, built from
// its genre's pattern file, into the data folder given.  With a listen
// folder each style is also played over the demo chord sheet into a MIDI
// file there (Styles/Pack1/Polka.sty gives Polka.mid).
//
//   mv_bandstyles <genre folder> <style list> <data folder> <stamp file> [<listen folder>]

#include "BandStyleText.h"
#include "ListenFile.h"

#include "base/QorErrors.h"
#include "styles/BandStyleFile.h"
#include "styles/TStyleObject.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

int main(int argc, char **argv)
{
    if (argc != 5 && argc != 6) {
        std::fprintf(stderr, "usage: %s <genre folder> <style list> <data folder> <stamp file> [<listen folder>]\n",
                     argv[0]);
        return 2;
    }
    namespace fs = std::filesystem;
    try {
        const std::vector<TStyleListEntry> entries = ReadStyleList(argv[2]);
        const fs::path listenFolder = argc == 6 ? fs::path(argv[5]) : fs::path();
        if (!listenFolder.empty())
            fs::create_directories(listenFolder);
        for (const TStyleListEntry &entry : entries) {
            const fs::path genre = fs::path(argv[1]) / (entry.Genre + ".txt");
            const fs::path target = fs::path(argv[3]) / entry.RelativePath;
            fs::create_directories(target.parent_path());
            auto style = BuildBandStyle(entry, genre.string());
            SaveBandStyle(target.string(), *style);
            if (!listenFolder.empty())
                WriteStyleListenFile(*style, (listenFolder / target.stem()).string() + ".mid");
        }
        std::ofstream(argv[4]) << entries.size() << " styles\n";
    } catch (const std::exception &e) {
        std::fprintf(stderr, "mv_bandstyles: %s\n", e.what());
        return 1;
    }
    return 0;
}
