// A report run: the design is kept, the report script runs, one or two passes show the
// dialog pages and build every report page into prepared pages, failures become the
// report's error text, and the design is restored afterwards.
#include "interp/Errors.h"
#include "interp/Program.h"
#include "platform/core/Clock.h"
#include "platform/core/DateTime.h"
#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Messages.h"
#include "report2/R2_utils.h"
#include "report2/engine/R2_Dataset.h"
#include "report2/engine/R2_Dictionary.h"
#include "report2/objects/R2_Class.h"
#include "report2/objects/R2_EndPages.h"
#include "report2/objects/R2_Pages.h"
#include "report2/objects/R2_Report.h"
#include "report2/objects/R2_progr.h"

#include <typeinfo>

namespace {

bool HasScript(TStrings* Lines) { return !Trim(Lines->GetText()).empty(); }

// With every design page giving the same number of prepared pages, the k-th prepared
// page of design page d goes to k * N + d - 1.
void InterleavePages(TR2EndPages* Pages, Integer DesignPages)
{
    const Integer count = Pages->Count();
    if (DesignPages <= 1 || count % DesignPages != 0)
        return;
    const Integer perPage = count / DesignPages;
    std::vector<Integer> seen(size_t(DesignPages) + 1, 0);
    for (Integer i = 0; i < count; ++i) {
        const Integer d = Pages->GetPages(i)->DesignPageNo;
        if (d < 1 || d > DesignPages || ++seen[size_t(d)] > perPage)
            return;
    }
    // Selection by target position: the page of design page d and rank k.
    std::vector<TR2EndPage*> order(size_t(count), nullptr);
    std::fill(seen.begin(), seen.end(), 0);
    for (Integer i = 0; i < count; ++i) {
        TR2EndPage* page = Pages->GetPages(i);
        const Integer d = page->DesignPageNo;
        order[size_t(seen[size_t(d)]++ * DesignPages + d - 1)] = page;
    }
    for (Integer target = 0; target < count; ++target) {
        Integer from = target;
        while (Pages->GetPages(from) != order[size_t(target)])
            ++from;
        Pages->Move(from, target);
    }
}

}  // namespace

bool TR2Report::PrepareReport()
{
    SetMasterReport(nullptr);
    CurBand = nullptr;
    SetCurPage(nullptr);
    ErrorFlag = false;
    ErrorText.clear();
    Terminated = false;
    AppendingBlank = false;
    StartDateTime = Now();
    StartDate = Date();
    StartTime = StartDateTime - StartDate;
    SetPrinterName(printerName_);
    CurPageNo = 0;
    endPages_->Clear();
    auto fail = [this] {
        endPages_->Clear();
        if (ShowErrorMessages)
            Application->MessageBox(ErrorText.c_str(), "错误", MB_ICONERROR);
        return false;
    };
    // A page whose margins leave no room (set after loading, by the print settings or a
    // program) cannot be prepared, nor its design read back afterwards: no run at all.
    const std::vector<TR2Report*> members = MemberReports();
    std::vector<TR2Report*> reports = members;
    reports.insert(reports.begin(), this);
    for (TR2Report* report : reports)
        for (Integer i = 0; i < report->GetPages()->Count(); ++i)
            if (auto* page = dynamic_cast<TR2ReportPage*>(report->GetPages()->GetPages(i)))
                if (String problem = page->NoRoomText(); !problem.empty()) {
                    ErrorFlag = true;
                    ErrorText = problem;
                    return fail();
                }

    // The designs, this report's and its members', are read back after the run. What
    // cannot be stored would not read back: such a design is refused before the run
    // changes anything.
    TMemoryStream design;
    std::vector<std::unique_ptr<TMemoryStream>> memberDesigns;
    try {
        SaveToStream(&design);
        for (TR2Report* member : members) {
            memberDesigns.push_back(std::make_unique<TMemoryStream>());
            member->SaveToStream(memberDesigns.back().get());
        }
    } catch (const Exception& e) {
        ErrorFlag = true;
        ErrorText = e.Message();
        return fail();
    }
    for (TR2Report* member : members)
        if (member->OnBeginDoc)
            member->OnBeginDoc(member);
    if (!OnProgress && ShowProgress) {
        if (!progressForm_)
            progressForm_ = std::make_unique<TR2ProgressForm>(nullptr);
        progressForm_->Attach(this);
    }
    // A design that does not read back whole is reported as the run's failure, after the
    // run's own error when it had one; every design is read back even when another one
    // failed.
    auto readBack = [](TR2Report* Report, TMemoryStream* Design, String& Failure) {
        try {
            Design->SetPosition(0);
            Report->LoadFromStream(Design);
            if (!Report->GetLoadWarnings().empty())
                throw EReadError(Report->GetLoadWarnings().front());
        } catch (const Exception& e) {
            if (Failure.empty())
                Failure = "The design could not be read back after the run: " + e.Message();
        }
    };
    auto restore = [&] {
        NotifyList.clear();
        progressForm_.reset();
        const bool flag = ErrorFlag;
        const String text = ErrorText;
        String failure;
        for (size_t i = 0; i < members.size(); ++i) {
            if (members[i]->OnEndDoc)
                members[i]->OnEndDoc(members[i]);
            readBack(members[i], memberDesigns[i].get(), failure);
        }
        readBack(this, &design, failure);
        ErrorFlag = flag || !failure.empty();
        ErrorText = failure.empty() ? text : flag ? text + "\r\n" + failure : failure;
    };
    NotifyList.clear();
    try {
        if (OnBeginDoc)
            OnBeginDoc(this);
        DoPrepareReport();
        if (OnEndDoc)
            OnEndDoc(this);
    } catch (...) {
        restore();
        throw;
    }
    restore();
    CurBand = nullptr;
    SetCurPage(nullptr);
    if (ErrorFlag)
        return fail();
    if (PageOrder == 1 && endPages_->Count() > 0 && pages_->Count() > 1)
        InterleavePages(endPages_.get(), pages_->Count());
    return true;
}

