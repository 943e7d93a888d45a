#include "songfiles/SongLayoutDefaults.h"

#include "base/ProgramSettings.h"
#include "scorelayout/TPrintInfos.h"
#include "song/ProgramGlobals.h"

TLayoutDefaults ProgramLayoutDefaults()
{
    // Before the settings are open every setting reads its default; the
    // store is never saved.
    static TConfigFile builtIn("unused", 1);
    TLayoutDefaults d;
    d.PrintInfos = &DefaultPrintInfos();
    d.Store = ProgramSettings ? ProgramSettings.get() : &builtIn;
    d.NoteMaps = ProgramGlobals().NoteMapList.get();
    return d;
}
