#include "app/DailyClose.h"

#include "app/UnitOfPubFunc.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Stream.h"
#include "platform/devices/Process.h"

const char* const DailyCloseRequestFile = "Ticket.Txt";
const char* const DailyCloseTool = "ixbatchw.exe";
const char* const DailyCloseRequest = "@DailyClose|Z\r\n";

namespace {
constexpr Integer kHideWindow = 0;   // SW_HIDE
}

String DailyCloseParameters(const String& port)
{
    // The request file by the name it was written under: on a case-sensitive file
    // system "Ticket.Txt" and "Ticket.txt" are two files.
    return "-p " + port + " -i " + DailyCloseRequestFile + " -o salida.txt -s 9600 -t";
}

void RunDailyClose()
{
    const String dir = ApplicationState.AppPath;
    {
        TFileStream file(dir + DailyCloseRequestFile, fmCreate);
        const String line = DailyCloseRequest;
        file.WriteBuffer(line.data(), line.size());
    }
    const String tool = dir + DailyCloseTool;
    const String params = DailyCloseParameters(ApplicationState.FiscalPrinterPort);
    // Started in the application directory, where the request file is.
    const HINSTANCE result = ShellExecute(nullptr, "open", tool.c_str(), params.c_str(), dir.c_str(), kHideWindow);
    const Integer code = Integer(reinterpret_cast<intptr_t>(result));
    if (code <= 32)
        throw EOSError("无法启动日结程序 %s (错误 %d)", {tool, code});
}