void TR2Report::DoPrepareReport()
{
    TR2Report* master = GetMasterReport();
    // Inside a composite report the pages go to the composite: each pass starts again
    // from where the composite stood when this report began.
    const bool member = master != this;
    const Integer startPages = master->GetEndPages()->Count();
    const Integer startPageNo = master->CurPageNo;
    const bool startContinue = master->ContinuePrev;
    CurBand = nullptr;
    SetCurPage(nullptr);
    OnScriptBeginReport = nullptr;
    OnScriptEndReport = nullptr;
    script_->SetPas(scriptLines_.get());
    try {
        // A script of any non-blank text runs, a one-line one included.
        if (HasScript(scriptLines_.get()))
            script_->Run();
        DialogCancelled = false;
        const Integer passes = DoublePass ? 2 : 1;
        for (Integer pass = 1; pass <= passes && !master->Terminated && !master->ErrorFlag; ++pass) {
            CurBand = nullptr;
            SetCurPage(nullptr);
            Application->ProcessMessages();
            OutputMode = 2;
            FinalPass = pass == passes;
            if (member) {
                while (master->GetEndPages()->Count() > startPages)
                    master->GetEndPages()->Delete(master->GetEndPages()->Count() - 1);
                master->CurPageNo = startPageNo;
                master->ContinuePrev = startContinue;
            } else {
                endPages_->Clear();
                master->CurPageNo = 0;
            }
            CurPageNo = 0;
            master->Terminated = false;
            master->ErrorFlag = false;
            dictionary_->ClearCache();
            if (OnScriptBeginReport)
                OnScriptBeginReport(this);
            ShowProgressForPass();
            RunPass();
            master->TotalPages = master->GetEndPages()->Count();
            if (OnScriptEndReport)
                OnScriptEndReport(this);
        }
        OnScriptBeginReport = nullptr;
        OnScriptEndReport = nullptr;
    } catch (const EPasInterpreterError& e) {
        ErrorText = "Script Error:\r\n" + IntToStr(e.Code) + ": " + e.Message();
        if (e.Position >= 0)
            ErrorText += "\r\nat Postion:" + IntToStr(e.Position);
        Terminated = true;
        ErrorFlag = true;
    } catch (const std::exception&) {
        Terminated = true;
        ErrorFlag = true;
        ErrorText = "Unknow Error!";
        OnScriptBeginReport = nullptr;
        OnScriptEndReport = nullptr;
    }
}

void TR2Report::ShowProgressForPass()
{
    // A member of a composite report shows its passes on the composite's form.
    TR2ProgressForm* form = GetMasterReport()->GetProgressForm();
    if (OnProgress || !form)
        return;
    const String title = HeaderTexts[0];
    form->SetCaption(LibraryText(47203) + (title.empty() ? String() : " - " + title));
    form->CaptionPrefix = LibraryText(FinalPass ? 47205 : 47204);
    form->Label1->SetCaption(form->CaptionPrefix + "  1");
    form->Show();
}

