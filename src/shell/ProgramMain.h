#pragma once
// The program from start to end: single instance, folders, the program
// objects, the main window, the message loop and the end in order.

int RunMelvado(int argc, char* argv[]);
