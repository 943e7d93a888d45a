#pragma once
// The one QApplication of a widget test program: offscreen unless a platform
// is asked for, and a fixed UI font so that sizes and pixels do not depend on
// the desktop's settings.

#include <QApplication>
#include <QFont>
#include <functional>
#include <gtest/gtest.h>

class TQtTestEnvironment : public ::testing::Environment {
public:
    // afterStart and beforeEnd run around the application's life.
    explicit TQtTestEnvironment(const char* programName, std::function<void()> afterStart = {},
                                std::function<void()> beforeEnd = {})
        : FName(programName), FAfterStart(std::move(afterStart)), FBeforeEnd(std::move(beforeEnd))
    {
    }

    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char* argv[] = {const_cast<char*>(FName), nullptr};
        FApp = new QApplication(argc, argv);
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(11);
        QApplication::setFont(f);
        if (FAfterStart) FAfterStart();
    }

    void TearDown() override
    {
        if (FBeforeEnd) FBeforeEnd();
        delete FApp;
        FApp = nullptr;
    }

private:
    const char* FName;
    std::function<void()> FAfterStart;
    std::function<void()> FBeforeEnd;
    QApplication* FApp = nullptr;
};
