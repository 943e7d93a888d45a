// Layout sets from any text: indexing, loading every indexed set and saving
// a set as new never crash, and the saved set is indexed and loads back.
#include "scorelayout/LayoutIni.h"

#include "base/IniFileLines.h"

#include <algorithm>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TLayoutIniLines lines = SplitIniLines(TBytes(data, data + size));
    const TLayoutSetIndex index = IndexLayoutSetLines(lines);
    TScoreData score;
    score.PrintSection = std::make_unique<TPrintSectionData>();
    TStaffDefaults staff;
    for (int set = StandardLayoutSet; set < index.Count; ++set)
        for (const std::string &line : CollectLayoutSetLines(lines, set))
            ApplyLayoutSetLine(line, score, staff);
    const std::string name = index.Names.empty() ? "Fuzz" : index.Names.front();
    const std::string saved =
        SaveLayoutSetLines(lines, name, true, 0, *score.PrintSection, PageRecordOf(score));
    const TLayoutSetIndex after = IndexLayoutSetLines(lines);
    if (saved.empty() || (after.Count < MaxIndexedLayoutSets && after.Count != index.Count + 1))
        std::abort();
    if (after.Count < MaxIndexedLayoutSets
        && std::count(after.Names.begin(), after.Names.end(), saved) != 1)
        std::abort();
    return 0;
}
