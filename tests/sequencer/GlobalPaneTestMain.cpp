// The one QApplication of the global pane tests.
#include "../common/QtTestEnvironment.h"
#include "fakes/PlaceholderFactories.h"

namespace {

const auto* const kEnv =
    ::testing::AddGlobalTestEnvironment(new TQtTestEnvironment("test_global_pane", InstallPlaceholderFactories));

} // namespace
