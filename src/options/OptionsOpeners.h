#pragma once
// Installs the program options' dialogs into the main window's hooks (the
// options dialog, the file associations, the data file list and the
// first-start window).  Called once at start, before the main window.

void InstallOptionsDialogs();
