// The report component: TR2Report owns the report's design pages, dictionary, variables,
// parser and script program, answers the names and functions of its expressions and
// of its script, and gives objects, bands and pages the services they ask for while a
// report is prepared (error texts, event relays, the measuring canvas, the printer).
#pragma once

#include "platform/core/Variant.h"
#include "report2/objects/R2_Common.h"

#include <memory>
#include <set>
#include <vector>

class TBitmap;
class TFiler;
class TMemoryStream;
class TStream;
class TCanvas;
class TStringList;
class TStrings;
class TPasInterpreterArgs;
class TPasInterpreterProgram;
class TR2CustomBandView;
class TR2CustomPage;
class TR2CustomPreview;
class TR2DataDictionary;
class TR2EndPages;
class TR2SaveReportOptions;
class TR2Designer;
class TR2ProgressForm;
class TR2Dataset;
class TR2Dictionary;
class TR2Pages;
class TR2Printer;
class TR2ReportView;
class TR2View;
class TR2Report;

TALO_ENUM(TR2ReportType, rmrtSimple, rmrtMultiple);

using TR2PageEvent = TEvent<void(Integer PageNo)>;
// The page number being prepared: an event of the page kind.
using TR2ProgressEvent = TR2PageEvent;
using TR2ReportEvent = TEvent<void(TR2Report* Report)>;
using TR2GetReportValueEvent = TEvent<void(const String& Name, Variant& Value)>;
using TR2UserFunctionEvent = TEvent<void(const String& Name, std::vector<Variant>& Params, bool& Handled,
                                         Variant& Result)>;
using TR2BeforePrintEvent = TEvent<void(TStrings* Memo, TR2View* View)>;
using TR2ViewEvent = TEvent<void(TR2View* View)>;
using TR2BandEvent = TEvent<void(TR2CustomBandView* Band)>;
using TR2PrintColumnEvent = TEvent<void(Integer ColNo, Integer& Width)>;
using TR2BeforePrintBandEvent = TEvent<void(TR2CustomBandView* Band, bool& PrintBand)>;
using TR2PageBuildEvent = TEvent<void(TR2CustomPage* Page)>;
using TR2ScriptGetValueEvent = TEvent<void(TObject* Sender, const String& Identifier, Variant& Value,
                                           TPasInterpreterArgs& Args, bool& Done)>;
using TR2ScriptSetValueEvent = TEvent<void(TObject* Sender, const String& Identifier, const Variant& Value,
                                           TPasInterpreterArgs& Args, bool& Done)>;

// What an export target receives: every line a text object draws while it is exported.
class TR2ExportFilter : public TObject {
    TALO_CLASS(TR2ExportFilter, TObject)
public:
    virtual void OnText(const TRect& DrawRect, Integer X, Integer Y, TR2View* View, const String& Text) = 0;
};

class TR2Report : public TR2CustomReport {
    TALO_CLASS(TR2Report, TR2CustomReport)
public:
    explicit TR2Report(TComponent* AOwner);
    ~TR2Report() override;

    // Empties the pages, the dictionary and the script and turns two passes off.
    void Clear();
    // The first object of that name on any design page; nil when none has it.
    TR2View* FindObject(const String& Name) const;
    // Selects the printer: the default for "" and "Default Printer", the virtual printer
    // for "Virtual Printer", else the printer of that name (any letter case), the
    // default when none has it.
    void SetPrinterName(const String& Name);
    const String& GetPrinterName() const { return printerName_; }
    // The printer the report lays out for: its own when it has one; a new one of its own
    // when the program runs several threads and the report is not designed; else the
    // process-wide default report printer.
    TR2Printer* ReportPrinter();
    // Index 0 sets or clears bit 0 of ReportFlags; other indexes do nothing.
    void SetReportFlag(Integer Index, bool Value);
    // An 8 x 8 bitmap's canvas at 96 pixels per inch that text is measured on.
    TCanvas* MeasureCanvas();
    // Opens a designer for the report: none belongs to this library, so false.
    virtual bool DesignReport() { return false; }
    virtual bool CanDesign() { return true; }
    virtual String GetBaseName() { return "Report"; }
    // A page of a class the report itself knows; none here.
    virtual TR2CustomPage* CreatePage(const String& /*ClassName*/) { return nullptr; }

