// CUPS destinations as printers: listed when a CUPS server answers; jobs are submitted
// as PDF with the copies, sides and media of the job's settings; raw jobs go as
// application/vnd.cups-raw.
#include "platform/devices/PrinterDevice.h"

#include "platform/core/CodePage.h"
#include "platform/core/Exceptions.h"
#include "platform/core/FileUtils.h"

#include <cups/cups.h>
#include <cups/pwg.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace plat {

namespace {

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
    explicit CupsPrinter(cups_dest_t* dest)
    {
        name = dest->name;
        port = String("cups:") + dest->name;
        driver = "CUPS";
        wantsDefault = dest->is_default != 0;
        dpi = 600;
        canDuplex = cupsCheckDestSupported(CUPS_HTTP_DEFAULT, dest, nullptr, CUPS_SIDES, CUPS_SIDES_TWO_SIDED_PORTRAIT);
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
        count = cupsAddOption(CUPS_COPIES, std::to_string(Max<Integer>(1, job.mode.dmCopies)).c_str(), count, &options);
        const char* sides = job.mode.dmDuplex == DMDUPLEX_VERTICAL     ? CUPS_SIDES_TWO_SIDED_PORTRAIT
                            : job.mode.dmDuplex == DMDUPLEX_HORIZONTAL ? CUPS_SIDES_TWO_SIDED_LANDSCAPE
                                                                       : CUPS_SIDES_ONE_SIDED;
        count = cupsAddOption(CUPS_SIDES, sides, count, &options);
        TDeviceMode portrait = job.mode;
        portrait.dmOrientation = DMORIENT_PORTRAIT;
        Integer w, h;
        PaperFor(portrait, w, h);
        if (pwg_media_t* media = pwgMediaForSize(w * 10, h * 10))
            count = cupsAddOption(CUPS_MEDIA, media->pwg, count, &options);
        // IPP names are UTF-8: a title in code page 936 would have the job refused.
        const std::string title = AnsiToUtf8(job.title);
        const int id = cupsPrintFile2(CUPS_HTTP_DEFAULT, name.c_str(), NativePath(file).c_str(), title.c_str(),
                                      count, options);
        cupsFreeOptions(count, options);
        DeleteFile(file);
        if (id == 0)
            throw EPrinter("The print server refused the job for %s: %s", {name, String(cupsLastErrorString())});
    }

    void RawJob(const String& title, const String& bytes) override
    {
        const std::string utf8Title = AnsiToUtf8(title);
        const int id = cupsCreateJob(CUPS_HTTP_DEFAULT, name.c_str(), utf8Title.c_str(), 0, nullptr);
        bool ok = id != 0 &&
                  cupsStartDocument(CUPS_HTTP_DEFAULT, name.c_str(), id, utf8Title.c_str(), CUPS_FORMAT_RAW, 1) ==
                      HTTP_STATUS_CONTINUE;
        if (ok)
            ok = cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.data(), bytes.size()) == HTTP_STATUS_CONTINUE;
        if (id != 0)
            ok = cupsFinishDocument(CUPS_HTTP_DEFAULT, name.c_str()) == IPP_STATUS_OK && ok;
        if (!ok)
            throw EPrinter("The print server refused the raw job for %s: %s", {name, String(cupsLastErrorString())});
    }

private:
    // The destination's media, as the standard paper numbers of the same sizes.
    void ReadMedia(cups_dest_t* dest)
    {
        cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest);
        if (info) {
            const int n = cupsGetDestMediaCount(CUPS_HTTP_DEFAULT, dest, info, CUPS_MEDIA_FLAGS_DEFAULT);
            for (int i = 0; i < n; ++i) {
                cups_size_t size;
                if (!cupsGetDestMediaByIndex(CUPS_HTTP_DEFAULT, dest, info, i, CUPS_MEDIA_FLAGS_DEFAULT, &size))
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
            if (cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, dest, info, CUPS_MEDIA_FLAGS_DEFAULT, &def)) {
                if (const Integer number = PaperBySize(def.width / 10, def.length / 10))
                    defaults.dmPaperSize = SmallInt(number);
            }
            cupsFreeDestInfo(info);
        }
        if (papers.empty())
            papers = StandardPapers();
    }
};

}  // namespace

std::vector<std::shared_ptr<PrinterDevice>> CupsPrinters()
{
    std::vector<std::shared_ptr<PrinterDevice>> out;
    cups_dest_t* dests = nullptr;
    const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    for (int i = 0; i < n; ++i)
        if (!dests[i].instance)
            out.push_back(std::make_shared<CupsPrinter>(&dests[i]));
    cupsFreeDests(n, dests);
    return out;
}

}  // namespace plat
