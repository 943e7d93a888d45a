#pragma once
// Keys the main window takes before any control: Ctrl+Tab switches to the
// next open song (on release; auto-repeat ignored).  Installed on the
// application, because the focused control would otherwise see the Tab.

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
