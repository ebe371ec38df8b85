// The report component: construction, owned parts, printer choice, event relays and
// the error text of a failed calculation.
#include "report2/objects/R2_Report.h"

#include "interp/Program.h"
#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/devices/Threads.h"
#include "platform/gfx/Bitmap.h"
#include "platform/ui/Forms.h"
#include "report2/engine/R2_Dataset.h"
#include "report2/engine/R2_Dictionary.h"
#include "report2/engine/R2_Parser.h"
#include "report2/objects/R2_Bands.h"
#include "report2/objects/R2_Class.h"
#include "report2/objects/R2_EndPages.h"
#include "report2/objects/R2_Factory.h"
#include "report2/objects/R2_Pages.h"
#include "report2/objects/R2_Preview.h"
#include "report2/objects/R2_SaveReportOptions.h"
#include "report2/objects/R2_progr.h"
#include "report2/printers/R2_Printer.h"

// Sets up and tears down the report's owned parts and passes events between the engine and the
// user's handlers. The parser and the script program call back into the report through handlers
// bound in the constructor, while objects and bands reach user events through the Do... relays,
// which do nothing more when no handler is set. The data dictionary, dataset and preview are
// linked but not owned: their setters register for free notification, and Notification drops the
// pointer when one is destroyed. Run-wide matters such as the progress form and Terminated go
// through GetMasterReport, which is the report itself when no master is set.
TR2Report::TR2Report(TComponent* AOwner)
    : TR2CustomReport(AOwner),
      PreviewButtons(TR2PreviewButtons::FromMask(383)),
      FileName("Untitled"),
      parser_(std::make_unique<TR2Parser>(this)),
      dictionary_(std::make_unique<TR2Dictionary>(this)),
      variables_(std::make_unique<TR2Variables>()),
      pages_(std::make_unique<TR2Pages>(this)),
      scriptLines_(std::make_unique<TStringList>()),
      script_(std::make_unique<TPasInterpreterProgram>()),
      endPages_(std::make_unique<TR2EndPages>(this)),
      saveReportOptions_(std::make_unique<TR2SaveReportOptions>(this))
{
    // The four handlers are bound to this object, so the parser and script must not outlive the
    // report; owning both through unique_ptr ensures that.
    parser_->OnGetValue = TR2GetValueEvent(this, &TR2Report::DoGetValue);
    parser_->OnFunctionCall = TR2FunctionCallEvent(this, &TR2Report::DoUserFunction);
    script_->OnGetValue = TPasInterpreterGetValue(this, &TR2Report::DoScriptGetValue);
    script_->OnSetValue = TPasInterpreterSetValue(this, &TR2Report::DoScriptSetValue);
    SetReportFlag(0, false);
}

TR2Report::~TR2Report()
{
    // Runs in the destructor body because the owned parts are still alive here; they are destroyed
    // only after the body ends.
    Clear();
    // Passing nullptr to the three setters withdraws the free notifications, so a dataset,
    // dictionary or preview that lives longer does not notify a destroyed report.
    SetDataDictionary(nullptr);
    SetDataset(nullptr);
    SetPreview(nullptr);
}

// Empties the parts in place and keeps the part objects, so pointers from GetPages or
// GetDictionary stay valid. Variables, FileName and the error state are not reset here.
void TR2Report::Clear()
{
    pages_->Clear();
    dictionary_->Clear();
    scriptLines_->Clear();
    DoublePass = false;
}

TR2View* TR2Report::FindObject(const String& Name) const
{
    // Pages are searched in index order, so when two pages hold an object of the same name, the
    // one on the lower page wins.
    for (Integer i = 0; i < pages_->Count(); ++i)
        if (TR2View* view = pages_->GetPages(i)->FindObject(Name))
            return view;
    return nullptr;
}

void TR2Report::SetPrinterName(const String& Name)
{
    // Index 0 stands for the default printer and is also the fallback when the search below finds
    // nothing; index 1 is the virtual printer.
    Integer index = 0;
    if (Name == "Virtual Printer") {
        index = 1;
    } else if (!Name.empty() && Name != "Default Printer") {
        TR2PrinterList* printers = GetPrinterList();
        // The first match wins. If "Office Laser" is entry 3, the name "office laser" gives index
        // 3; a name not in the list leaves index 0.
        for (Integer i = 0; i < printers->Count(); ++i)
            if (AnsiSameText(printers->GetPrinterName(i), Name)) {
                index = i;
                break;
            }
    }
    // ReportPrinter may create the report's own printer here. Otherwise the index is set on the
    // process-wide default printer, which other reports share.
    ReportPrinter()->SetPrinterIndex(index);
    // Keeps the name as requested, even when the search fell back to index 0, so GetPrinterName
    // does not tell which printer was really selected.
    printerName_ = Name;
}

