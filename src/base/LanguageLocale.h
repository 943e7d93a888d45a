#pragma once
// What follows the interface language besides its texts.

#include <string>

// The locale of the interface language ("de_DE"): the system's own dialogs,
// dates and numbers follow it.
std::string InterfaceLocaleName();
// strftime format of a short date in the interface language ("%d.%m.%y").
std::string ShortDateFormat();
