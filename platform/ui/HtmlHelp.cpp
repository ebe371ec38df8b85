#include "platform/ui/HtmlHelp.h"

#include "platform/core/FileUtils.h"
#include "platform/core/Strings.h"
#include "platform/devices/Process.h"
#include "platform/ui/Recorder.h"
#include "platform/ui/WinApi.h"

#include <cstring>

namespace {

const char* const ContentsPage = "index.htm";

// The viewer put in the desktop's place, when one is.
struct ViewerSlot {
    bool set = false;
    plat::THtmlViewer viewer;
};

ViewerSlot& Slot()
{
    static ViewerSlot slot;
    return slot;
}

// The page as a file URL: its native (UTF-8) path with every byte other than letters,
// digits, "-._~" and "/" percent-encoded. The viewer gets it as one word whatever the
// page's name holds (blanks, quotes, a leading dash).
String FileUrl(const String& Page)
{
    static const char* const hex = "0123456789ABCDEF";
    String url = "file://";
    for (const char c : plat::NativePath(Page)) {
        const Byte b = Byte(c);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           (c && std::strchr("-._~/", c));
        if (plain) url += c;
        else url += {'%', hex[b >> 4], hex[b & 15]};
    }
    return url;
}

plat::THtmlViewer DesktopViewer()
{
    for (const char* name : {"xdg-open", "x-www-browser"}) {
        const String program = plat::FindProgram(name);
        if (program.empty()) continue;
        return [program](const String& Page) {
            const HINSTANCE started =
                ShellExecute(nullptr, "open", program.c_str(), FileUrl(Page).c_str(), nullptr, SW_SHOWNORMAL);
            return reinterpret_cast<intptr_t>(started) > 32;
        };
    }
    return {};
}

// The page a topic names ("/Text_object.htm", "Text_object.htm#part"); empty for a topic
// that reaches out of the help folder.
String TopicPage(String Topic)
{
    const size_t anchor = Topic.find('#');
    if (anchor != String::npos) Topic.erase(anchor);
    Topic = StringReplace(Topic, "\\", "/", {rfReplaceAll});
    while (!Topic.empty() && Topic[0] == '/') Topic.erase(0, 1);
    if (Topic.find("..") != String::npos) return String();
    return Topic;
}

} // namespace

namespace plat {

THtmlViewer FindHtmlViewer() { return Slot().set ? Slot().viewer : DesktopViewer(); }

void SetHtmlViewer(THtmlViewer Viewer) { Slot() = {true, std::move(Viewer)}; }

void ResetHtmlViewer() { Slot() = {}; }

String HtmlHelpPage(const String& File, Cardinal Command, uintptr_t Data)
{
    const size_t separator = File.find("::");
    const String fileName = File.substr(0, separator);
    String page;
    switch (Command) {
    case HH_DISPLAY_TOPIC:
    case HH_DISPLAY_TOC:
        if (separator != String::npos) page = TopicPage(File.substr(separator + 2));
        break;
    case HH_DISPLAY_INDEX:
    case HH_DISPLAY_SEARCH: break;
    case HH_HELP_CONTEXT: page = IntToStr(Int64(Data)) + ".htm"; break;
    default: return String();
    }
    if (fileName.empty()) return String();
    // "\" is a folder separator here: the page is named with "/" only.
    const String folder =
        IncludeTrailingPathDelimiter(StringReplace(ChangeFileExt(fileName, ""), "\\", "/", {rfReplaceAll}));
    if (!page.empty() && FileExists(folder + page)) return folder + page;
    return FileExists(folder + ContentsPage) ? folder + ContentsPage : String();
}

bool HtmlHelp(const String& File, Cardinal Command, uintptr_t Data)
{
    const THtmlViewer viewer = FindHtmlViewer();
    if (!viewer) return false;
    const String page = HtmlHelpPage(File, Command, Data);
    if (page.empty() || !viewer(page)) return false;
    Record("help", page, {File, IntToStr(Int64(Command))});
    return true;
}

} // namespace plat