TR2Printer* TR2Report::ReportPrinter()
{
    // Tested first, so a printer once created stays in use even if Designing or IsMultiThread
    // changes later.
    if (ownPrinter_)
        return ownPrinter_.get();
    if (IsMultiThread && !Designing) {
        ownPrinter_ = std::make_unique<TR2Printer>();
        return ownPrinter_.get();
    }
    return GetDefaultReportPrinter();
}

void TR2Report::SetReportFlag(Integer Index, bool Value)
{
    if (Index != 0)
        return;
    // Only bit 0 changes: flags of 6 become 7 with true, and 7 becomes 6 with false. The casts
    // bring the int result of the bit operations back to Word.
    ReportFlags = Value ? Word(ReportFlags | 1) : Word(ReportFlags & ~1);
}

TCanvas* TR2Report::MeasureCanvas()
{
    // The bitmap is made on the first call and reused afterwards. The canvas belongs to it, so
    // callers must not free the returned pointer.
    if (!measureBitmap_) {
        measureBitmap_ = std::make_unique<TBitmap>();
        measureBitmap_->SetSize(8, 8);
    }
    return measureBitmap_->GetCanvas();
}

void TR2Report::DoBeforePrint(TStrings* Memo, TR2ReportView* View)
{
    // The blob is loaded before the event fires, so the handler runs with the data already in
    // place and has the last word.
    if (View->IsBlobField)
        View->LoadBlobData();
    if (OnBeforePrint)
        OnBeforePrint(Memo, View);
}

void TR2Report::DoAfterPrint(TR2View* View)
{
    if (OnAfterPrint)
        OnAfterPrint(View);
}

void TR2Report::DoBeginColumn(TR2CustomBandView* Band)
{
    if (OnBeginColumn)
        OnBeginColumn(Band);
}

// Width is passed by reference: a handler may change it, and without one the caller's value
// stands.
void TR2Report::DoPrintColumn(Integer ColNo, Integer& Width)
{
    if (OnPrintColumn)
        OnPrintColumn(ColNo, Width);
}

void TR2Report::DoBeforePrintBand(TR2CustomBandView* Band, bool& PrintBand)
{
    // Set before the handler runs, whatever the caller passed in, so a band prints unless a
    // handler sets it to false.
    PrintBand = true;
    if (OnBeforePrintBand)
        OnBeforePrintBand(Band, PrintBand);
}

void TR2Report::ExportTextLine(const TRect& DrawRect, Integer X, Integer Y, TR2View* View, const String& Text)
{
    if (ExportFilter)
        ExportFilter->OnText(DrawRect, X, Y, View, Text);
}

void TR2Report::ShowPreparationProgress(Integer PageNo)
{
    if (OnProgress)
        OnProgress(PageNo);
    else if (TR2ProgressForm* form = GetMasterReport()->GetProgressForm())
        form->ShowPage(PageNo);
    // Dispatches waiting messages in the middle of a preparation, so user code may run here;
    // callers must expect report state to have changed on return.
    Application->ProcessMessages();
}

// Only compares and clears pointers; the view itself is not deleted. Without this, the run state
// would keep pointers to an object that is gone.
void TR2Report::ForgetView(TR2View* View)
{
    if (CurView == View)
        CurView = nullptr;
    if (CurBand == View)
        CurBand = nullptr;
    if (CalcBand == View)
        CalcBand = nullptr;
    // Removes every occurrence, so a view listed twice is fully gone.
    std::erase(NotifyList, View);
}

