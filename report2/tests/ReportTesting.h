// A report with one report page for the tests of report objects, and a recording canvas
// whose calls the drawing tests compare.
#pragma once

#include "platform/core/Stream.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/Graphics.h"
#include "report2/objects/R2_Class.h"
#include "report2/objects/R2_Pages.h"
#include "report2/objects/R2_Report.h"

#include <memory>
#include <string>
#include <vector>

namespace r2test {

// A report as the bytes of its stream, and a report read back from such bytes.
inline std::string Saved(TR2Report& Report)
{
    TMemoryStream stream;
    Report.SaveToStream(&stream);
    return std::string(static_cast<const char*>(stream.Memory()), size_t(stream.GetSize()));
}

inline void Load(TR2Report& Report, const std::string& Bytes)
{
    TMemoryStream stream;
    stream.WriteBuffer(Bytes.data(), Integer(Bytes.size()));
    stream.SetPosition(0);
    Report.LoadFromStream(&stream);
}

// Stops a run once it has printed more bands than any report of the tests needs, so that
// a run that would go on without end (or recurse until the stack is gone) fails its test
// instead. Keeps the report's own OnBeginBand handler; lives as long as the run.
class BandLimit {
public:
    explicit BandLimit(TR2Report& Report, size_t Limit = 500)
    {
        TR2BandEvent own = Report.OnBeginBand;
        Report.OnBeginBand = [this, own, Limit, &Report](TR2CustomBandView* Band) {
            if (own)
                own(Band);
            if (++printed_ > Limit) {
                Reached = true;
                Report.GetMasterReport()->Terminated = true;
            }
        };
    }
    BandLimit(const BandLimit&) = delete;
    BandLimit& operator=(const BandLimit&) = delete;

    bool Reached = false;

private:
    size_t printed_ = 0;
};

struct TestReport {
    TestReport() : Report(std::make_unique<TR2Report>(nullptr))
    {
        Page = static_cast<TR2ReportPage*>(Report->GetPages()->Add(new TR2ReportPage(Report.get())));
        Page->SetName("Page1");
        Page->PrnInfo.PageWidth = 794;   // A4 at 96 pixels per inch
        Page->PrnInfo.PageHeight = 1123;
        Report->SetCurPage(Page);
    }
    // Places a new object of the class on the page (named BaseName and a number).
    template <class V>
    V* Add(Integer Left = 0, Integer Top = 0, Integer Width = 100, Integer Height = 20)
    {
        auto* view = new V();
        view->SetParentPage(Page);
        view->SetSpLeft(Left);
        view->SetSpTop(Top);
        view->SetSpWidth(Width);
        view->SetSpHeight(Height);
        return view;
    }

    std::unique_ptr<TR2Report> Report;
    TR2ReportPage* Page;
};

// A canvas on a recording device context.
class RecordingCanvas {
public:
    explicit RecordingCanvas(Integer Width = 400, Integer Height = 300) : dc_(plat::CreateRecordingDC(Width, Height))
    {
        Canvas.SetHandle(dc_);
    }
    ~RecordingCanvas()
    {
        Canvas.SetHandle(nullptr);
        DeleteDC(dc_);
    }
    RecordingCanvas(const RecordingCanvas&) = delete;
    RecordingCanvas& operator=(const RecordingCanvas&) = delete;

    void Clear() { plat::ClearRecordedCalls(dc_); }
    // The calls whose names are among Names, as text.
    std::vector<String> Calls(std::initializer_list<const char*> Names) const
    {
        std::vector<String> calls;
        for (const plat::DrawCall& call : plat::RecordedCalls(dc_))
            for (const char* name : Names)
                if (call.name == name)
                    calls.push_back(call.ToString());
        return calls;
    }
    const std::vector<plat::DrawCall>& All() const { return plat::RecordedCalls(dc_); }
    HDC Dc() const { return dc_; }

    TCanvas Canvas;

private:
    HDC dc_;
};

}  // namespace r2test
