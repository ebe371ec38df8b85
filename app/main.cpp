// The till's main routine: one running copy, the program directory, the sounds, the
// system name, the taskbar and desktop, then the login dialog and the sale screen.
#include "app/DemoDatabase.h"
#include "app/SingleInstance.h"
#include "app/Statements.h"
#include "app/UnitOfPubDB.h"
#include "app/UnitOfPubFunc.h"

#include "platform/core/CodePage.h"
#include "platform/core/Exceptions.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Strings.h"
#include "platform/rtti/Modules.h"
// WinApi.h first: the control headers use its window types.
#include "platform/ui/WinApi.h"
#include "platform/ui/Forms.h"

#include <cstdio>

namespace {

void Say(const String& text)
{
    std::printf("%s\n", AnsiToUtf8(text).c_str());
}

// The taskbar and the desktop of the shell, hidden while the till runs; a window that
// does not exist is no window and nothing happens.
void ShowShell(Integer command)
{
    ShowWindow(FindWindow("Shell_TrayWnd", nullptr), command);
    ShowWindow(FindWindow("ProgMan", nullptr), command);
}

// What the till can tell about its database and this terminal before the login dialog.
void ReportDatabase()
{
    if (!ConnectDB()) {
        Say("talo-front: the database named in App_Ini/DBINI.Conf does not open" +
            (ConnectDBFailure.empty() ? String(".") : ": " + ConnectDBFailure));
        return;
    }
    Say("talo-front: database " + CatalogName + " is open.");
    const String ip = GetLocalIP();
    if (!HasLocalAddress(ip)) {
        Say("talo-front: this machine has no network address, so it cannot be a terminal.");
    } else if (SelectRecordToBuffer(RecordBuffer, 35, SqlLoginTerminal(ip)) == 1) {
        Say("talo-front: this machine (" + ip + ") is terminal " + RecordBuffer[1] + " " + RecordBuffer[2] + ".");
    } else {
        Say("talo-front: this machine (" + ip + ") is not a registered terminal.");
    }
    FreeDBConnection();
}

} // namespace

int main()
{
    plat::StartModules();
    CheckSingleInstance();
    Application->Initialize();
    Application->SetTitle("TALO_FRONT");
    Application->PublishWindow();

    ApplicationState.AppPath = GetAppPath();
    plat::SetApplicationDir(ApplicationState.AppPath);
    try {
        LoadSaleSounds(ApplicationState.AppPath);
    } catch (const Exception& e) {
        std::fprintf(stderr, "talo-front: %s\n", AnsiToUtf8(e.Message()).c_str());
        try {
            Application->MessageBox(e.Message().c_str(), "错误信息", MB_ICONERROR);
        } catch (const std::exception&) {
            // No screen to show the box on (a headless start): the terminal line said it.
        }
        ReleaseSingleInstanceLock();
        plat::StopModules();
        return 1;
    }
    ApplicationState.AppName = ReadIniValue("SYSTEMFACE", "SYSTEMAPPNAME", "OEM\\OEM.INI");
    if (ApplicationState.AppName.empty())
        ApplicationState.AppName = "KV-TALO";

    ShowShell(SW_HIDE);
    try {
        if (EnsureDemoDatabase(ApplicationState.AppPath))
            Say("talo-front: made the demo database " + DemoDatabaseFile(ApplicationState.AppPath) + ".");
    } catch (const Exception& e) {
        Say("talo-front: the demo database could not be made: " + e.Message());
    }
    Say("talo-front: " + ApplicationState.AppName + " started in " + ApplicationState.AppPath);
    ReportDatabase();
    // The login dialog and the sale screen run here once they exist.
    Say("talo-front: the login dialog and the sale screen are not built yet; nothing more to do.");
    ShowShell(SW_SHOW);

    ReleaseSingleInstanceLock();
    plat::StopModules();
    return 0;
}
