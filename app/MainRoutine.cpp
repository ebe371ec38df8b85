#include "app/MainRoutine.h"

#include "app/DemoDatabase.h"
#include "app/UnitOfCurrSale.h"
#include "app/UnitOfLogin_Front.h"
#include "app/UnitOfPubFunc.h"

#include "platform/core/CodePage.h"
#include "platform/core/Exceptions.h"
#include "platform/core/FileUtils.h"
#include "platform/ui/Backend.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/Forms.h"

#include <cstdio>
#include <cstring>

namespace {

void Say(const String& text)
{
    std::printf("%s\n", AnsiToUtf8(text).c_str());
    std::fflush(stdout);
}

// The taskbar and the desktop of the shell, hidden while the till runs; a window that
// does not exist is no window and nothing happens.
void ShowShell(Integer command)
{
    ShowWindow(FindWindow("Shell_TrayWnd", nullptr), command);
    ShowWindow(FindWindow("ProgMan", nullptr), command);
}

} // namespace

Integer RunFrontDesk(TDisplayRule display)
{
    ApplicationState.AppPath = GetAppPath();
    plat::SetApplicationDir(ApplicationState.AppPath);
    try {
        LoadSaleSounds(ApplicationState.AppPath);
    } catch (const Exception& e) {
        std::fprintf(stderr, "talo-front: %s\n", AnsiToUtf8(e.Message()).c_str());
        if (display == TDisplayRule::Any || std::strcmp(plat::CurrentBackend().Name(), "headless") != 0)
            Application->MessageBox(e.Message().c_str(), "错误信息", MB_ICONERROR);
        return 1;
    }
    ApplicationState.AppName = ReadIniValue("SYSTEMFACE", "SYSTEMAPPNAME", "OEM\\OEM.INI");
    if (ApplicationState.AppName.empty())
        ApplicationState.AppName = "KV-TALO";

    // The login dialog is modal and waits for a cashier: on the headless back end nobody
    // can answer it.
    if (display == TDisplayRule::Required && std::strcmp(plat::CurrentBackend().Name(), "headless") == 0) {
        std::fprintf(stderr, "talo-front: the till needs an X display: set DISPLAY to one (no display was found, "
                             "or TALO_BACKEND=headless was asked for).\n");
        return 2;
    }

    ShowShell(SW_HIDE);
    try {
        if (EnsureDemoDatabase(ApplicationState.AppPath))
            Say("talo-front: made the demo database " + DemoDatabaseFile(ApplicationState.AppPath) + ".");
    } catch (const Exception& e) {
        Say("talo-front: the demo database could not be made: " + e.Message());
    }

    auto* login = new TFormOfLogin_Front(Application);
    if (login->ShowModal() == 2) {
        // The dialog goes with the application object.
        Application->Terminate();
        ShowShell(SW_SHOW);
        return 0;
    }
    delete login;
    // The sale screen is the main form: the program ends when it closes (or when its
    // opening finds this machine is no registered terminal).
    TFormOfCurrSale* sale = nullptr;
    Application->CreateForm(sale);
    Application->Run();
    ShowShell(SW_SHOW);
    return 0;
}
