#include "shell/StartWarmUp.h"

#include <QGuiApplication>

#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/stat.h>

#ifdef MV_HAVE_QTDBUS
#include <QDBusConnection>
#endif
#ifdef MV_HAVE_FONTCONFIG
#include <clocale>
#include <fontconfig/fontconfig.h>
#include <locale.h>
#endif

#ifdef MV_HAVE_QTDBUS
namespace {

// The platforms whose themes look for the desktop's own menu bars.
bool ThemeAsksSessionBus()
{
    if (!qGuiApp || QCoreApplication::testAttribute(Qt::AA_DontUseNativeMenuBar))
        return false;
    const QString platform = QGuiApplication::platformName();
    return platform.startsWith(QLatin1String("xcb")) || platform.startsWith(QLatin1String("wayland"));
}

} // namespace
#endif

TStartWarmUp::TStartWarmUp(std::function<void()> work) : FState(std::make_unique<TState>())
{
    FState->Work = std::move(work);
    FThread = std::thread([state = FState.get()] {
        if (!state->Taken.exchange(true))
            state->Work();
    });
}

TStartWarmUp::~TStartWarmUp()
{
    if (FThread.joinable())
        FThread.join();
}

void TStartWarmUp::Finish()
{
    if (!FState)
        return;
    if (!FState->Taken.exchange(true))
        FState->Work();
    else if (FThread.joinable())
        FThread.join();
}

TStartWarmUp WarmUpFontConfiguration()
{
#ifdef MV_HAVE_FONTCONFIG
    return TStartWarmUp([] {
        // The application object sets the user's locale meanwhile; this
        // thread keeps a C locale of its own, which reads fontconfig's
        // numbers as any locale does.
        const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
        const locale_t before = c ? uselocale(c) : locale_t(nullptr);
        FcInit();
        if (c) {
            uselocale(before);
            freelocale(c);
        }
    });
#else
    return {};
#endif
}

TStartWarmUp WarmUpSessionBus()
{
#ifdef MV_HAVE_QTDBUS
    if (ThemeAsksSessionBus() && SessionBusKnown())
        return TStartWarmUp([] { QDBusConnection::sessionBus(); });
#endif
    return {};
}

namespace {

constexpr const char *BusAddressVariable = "DBUS_SESSION_BUS_ADDRESS";
// An address of no transport the bus library knows: it refuses it at once.
constexpr const char *NoBusAddress = "disabled:";

} // namespace

bool SessionBusKnown()
{
    const char *address = std::getenv(BusAddressVariable);
    if (address && *address)
        return std::strcmp(address, NoBusAddress) != 0;
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat st {};
    return runtime && *runtime && ::stat((std::string(runtime) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

void StartNoSessionBus()
{
    if (!SessionBusKnown())
        ::setenv(BusAddressVariable, NoBusAddress, 1);
}
