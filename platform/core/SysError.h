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
    ERROR_ACCESS_DENIED = 5,
    ERROR_INVALID_HANDLE = 6,
    ERROR_NOT_ENOUGH_MEMORY = 8,
    ERROR_BAD_FORMAT = 11,
    ERROR_INVALID_PARAMETER = 87,
    ERROR_INVALID_NAME = 123,
    ERROR_ALREADY_EXISTS = 183,
    ERROR_INVALID_WINDOW_HANDLE = 1400,
    ERROR_HOTKEY_ALREADY_REGISTERED = 1409,
    ERROR_CLASS_ALREADY_EXISTS = 1410,
    ERROR_CLASS_DOES_NOT_EXIST = 1411,
    ERROR_CLIPBOARD_NOT_OPEN = 1418,
    ERROR_INVALID_PRINTER_NAME = 1801,
};