    // ---- the report stream ----
    // The whole report: header, pages, objects, dictionary. A stream that is not a
    // report sets ErrorFlag and ErrorText, shows the error box and leaves one empty page;
    // records that cannot be read are skipped and listed in LoadWarnings; a dictionary of
    // another kind is passed over (the report loads with an empty one), listed there too
    // and shown in the error box while ShowErrorMessages is set.
    virtual void LoadFromStream(TStream* Stream);
    virtual void SaveToStream(TStream* Stream);
    // The stream in a file; FileName becomes the file's name.
    void LoadFromFile(const String& AFileName);
    void SaveToFile(const String& AFileName);
    // Each skipped record of the last load: its class name, position and message.
    const std::vector<String>& GetLoadWarnings() const { return loadWarnings_; }

    // ---- preparation ----
    // Runs the report script and the passes that build the prepared pages; the design is
    // restored afterwards. False (ErrorFlag, ErrorText) when the run failed; then the
    // error box shows only when ShowErrorMessages is set.
    bool PrepareReport();
    // The passes of one run.
    virtual void DoPrepareReport();
    // The reports whose designs a run keeps besides this one's (a composite's members).
    virtual std::vector<TR2Report*> MemberReports() const { return {}; }
    TR2EndPages* GetEndPages() const { return endPages_.get(); }
    // The progress form of the run in progress; nil without one.
    TR2ProgressForm* GetProgressForm() const { return progressForm_.get(); }
    // The machine print settings read after every load.
    TR2SaveReportOptions* GetSaveReportOptions() const { return saveReportOptions_.get(); }
    void SetSaveReportOptions(TR2SaveReportOptions* Value);

    // ---- relays used by objects, bands and pages ----
    // LoadBlobData of a blob-bound object, then OnBeforePrint.
    void DoBeforePrint(TStrings* Memo, TR2ReportView* View);
    void DoAfterPrint(TR2View* View);
    void DoBeginColumn(TR2CustomBandView* Band);
    void DoPrintColumn(Integer ColNo, Integer& Width);
    void DoBeforePrintBand(TR2CustomBandView* Band, bool& PrintBand);
    void ExportTextLine(const TRect& DrawRect, Integer X, Integer Y, TR2View* View, const String& Text);
    // OnProgress, else the page number on the progress form; serves the message queue
    // once either way.
    void ShowPreparationProgress(Integer PageNo);
    // An object leaving the report: it is no longer the current object, band or
    // accumulating band, nor told of printed objects.
    void ForgetView(TR2View* View);
    // Records a failure while an object was evaluated or printed: ErrorFlag, ErrorText
    // naming the report, the current object and its text, and the exception's message;
    // the run is to stop.
    void BuildCalcErrorText(const std::exception& E);

    // ---- name resolution ----
    TR2Parser* GetParser() override { return parser_.get(); }
    TR2Variables* GetVariables() override { return variables_.get(); }
    bool ResolveFieldReference(const String& Reference, TR2Dataset*& DataSet, String& FieldName) override;
    // The parser's events: a name's value and a function the parser does not know.
    void DoGetValue(const String& Name, Variant& Value);
    void DoUserFunction(const String& Name, std::vector<Variant>& Params, bool& Handled, Variant& Result,
                        Integer HighIndex);
    // The built-in values "_RM_Page", "_RM_Date" ...; false for other names.
    bool GetSystemVariable(const String& Name, Variant& Value);
    // The property of an object ("Memo1.Left", "PAGE1.Name"; a plain name is a property of
    // the current object); Value unchanged when the object or property is missing.
    void GetObjectPropValue(const String& Text, Variant& Value);
    // The display text of a bracketed expression (with an optional " #format") for View.
    void FormatObjectText(TR2View* View, const String& Text, Integer Flags, String& Result);
    // The script program's events.
    void DoScriptGetValue(TObject* Sender, const String& Identifier, Variant& Value, TPasInterpreterArgs& Args,
                          bool& Done);
    void DoScriptSetValue(TObject* Sender, const String& Identifier, const Variant& Value,
                          TPasInterpreterArgs& Args, bool& Done);
    // The report functions of scripts (Int, Frac, Round, Str, STOPREPORT ...); false for
    // other names.
    bool ScriptReportFunction(const String& Name, Variant& Value, TPasInterpreterArgs& Args);
    // MODALRESULT, PROGRESS and CurY; false for other names.
    bool ScriptSetReportValue(const String& Name, const Variant& Value);

