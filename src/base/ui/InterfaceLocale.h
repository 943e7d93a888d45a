#pragma once
// Qt's own dialogs (file, print and colour dialogs, standard buttons) and
// the dates and numbers Qt formats follow the interface language, not the
// system's: their translation comes from Qt's translation files.  The
// program's own number fields take the language's decimal separator too.

// Sets the default locale of the interface language (setting 1007) and
// loads Qt's translation for it; false when no translation was found, as
// when the translations package is not installed (English then).
bool ApplyInterfaceLocale();
