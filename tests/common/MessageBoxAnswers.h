#pragma once
// Answers every program message box with OK while it lives, and counts
// them: for tests that click a dialog's button and expect a message.

#include "controls/TQORMessageDlg.h"

#include <QObject>
#include <QTimer>

struct TMessageAnswers {
    int Count = 0;
    QTimer Timer;
    TMessageAnswers()
    {
        Timer.setInterval(5);
        QObject::connect(&Timer, &QTimer::timeout, [this] {
            if (CurrentMessageDlg && CurrentMessageDlg->isVisible()) {
                ++Count;
                CurrentMessageDlg->done(mrMsgOk);
            }
        });
        Timer.start();
    }
};
