#pragma once
// The factories of the windows the shell hosts: the tape view's six
// windows and the score editor.  The program installs every one before
// the shell starts; a missing one is a programming error, reported at the
// start (TProgramRun::Start) and wherever its window is asked for.

#include <string>
#include <vector>

// The names of the factories not installed, in a fixed order ("Arrangement",
// "EventList", "GlobalPane", "KeyEditor", "BandForm", "ScorePanel",
// "ScoreEditor"); empty when every one is.
std::vector<std::string> MissingWindowFactories();

// Throws the std::logic_error of a window asked for without its factory.
[[noreturn]] void ThrowMissingWindowFactory(const char* window);
