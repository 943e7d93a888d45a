#pragma once

// Puts the score option frames into the program options dialog as its
// score pages; both libraries stay apart below the application.
void InstallScoreOptionPages();
