// Compiles the language tables (number TAB text, UTF-8, one text a line)
// into the program's language files: settings stores of version 1212 whose
// items are texts keyed by number, in number order.
//
// mv_langc <reference.tsv> <reference.cfd> [<other.tsv> <other.cfd>]...
//
// The first table is the built-in language.  The build fails on a line that
// is not "number TAB text", on a number given twice, on a number that one
// table has and another lacks, and on a text whose count of "xxx" or "#"
// markers differs from the reference text, since the program splits and
// fills texts at those markers.

#include "base/QorErrors.h"
#include "base/SettingIds.h"
#include "base/TConfigFile.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using TTable = std::map<int32_t, std::string>;

int Count(const std::string &text, std::string_view marker)
{
    int n = 0;
    for (auto p = text.find(marker); p != std::string::npos; p = text.find(marker, p + marker.size()))
        ++n;
    return n;
}

bool ReadTable(const std::string &path, TTable &table)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot open\n", path.c_str());
        return false;
    }
    bool ok = true;
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        const auto tab = line.find('\t');
        int32_t id = 0;
        const auto [end, ec] = std::from_chars(line.data(), line.data() + (tab == std::string::npos ? 0 : tab), id);
        if (tab == std::string::npos || ec != std::errc() || end != line.data() + tab) {
            std::fprintf(stderr, "%s:%d: expected number TAB text\n", path.c_str(), lineNo);
            ok = false;
            continue;
        }
        if (!table.emplace(id, line.substr(tab + 1)).second) {
            std::fprintf(stderr, "%s:%d: text %d given twice\n", path.c_str(), lineNo, id);
            ok = false;
        }
    }
    return ok;
}

bool Compare(const std::string &refPath, const TTable &ref, const std::string &path, const TTable &other)
{
    bool ok = true;
    for (const auto &[id, text] : ref) {
        const auto it = other.find(id);
        if (it == other.end()) {
            std::fprintf(stderr, "%s: text %d missing (it is in %s)\n", path.c_str(), id, refPath.c_str());
            ok = false;
            continue;
        }
        for (std::string_view marker : {"xxx", "#"})
            if (Count(text, marker) != Count(it->second, marker)) {
                std::fprintf(stderr, "%s: text %d has %d \"%s\" markers, %s has %d\n", path.c_str(), id,
                             Count(it->second, marker), std::string(marker).c_str(), refPath.c_str(),
                             Count(text, marker));
                ok = false;
            }
    }
    for (const auto &[id, text] : other)
        if (!ref.count(id)) {
            std::fprintf(stderr, "%s: text %d is not in %s\n", path.c_str(), id, refPath.c_str());
            ok = false;
        }
    return ok;
}

void Write(const TTable &table, const std::string &path)
{
    TConfigFile store(path, LanguageStoreVersion);
    store.ResetToHeader();
    for (const auto &[id, text] : table)
        store.AddString(id, text);
    store.Save();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3 || argc % 2 == 0) {
        std::fprintf(stderr, "usage: %s <reference.tsv> <reference.cfd> [<other.tsv> <other.cfd>]...\n", argv[0]);
        return 2;
    }
    std::vector<TTable> tables(std::size_t(argc - 1) / 2);
    bool ok = true;
    for (std::size_t i = 0; i < tables.size(); ++i)
        ok = ReadTable(argv[1 + 2 * i], tables[i]) && ok;
    for (std::size_t i = 1; i < tables.size(); ++i)
        ok = Compare(argv[1], tables[0], argv[1 + 2 * i], tables[i]) && ok;
    if (!ok)
        return 1;
    try {
        for (std::size_t i = 0; i < tables.size(); ++i)
            Write(tables[i], argv[2 + 2 * i]);
    } catch (const EQorError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
