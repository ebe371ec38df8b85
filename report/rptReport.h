// TrptReport: the report document. It owns its pages (its children), its datasets
// collection, variables and styles, its script and its option sets; it loads and saves
// the report XML format and collects the errors of a load in ErrorLog.
#pragma once

#include "report/rptDataSet.h"

#include <functional>
#include <memory>

class TCriticalSection;
class TMemoryStream;
class TCustomIniFile;
class TStringList;
class TStrings;
class TscScript;
class TscCustomVariable;
class TrptCustomEngine;
class TrptCustomDesigner;
class TrptCustomPreview;
class TrptPreviewForm;
class TrptProgress;
class TTimer;
class TrptCustomPreviewPages;
class TrptDrawText;
class TrptExpressionCache;
class TrptView;
class TrptReportPage;
enum TMouseButton : uint8_t;
enum TShiftStateItem : uint8_t;
class TrptEngineOptions;
class TrptPreviewOptions;
class TrptPrintOptions;
class TrptReportOptions;
class TrptReportDataSets;
class TrptStyles;
class TrptVariables;
class TrptXMLSerializer;

TALO_ENUM(TrptProgressType, ptRunning, ptExporting, ptPrinting);

using TrptProgressEvent = TEvent<void(TrptReport* Sender, TrptProgressType ProgressType, Integer Progress)>;
using TrptConnectionFoundEvent =
    TEvent<void(TrptReport* Sender, const String& ConnectionName, const String& ConnectionString)>;
// Lets the host edit a database connection string in its own dialog: takes the string
// shown and returns the one to use.
using TrptConnectionStringEditEvent = TEvent<String(const String& ConnectionString)>;
using TrptBeforePrintEvent = TEvent<void(TrptReportComponent* Sender)>;
using TrptPrintPageEvent = TEvent<void(TrptReportPage* Page, Integer CopyNo)>;
using TrptClickObjectEvent =
    TEvent<void(TrptView* View, TMouseButton Button, Set<TShiftStateItem> Shift, bool& Modified)>;
using TrptMouseOverObjectEvent = TEvent<void(TrptView* View)>;
using TrptLoadTemplateEvent = TEvent<void(TrptReport* Report, const String& TemplateName)>;
using TrptManualBuildEvent = TEvent<void(TrptPage* Page)>;
// A function the host added to the report's script (AddFunction) was called: MethodName
// in upper case, Params the arguments as a Variant array (elements of var parameters go
// back to the script); the result is the function's value.
using TrptUserFunctionEvent = TEvent<Variant(const String& MethodName, Variant& Params)>;

// The protocol of an optional stream compressor for report files (none is part of this
// system; register a class in rptCompressorClassRef to have files compressed).
class TrptCustomCompressor : public TComponent {
    TALO_CLASS(TrptCustomCompressor, TComponent)
public:
    explicit TrptCustomCompressor(TComponent* AOwner);
    ~TrptCustomCompressor() override;

    // The work stream: in memory, or a temporary file in the report's TempDir when its
    // file cache is on and the data is no report file.
    void CreateStream();
    TStream* GetStream() const { return stream_.get(); }
    // Decompresses Source into the work stream; false when Source is not compressed.
    virtual bool Decompress(TStream* Source) = 0;
    // Compresses the work stream into Dest.
    virtual void Compress(TStream* Dest) = 0;

    TrptReport* Report = nullptr;
    bool IsReportFile = true;

private:
    std::unique_ptr<TStream> stream_;
    String tempFile_;
};

// The protocol of an optional stream crypter for password-protected report files.
class TrptCustomCrypter : public TComponent {
    TALO_CLASS(TrptCustomCrypter, TComponent)
public:
    explicit TrptCustomCrypter(TComponent* AOwner);
    ~TrptCustomCrypter() override;

    void CreateStream();
    TStream* GetStream() const { return stream_.get(); }
    // Decrypts Source into the work stream; false when Source is not encrypted.
    virtual bool Decrypt(TStream* Source, const String& Key) = 0;
    // Encrypts the work stream into Dest.
    virtual void Crypt(TStream* Dest, const String& Key) = 0;

private:
    std::unique_ptr<TStream> stream_;
};

