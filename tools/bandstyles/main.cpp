// Writes the shipped band styles: every style of the style list, built from
// its genre's pattern file, into the data folder given.
//
//   mv_bandstyles <genre folder> <style list> <data folder> <stamp file>

#include "BandStyleText.h"

#include "base/QorErrors.h"
#include "styles/BandStyleFile.h"
#include "styles/TStyleObject.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

int main(int argc, char **argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s <genre folder> <style list> <data folder> <stamp file>\n", argv[0]);
        return 2;
    }
    namespace fs = std::filesystem;
    try {
        const std::vector<TStyleListEntry> entries = ReadStyleList(argv[2]);
        for (const TStyleListEntry &entry : entries) {
            const fs::path genre = fs::path(argv[1]) / (entry.Genre + ".txt");
            const fs::path target = fs::path(argv[3]) / entry.RelativePath;
            fs::create_directories(target.parent_path());
            auto style = BuildBandStyle(entry, genre.string());
            SaveBandStyle(target.string(), *style);
        }
        std::ofstream(argv[4]) << entries.size() << " styles\n";
    } catch (const std::exception &e) {
        std::fprintf(stderr, "mv_bandstyles: %s\n", e.what());
        return 1;
    }
    return 0;
}
