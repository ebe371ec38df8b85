// The report library's help: the pages of its help file ("RptUser.chm", the folder
// "RptUser" of pages in the application directory) shown through the platform's HTML help
// (platform/ui/HtmlHelp.h). TrptResources::ShowHelp opens the page that the topic table
// gives for a window's class; the library's windows open it on F1.
#pragma once

#include "platform/core/Types.h"

#include <span>

class TCustomForm;
struct HWND__;
using HWND = HWND__*;

// A row of the topic table: a class name and the page of its topic.
struct THelpTopic {
    const char* FormClass;
    const char* Page;
};

// The topic table, one row per class that has a page of its own.
std::span<const THelpTopic> rptHelpTopics();

// Asks the platform's HTML help to show FileAndTopic ("…/RptUser.chm::/Page.htm", or the
// file alone for its contents). Without a viewer nothing happens. (The viewer is a
// program of its own, so Owner does not own its window.)
void CallHtmlHelp(HWND Owner, const String& FileAndTopic);

// F1 pressed anywhere in Form (without Shift, Ctrl or Alt), whichever control has the
// focus, opens the library's help for Form (TrptResources::ShowHelp). The form's controls
// never see that key.
void rptOpenHelpOnF1(TCustomForm* Form);
