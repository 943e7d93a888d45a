#pragma once
// The fakes as the factories of the windows the shell hosts: each tape
// view window a placeholder that records its calls (the arrangement with
// the song's used tracks), the score editor one that records its calls
// and answers what a test sets.  A test program that builds the tape view,
// the score view or the main window installs them before its tests run,
// as the program installs the real windows.

void InstallPlaceholderFactories();
