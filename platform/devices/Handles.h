// The Windows handle types the devices calls take or give. The window layer declares
// HWND the same way (an incomplete struct pointer), so the two declarations agree.
#pragma once

#include "platform/core/Types.h"

struct HWND__;
using HWND = HWND__*;
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
using HMODULE = HINSTANCE;
using HANDLE = void*;

// The calling thread's last system error, as GetLastError reports it.
Cardinal GetLastError();
void SetLastError(Cardinal code);

constexpr Cardinal ERROR_SUCCESS = 0;
constexpr Cardinal ERROR_FILE_NOT_FOUND = 2;
constexpr Cardinal ERROR_PATH_NOT_FOUND = 3;
constexpr Cardinal ERROR_ACCESS_DENIED = 5;
constexpr Cardinal ERROR_INVALID_HANDLE = 6;
constexpr Cardinal ERROR_BAD_FORMAT = 11;
constexpr Cardinal ERROR_INVALID_PARAMETER = 87;
constexpr Cardinal ERROR_INVALID_NAME = 123;
constexpr Cardinal ERROR_ALREADY_EXISTS = 183;

