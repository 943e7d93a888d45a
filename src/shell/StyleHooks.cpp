/*
 * Keeps one shared set of hooks, built empty at first use.
 */
#include "shell/StyleHooks.h"

TStyleHooks &StyleHooks()
{
    static TStyleHooks hooks;
    return hooks;
}
