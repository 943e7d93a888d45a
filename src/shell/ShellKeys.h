#pragma once
// Keys the main window takes before any control.  Ctrl+Tab switches to the
// next open song (on release; auto-repeat ignored).  Every other key of the
// main window goes to the song window when one is shown: key-down for the
// clipboard keys and the editors, key-up for the hot keys.  Keys typed into
// a text field or a dialog stay there.  Installed on the application,
// because the focused control would otherwise see the keys first.

#include <QObject>

class TMV;

class TShellKeyFilter : public QObject {
    Q_OBJECT
public:
    explicit TShellKeyFilter(TMV* window);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    TMV* FWindow;
};
