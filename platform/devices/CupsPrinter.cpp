// CUPS destinations as printers: listed when a CUPS server answers; jobs are submitted
// as PDF with the copies, sides and media of the job's settings; raw jobs go as
// application/vnd.cups-raw. The CUPS library is loaded when printers are first listed,
// and only where a CUPS server is set up; without either there are no CUPS printers.
#include "platform/devices/PrinterDevice.h"

#include "platform/core/CodePage.h"
#include "platform/core/Exceptions.h"
#include "platform/core/FileUtils.h"
#include "platform/core/SharedLibrary.h"

#include <cups/cups.h>
#include <cups/pwg.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace plat {

namespace {

#define CUPS_FUNCTIONS(F)                                                                                  \
    F(cupsAddOption) F(cupsCheckDestSupported) F(cupsCopyDestInfo) F(cupsCreateJob) F(cupsFinishDocument) \
    F(cupsFreeDestInfo) F(cupsFreeDests) F(cupsFreeOptions) F(cupsGetDestMediaByIndex)                    \
    F(cupsGetDestMediaCount) F(cupsGetDestMediaDefault) F(cupsGetDests2) F(cupsLastErrorString)          \
    F(cupsPrintFile2) F(cupsStartDocument) F(cupsWriteRequestData) F(pwgMediaForSize)

struct CupsFunctions {
    CUPS_FUNCTIONS(TALO_FUNCTION_POINTER)
};

// The CUPS library's functions, loaded at the first call; nullptr when it cannot be loaded.
const CupsFunctions* Cups()
{
    static const CupsFunctions* const loaded = []() -> const CupsFunctions* {
        static SharedLibrary library({"libcups.so.2"});
        static CupsFunctions functions;
        const bool ok = library.Loaded() && CUPS_FUNCTIONS(TALO_RESOLVE_FUNCTION) true;
        return ok ? &functions : nullptr;
    }();
    return loaded;
}

// Whether something accepts connections on the port of this machine's loopback address
// (IPv4 or IPv6). A closed port refuses at once; a connection left unanswered (a firewall
// dropping it) is given up after a moment.
bool ListensLocally(int port)
{
    constexpr int kAnswerMs = 250;
    sockaddr_in v4{};
    v4.sin_family = AF_INET;
    v4.sin_port = htons(uint16_t(port));
    v4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sockaddr_in6 v6{};
    v6.sin6_family = AF_INET6;
    v6.sin6_port = htons(uint16_t(port));
    v6.sin6_addr = in6addr_loopback;
    const std::pair<const sockaddr*, socklen_t> addresses[] = {
        {reinterpret_cast<const sockaddr*>(&v4), socklen_t(sizeof v4)},
        {reinterpret_cast<const sockaddr*>(&v6), socklen_t(sizeof v6)}};
    for (const auto& [address, length] : addresses) {
        const int fd = ::socket(address->sa_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0)
            continue;
        bool listening = ::connect(fd, address, length) == 0;
        if (!listening && errno == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            int error = 0;
            socklen_t size = sizeof error;
            listening = ::poll(&p, 1, kAnswerMs) == 1 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 &&
                        error == 0;
        }
        ::close(fd);
        if (listening)
            return true;
    }
    return false;
}

// Whether a CUPS server is set up where the CUPS library looks for one: the server
// CUPS_SERVER names, a client.conf (the user's or the system's; either may name one), the
// local scheduler's socket, or a server on this machine's IPP port. Jobs go through the
// server, so without one there is no printer to list, and the library (with the
// encryption and discovery libraries it brings) is not loaded for nothing.
bool ServerSetUp()
{
    const char* server = std::getenv("CUPS_SERVER");
    if (server && *server)
        return true;
    const char* root = std::getenv("CUPS_SERVERROOT");
    std::vector<std::string> places = {std::string(root && *root ? root : "/etc/cups") + "/client.conf",
                                       "/run/cups/cups.sock", "/var/run/cups/cups.sock"};
    if (const char* home = std::getenv("HOME"); home && *home)
        places.push_back(std::string(home) + "/.cups/client.conf");
    for (const std::string& place : places)
        if (::access(place.c_str(), F_OK) == 0)
            return true;
    const char* port = std::getenv("IPP_PORT");
    const int ipp = port ? std::atoi(port) : 0;
    return ListensLocally(ipp > 0 ? ipp : 631);
}

// The standard paper whose size matches (to a millimetre), 0 when none.
Integer PaperBySize(Integer width, Integer height)
{
    for (const PaperInfo& p : StandardPapers())
        if (std::abs(p.width - width) <= 10 && std::abs(p.height - height) <= 10)
            return p.number;
    return 0;
}

class CupsPrinter : public PrinterDevice {
public:
    CupsPrinter(const CupsFunctions& cups, cups_dest_t* dest) : cups_(cups)
    {
        name = dest->name;
        port = String("cups:") + dest->name;
        driver = "CUPS";
        wantsDefault = dest->is_default != 0;
        dpi = 600;
        canDuplex = cups_.cupsCheckDestSupported(CUPS_HTTP_DEFAULT, dest, nullptr, CUPS_SIDES, CUPS_SIDES_TWO_SIDED_PORTRAIT);
        bins = {{DMBIN_AUTO, "Automatically Select"}};
        std::snprintf(defaults.dmDeviceName, sizeof defaults.dmDeviceName, "%s", name.c_str());
        defaults.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_DEFAULTSOURCE | DM_DUPLEX;
        ReadMedia(dest);
    }