// The report library's own settings key under the current user: the default settings
// store of a report, and the parent of the library's other keys.
inline const char* const rptDefaultSettingsKey = "\\Software\\Vellumor";
// The named database connections below the settings key, one string value each (name:
// connection string), in the machine-wide hive for every user and in the current user's.
inline const char* const rptConnectionsKey = "\\Software\\Vellumor\\Connections";

class TrptReport : public TrptComponent {
    TALO_CLASS(TrptReport, TrptComponent)
public:
    explicit TrptReport(TComponent* AOwner);
    ~TrptReport() override;

    // The pages, datasets, variables and styles go; options and script are reset.
    void Clear() override;
    String TypeCaption() override;
    // Reads a report; failures are collected in ErrorLog and reported (by the engine
    // options' NewSilentMode), never raised otherwise. A report that does not read
    // completely is left empty.
    void LoadFromStream(TStream* Stream) override;
    void SaveToStream(TStream* Stream, bool SaveChildren = true, bool WithDefaults = false,
                      bool Copying = false) override;
    // False for a missing file (unless MustExist, which raises the file error) and for a
    // file that did not load.
    bool LoadFromFile(const String& FileName, bool MustExist = false);
    void SaveToFile(const String& FileName);
    // The same, keeping in Bytes what the file received. The report is written into
    // memory first and then put in the file's place at once: a report that fails to be
    // written, or a file that cannot take it (a full disk), leaves the file as it was;
    // the latter raises EFCreateError.
    void SaveToFile(const String& FileName, TMemoryStream& Bytes);
    // Adds the data page when the report has none.
    void CheckDataPage();
    // Runs the report into its prepared pages (emptied first with ClearPrevious). False
    // when the run did not complete: missing datasets, a script that does not compile,
    // errors of the band tree or of an expression (all in ErrorLog, reported by the
    // engine options' NewSilentMode), a cancelled dialog or a stopped run. With the
    // DestroyForms engine option the report is saved before the run and read back after
    // it, so nothing a script changed outlives the run; the prepared pages stay.
    bool PrepareReport(bool ClearPrevious = true);
    // Prints the prepared pages on the printer PrintOptions names (the current printer
    // for the default); false when nothing or not everything was printed.
    bool Print();
    // What a document made from the report is called (a print job, an exported file):
    // the name in ReportOptions, else the file the report was loaded from.
    String GetDocumentTitle() const;
    // Makes the printer PrintOptions names current when one of that name is installed
    // (a printer called "Default" too); any other name, among them "Default" and the
    // resource text "prDefault" for the default printer, keeps the current printer.
    void SelectPrinter();

    // Datasets: the report's by alias, and the one named by "Alias."Field"".
    TrptDataSet* GetDataset(const String& Alias);
    void GetDataSetAndField(const String& Reference, TrptDataSet*& DataSet, String& Field);
    String GetDataSetAlias(TrptDataSet* DataSet);
    // The report's datasets under their aliases; without the user datasets when OnlyDB.
    void GetDataSetList(TStrings* List, bool OnlyDB = false);
    // The datasets a report may use: every enabled named dataset of the process (or the
    // allowed datasets when the global list is off).
    void GetActiveDataSetList(TStrings* List);

    // The settings store: the registry for paths beginning with "\Software\", else an INI
    // file.
    std::unique_ptr<TCustomIniFile> GetIniFile();
    String GetApplicationFolder();
    TrptPage* GetPages(Integer Index) const;
    Integer GetPagesCount() const { return ChildCount(); }

