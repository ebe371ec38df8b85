// HTML help on this platform: a help "file" is a folder of HTML pages that the desktop's
// HTML viewer shows. The name a program gives its help file stands for the folder of the
// same name without the extension ("/opt/app/RptUser.chm" is the folder
// "/opt/app/RptUser"); the folder's "index.htm" is the table of contents, and a topic
// after "::" names a page in it ("RptUser.chm::/Text_object.htm"). A page that is not
// there gives the table of contents.
//
// The viewer is the desktop's: xdg-open (which follows the desktop's choice of program for
// HTML), else x-www-browser, looked up on PATH (never in the current folder) when help is
// asked for, and given the page as one file URL. Without one, asking for help shows
// nothing and fails nothing. Page names use "/" ("\\" in a file or topic is a folder
// separator). Every page handed to the viewer is recorded
// ("help": the page's file name; details: the help file with its topic as asked, the
// command).
#pragma once

#include "platform/core/Types.h"

#include <cstdint>
#include <functional>

// Commands of the HTML help entry (the Windows HTML help values).
constexpr Cardinal HH_DISPLAY_TOPIC = 0x0000;   // the topic, else the contents
constexpr Cardinal HH_DISPLAY_TOC = 0x0001;     // the same
constexpr Cardinal HH_DISPLAY_INDEX = 0x0002;   // the contents
constexpr Cardinal HH_DISPLAY_SEARCH = 0x0003;  // the contents
constexpr Cardinal HH_HELP_CONTEXT = 0x000F;    // the page named by the number (Data), e.g. "12.htm"
constexpr Cardinal HH_CLOSE_ALL = 0x0012;       // nothing: the viewer's windows are not the program's

// Commands of the application's help calls (the Windows help values).
constexpr Cardinal HELP_CONTEXT = 0x0001;
constexpr Cardinal HELP_QUIT = 0x0002;
constexpr Cardinal HELP_CONTENTS = 0x0003;
constexpr Cardinal HELP_INDEX = 0x0003;
constexpr Cardinal HELP_CONTEXTPOPUP = 0x0008;
constexpr Cardinal HELP_FINDER = 0x000B;

namespace plat {

// Starts a viewer on a page (its file name); false when it could not be started.
using THtmlViewer = std::function<bool(const String& Page)>;

// The viewer help pages go to: the one set by SetHtmlViewer, else the desktop's; empty
// when there is none.
THtmlViewer FindHtmlViewer();
// Puts a viewer in the desktop's place until ResetHtmlViewer (tests record the pages
// instead of starting a program; an empty viewer stands for a desktop without one).
void SetHtmlViewer(THtmlViewer Viewer);
void ResetHtmlViewer();

// The page File (with its topic) and Command lead to; empty when the help folder has
// neither that page nor a table of contents, or the command shows no page.
String HtmlHelpPage(const String& File, Cardinal Command, uintptr_t Data);

// The entry: hands the page of File, Command and Data to the viewer; true when it took
// it. Nothing happens without a viewer or a page.
bool HtmlHelp(const String& File, Cardinal Command, uintptr_t Data);

} // namespace plat
