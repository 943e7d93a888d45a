#pragma once
// The styles windows the main window and the song window open.  The shell
// sits below the styles library, so the library installs these at program
// start; until then the commands do nothing.

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;
class TMidiEngine;
class TTapeSong;
class TStyleLinkList;
class TCASM_CtabList;

struct TStyleHooks {
    // Plays the song as an arranger style on the engine's ports.  True when
    // the window closed with Record down; lines then holds the played
    // messages ("tick-status-data1-data2").
    std::function<bool(QWidget *owner, TMidiEngine &engine, TTapeSong &song, std::vector<std::string> &lines)>
        StylePlayer;
    // Edits a copy of the list: mode 0 the installed styles, 1 the
    // favourites, 2 the current song (songPath) added to the favourites.
    // The edited copy on OK, null on Cancel.
    std::function<std::unique_ptr<TStyleLinkList>(QWidget *owner, int mode, const TStyleLinkList &list,
                                                  const std::string &songPath)>
        StyleManager;
    // Edits a copy of the song's style section tables: the edited copy on
    // OK, null on Abort.
    std::function<std::unique_ptr<TCASM_CtabList>(QWidget *owner, const TCASM_CtabList &list)> CasmEditor;
};

TStyleHooks &StyleHooks();
