// The one QApplication of the drum grid tests.
#include "../common/QtTestEnvironment.h"

namespace {

const auto *const kEnv = ::testing::AddGlobalTestEnvironment(new TQtTestEnvironment("test_drum_grid"));

} // namespace