    // ---- The script binding
    // Adds a function to the report's script from its declaration ("function
    // Discount(Price: Extended): Extended"): scripts and expressions may call it from
    // now on, and OnUserFunction answers the calls (Null while it is not assigned).
    void AddFunction(const String& Declaration, const String& Category = "", const String& Description = "");
    // Gets the script ready for a run: the expression cache emptied, every object of
    // the report, "Report", "Engine", "Outline", the variables Value and Self and the
    // functions Get, Set, IIF, SUM, AVG, MIN, MAX and COUNT registered, ScriptText
    // compiled in ScriptLanguage. A compile error goes to ErrorLog ("clScrError");
    // the result says whether the script compiled.
    bool PrepareScript();
    // The value of a name or an expression: what DoGetValue knows, else the expression
    // evaluated through the expression cache for AScript (nil: the report's script).
    // An expression that does not compile or raises is added to ErrorLog (after the
    // name in CurrentObjectName) and raised.
    Variant Calc(const String& Expr, TscScript* AScript = nullptr);
    // Calc as scripts call it: an error raises "Error in Calc expression: " and the
    // message, without an ErrorLog line.
    Variant CalcFromScript(const String& Expr);
    // The value of a name, tried in order: a dataset field (Dataset."Field", Null made 0,
    // empty or False by field type under ConvertNulls), a system variable, OnGetValue,
    // a report variable (an expression variable is calculated), a global variable, an
    // item of the script. False when none knows the name.
    bool DoGetValue(const String& Name, Variant& Value);
    // Runs the script procedure ProcName with Obj (when it takes a parameter), when the
    // engine runs or RunAlways is set; nothing for an empty name or one the script lacks.
    void DoNotifyEvent(TObject* Obj, const String& ProcName, bool RunAlways = false);
    // The same with the elements of Params as arguments; var parameters come back.
    void DoParamEvent(const String& ProcName, Variant& Params, bool RunAlways = false);
    // The host's OnBeforePrint / OnAfterPrint, then the object's script procedure.
    void DoBeforePrint(TrptReportComponent* Obj);
    void DoAfterPrint(TrptReportComponent* Obj);
    // A click on a view in the preview: its OnPreviewClick (or OnPreviewDblClick)
    // procedure with (view, button, shift, Modified), then the host's OnClickObject (or
    // OnDblClickObject).
    void DoPreviewClick(TrptView* View, TMouseButton Button, Set<TShiftStateItem> Shift, bool& Modified,
                        bool DblClick);
    // The script variables Value and Self (nothing before PrepareScript).
    void SetValueVariable(const Variant& Value);
    void SetSelfVariable(TrptView* View);
    TrptExpressionCache* GetExpressionCache() const { return expressionCache_.get(); }
    // The engine and the prepared pages of the report's runs (nil until set); the
    // report owns them and links them to each other.
    TrptCustomEngine* GetEngine() const { return engine_.get(); }
    void SetEngine(std::unique_ptr<TrptCustomEngine> Value);
    TrptCustomPreviewPages* GetPreviewPages() const { return previewPages_.get(); }
    // The preview showing the prepared pages (not owned; nil when none). Linking hands it
    // the report and the pages and initialises it.
    TrptCustomPreview* GetPreview() const { return preview_; }
    void SetPreview(TrptCustomPreview* Value);
    // A status text of the linked preview (the first or second panel).
    void SetProgressMessage(const String& Text, bool SecondPanel = false);
    void SetPreviewPages(std::unique_ptr<TrptCustomPreviewPages> Value);
    // Prepares the report and shows it: in the linked preview, else in a preview window
    // of its own. Unless OldStyleProgress the window opens at once and fills while the
    // report is prepared (50 ms later, from the window's message loop).
    void ShowReport(bool ClearPrevious = true);
    // Shows the prepared pages in the linked preview or in a new preview window (modal
    // when the preview options say so).
    void ShowPreparedReport();
    // The preview window the report opened itself (nil when none is open).
    TrptPreviewForm* PreviewWindow = nullptr;
    // The drawer that lays out the report's text objects.
    TrptDrawText* GetDrawText() const { return drawText_.get(); }

    // Progress notifications: OnProgressStart / OnProgress / OnProgressStop (nothing
    // with the thread-safe engine option).
    void DoProgressStart(TrptProgressType Kind);
    void DoProgress(TrptProgressType Kind, Integer Progress);
    void DoProgressStop(TrptProgressType Kind);
    // Opens the designer window (rptDesignerClassRef) on the report, which it edits in
    // place; nothing while a designer is open on the report or no designer class is
    // registered (the till links none). Modal: returns when the window is closed and
    // freed. Otherwise the window stays open as a window of its own, and when it closes
    // it leaves its modified flag in Modified and clears Designer.
    void DesignReport(bool Modal = true, bool MDIChild = false);
    // Opens the designer modally on the report's one page as the preview's page editor;
    // whether the page was changed (false when no designer could be opened).
    bool DesignReportInPreview();
    // The designer window open on the report (nil when none); freed with the report.
    TrptCustomDesigner* Designer = nullptr;

