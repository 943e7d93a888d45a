// The one QApplication of the MIDI file dialog tests, with the English
// texts of data/lang/gb.tsv.

#include "common/EnglishTestTexts.h"

#include <gtest/gtest.h>

namespace {

const auto *const kEnv = ::testing::AddGlobalTestEnvironment(NewEnglishQtTestEnvironment("test_songfiles_ui"));

} // namespace
