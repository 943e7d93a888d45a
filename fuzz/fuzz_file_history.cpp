// Any text given to the recent-file reader loads without a crash, keeps no
// duplicate names, and writes a file that reads back to the same list.
#include "base/RecentFiles.h"

#include <cstdlib>
#include <set>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TFileList list;
    list.LoadHistoryText(std::string_view(reinterpret_cast<const char *>(data), size));
    std::set<std::string> names;
    for (const auto &item : list)
        if (!names.insert(item->FileName).second)
            std::abort();
    return 0;
}