// With "|" for a carriage return, object Memo1 holding lines A and B in Report1 and the message
// Bad give "计算时发生错误|A|B||报表: Report1|对象: Memo1||Bad". Without a current object, the memo lines and
// the object line drop out.
void TR2Report::BuildCalcErrorText(const std::exception& E)
{
    ErrorFlag = true;
    ErrorText = "计算时发生错误";
    String objectPart;
    if (CurView) {
        ErrorText += "\r";
        TStringList* memo = CurView->GetMemo();
        for (Integer i = 0; i < memo->Count(); ++i)
            ErrorText += (i > 0 ? "\r" : "") + memo->Get(i);
        objectPart = String("对象:") + " " + CurView->GetName() + "\r";
    }
    // Platform exceptions supply their own Message; other standard exceptions fall back to what().
    const auto* exception = dynamic_cast<const Exception*>(&E);
    ErrorText += String("\r\r") + "报表:" + " " + GetName() + "\r" + objectPart + "\r" +
                 (exception ? exception->Message() : String(E.what()));
    // ErrorFlag and ErrorText stay on this report, but the stop request goes to the master.
    GetMasterReport()->Terminated = true;
}

// Unlinks the old dictionary before linking the new one. The early return leaves an unchanged link
// and its notification alone; nullptr only unlinks.
void TR2Report::SetDataDictionary(TR2DataDictionary* Value)
{
    if (dataDictionary_ == Value)
        return;
    if (dataDictionary_)
        dataDictionary_->RemoveFreeNotification(this);
    dataDictionary_ = Value;
    if (Value)
        Value->FreeNotification(this);
}

void TR2Report::SetDataset(TR2Dataset* Value)
{
    if (dataset_ == Value)
        return;
    if (dataset_)
        dataset_->RemoveFreeNotification(this);
    dataset_ = Value;
    if (Value)
        Value->FreeNotification(this);
}

void TR2Report::SetPreview(TR2CustomPreview* Value)
{
    if (preview_ == Value)
        return;
    if (preview_)
        preview_->RemoveFreeNotification(this);
    preview_ = Value;
    if (Value)
        Value->FreeNotification(this);
}

void TR2Report::Notification(TComponent* AComponent, TOperation Operation)
{
    TR2CustomReport::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    // Pointers are cleared directly rather than through the setters, which would call
    // RemoveFreeNotification on the component being removed.
    if (AComponent == dataset_)
        dataset_ = nullptr;
    if (AComponent == preview_)
        preview_ = nullptr;
    if (AComponent == dataDictionary_)
        dataDictionary_ = nullptr;
}

bool TR2Report::ResolveFieldReference(const String& Reference, TR2Dataset*& DataSet, String& FieldName)
{
    // The band's dataset is the starting point that ResolveDataField may replace. Success is
    // judged by FieldName alone, so DataSet can be set even when the result is false.
    DataSet = BandDataSet(this);
    ResolveDataField(this, Reference, DataSet, FieldName);
    return !FieldName.empty();
}

// The pointer is not kept: Assign works on the report's own options object, and the caller still
// owns Value.
void TR2Report::SetSaveReportOptions(TR2SaveReportOptions* Value) { saveReportOptions_->Assign(Value); }

