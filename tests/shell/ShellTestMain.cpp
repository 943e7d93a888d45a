/*
 * Registers the Qt environment with googletest during static initialization, before the first test
 * runs.
 */
#include <QApplication>
#include <QFont>

#include <gtest/gtest.h>
#include "../common/QtTestEnvironment.h"
#include "fakes/PlaceholderFactories.h"

namespace {

const auto* const kEnv =
    ::testing::AddGlobalTestEnvironment(new TQtTestEnvironment("test_shell", InstallPlaceholderFactories));

} // namespace
