#pragma once
// Files handed over by later starts of the program wait here until the
// program is free to open them: not while a modal dialog is open (the
// import dialog of an earlier file among them) and not while another of
// them is being opened.  They are opened one after the other, in the order
// they came.

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>

class TOpenRequestQueue : public QObject {
public:
    using TOpen = std::function<void(const QString& path)>;
    // isBusy: true while the program cannot take a file now; the queue
    // looks again after RetryMs.
    TOpenRequestQueue(TOpen open, std::function<bool()> isBusy, QObject* parent = nullptr);

    // Opens the file at once when the program is free, else later.
    void Add(const QString& path);
    int Pending() const { return int(FPaths.size()); }

    static constexpr int RetryMs = 150;

private:
    void OpenWhenFree();

    TOpen FOpen;
    std::function<bool()> FIsBusy;
    QStringList FPaths;
    QTimer FRetry;
    bool FOpening = false;
};

// A modal dialog or a popup menu has the user's attention.
bool ApplicationInDialog();
