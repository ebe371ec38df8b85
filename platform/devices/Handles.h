// The Windows handle types the devices calls take or give. The window layer declares
// HWND the same way (an incomplete struct pointer), so the two declarations agree.
#pragma once

#include "platform/core/SysError.h"
#include "platform/core/Types.h"

struct HWND__;
using HWND = HWND__*;
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
using HMODULE = HINSTANCE;
using HANDLE = void*;


