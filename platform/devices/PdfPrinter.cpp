// The PDF printer: every job becomes a PDF file in the Spool folder of the application
// folder, named by the time and the title of the job; raw jobs are kept there as .prn
// files. It stands for a real A4 printer at 600 dots per inch.
#include "platform/devices/PrinterDevice.h"

#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Strings.h"

#include <cstdio>

namespace plat {

namespace {

class PdfPrinter : public PrinterDevice {
public:
    PdfPrinter()
    {
        name = "PDF";
        port = "FILE:";
        driver = "PDF";
        dpi = 600;
        papers = StandardPapers();
        bins = {{DMBIN_AUTO, "Automatically Select"}};
        defaults.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_DEFAULTSOURCE;
        std::snprintf(defaults.dmDeviceName, sizeof defaults.dmDeviceName, "%s", name.c_str());
    }

    String JobFile(const String& title) override { return NewFile(title, ".pdf"); }

    void JobEnded(PrintJobInfo& job, bool aborted) override
    {
        if (aborted) {
            RemoveJobFile(job.file);
            job.file.clear();
        }
    }

    void RawJob(const String& title, const String& bytes) override
    {
        const String file = NewFile(title, ".prn");
        FILE* f = std::fopen(NativePath(file).c_str(), "wb");
        const bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        if (f)
            std::fclose(f);
        if (!ok)
            throw EPrinter("Cannot write the print file %s", {file});
    }

private:
    // Spool/<yyyymmdd-hhnnsszzz>-<title><ext>, with a number added when taken.
    static String NewFile(const String& title, const String& ext)
    {
        const String dir = ApplicationDir() + "Spool/";
        if (!ForceDirectories(dir))
            throw EPrinter("Cannot create the spool folder %s", {dir});
        const String stem = dir + FormatDateTime("yyyymmdd-hhnnsszzz", Now()) + "-" + SafeFileTitle(title);
        String file = stem + ext;
        for (Integer n = 2; FileExists(file); ++n)
            file = stem + "-" + IntToStr(n) + ext;
        return file;
    }
};

}  // namespace

std::shared_ptr<PrinterDevice> MakePdfPrinter() { return std::make_shared<PdfPrinter>(); }

}  // namespace plat
