/*
 * Keeps the last error code per thread, so threads never overwrite each other's.
 */
#include "platform/devices/Handles.h"

namespace {
thread_local Cardinal tLastError = 0;
}

Cardinal GetLastError() { return tLastError; }
void SetLastError(Cardinal code) { tLastError = code; }

#include "platform/core/FileUtils.h"

#include <unistd.h>

#include <mutex>

