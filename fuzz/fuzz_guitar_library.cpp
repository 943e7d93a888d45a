// Any bytes read as "GitLib.glb": the reader throws only read and convert
// errors, keeps every name and fingering within its field, and whatever it
// read is sorted into the chord table without leaving it, and written again
// settles to the same bytes.
#include "scorelayout/TGitiLibrary.h"

#include "base/QorErrors.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 64 * 1024)
        return 0;
    try {
        auto lib = TGitiLibrary::LoadFromBytes(TBytes(data, data + size));
        TGuitarChordTable table;
        for (const auto &g : *lib) {
            if (g->Name.size() > std::size_t(GuitarNameMax) || g->Fingering.size() > std::size_t(GuitarFingeringMax))
                std::abort();
            if (g->Root < GuitarRootCount && g->Family < GuitarFamilyCount)
                table[g->Root][g->Family].Add(TGitiObject::CreateCopy(*g));
            ChordRecord r;
            std::string text = g->Name;
            ParseChordName(r, text, true);
            FindGuitarChordForRecord(r, table);
            GuitarGridOfChordText(g->Name + "@" + g->ChordCode());
        }
        // The first writing may cut over-long fields; from then on the bytes stay.
        const TBytes once = lib->SaveToBytes();
        const TBytes twice = TGitiLibrary::LoadFromBytes(once)->SaveToBytes();
        if (TGitiLibrary::LoadFromBytes(twice)->SaveToBytes() != twice)
            std::abort();
    } catch (const EReadError &) {
    } catch (const EConvertError &) {
    }
    return 0;
}
