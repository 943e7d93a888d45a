// The one QApplication of the event list tests.
#include "../common/QtTestEnvironment.h"

namespace {

const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new TQtTestEnvironment("test_event_list"));

} // namespace
