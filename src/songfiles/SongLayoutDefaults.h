#pragma once
// What a layout made for a song starts from: the print defaults (staff
// distances, the first staff's text lines), the settings the page set-up
// reads, and the program's note maps for drum staves and accordion labels.
// The program passes its own objects (ProgramLayoutDefaults); tests build
// their own.

class TConfigFile;
class TNotenMapList;
struct TPrintInfos;

struct TLayoutDefaults {
    const TPrintInfos *PrintInfos = nullptr;
    TConfigFile *Store = nullptr;
    const TNotenMapList *NoteMaps = nullptr; // none: no note map is copied
};

// The program's print-info record, settings store (a private one with the
// built-in defaults before the settings are open) and note-map list.
TLayoutDefaults ProgramLayoutDefaults();
