#pragma once
// Qt's own file dialogs write their files' sizes and dates with the
// system's locale, not the program's: in a German interface on an English
// system they said "672 bytes" and "16 Dec 2026 14:21:00", cut by their
// columns.  Installed once on the application, this gives every such
// dialog, as it is shown, a view of its files that writes sizes and dates
// in the interface language (the default locale, InterfaceLocale.h), its
// size, type and date columns as wide as their texts.  A desktop's native
// dialog is the desktop's and is left alone.

#include <QObject>

class TFileDialogTexts : public QObject {
public:
    using QObject::QObject;
    // Once per application; a second call does nothing.
    static void Install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
