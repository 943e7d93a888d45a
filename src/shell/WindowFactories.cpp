/*
 * Checks at run time which window factories are set and raises the error for one that is not. Both
 * functions use plain window names, so the list and the error text can be read together.
 */
#include "shell/WindowFactories.h"

#include "shell/ScoreEditorWindow.h"
#include "shell/TapeWindows.h"

#include <stdexcept>
#include <utility>

std::vector<std::string> MissingWindowFactories()
{
    const TTapeWindowFactories& tape = TapeWindowFactories();
    // An unset factory converts to false. The order of this table is the order of the names
    // returned.
    const std::pair<const char*, bool> factories[] = {
        {"Arrangement", bool(tape.Arrangement)},     {"EventList", bool(tape.EventList)},
        {"GlobalPane", bool(tape.GlobalPane)},       {"KeyEditor", bool(tape.KeyEditor)},
        {"BandForm", bool(tape.BandForm)},           {"ScorePanel", bool(tape.ScorePanel)},
        {"ScoreEditor", bool(ScoreEditorFactory())},
    };
    std::vector<std::string> missing;
    for (const auto& [name, installed] : factories)
        if (!installed)
            missing.emplace_back(name);
    return missing;
}

void ThrowMissingWindowFactory(const char* window)
{
    throw std::logic_error(std::string("no window factory installed for ") + window +
                           ": the program installs every editor's factory before the shell starts");
}
