// Named locks between processes (CreateMutex) and the cross-process half of finding and
// raising another instance's main window.
//
// A named mutex is a lock file in the user's runtime folder ($XDG_RUNTIME_DIR, else
// /tmp) held with flock: the kernel drops it when its process ends, so a crashed till
// leaves no stale lock. A second CreateMutex of a held name answers a handle with
// GetLastError() = ERROR_ALREADY_EXISTS, in another process as in the same one.
//
// The window layer publishes its main window (title and the actions below) with
// plat::PublishMainWindow; a small local socket in the runtime folder answers other
// processes. Its FindWindow(nullptr, title), when no window of its own matches, asks
// plat::FindRunningInstanceWindow and represents the answer as a window of another
// process; ShowWindow, SetForegroundWindow and IsIconic on that window call the
// RunningInstance functions.
#pragma once

#include "platform/devices/Handles.h"

#include <functional>

// attributes is ignored. The handle stays valid (and an owned lock held) until
// CloseHandle; null when the lock file cannot be made (GetLastError tells why).
HANDLE CreateMutex(void* attributes, bool initialOwner, const char* name);
bool ReleaseMutex(HANDLE mutex);
bool CloseHandle(HANDLE handle);

namespace plat {

// The folder of lock files and window sockets, with a trailing '/'.
String RuntimeDirectory();
// Tests point the runtime folder elsewhere; an empty text restores the default.
void SetRuntimeDirectory(const String& dir);
// The lock file of a mutex name.
String MutexLockFile(const String& name);

// The main window as other processes see it. isIconic runs on a background thread and
// must only read state; show and setForeground are queued to the main thread
// (CheckSynchronize runs them).
struct PublishedWindow {
    String title;
    std::function<bool()> isIconic;
    std::function<void(Integer showCmd)> show;
    std::function<void()> setForeground;
};
// Starts (or updates) answering for this process's main window.
void PublishMainWindow(PublishedWindow window);
void StopWindowPublishing();

// The id (never 0) of another process's published main window with exactly that title;
// 0 when none answers.
Cardinal FindRunningInstanceWindow(const String& title);
// Requests to that window; false when its process does not answer.
bool ShowRunningInstanceWindow(Cardinal id, Integer showCmd);
bool SetForegroundRunningInstanceWindow(Cardinal id);
bool RunningInstanceWindowIsIconic(Cardinal id);

}  // namespace plat
