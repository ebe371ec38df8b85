// Starting programs: ShellExecute ("open") and WinExec. A program starts detached (its
// own session, not waited for); the call answers as soon as the program has started or
// has failed to start. Names and parameters are code page 936 text; '\' in a name is a
// path separator. Every call is recorded for tests.
#pragma once

#include "platform/devices/Handles.h"

#include <vector>

// ShellExecute results of 32 and below are errors.
constexpr Integer SE_ERR_FNF = 2;             // file not found
constexpr Integer SE_ERR_PNF = 3;             // path (or working directory) not found
constexpr Integer SE_ERR_ACCESSDENIED = 5;
constexpr Integer SE_ERR_OOM = 8;
constexpr Integer SE_ERR_NOASSOC = 31;        // nothing to open the file or verb with

// Verb null or "open": an executable file runs with the parameters (split as a Windows
// command line splits them) in the directory (when given); any other existing file or
// folder, and a URL ("scheme:...", such as a web or mail address), is handed to the
// desktop's opener (xdg-open on PATH) when there is one, as one argument. A name without
// a folder is looked for in the directory, the current folder and then PATH. Show
// command 0 (SW_HIDE) sends the program's output to /dev/null; any other keeps it on
// the caller's terminal. The result is a value above 32 on success, else an SE_ERR_ code.
HINSTANCE ShellExecute(HWND Wnd, const char* Operation, const char* File, const char* Parameters,
                       const char* Directory, Integer ShowCmd);
// The command line's first word is the program (quotes allowed), the rest its
// parameters. Answers a value above 31 on success, else ERROR_FILE_NOT_FOUND,
// ERROR_PATH_NOT_FOUND or ERROR_BAD_FORMAT.
Cardinal WinExec(const char* CmdLine, Cardinal CmdShow);

namespace plat {

// What a ShellExecute or WinExec call was asked and what came of it.
struct LaunchRecord {
    String operation, file, parameters, directory;
    Integer showCmd = 0;
    Integer result = 0;                 // the call's answer
    std::vector<String> argv;           // what was started (empty when nothing was)
    Integer pid = 0;
    bool finished = false;              // the program has ended
    Integer exitCode = 0;
};

// Whether ShellExecute's open of the name would start it as a program (an executable file
// found where ShellExecute looks), rather than hand it to the desktop's opener.
bool StartsProgram(const String& file, const String& directory = String());

std::vector<LaunchRecord> LaunchedProcesses();
void ClearLaunchedProcesses();
// Waits until the index-th recorded program has ended (true) or timeoutMs passed.
bool WaitForLaunchedProcess(size_t index, Cardinal timeoutMs);

// The executable program of that name (no folder) in PATH's absolute folders (never the
// current folder); empty when there is none.
String FindProgram(const String& name);

// A Windows command line split into its words (quotes group, \" is a quote).
std::vector<String> SplitCommandLine(const String& commandLine);

}  // namespace plat
