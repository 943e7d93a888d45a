#pragma once
// Installs the styles windows into the shell's style hooks (program start).

void InstallStyleWindows();
