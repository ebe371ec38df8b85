/*
 * Holds the process-wide settings record and the sale sounds, and gives the screens their helpers
 * for files, dates, addresses and text. The INI helpers build their paths from
 * ApplicationState.AppPath, so that field must be filled before either is called. LoadSaleSounds
 * takes its directory as an argument instead and fills the three sound buffers together. The other
 * helpers keep no state here, apart from the single-instance check, which may end the process.
 */
#include "app/UnitOfPubFunc.h"

#include "app/SingleInstance.h"

#include "platform/core/CodePage.h"
#include "platform/core/DateTime.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Format.h"
#include "platform/core/IniFiles.h"
#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/devices/WinSock.h"
#include "platform/ui/WinApi.h"

#include <cstdio>
#include <cstdlib>
#include <limits>

TApplicationState ApplicationState;
String SoundOK, SoundError, SoundRepeat;

namespace {

String ReadWholeFile(const String& fileName)
{
    TFileStream stream(fileName, fmOpenRead | fmShareDenyNone);
    // The bytes are played from memory and counted in 32 bits.
    const Int64 size = stream.GetSize();
    // Tested before the cast to size_t and the allocation, so an oversized file raises a read
    // error instead of filling memory.
    if (size > std::numeric_limits<Integer>::max())
        throw EReadError("Cannot read file \"" + fileName + "\" whole: it holds more than 2 GB");
    String bytes(size_t(size), '\0');
    stream.ReadBuffer(bytes.data(), bytes.size());
    return bytes;
}

} // namespace

void LoadSaleSounds(const String& appPath)
{
    // All three files are read into locals first: if one fails, the exception leaves the previous
    // sounds untouched rather than a mixed set.
    String ok = ReadWholeFile(appPath + "MM\\OK.wav");
    String error = ReadWholeFile(appPath + "MM\\ERROR.wav");
    String repeat = ReadWholeFile(appPath + "MM\\Repeat.wav");
    SoundOK = std::move(ok);
    SoundError = std::move(error);
    SoundRepeat = std::move(repeat);
}

String GetAppPath()
{
    return plat::ApplicationDir();
}

void CheckSingleInstance()
{
    if (TakeSingleInstanceLock())
        return;
    // The carriage return breaks the line in the box, but on a terminal it would move the cursor
    // back to the line's start, so it is replaced by a blank there.
    const char* const text = "欢迎使用\r程序已经运行！";
    // Also on the terminal, for a till started where no box can be shown.
    std::fprintf(stderr, "%s\n", AnsiToUtf8(StringReplace(text, "\r", " ", {rfReplaceAll})).c_str());
    try {
        // On top: the running copy, raised as the box appears, must not hide it.
        MessageBox(nullptr, text, "提示信息", MB_ICONWARNING | MB_TOPMOST);
    } catch (...) {
        // No screen to show the box on (a headless start): the terminal line said it.
    }
    // Ends without running static destructors or exit handlers.
    std::_Exit(0);
}

String GetLocalIP()
{
    using namespace WinSock;
    String result = " ";
    WSADATA data;
    // WSACleanup must pair with a successful WSAStartup, so a failed start returns before reaching
    // it.
    if (WSAStartup(MAKEWORD(1, 1), &data) != 0)
        return result;
    try {
        char name[64] = {};
        if (WinSock::gethostname(name, int(sizeof name)) == 0) {
            if (hostent* host = WinSock::gethostbyname(name)) {
                for (char** addr = host->h_addr_list; addr && *addr; ++addr) {
                    in_addr a;
                    const auto* b = reinterpret_cast<const unsigned char*>(*addr);
                    // The first byte goes into the lowest eight bits: bytes 1, 2, 3, 4 give
                    // 0x04030201, which a little-endian machine stores in that same order, as
                    // inet_ntoa expects.
                    a.s_addr = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
                    result = WinSock::inet_ntoa(a);
                }
            }
        }
    } catch (...) {
        // An exception becomes a beep; the cleanup below still runs and whatever result holds so
        // far is returned.
        MessageBeep(0);
    }
    WSACleanup();
    return result;
}

bool HasLocalAddress(const String& ip)
{
    return !Trim(ip).empty();
}

String GetDateTimeText(Integer kind)
{
    // Read once, so the date parts and the day name of kind 5 cannot straddle midnight.
    const TDateTime now = Now();
    switch (kind) {
    case 2:
        return FormatDateTime("yyyy-mm-dd", now);
    case 3:
        return FormatDateTime("hh:nn:ss", now);
    case 4:
        return FormatDateTime("yyyymmdd", now);
    case 5: {
        Word y = 0, m = 0, d = 0;
        DecodeDate(now, y, m, d);
        return IntToStr(y) + "年" + Format("%.2d", {Integer(m)}) + "月" + Format("%.2d", {Integer(d)}) +
               "日  " + FormatDateTime("ddd", now);
    }
    default:
        return FormatDateTime("yyyy-mm-dd hh:nn:ss", now);
    }
}

void PadLeft(String& text, Char ch, Integer length)
{
    // A negative length would turn into a huge size_t below; as 0 it empties the text.
    if (length < 0)
        length = 0;
    // With '0' and length 3, "7" becomes "007", while "12345" becomes "123": the cut drops the
    // end, not the front.
    if (Integer(text.size()) > length)
        text.resize(size_t(length));
    else
        text.insert(0, size_t(length) - text.size(), ch);
}

String ReadIniValue(const String& section, const String& key, const String& fileName)
{
    TIniFile ini(ApplicationState.AppPath + fileName);
    return ini.ReadString(section, key, "");
}

void WriteIniValue(const String& section, const String& key, const String& value,
                   const String& fileName)
{
    TIniFile ini(ApplicationState.AppPath + fileName);
    ini.WriteString(section, key, value);
}

void SplitByChar(const String& text, Char separator, TStrings& list)
{
    list.Clear();
    // A separator byte that is the second byte of a double-byte character is part of
    // that character, not a separator.
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // In code page 936 a second byte can equal "|", so both bytes are stepped over together. A
        // lead byte that ends the text has no partner and is compared like a plain character.
        if (IsDBCSLeadByte(Byte(text[i])) && i + 1 < text.size()) {
            ++i;
            continue;
        }
        if (text[i] == separator) {
            list.Add(text.substr(start, i - start));
            start = i + 1;
        }
    }
    // "a||b|" gives "a", "" and "b": after the last separator start equals the size, so nothing is
    // added. An empty text gives an empty list.
    if (start < text.size())
        list.Add(text.substr(start));
}
