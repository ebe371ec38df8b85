// The calling thread's last system error, as the Windows-style calls of the platform
// report it (GetLastError), and the error codes they use, with Windows' numbers.
#pragma once

#include "platform/core/Types.h"

Cardinal GetLastError();
void SetLastError(Cardinal code);

enum : Cardinal {
    ERROR_SUCCESS = 0,
    ERROR_FILE_NOT_FOUND = 2,
    ERROR_PATH_NOT_FOUND = 3,
    ERROR_TOO_MANY_OPEN_FILES = 4,
    ERROR_ACCESS_DENIED = 5,
    ERROR_INVALID_HANDLE = 6,
    ERROR_NOT_ENOUGH_MEMORY = 8,
    ERROR_BAD_FORMAT = 11,
    ERROR_INVALID_DRIVE = 15,
    ERROR_NO_MORE_FILES = 18,
    ERROR_WRITE_PROTECT = 19,
    ERROR_SHARING_VIOLATION = 32,
    ERROR_FILE_EXISTS = 80,
    ERROR_INVALID_PARAMETER = 87,
    ERROR_DISK_FULL = 112,
    ERROR_INVALID_NAME = 123,
    ERROR_DIR_NOT_EMPTY = 145,
    ERROR_ALREADY_EXISTS = 183,
    ERROR_FILENAME_EXCED_RANGE = 206,
    ERROR_INVALID_WINDOW_HANDLE = 1400,
    ERROR_HOTKEY_ALREADY_REGISTERED = 1409,
    ERROR_CLASS_ALREADY_EXISTS = 1410,
    ERROR_CLASS_DOES_NOT_EXIST = 1411,
    ERROR_CLIPBOARD_NOT_OPEN = 1418,
    ERROR_INVALID_PRINTER_NAME = 1801,
};

// Result codes of COM-style calls (visual styles, automation), with Windows' numbers.
using HRESULT = Integer;
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_FAIL = HRESULT(0x80004005);
constexpr HRESULT E_NOTIMPL = HRESULT(0x80004001);
constexpr HRESULT E_INVALIDARG = HRESULT(0x80070057);
constexpr HRESULT DISP_E_MEMBERNOTFOUND = HRESULT(0x80020003);
constexpr HRESULT DISP_E_TYPEMISMATCH = HRESULT(0x80020005);
constexpr HRESULT DISP_E_UNKNOWNNAME = HRESULT(0x80020006);
constexpr HRESULT DISP_E_EXCEPTION = HRESULT(0x80020009);
constexpr HRESULT DISP_E_BADPARAMCOUNT = HRESULT(0x8002000E);
constexpr HRESULT CO_E_CLASSSTRING = HRESULT(0x800401F3);

// The text of an error code of the list above: the system's own wording of the failure
// (the strerror text of the matching errno value); the automation codes above give
// Windows' texts ("Unknown name."); "Unknown error <code>" for others.
String SysErrorMessage(Cardinal code);
// Raises EOSError for the last error: "System Error.  Code: <code>.\r\n<text>", or
// the class's default message when the last error is 0.
[[noreturn]] void RaiseLastOSError();
// RaiseLastOSError unless retVal holds; answers retVal.
bool Win32Check(bool retVal);

namespace plat {
// The code of the list above for an errno value (ERROR_ACCESS_DENIED for EACCES ...);
// ERROR_INVALID_PARAMETER for values the list has no counterpart of.
Cardinal ErrorCodeFromErrno(int err);
// Sets the last error from errno (for calls that failed).
void SetLastErrorFromErrno();
} // namespace plat