    // Published.
    const String& GetVersion() const { return version_; }
    // The format's version is fixed: the value given is ignored.
    void SetVersion(const String&) { version_ = "4.7.45"; }
    const String& GetParentReport() const { return parentReport_; }
    // The ancestor report file (relative names are looked for next to the report's file,
    // then in the application folder): the report is cleared and filled with the
    // ancestor's objects, which become ancestor objects; an empty name makes every
    // object the report's own. A missing ancestor file or one that inherits from itself
    // (directly or through its ancestors) is an error in ErrorLog.
    void SetParentReport(const String& Value);
    // Makes the report inherit from the report file FileName, keeping its own objects and
    // script. Own objects whose names the ancestor has too: Mode 1 drops them, Mode 2
    // keeps them under new names, Mode 0 asks rptInheritClashPrompt. False when that
    // question was cancelled (the report's content is as before).
    bool InheritFrom(const String& FileName, Integer Mode);
    // The ancestor's content as loaded, against which a save writes only differences;
    // nil without an ancestor.
    TrptReport* GetAncestorCopy() const { return ancestorCopy_.get(); }
    // The object of that name in the ancestor copy (the copy itself for the report's
    // name); nil without one.
    TrptComponent* GetAncestorObject(const String& Name);
    TrptDataSet* GetDataSet() const { return dataSet_.Get(); }
    void SetDataSet(TrptDataSet* Value) { dataSet_.Set(Value); }
    String GetDataSetName() const { return dataSet_.GetName(); }
    void SetDataSetName(const String& Value) { dataSet_.SetName(Value); }
    bool GetDotMatrixReport() const { return dotMatrixReport_; }
    void SetDotMatrixReport(bool Value) { dotMatrixReport_ = Value; }
    TrptEngineOptions* GetEngineOptions() const { return engineOptions_.get(); }
    void SetEngineOptions(TrptEngineOptions* Value);
    const String& GetIniFileName() const { return iniFile_; }
    void SetIniFileName(const String& Value) { iniFile_ = Value; }
    bool GetOldStyleProgress() const { return oldStyleProgress_; }
    void SetOldStyleProgress(bool Value) { oldStyleProgress_ = Value; }
    TrptPreviewOptions* GetPreviewOptions() const { return previewOptions_.get(); }
    void SetPreviewOptions(TrptPreviewOptions* Value);
    TrptPrintOptions* GetPrintOptions() const { return printOptions_.get(); }
    void SetPrintOptions(TrptPrintOptions* Value);
    TrptReportOptions* GetReportOptions() const { return reportOptions_.get(); }
    void SetReportOptions(TrptReportOptions* Value);
    const String& GetScriptLanguage() const { return scriptLanguage_; }
    void SetScriptLanguage(const String& Value) { scriptLanguage_ = Value; }
    TStrings* GetScriptText() const;
    void SetScriptText(TStrings* Value);
    bool GetShowProgress() const { return showProgress_; }
    void SetShowProgress(bool Value) { showProgress_ = Value; }
    bool GetStoreInDFM() const { return storeInDFM_; }
    void SetStoreInDFM(bool Value) { storeInDFM_ = Value; }
    // Script procedures run by the report.
    String OnRunDialogs;
    String OnStartReport;
    String OnStopReport;
    String OnReportPrint;

    // Host events.
    TrptProgressEvent OnProgressStart;
    TrptProgressEvent OnProgress;
    TrptProgressEvent OnProgressStop;
    TrptConnectionFoundEvent OnConnectionFound;
    // Unassigned: connection strings are edited as plain text.
    TrptConnectionStringEditEvent OnConnectionStringEdit;
    TrptGetValueEvent OnGetValue;
    TrptBeforePrintEvent OnBeforePrint;
    TrptBeforePrintEvent OnAfterPrint;
    TrptClickObjectEvent OnClickObject;
    TrptClickObjectEvent OnDblClickObject;
    // Printing: before the first page, for each page with its copy number, and after the
    // last (also when printing failed).
    TNotifyEvent OnPrintReport;
    TrptPrintPageEvent OnPrintPage;
    TNotifyEvent OnAfterPrintReport;
    // The pointer moved over a view in the preview.
    TrptMouseOverObjectEvent OnMouseOverObject;
    // Loads an ancestor report into the report in place of reading the file ParentReport
    // names (a host that keeps its templates elsewhere, in a database for instance).
    TrptLoadTemplateEvent OnLoadTemplate;
    // The report's own preview window was set up (before it shows) and was closed.
    TNotifyEvent OnPreview;
    TNotifyEvent OnClosePreview;
    // Preparation: before the script is prepared, once it compiled (before its main
    // block and the engine run), and after a run that completed.
    TNotifyEvent OnBeginDoc;
    TNotifyEvent OnAfterScriptCompile;
    TNotifyEvent OnEndDoc;
    // Builds the content of each report page instance in place of its data bands (and
    // of the page's own OnManualBuild procedure), through the engine's ShowBand,
    // NewPage and NewColumn.
    TrptManualBuildEvent OnManualBuild;
    // A database connection of the report is about to connect (the handler may refuse
    // by clearing Connected) or has disconnected.
    TrptBeforeConnectEvent OnBeforeConnect;
    TrptAfterDisconnectEvent OnAfterDisconnect;
    // Answers the calls of the functions added with AddFunction.
    TrptUserFunctionEvent OnUserFunction;

