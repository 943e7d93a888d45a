#include "scorelayout/TNoteItem.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace t_note_item_pool_test {

namespace {

// Items come from a shared pool of reused slots; one made on one thread and
// freed on another, or after its thread ended, must still go back safely,
// and a reused slot starts from the item's defaults.
TEST(NoteItemPool, ItemsCrossThreadsAndStartClean)
{
    std::vector<std::unique_ptr<TNoteItem>> made;
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i) {
            made.push_back(std::make_unique<TNoteItem>());
            made.back()->Key = 42;
        }
        // Some freed on the worker before it ends.
        made.resize(50);
    });
    worker.join();
    made.clear(); // the rest freed on this thread after the worker ended
    for (int i = 0; i < 1000; ++i) {
        auto item = std::make_unique<TNoteItem>();
        EXPECT_EQ(item->Key, 0);
        EXPECT_EQ(item->Accidental, 0);
        item->Key = 9;
    }
}

} // namespace

} // namespace t_note_item_pool_test
