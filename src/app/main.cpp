#include "shell/ProgramMain.h"

int main(int argc, char* argv[])
{
    return RunMelvado(argc, argv);
}
