/*
 * Installs the parts first, because RunMelvado relies on the hooks.
 */
#include "app/ProgramParts.h"
#include "shell/ProgramMain.h"

int main(int argc, char* argv[])
{
    InstallProgramParts();
    return RunMelvado(argc, argv);
}
