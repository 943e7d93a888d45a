#pragma once
// Answers every program message box with OK while it lives, and counts
// them and keeps their first lines: for tests that click a dialog's button
// and expect a message.

#include "controls/TQORMessageDlg.h"

#include <QLabel>
#include <QObject>
#include <QStringList>
#include <QTimer>

struct TMessageAnswers {
    int Count = 0;
    QStringList Texts;
    QTimer Timer;
    TMessageAnswers()
    {
        Timer.setInterval(5);
        QObject::connect(&Timer, &QTimer::timeout, [this] {
            if (CurrentMessageDlg && CurrentMessageDlg->isVisible()) {
                ++Count;
                Texts << CurrentMessageDlg->Text1->text();
                CurrentMessageDlg->done(mrMsgOk);
            }
        });
        Timer.start();
    }
};
