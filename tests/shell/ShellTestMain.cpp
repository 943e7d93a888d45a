#include <QApplication>
#include <QFont>

#include <gtest/gtest.h>

namespace {

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "test_shell";
        static char* argv[] = {name, nullptr};
        app = new QApplication(argc, argv);
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(11);
        QApplication::setFont(f);
    }
    void TearDown() override
    {
        delete app;
        app = nullptr;
    }
    QApplication* app = nullptr;
};

const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

} // namespace