    // ---- owned parts ----
    TR2Dictionary* GetDictionary() const { return dictionary_.get(); }
    TR2Pages* GetPages() const { return pages_.get(); }
    TPasInterpreterProgram* GetScript() const { return script_.get(); }
    TStringList* GetScriptLines() const { return scriptLines_.get(); }
    TR2Report* GetMasterReport() const { return masterReport_ ? masterReport_ : const_cast<TR2Report*>(this); }
    void SetMasterReport(TR2Report* Value) { masterReport_ = Value; }
    TR2CustomPage* GetCurPage() const { return curPage_; }
    void SetCurPage(TR2CustomPage* Value) { curPage_ = Value; }

    // ---- published ----
    TR2DataDictionary* GetDataDictionary() const { return dataDictionary_; }
    void SetDataDictionary(TR2DataDictionary* Value);
    TR2Dataset* GetDataset() const { return dataset_; }
    void SetDataset(TR2Dataset* Value);
    TR2CustomPreview* GetPreview() const { return preview_; }
    void SetPreview(TR2CustomPreview* Value);

    bool ModifyPrepared = false;
    TR2PreviewZoom InitialZoom = pzDefault;
    TR2PreviewButtons PreviewButtons;
    bool ModalPreview = true;
    bool MDIPreview = false;
    bool ShowProgress = true;
    String PreviewInitialDir;
    Integer DefaultCopies = 1;
    bool DefaultCollate = true;
    bool ShowPrintDialog = true;
    bool StoreInDFM = false;
    TR2ReportType ReportType = rmrtSimple;

    TR2PageEvent OnBeginPage;
    TR2PageEvent OnEndPage;
    TR2ReportEvent OnBeginDoc;
    TR2ReportEvent OnEndDoc;
    TR2ProgressEvent OnProgress;
    TR2UserFunctionEvent OnUserFunction;
    TR2GetReportValueEvent OnGetValue;
    TR2ReportEvent OnLoadReportSetting;
    TR2ReportEvent OnSaveReportSetting;
    // Events of a print path: this engine does not print (its preview and print paths
    // are not part of the system), so nothing fires them; they are kept so that forms
    // that set them load.
    TNotifyEvent OnPrintReportEvent;
    TR2PageEvent OnEndPrintPage;
    TR2BeforePrintEvent OnBeforePrint;
    TR2ViewEvent OnAfterPrint;
    TR2BandEvent OnBeginBand;
    TR2BandEvent OnEndBand;
    TR2PageBuildEvent OnManualBuild;
    TR2BandEvent OnBeginColumn;
    TR2PrintColumnEvent OnPrintColumn;
    TR2BeforePrintBandEvent OnBeforePrintBand;
    TR2ReportEvent OnScriptBeginReport;
    TR2ReportEvent OnScriptEndReport;
    TR2ScriptGetValueEvent OnScriptGetValue;
    TR2ScriptSetValueEvent OnScriptSetValue;