    TrptReportDataSets* GetDataSets() const { return dataSets_.get(); }
    TrptReportDataSets* GetAllowedDataSets() const { return allowedDataSets_.get(); }
    TrptVariables* GetVariables() const { return variables_.get(); }
    TrptStyles* GetStyles() const { return styles_.get(); }
    // The report's styles become a copy of Value (nullptr: none) and every text object
    // takes its style again from them (one naming a style the set lacks loses it).
    void SetStyles(TrptStyles* Value);
    TscScript* GetScript() const { return script_.get(); }
    // The messages of the last load, sorted, each once.
    TStringList* GetErrorLog() const { return errorLog_.get(); }
    // What went wrong in the last run without failing it (a picture that could not be
    // read prints empty); emptied when a run starts.
    TStringList* GetWarningLog() const { return warningLog_.get(); }
    // The names the script sees as system variables.
    TStringList* GetSysVariables() const { return sysVariables_.get(); }
    // The group instances whose drill-down state the user toggled ("GroupHeader1.3").
    TStringList* GetDrillState() const { return drillState_.get(); }
    // The file the report was loaded from or saved to; empty for a new report. Loading
    // sets it; the designer sets it when it saves under a new name or starts a new report.
    const String& GetFileName() const { return fileName_; }
    void SetFileName(const String& Value) { fileName_ = Value; }
    bool GetTerminated() const { return terminated_; }
    // True also stops the running script.
    void SetTerminated(bool Value);
    TrptXMLSerializer* GetCurrentSerializer() const { return currentSerializer_; }
    void SetCurrentSerializer(TrptXMLSerializer* Value) { currentSerializer_ = Value; }
    bool Modified = false;
    // The name of the object whose expressions are being calculated (set by the
    // engine); errors of a calculation begin with it.
    String CurrentObjectName;
    // Set while the report reads itself back during preparation (no password prompt).
    bool Reloading = false;

protected:
    // "Datasets", "Variables" and "Style" in the report's form data.
    void DefineProperties(TFiler* Filer) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void GetChildren(TGetChildProc Proc, TComponent* Root) override;

private:
    // Shows the designer window modally, then frees it and clears the link.
    void ShowDesignerModal();
    void ShowErrors();
    Variant Calculate(const String& Expr, TscScript* AScript, bool FromScript);
    Variant SystemVariable(Integer Index) const;
    // The script whose names an expression calculated now may use: the local script of
    // the report procedure that runs, else the report's script.
    TscScript* RunningScript() const;
    // The functions the report gives its script.
    Variant ScriptGet(TObject* Instance, TClass ClassType, const String& MethodName, Variant& Params);
    Variant ScriptSet(TObject* Instance, TClass ClassType, const String& MethodName, Variant& Params);
    Variant ScriptMacro(TObject* Instance, TClass ClassType, const String& MethodName, Variant& Params);
    Variant ScriptUserFunction(TObject* Instance, TClass ClassType, const String& MethodName, Variant& Params);

    // Write (the object tree, into a stream or items) with the Password attribute as a
    // report file stores it; Encrypted when the whole file is encrypted.
    void WriteReport(const std::function<void()>& Write, bool Encrypted);
    // Read (the object tree, from a stream or items) with what a file cannot change kept,
    // the design info kept, the stored password restored and checked; a report that does
    // not read completely is left empty.
    void ReadReport(const std::function<void()>& Read, bool Decrypted);

