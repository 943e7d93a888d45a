/*
 * Registers the Qt environment "test_options" with GoogleTest, which then owns it.
 */
#include <QApplication>
#include <QFont>

#include <gtest/gtest.h>
#include "../common/QtTestEnvironment.h"

namespace {

const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new TQtTestEnvironment("test_options"));

} // namespace