void TR2Report::RunPass()
{
    TR2Dataset* multiple = ReportType == rmrtMultiple ? GetDataset() : nullptr;
    if (multiple) {
        multiple->Init();
        multiple->First();
    }
    if (!FinalPass) {
        NotifyList.clear();
        DialogCancelled = false;
        for (Integer i = 0; i < pages_->Count(); ++i)
            pages_->GetPages(i)->IsSubReportPage = false;
    }
    for (Integer i = 0; i < pages_->Count(); ++i)
        pages_->GetPages(i)->ParentPage = nullptr;

    auto done = [&] {
        for (Integer i = 0; i < pages_->Count(); ++i)
            pages_->GetPages(i)->DonePage();
        if (multiple)
            multiple->Exit();
    };
    try {
        for (Integer i = 0; i < pages_->Count() && !DialogCancelled; ++i)
            if (auto* dialog = dynamic_cast<TR2DialogPage*>(pages_->GetPages(i)))
                dialog->PreparePage();
        if (!DialogCancelled)
            BuildPages(multiple);
    } catch (...) {
        // The run ends here: the pages are done with as at the end of a run.
        Terminated = GetMasterReport()->Terminated = true;
        done();
        throw;
    }
    done();
}

void TR2Report::BuildPages(TR2Dataset* Multiple)
{
    TR2Report* master = GetMasterReport();
    std::vector<TR2ReportPage*> reportPages;
    for (Integer i = 0; i < pages_->Count(); ++i)
        if (auto* page = dynamic_cast<TR2ReportPage*>(pages_->GetPages(i)))
            reportPages.push_back(page);
    for (TR2ReportPage* page : reportPages)
        page->PreparePage();
    TR2ReportPage* lastBuilt = nullptr;
    if (master->ErrorFlag)
        return;
    for (TR2ReportPage* page : reportPages)
        page->PrepareCalcObjects();
    if (master->ErrorFlag)
        return;
    do {
        ShowPreparationProgress(master->CurPageNo + 1);
        for (Integer j = 0; j < pages_->Count(); ++j) {
            auto* page = dynamic_cast<TR2ReportPage*>(pages_->GetPages(j));
            if (!page)
                continue;
            SetCurPage(page);
            page->DesignPageNo = j + 1;
            if (!page->Visible && page->OnActivate)
                page->OnActivate(page);
            if (!page->Visible || page->IsSubReportPage)
                continue;
            master->GetEndPages()->AddBackPicture(Integer(ToUnits(page->BackPictureLeft, r2uPixels)),
                                                  Integer(ToUnits(page->BackPictureTop, r2uPixels)),
                                                  page->BackPictureWidth, page->BackPictureHeight,
                                                  page->GetBackPicture());
            page->BuildPage();
            lastBuilt = page;
            // Whether the next report page continues on the last prepared page.
            TR2ReportPage* next = nullptr;
            for (Integer k = j + 1; k < pages_->Count() && !next; ++k)
                next = dynamic_cast<TR2ReportPage*>(pages_->GetPages(k));
            if ((master->CompositeContinue && !next) || (next && next->PrintToPrevPage)) {
                --master->CurPageNo;
                master->ContinuePrev = true;
            } else {
                // Nothing more prints on the page's last finished page.
                if ((page->AutoHCenter || page->AutoVCenter) && master->GetEndPages()->Count() > 0)
                    page->AutoCenter(master->GetEndPages()->Count() - 1);
                master->ContinuePrev = false;
                master->CurPageNo = master->GetEndPages()->Count();
                ShowPreparationProgress(master->CurPageNo);
            }
        }
        if (Multiple)
            Multiple->Next();
    } while (Multiple && !master->Terminated && !Multiple->Eof());
    // The last prepared page, with the settings of the page that made it (a sub-report
    // page after it in the design prints only inside it).
    if (master->ErrorFlag || master->Terminated || !lastBuilt)
        return;
    if ((lastBuilt->AutoHCenter || lastBuilt->AutoVCenter) && master->GetEndPages()->Count() > 0)
        lastBuilt->AutoCenter(master->GetEndPages()->Count() - 1);
}