    String version_ = "4.7.45";
    String parentReport_;
    std::unique_ptr<TrptReport> ancestorCopy_;
    TrptDataSetLink dataSet_{this};
    bool dotMatrixReport_ = false;
    String iniFile_ = rptDefaultSettingsKey;
    bool oldStyleProgress_ = false;
    String scriptLanguage_ = "PascalScript";
    bool showProgress_ = true;
    bool storeInDFM_ = true;
    std::unique_ptr<TrptReportDataSets> dataSets_;
    std::unique_ptr<TrptVariables> variables_;
    std::unique_ptr<TscScript> script_;
    std::unique_ptr<TrptEngineOptions> engineOptions_;
    std::unique_ptr<TrptPreviewOptions> previewOptions_;
    std::unique_ptr<TrptPrintOptions> printOptions_;
    std::unique_ptr<TrptReportOptions> reportOptions_;
    std::unique_ptr<TStringList> scriptText_;
    std::unique_ptr<TStringList> errorLog_;
    std::unique_ptr<TStringList> warningLog_;
    std::unique_ptr<TrptStyles> styles_;
    std::unique_ptr<TStringList> sysVariables_;
    std::unique_ptr<TStringList> drillState_;
    std::unique_ptr<TrptReportDataSets> allowedDataSets_;
    String fileName_;
    bool terminated_ = false;
    bool loadFailed_ = false;
    // Ancestor files being read into the report: their errors wait for the outer read,
    // which shows them with its own once.
    Integer ancestorLoads_ = 0;
    TrptXMLSerializer* currentSerializer_ = nullptr;
    std::unique_ptr<TrptExpressionCache> expressionCache_;
    std::unique_ptr<TrptCustomEngine> engine_;
    std::unique_ptr<TrptCustomPreviewPages> previewPages_;
    TrptCustomPreview* preview_ = nullptr;
    TComponent* previewComponent_ = nullptr;   // the preview as a component, when it is one
    // The progress window shown while printing, exporting or (old style) preparing: made
    // only once the job has lasted kProgressWindowDelay milliseconds, so that a job of a
    // moment (a receipt) neither flashes a window nor takes the working form's input.
    static constexpr UInt64 kProgressWindowDelay = 500;
    TrptProgress* progressForm_ = nullptr;
    UInt64 progressStarted_ = 0;
    bool ShowsProgressWindow(TrptProgressType Kind) const;
    // Starts the preparation of ShowReport from the message loop (made on first use).
    TTimer* prepareTimer_ = nullptr;
    void PrepareTimerTick(TObject* Sender);
    std::unique_ptr<TrptDrawText> drawText_;
    TscCustomVariable* valueVariable_ = nullptr;
    TscCustomVariable* selfVariable_ = nullptr;
    // Report variables being calculated (a variable refers to itself through others).
    std::unique_ptr<TStringList> calculating_;
};

// Compatibility hooks a host may set for every report; the library sets none. Each place
// that knows a hook asks it first and otherwise goes its usual way.
class TrptLegacyEvents {
public:
    // Asked first for the value of a name an expression reads; a value it assigns is
    // the answer.
    TEvent<void(const String& Name, Variant& Value)> OnGetValue;
    // Answers the script's Get for a name nothing else knows (given Get's parameters);
    // while it is set, names are not looked up among the script's own items.
    TEvent<void(Variant& Params, Variant& Result)> OnGetScriptValue;
    // Called while a report prepares its script, once the report's names are registered
    // and before the script is compiled.
    TEvent<void(TrptReport* Report)> OnPrepareScript;
    // Reads a report from a stream in a form of the host's own; false leaves the reading
    // to the report.
    TEvent<bool(TrptReport* Report, TStream* Stream)> OnLoad;
};

// Process-wide objects of the library, created by its start-up (nil outside it): the
// variables all reports share, the lock around thread-safe loading and the
// compatibility hooks.
extern TrptVariables* rptGlobalVariables;
extern TrptLegacyEvents* rptLegacyEvents;

// What to do with a report's own objects that have the names of objects of the ancestor it
// is made to inherit from: the inherit-error question. Without an answer (none set) the
// inheriting is cancelled.
enum class TrptInheritClash { DeleteDuplicates, RenameDuplicates, Cancel };
extern std::function<TrptInheritClash()> rptInheritClashPrompt;
extern TCriticalSection* rptLoadLock;
// Optional compressor and crypter classes for report files (nil: none).
extern TClass rptCompressorClassRef;
extern TClass rptCrypterClassRef;

// Publishes the report class (start-up of the library).
void PublishReport();
