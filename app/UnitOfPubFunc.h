// The application state of the point of sale and the small helpers every screen uses:
// the program directory, the local address, the date texts, padding, the INI helpers
// and splitting a text at a separator.
#pragma once

#include "platform/core/Types.h"

class TStrings;

// The process-wide fields of the point of sale. Written and read on the user-interface
// thread only.
struct TApplicationState {
    String AppPath;              // program directory, always with a trailing separator
    String AppName;              // system name from OEM\OEM.INI, "KV-TALO" by default
    String LoginUserCode;        // logged-in cashier (KV_SYSTEMUSER_FRONT.TNumCode)
    String LoginUserName;
    String PosCode;              // this terminal (KV_FRONTLIST.FCODE)
    String PosName;
    Integer MaxPriceAgeDays = 0;
    String FiscalPrinterModel;   // App_Ini\SysSet.Conf FrontPrint1..4
    String FiscalPrinterPort;
    String ReceiptPrinterName;
    String ReceiptOnA4;
    Integer DefaultFiscalTicket = 0;
    Integer EnterFillsCash = 0;
    String SupervisorPassword;
};

extern TApplicationState ApplicationState;

// The sale screen's three sounds, read into memory once at start-up (WAV bytes).
extern String SoundOK, SoundError, SoundRepeat;
// Reads MM\OK.wav, MM\ERROR.wav and MM\Repeat.wav under appPath; raises the file error
// (EFOpenError) of the first that cannot be read.
void LoadSaleSounds(const String& appPath);

// The application directory with a trailing separator: plat::ApplicationDir(), the
// running program's folder unless it was pointed elsewhere.
String GetAppPath();

// One running copy: when another copy holds the named lock "<<TALO_FRONT>>", brings its
// window titled "TALO_FRONT" to the front, says "欢迎使用\r程序已经运行！" and ends this
// process at once. Otherwise the lock stays held for the life of the process.
void CheckSingleInstance();

// The terminal's IPv4 address as dotted-quad text: the last address the host name
// resolves to. " " (one blank) stands for "no address"; it never raises.
String GetLocalIP();
// True when GetLocalIP's answer is an address (not the blank "no address" text).
bool HasLocalAddress(const String& ip);

// Date and time texts of the current moment: 1 "yyyy-mm-dd hh:nn:ss", 2 "yyyy-mm-dd",
// 3 "hh:nn:ss", 4 "yyyymmdd", 5 year "年" month "月" day "日  " short day name; any other
// kind as 1.
String GetDateTimeText(Integer kind);

// Cuts text to its first length bytes, or puts length - size copies of ch in front.
void PadLeft(String& text, Char ch, Integer length);

// One value of an INI file under AppPath (fileName relative, "\" or "/" separated); the
// empty text when the file, section or key is missing.
String ReadIniValue(const String& section, const String& key, const String& fileName);
// Writes one value; a failed write is not reported.
void WriteIniValue(const String& section, const String& key, const String& value,
                   const String& fileName);

// Cuts text at every separator into list (cleared first): empty pieces between two
// separators stay, an empty last piece does not.
void SplitByChar(const String& text, Char separator, TStrings& list);
