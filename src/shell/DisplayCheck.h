#pragma once
// Whether the windows have a screen to go to.  Without one Qt ends the
// program with an abort after a text about platform plugins; the program
// says in plain words what is missing instead, on the terminal, before it
// makes its application object.

#include <string>

// Why no window can be shown, in the variables' own terms for any
// language: no display named in DISPLAY or WAYLAND_DISPLAY, a local X
// display whose socket does not answer, or one that refuses the connection
// or has not the screen named (":0.5").  Empty when the windows can go
// somewhere (or another Qt platform than the window system's was asked
// for, such as offscreen).
std::string MissingDisplayReason();
