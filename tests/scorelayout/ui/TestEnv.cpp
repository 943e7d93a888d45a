// Text drawing and measuring need the application's font database.
#include "../../common/QtTestEnvironment.h"

namespace {
const auto *const kEnv = ::testing::AddGlobalTestEnvironment(new TQtTestEnvironment("test_scorelayout_ui"));
} // namespace