void PublishReportClass()
{
    PublishSaveReportOptions();
    // The report's event types by name, as scripts and form files see them (named before
    // the events are published: the name goes with the published type).
    RegisterEventType<TR2PageEvent>("TR2PageEvent");
    // OnProgress needs no name of its own, as TR2ProgressEvent is an alias of TR2PageEvent.
    RegisterEventType<TR2ReportEvent>("TR2ReportEvent");
    RegisterEventType<TR2GetReportValueEvent>("TR2GetReportValueEvent");
    RegisterEventType<TR2UserFunctionEvent>("TR2UserFunctionEvent");
    RegisterEventType<TR2BeforePrintEvent>("TR2BeforePrintEvent");
    RegisterEventType<TR2ViewEvent>("TR2ViewEvent");
    RegisterEventType<TR2BandEvent>("TR2BandEvent");
    RegisterEventType<TR2PrintColumnEvent>("TR2PrintColumnEvent");
    RegisterEventType<TR2BeforePrintBandEvent>("TR2BeforePrintBandEvent");
    RegisterEventType<TR2PageBuildEvent>("TR2PageBuildEvent");
    RegisterEventType<TR2ScriptGetValueEvent>("TR2ScriptGetValueEvent");
    RegisterEventType<TR2ScriptSetValueEvent>("TR2ScriptSetValueEvent");
    // Each Default repeats the starting value from the header or constructor, such as 1 for
    // DefaultCopies and mask 383 for PreviewButtons. Change both together, since a value equal to
    // its default may be left out of a saved form. DataDictionary, Preview and Dataset use their
    // setters so that loading a form also registers the free notifications.
    plat::Published<TR2Report>()
        .Property("SaveReportOptions", &TR2Report::GetSaveReportOptions, &TR2Report::SetSaveReportOptions)
        .Property("DataDictionary", &TR2Report::GetDataDictionary, &TR2Report::SetDataDictionary)
        .Property("ModifyPrepared", [](TR2Report* r) { return r->ModifyPrepared; },
                  [](TR2Report* r, bool v) { r->ModifyPrepared = v; }).Default(false)
        .Property("InitialZoom", [](TR2Report* r) { return r->InitialZoom; },
                  [](TR2Report* r, TR2PreviewZoom v) { r->InitialZoom = v; }).Default(pzDefault)
        .Property("PreviewButtons", [](TR2Report* r) { return r->PreviewButtons; },
                  [](TR2Report* r, TR2PreviewButtons v) { r->PreviewButtons = v; }).Default(TR2PreviewButtons::FromMask(383))
        .Property("ModalPreview", [](TR2Report* r) { return r->ModalPreview; },
                  [](TR2Report* r, bool v) { r->ModalPreview = v; }).Default(true)
        .Property("MDIPreview", [](TR2Report* r) { return r->MDIPreview; },
                  [](TR2Report* r, bool v) { r->MDIPreview = v; }).Default(false)
        .Property("ShowProgress", [](TR2Report* r) { return r->ShowProgress; },
                  [](TR2Report* r, bool v) { r->ShowProgress = v; }).Default(true)
        .Property("PreviewInitialDir", [](TR2Report* r) { return r->PreviewInitialDir; },
                  [](TR2Report* r, const String& v) { r->PreviewInitialDir = v; })
        .Property("DefaultCopies", [](TR2Report* r) { return r->DefaultCopies; },
                  [](TR2Report* r, Integer v) { r->DefaultCopies = v; }).Default(1)
        .Property("DefaultCollate", [](TR2Report* r) { return r->DefaultCollate; },
                  [](TR2Report* r, bool v) { r->DefaultCollate = v; }).Default(true)
        .Property("ShowPrintDialog", [](TR2Report* r) { return r->ShowPrintDialog; },
                  [](TR2Report* r, bool v) { r->ShowPrintDialog = v; }).Default(true)
        .Property("Preview", &TR2Report::GetPreview, &TR2Report::SetPreview)
        .Property("Dataset", &TR2Report::GetDataset, &TR2Report::SetDataset)
        .Property("StoreInDFM", [](TR2Report* r) { return r->StoreInDFM; },
                  [](TR2Report* r, bool v) { r->StoreInDFM = v; }).Default(false)
        .Property("ReportType", [](TR2Report* r) { return r->ReportType; },
                  [](TR2Report* r, TR2ReportType v) { r->ReportType = v; }).Default(rmrtSimple)
        .Event("OnBeginPage", &TR2Report::OnBeginPage)
        .Event("OnEndPage", &TR2Report::OnEndPage)
        .Event("OnBeginDoc", &TR2Report::OnBeginDoc)
        .Event("OnEndDoc", &TR2Report::OnEndDoc)
        .Event("OnProgress", &TR2Report::OnProgress)
        .Event("OnUserFunction", &TR2Report::OnUserFunction)
        .Event("OnGetValue", &TR2Report::OnGetValue)
        .Event("OnLoadReportSetting", &TR2Report::OnLoadReportSetting)
        .Event("OnSaveReportSetting", &TR2Report::OnSaveReportSetting)
        .Event("OnPrintReportEvent", &TR2Report::OnPrintReportEvent)
        .Event("OnEndPrintPage", &TR2Report::OnEndPrintPage)
        .Event("OnBeforePrint", &TR2Report::OnBeforePrint)
        .Event("OnAfterPrint", &TR2Report::OnAfterPrint)
        .Event("OnBeginBand", &TR2Report::OnBeginBand)
        .Event("OnEndBand", &TR2Report::OnEndBand)
        .Event("OnManualBuild", &TR2Report::OnManualBuild)
        .Event("OnBeginColumn", &TR2Report::OnBeginColumn)
        .Event("OnPrintColumn", &TR2Report::OnPrintColumn)
        .Event("OnBeforePrintBand", &TR2Report::OnBeforePrintBand)
        .Event("OnScriptBeginReport", &TR2Report::OnScriptBeginReport)
        .Event("OnScriptEndReport", &TR2Report::OnScriptEndReport)
        .Event("OnScriptGetValue", &TR2Report::OnScriptGetValue)
        .Event("OnScriptSetValue", &TR2Report::OnScriptSetValue);
}
