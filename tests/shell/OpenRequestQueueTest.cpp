/*
 * Checks a queue that passes file paths to an open callback: at once while the busy callback
 * answers false, otherwise later, from the Qt event loop, in the order they were added. The tests
 * pump that loop themselves, because a held path can open only after Add has returned. The second
 * test makes the open callback pump the loop too, so that a request arrives in the middle of
 * another open.
 */
#include "shell/TOpenRequestQueue.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace open_request_queue_test {

namespace {

// Checks the condition once more after the loop, so one that came true in the last pass counts
// even when the time is up.
bool WaitUntil(const std::function<bool()>& done, int ms = 2000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

} // namespace

TEST(OpenRequestQueueTest, OpensAtOnceWhenFreeElseWhenTheProgramIsFreeAgain)
{
    QStringList opened;
    bool busy = false;
    TOpenRequestQueue queue([&](const QString& path) { opened << path; }, [&] { return busy; });

    queue.Add(QStringLiteral("/a.mid"));
    EXPECT_EQ(opened, QStringList{QStringLiteral("/a.mid")}) << "opened at once";

    busy = true; // a dialog is open
    queue.Add(QStringLiteral("/b.tsn"));
    queue.Add(QStringLiteral("/c.tsn"));
    EXPECT_EQ(queue.Pending(), 2);
    QElapsedTimer t;
    t.start();
    // Three retry periods give the queue several chances to open something while busy is true.
    while (t.elapsed() < 3 * TOpenRequestQueue::RetryMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(opened.size(), 1) << "nothing opens while the dialog is open";

    busy = false;
    ASSERT_TRUE(WaitUntil([&] { return queue.Pending() == 0; }));
    EXPECT_EQ(opened, (QStringList{QStringLiteral("/a.mid"), QStringLiteral("/b.tsn"), QStringLiteral("/c.tsn")}));
}

TEST(OpenRequestQueueTest, ARequestDuringAnOpenWaitsForIt)
{
    QStringList log;
    // The open callback needs the queue, which does not exist yet when the lambda is built, so the
    // pointer is set before the first Add.
    TOpenRequestQueue* self = nullptr;
    TOpenRequestQueue queue(
        [&](const QString& path) {
            log << QStringLiteral("begin ") + path;
            // The import dialog's own event loop, in which the next file
            // arrives.
            if (path == QLatin1String("/first.mid")) {
                self->Add(QStringLiteral("/second.tsn"));
                QElapsedTimer t;
                t.start();
                // The busy callback answers false throughout, so only the queue itself can hold
                // the second path back while this open runs.
                while (t.elapsed() < 2 * TOpenRequestQueue::RetryMs)
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            }
            log << QStringLiteral("end ") + path;
        },
        [] { return false; });
    self = &queue;
    queue.Add(QStringLiteral("/first.mid"));
    // Four log entries mean that both opens have begun and ended, which an empty queue alone would
    // not show.
    ASSERT_TRUE(WaitUntil([&] { return queue.Pending() == 0 && log.size() == 4; }));
    EXPECT_EQ(log, (QStringList{QStringLiteral("begin /first.mid"), QStringLiteral("end /first.mid"),
                                QStringLiteral("begin /second.tsn"), QStringLiteral("end /second.tsn")}));
}

} // namespace open_request_queue_test
