#pragma once
// What the program installs into the shell before it starts: the editors'
// factories and dialogs the shell only declares.  main() and the GUI tests
// both call it, so that a test runs the program with the same parts.

void InstallProgramParts();
