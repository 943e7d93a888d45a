// Any bytes read as "HarmonicaMap.ini" give a library of at least one
// layout, and every mapping routine stays inside the layout's tables
// whatever counts the text gave.
#include "scorelayout/THarmonicaLibrary.h"

#include <cstdlib>

namespace {

// Each layout is driven through its key, button and label routines with a fixed grid of arguments,
// including negative keys and rows. The entry point loads a library from the input, runs Exercise
// on at most the first two layouts and on a copy of each, then reads the same lines again as a
// text block. Most results are ignored, since the calls themselves are the test; only the library
// count, two velocity codes and the final line index are checked.
void Exercise(THarmonicaLayout &l)
{
    std::string label;
    for (int key : {-1, 0, 48, 60, 67, 128, 255}) {
        for (bool push : {true, false}) {
            for (int row0 : {-1, 0, 2, 4, 9}) {
                int r = row0, head = 0;
                bool p = push;
                l.KeyToButton(key, r, head, p);
                int velocity = 0;
                // The row is set back before each call that takes r, so whatever the previous call
                // left there does not shift the grid.
                r = row0;
                l.WrittenNoteToKey(key, r, true, push, velocity);
                r = row0;
                l.WrittenNoteToKey(key, r, false, push, velocity);
                r = row0;
                l.FindNextRowOfKey(key, r, push);
                r = row0;
                l.FindNearestButtonForKey(60, key, r, row0, push);
                int k = key;
                p = push;
                r = row0;
                l.MoveButtonBySteps(3, k, p, r);
                k = key;
                l.MoveNoteToRow(k, row0, push, row0 + 2);
                k = key;
                p = push;
                l.SetNoteDirection(k, row0, !push, p);
            }
        }
        for (int velocity : {0, 91, 93, 95, 96, 100})
            for (int release : {-5, 1, 20, 21}) {
                l.BassButtonLabelForKey(key, velocity, label, release);
                l.ChordButtonLabelForKey(key, velocity, label, release);
            }
        l.ChordButtonLabelForKeys(key, 95, label, 60);
    }
    l.UpdateRowExtents();
    if (l.VelocityCodes[10] > l.VelocityCodes[1])
        std::abort(); // the codes must never wrap around
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 64 * 1024)
        return 0;
    auto lib = THarmonicaLibrary::CreateFromBytes(TBytes(data, data + size));
    if (lib->Count() < 1)
        std::abort();
    for (int i = 0; i < lib->Count() && i < 2; ++i) {
        Exercise(*lib->Items(i));
        // The copy is taken from the layout as the first Exercise left it, not as it was loaded.
        auto copy = THarmonicaLayout::CreateCopy(*lib->Items(i));
        Exercise(*copy);
    }
    // The same lines as a print-track block.
    const auto lines = SplitIniLines(TBytes(data, data + size));
    std::size_t index = 0;
    THarmonicaLayout block("block");
    block.ReadTextBlock(lines, index, "</HarmonicaLayout>");
    // The index may end one past the line count but no further: with 10 lines, 11 passes and 12
    // aborts.
    if (index > lines.size() + 1)
        std::abort();
    return 0;
}