    // ---- the state of a run ----
    bool DoublePass = false;
    bool FinalPass = false;
    String FileName;
    bool PreprintedForm = false;
    Integer PrintOffsetLeft = 0, PrintOffsetTop = 0;
    bool ColorPrint = true;
    Byte PageOrder = 0;
    TR2ExportFilter* ExportFilter = nullptr;
    Word ReportFlags = 0;
    TDateTime StartDate = 0, StartTime = 0, StartDateTime = 0;
    bool AppendingBlank = false;
    bool CompositeContinue = false;
    Integer TotalPages = 0;
    Integer CurPageNo = 0;
    bool DialogCancelled = false;
    bool ContinuePrev = false;
    Integer SavedCurY = 0, SavedBottom = 0;
    // 2 during a preparation pass, 0 after loading, saving or designing: objects measure
    // in pixels while it is not 0.
    Byte OutputMode = 0;
    TR2View* CurView = nullptr;
    TR2CustomBandView* CurBand = nullptr;
    // The data band whose row the calculated text objects are accumulating.
    TR2CustomBandView* CalcBand = nullptr;
    // The objects with the notification flag, told of each text object printed (filled
    // for each preparation).
    std::vector<TR2View*> NotifyList;
    String CurrentExpression;
    Variant CurrentValue;
    // Set when a preparation starts: every object draws its frame lines.
    bool PrintAllFrames = false;
    bool Designing = false;
    // The designer editing the report while it is designed (its own to set and clear).
    TR2Designer* Designer = nullptr;
    bool ErrorFlag = false;
    String ErrorText;
    // The five texts of the file header; the first is the report's title.
    String HeaderTexts[5];
    bool ShowErrorMessages = true;
    // Set by a composite report to leave out the page footers of its members (and their
    // OnEndPage); both must be set.
    bool SuppressPageFooter = false, SuppressPageFooterEvent = false;

    const String DefaultExtension = ".rrf";
    const String Signature = "RerezeZorizez Report File 3.0";

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // "ReportData" in component streams: the report stream, with StoreInDFM only.
    void DefineProperties(TFiler* Filer) override;
    // Loads the report from the "ReportData" read with the component.
    void Loaded() override;

private:
    // A name's value after OnGetValue: dictionary, built-in values, variables, object
    // properties, then the name as an expression (a name met again during its own
    // evaluation gives Null, or its text inside a dictionary expression; a name nested
    // deeper than R2MaxNameDepth raises ER2ParserError).
    void ResolveName(const String& Name, Variant& Value);
    // One pass: the dialog pages, then the report pages.
    void RunPass();
    void BuildPages(TR2Dataset* Multiple);
    // The progress form's caption and first line for the pass.
    void ShowProgressForPass();
    bool ScriptNameValue(const String& Identifier, Variant& Value, TPasInterpreterArgs& Args);

    std::unique_ptr<TR2Parser> parser_;
    std::unique_ptr<TR2Dictionary> dictionary_;
    std::unique_ptr<TR2Variables> variables_;
    std::unique_ptr<TR2Printer> ownPrinter_;
    String printerName_;
    std::unique_ptr<TR2Pages> pages_;
    std::unique_ptr<TStringList> scriptLines_;
    std::unique_ptr<TPasInterpreterProgram> script_;
    std::unique_ptr<TBitmap> measureBitmap_;
    std::unique_ptr<TR2EndPages> endPages_;
    std::unique_ptr<TR2SaveReportOptions> saveReportOptions_;
    std::unique_ptr<TR2ProgressForm> progressForm_;
    std::unique_ptr<TMemoryStream> storedReportData_;
    std::vector<String> loadWarnings_;
    TR2Report* masterReport_ = nullptr;
    TR2CustomPage* curPage_ = nullptr;
    TR2DataDictionary* dataDictionary_ = nullptr;
    TR2Dataset* dataset_ = nullptr;
    TR2CustomPreview* preview_ = nullptr;
    // The names being evaluated as expressions, innermost last.
    std::vector<String> evaluating_;
};

// How deep names may be evaluated inside each other's evaluation: one more raises the
// parser's error naming it.
inline constexpr size_t R2MaxNameDepth = 64;

// Publishes the report component (the engine's start-up).
void PublishReportClass();
