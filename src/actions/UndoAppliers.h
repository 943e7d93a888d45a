#pragma once
// Fills a table of undo appliers with the appliers of every record kind and
// with the tick range of a step.  The program fills its own table at start;
// tests fill theirs (or the program's) the same way.

#include "actions/UndoCycle.h"

void RegisterUndoAppliers(TUndoAppliers &appliers);
