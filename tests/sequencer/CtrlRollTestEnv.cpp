/*
 * Registers the Qt test environment during static initialisation, before the tests run.
 */
#include "QtTestEnvironment.h"

namespace {
const auto *const kEnv = ::testing::AddGlobalTestEnvironment(new TQtTestEnvironment("test_ctrl_lane"));
}
