#include "platform/core/SysError.h"

namespace {
thread_local Cardinal tLastError = ERROR_SUCCESS;
}

Cardinal GetLastError() { return tLastError; }

void SetLastError(Cardinal code) { tLastError = code; }