    String JobFile(const String&) override
    {
        char tmpl[] = "/tmp/talo-cups-XXXXXX.pdf";
        const int fd = ::mkstemps(tmpl, 4);
        if (fd < 0)
            throw EPrinter("Cannot create a temporary file for the print job");
        ::close(fd);
        return tmpl;
    }

    void JobEnded(PrintJobInfo& job, bool aborted) override
    {
        const String file = job.file;
        if (job.toFile && !aborted)
            return;   // printed to the caller's file: that file is the output
        job.file.clear();
        if (aborted) {
            RemoveJobFile(file);
            return;
        }
        cups_option_t* options = nullptr;
        int count = 0;
        count = cups_.cupsAddOption(CUPS_COPIES, std::to_string(Max<Integer>(1, job.mode.dmCopies)).c_str(), count, &options);
        const char* sides = job.mode.dmDuplex == DMDUPLEX_VERTICAL     ? CUPS_SIDES_TWO_SIDED_PORTRAIT
                            : job.mode.dmDuplex == DMDUPLEX_HORIZONTAL ? CUPS_SIDES_TWO_SIDED_LANDSCAPE
                                                                       : CUPS_SIDES_ONE_SIDED;
        count = cups_.cupsAddOption(CUPS_SIDES, sides, count, &options);
        TDeviceMode portrait = job.mode;
        portrait.dmOrientation = DMORIENT_PORTRAIT;
        Integer w, h;
        PaperFor(portrait, w, h);
        if (pwg_media_t* media = cups_.pwgMediaForSize(w * 10, h * 10))
            count = cups_.cupsAddOption(CUPS_MEDIA, media->pwg, count, &options);
        // IPP names are UTF-8: a title in code page 936 would have the job refused.
        const std::string title = AnsiToUtf8(job.title);
        const int id = cups_.cupsPrintFile2(CUPS_HTTP_DEFAULT, name.c_str(), NativePath(file).c_str(), title.c_str(),
                                      count, options);
        cups_.cupsFreeOptions(count, options);
        DeleteFile(file);
        if (id == 0)
            throw EPrinter("The print server refused the job for %s: %s", {name, String(cups_.cupsLastErrorString())});
    }

    void RawJob(const String& title, const String& bytes) override
    {
        const std::string utf8Title = AnsiToUtf8(title);
        const int id = cups_.cupsCreateJob(CUPS_HTTP_DEFAULT, name.c_str(), utf8Title.c_str(), 0, nullptr);
        bool ok = id != 0 &&
                  cups_.cupsStartDocument(CUPS_HTTP_DEFAULT, name.c_str(), id, utf8Title.c_str(), CUPS_FORMAT_RAW, 1) ==
                      HTTP_STATUS_CONTINUE;
        if (ok)
            ok = cups_.cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.data(), bytes.size()) == HTTP_STATUS_CONTINUE;
        if (id != 0)
            ok = cups_.cupsFinishDocument(CUPS_HTTP_DEFAULT, name.c_str()) == IPP_STATUS_OK && ok;
        if (!ok)
            throw EPrinter("The print server refused the raw job for %s: %s", {name, String(cups_.cupsLastErrorString())});
    }

private:
    const CupsFunctions& cups_;

    // The destination's media, as the standard paper numbers of the same sizes.
    void ReadMedia(cups_dest_t* dest)
    {
        cups_dinfo_t* info = cups_.cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest);
        if (info) {
            const int n = cups_.cupsGetDestMediaCount(CUPS_HTTP_DEFAULT, dest, info, CUPS_MEDIA_FLAGS_DEFAULT);
            for (int i = 0; i < n; ++i) {
                cups_size_t size;
                if (!cups_.cupsGetDestMediaByIndex(CUPS_HTTP_DEFAULT, dest, info, i, CUPS_MEDIA_FLAGS_DEFAULT, &size))
                    continue;
                const Integer number = PaperBySize(size.width / 10, size.length / 10);
                bool known = false;
                for (const PaperInfo& p : papers)
                    known = known || p.number == number;
                for (const PaperInfo& p : StandardPapers())
                    if (number && !known && p.number == number)
                        papers.push_back(p);
                if (i == 0) {
                    // The printable area of the first medium gives the margins.
                    marginLeft = size.left / 10;
                    marginTop = size.top / 10;
                    marginRight = size.right / 10;
                    marginBottom = size.bottom / 10;
                }
            }
            cups_size_t def;
            if (cups_.cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, dest, info, CUPS_MEDIA_FLAGS_DEFAULT, &def)) {
                if (const Integer number = PaperBySize(def.width / 10, def.length / 10))
                    defaults.dmPaperSize = SmallInt(number);
            }
            cups_.cupsFreeDestInfo(info);
        }
        if (papers.empty())
            papers = StandardPapers();
    }
};

}  // namespace

std::vector<std::shared_ptr<PrinterDevice>> CupsPrinters()
{
    std::vector<std::shared_ptr<PrinterDevice>> out;
    if (!ServerSetUp())
        return out;
    const CupsFunctions* cups = Cups();
    if (!cups)
        return out;
    cups_dest_t* dests = nullptr;
    const int n = cups->cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    for (int i = 0; i < n; ++i)
        if (!dests[i].instance)
            out.push_back(std::make_shared<CupsPrinter>(*cups, &dests[i]));
    cups->cupsFreeDests(n, dests);
    return out;
}

}  // namespace plat
