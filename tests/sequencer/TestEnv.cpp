/*
 * Registers one global gtest environment, which gets InstallPlaceholderFactories, for these tests.
 */
#include "QtTestEnvironment.h"
#include "fakes/PlaceholderFactories.h"

namespace {
const auto *const kEnv =
    ::testing::AddGlobalTestEnvironment(new TQtTestEnvironment("test_sequencer", InstallPlaceholderFactories));
}
