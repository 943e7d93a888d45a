// The byte-pair text of the event values dialog: any text is checked and
// converted without a crash, and a text the check accepts turns into bytes
// that are written back as the same pairs (digits in upper case).
#include "base/HexPairCheck.h"
#include "base/QorErrors.h"
#include "base/TextHelpers.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const THexPairCheck check = CheckHexPairs(text);
    std::string bytes;
    try {
        bytes = HexPairsToText(check.Text);
    } catch (const EConvertError&) {
        // Only a text the check refused may fail to convert.
        if (check.Valid)
            std::abort();
    }
    if (!check.Valid) {
        if (check.BadStart >= check.Text.size() || check.BadStart + check.BadLength > check.Text.size())
            std::abort();
        return 0;
    }
    std::string upper = check.Text;
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    if (TextToHexPairs(bytes) != upper)
        std::abort();
    return 0;
}
