/*
 * Reads, writes, runs and shows a report. Loading unwraps a file in LoadFromStream and hands it to
 * ReadReport, which puts back the settings a file may not change and decides what a failure leaves
 * behind. Saving goes the other way, from SaveToFile through SaveToStream to WriteReport, which
 * controls the form in which the password is written. PrepareReport runs script and engine, and
 * can use the same WriteReport and ReadReport pair to undo what the run changed. These paths share
 * errorLog_ and loadFailed_, which a load or run resets at its start, so a caller must look at
 * them before beginning another.
 */
#include "report/rptReport.h"

#include "platform/core/Clock.h"
#include "platform/core/FileUtils.h"
#include "platform/core/IniFiles.h"
#include "platform/core/Registry.h"
#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/devices/Threads.h"
#include "platform/rtti/Filer.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WinApi.h"
#include "report/rptCustomPreview.h"
#include "report/rptDataSet.h"
#include "report/rptDesign.h"
#include "report/rptEngine.h"
#include "report/rptExpressionCache.h"
#include "report/rptGraphicUtils.h"
#include "report/rptOptions.h"
#include "report/rptPages.h"
#include "report/rptPreviewControl.h"
#include "report/rptPreviewPages.h"
#include "report/rptPreviewWindow.h"
#include "report/rptProgress.h"
#include "report/rptRegistry.h"
#include "report/rptResources.h"
#include "report/rptStyles.h"
#include "report/rptUtils.h"
#include "report/rptVariables.h"
#include "report/rptXML.h"
#include "script/Script.h"
#include "script/Statements.h"

#include <exception>
#include <utility>

TrptVariables* rptGlobalVariables = nullptr;
// Optional: LoadFromStream offers the stream to its OnLoad first and uses the ordinary reader when
// the hook is nil or returns false.
TrptLegacyEvents* rptLegacyEvents = nullptr;
TCriticalSection* rptLoadLock = nullptr;
// The plug-in classes, nil when none is linked. CreatePlugin then returns nothing, and loading and
// saving leave out that step.
TClass rptCompressorClassRef = nullptr;
TClass rptCrypterClassRef = nullptr;

namespace {

// A work stream in memory, or in a new temporary file of folder when one is given.
std::unique_ptr<TStream> MakeWorkStream(const String& folder, String& tempFile)
{
    // tempFile stays untouched here, so an empty name tells the owner that there is no file to
    // delete.
    if (folder.empty())
        return std::make_unique<TMemoryStream>();
    // The name reaches the caller before the file is opened, so the owner can still delete the
    // file when opening it throws.
    tempFile = MakeTempFileName(folder);
    return std::make_unique<TFileStream>(tempFile, fmOpenReadWrite);
}

// Creates a plug-in without an owner, so the returned pointer alone keeps it alive. A nil class
// gives an empty pointer, which callers treat as "not linked". An object that is not a T is freed
// before EInvalidCast is thrown; LoadFromStream reports that like any other plug-in failure, while
// SaveToStream lets it through.
template <class T>
std::unique_ptr<T> CreatePlugin(TClass cls)
{
    if (!cls)
        return nullptr;
    TObject* obj = CreateObject(cls, nullptr);
    auto* plugin = dynamic_cast<T*>(obj);
    if (!plugin) {
        delete obj;
        throw EInvalidCast();
    }
    return std::unique_ptr<T>(plugin);
}

} // namespace

// ---------------------------------------------------------------------------------------
// Compressor and crypter protocol

TrptCustomCompressor::TrptCustomCompressor(TComponent* AOwner) : TComponent(AOwner)
{
}

TrptCustomCompressor::~TrptCustomCompressor()
{
    // The stream is closed before the file is deleted, since Windows refuses to delete a file that
    // is still open this way.
    stream_.reset();
    if (!tempFile_.empty())
        DeleteFile(tempFile_);
}

// Report and IsReportFile must be set before this call, as they choose where the work stream
// lives. A report file is always unpacked in memory; other data goes to a temporary file when the
// engine's file cache is on.
void TrptCustomCompressor::CreateStream()
{
    String folder;
    if (Report && !IsReportFile && Report->GetEngineOptions()->GetUseFileCache()) {
        folder = Report->GetEngineOptions()->GetTempDir();
        // The system's folder stands in for an unset TempDir; an empty folder would make
        // MakeWorkStream choose memory in spite of the file cache option.
        if (folder.empty())
            folder = GetTempPath();
    }
    stream_ = MakeWorkStream(folder, tempFile_);
}

TrptCustomCrypter::TrptCustomCrypter(TComponent* AOwner) : TComponent(AOwner)
{
}

TrptCustomCrypter::~TrptCustomCrypter() = default;

// The work stream is in memory whatever the file cache option says.
void TrptCustomCrypter::CreateStream()
{
    stream_ = std::make_unique<TMemoryStream>();
}

// ---------------------------------------------------------------------------------------
// TrptReport

TrptReport::TrptReport(TComponent* AOwner)
    : TrptComponent(AOwner)
    , dataSets_(std::make_unique<TrptReportDataSets>(this))
    , variables_(std::make_unique<TrptVariables>())
    , script_(std::make_unique<TscScript>(nullptr))
    , engineOptions_(std::make_unique<TrptEngineOptions>())
    , previewOptions_(std::make_unique<TrptPreviewOptions>())
    , printOptions_(std::make_unique<TrptPrintOptions>())
    , reportOptions_(std::make_unique<TrptReportOptions>(this))
    , scriptText_(std::make_unique<TStringList>())
    , errorLog_(std::make_unique<TStringList>())
    , warningLog_(std::make_unique<TStringList>())
    , styles_(std::make_unique<TrptStyles>(this))
    , sysVariables_(std::make_unique<TStringList>())
    , drillState_(std::make_unique<TStringList>())
    , allowedDataSets_(std::make_unique<TrptReportDataSets>(this))
    , expressionCache_(std::make_unique<TrptExpressionCache>(script_.get()))
    , drawText_(std::make_unique<TrptDrawText>())
    , calculating_(std::make_unique<TStringList>())
{
    // The expression cache already holds script_'s raw pointer. Members are built in the order of
    // their declaration, so script_ must stay declared before expressionCache_.
    script_->ExtendedIdentChars = true;
    script_->AddRTTI();
    // Duplicates are only ignored in a sorted list. A message repeated for many objects is thus
    // kept once, and the log is in alphabetical order, not in the order of the errors.
    errorLog_->SetSorted(true);
    errorLog_->SetDuplicates(dupIgnore);
    SetEngine(std::make_unique<TrptEngine>(this));
    SetPreviewPages(std::make_unique<TrptPreviewPages>(this));
    // Clear comes last because it goes through the collections and options built above. It also
    // gives a new report its default script and system variables.
    Clear();
}

// Designer is set to nil before the window is deleted, so a Notification that arrives during the
// deletion does not call into a window being destroyed.
TrptReport::~TrptReport()
{
    // A designer still open on the report cannot outlive what it edits.
    if (TrptCustomDesigner* designer = std::exchange(Designer, nullptr))
        delete designer;
    delete progressForm_;
    SetPreview(nullptr);
    // The tree goes first: its objects may still look at the report's collections.
    SetParent(nullptr);
    // The base's Clear is enough: it frees the objects, while the report's own Clear would also
    // reset options and refill the script of a report that is going away.
    TrptComponent::Clear();
}

// Makes the report empty again with default options and script. The file name, the ini file name,
// the progress settings and handlers such as OnBeginDoc are not reset; LoadFromFile clears the
// file name itself.
void TrptReport::Clear()
{
    TrptComponent::Clear();
    dataSets_->Clear();
    variables_->Clear();
    styles_->Clear();
    engineOptions_->Clear();
    previewOptions_->Clear();
    printOptions_->Clear();
    reportOptions_->Clear();
    dataSet_.Set(nullptr);
    dotMatrixReport_ = false;
    // Through the writer: the ancestor's copy and flags go too, so that a report read
    // into this one afterwards is not saved as differences from a former ancestor.
    SetParentReport(String());
    scriptLanguage_ = "PascalScript";
    // The text becomes an empty main block. PrepareReport executes the main block only when it
    // contains statements.
    scriptText_->Clear();
    scriptText_->Add("begin");
    scriptText_->Add("");
    scriptText_->Add("end.");
    // Emptied first because the names are appended: each LoadFromFile calls Clear again, and the
    // list would otherwise grow by the same names.
    sysVariables_->Clear();
    for (const char* name : {"Date", "Time", "Page", "Page#", "TotalPages", "TotalPages#", "Line",
                             "Line#", "CopyName#"})
        sysVariables_->Add(name);
    OnRunDialogs.clear();
    OnStartReport.clear();
    OnStopReport.clear();
}

// Copies the styles and their name; Value stays the caller's. Nil removes all styles. The report's
// own object is turned away first, as there is nothing to copy, and Apply is then not called
// either. In the other cases Apply runs last, when the new set is complete.
void TrptReport::SetStyles(TrptStyles* Value)
{
    if (Value == styles_.get())
        return;
    if (Value) {
        styles_->Assign(Value);
        styles_->SetName(Value->GetName());
    } else {
        styles_->Clear();
        styles_->SetName(String());
    }
    styles_->Apply();
}

String TrptReport::TypeCaption()
{
    return GetResources()->Get("obReport");
}

// Index is a position among the report's direct children, not a page number: a child that is not a
// TrptPage keeps its place and gives nil.
TrptPage* TrptReport::GetPages(Integer Index) const
{
    return dynamic_cast<TrptPage*>(Child(Index));
}

// Builds the prepared pages. True means that the engine finished and that nothing was logged.
// Problems are collected in errorLog_ and shown once at the end, whereas an exception not derived
// from Exception is passed on to the caller after the report has been restored. With ClearPrevious
// false the pages prepared earlier are kept.
bool TrptReport::PrepareReport(bool ClearPrevious)
{
    if (ClearPrevious)
        previewPages_->Clear();
    errorLog_->Clear();
    warningLog_->Clear();
    // Resets the flag left by an earlier stop; only setting it to true reaches the script.
    SetTerminated(false);
    bool result = false;
    // Every entry is checked before giving up, so the user sees all missing data sets in one
    // message.
    for (Integer i = 0; i < dataSets_->GetCount(); ++i) {
        TrptDataSetItem* item = dataSets_->GetItem(i);
        if (!item->GetDataSet())
            errorLog_->Add(Format(GetResources()->Get("clDSNotExist"), {item->GetDataSetName()}));
    }
    // One missing data set is enough to skip the run: OnBeginDoc is not called and no script is
    // compiled.
    if (errorLog_->Count() == 0) {
        // The password comes back after the run as it was: the password, or only its
        // stored form when the report was read without it being typed.
        const String password = reportOptions_->password_;
        const String passwordHash = reportOptions_->passwordHash_;
        // Writes both fields directly, since the password is emptied through SetPassword for
        // saving and for reading back. It must run after ReadReport, which changes the password
        // itself.
        const auto restorePassword = [&] {
            reportOptions_->password_ = password;
            reportOptions_->passwordHash_ = passwordHash;
        };
        // The report as it is before the run, kept as the element tree its file would be
        // read into: what the run changes is read back from it afterwards.
        std::unique_ptr<TrptXMLItem> saved;
        // Only with DestroyForms is a copy taken. Without it, what the script and the handlers
        // change in the report stays changed after the run.
        if (engineOptions_->GetDestroyForms()) {
            reportOptions_->SetPassword(String());
            saved = std::make_unique<TrptXMLItem>();
            WriteReport([&] { TrptComponent::SaveToItem(saved.get(), true, false, false); }, false);
        }
        // The report's own errors end the run with their message; anything else leaves
        // PrepareReport, but only once the report is back as it was before the run.
        std::exception_ptr foreign;
        try {
            // Called after the copy is taken, so that the handler's changes are undone with the
            // run's, and before the script is prepared, so that it can still change the script
            // text.
            if (OnBeginDoc)
                OnBeginDoc(this);
            if (PrepareScript()) {
                if (OnAfterScriptCompile)
                    OnAfterScriptCompile(this);
                // The main block runs once, before the engine starts, so the engine sees what it
                // has set up.
                if (script_->MainStatements && script_->MainStatements->StatementCount() > 0)
                    script_->Execute();
                result = engine_->Run();
                if (result && OnEndDoc)
                    OnEndDoc(this);
                // A run that ends with nothing to show (its dialog pages were cancelled,
                // it could not start) closes the preview window opened for it; one the
                // user stopped keeps showing the pages made so far.
                auto* engine = dynamic_cast<TrptEngine*>(engine_.get());
                // An engine that is not a TrptEngine cannot be asked whether it was cancelled and
                // counts as not cancelled, so a false result closes the window.
                if (!result && PreviewWindow && !(engine && engine->GetCancelled()))
                    PreviewWindow->Close();
            }
        } catch (const Exception& e) {
            errorLog_->Add(e.Message());
            result = false;
        } catch (...) {
            foreign = std::current_exception();
            result = false;
        }
        if (saved) {
            // The run's messages are set aside because ReadReport shows whatever it finds in the
            // log: they would appear as loading errors, and a second time at the end.
            const String errors = errorLog_->GetText();
            errorLog_->Clear();
            // ReadReport only ever sets this flag, so a value left from before would make a good
            // read count as failed.
            loadFailed_ = false;
            reportOptions_->SetPassword(String());
            // While this is set, ReadReport does not ask for the password and does not clear the
            // report when reading fails. It is reset on both ways out, or later loads would be
            // treated in the same way.
            Reloading = true;
            try {
                ReadReport([&] { TrptComponent::LoadFromItem(saved.get()); }, false);
            } catch (...) {
                Reloading = false;
                throw;
            }
            Reloading = false;
            restorePassword();
            errorLog_->SetText(errors);
        } else {
            restorePassword();
        }
        // Thrown only now, with the report and its password restored. ShowErrors below is then
        // skipped.
        if (foreign)
            std::rethrow_exception(foreign);
    }
    // Messages logged without an exception count too: a run that reached its end but left one
    // returns false.
    if (!errorLog_->GetText().empty()) {
        result = false;
        ShowErrors();
    }
    return result;
}

String TrptReport::GetDocumentTitle() const
{
    const String name = reportOptions_->GetName();
    return name.empty() ? fileName_ : name;
}

// Shows nothing while ancestorLoads_ is above zero; the messages stay in errorLog_ for whoever
// started that load.
void TrptReport::ShowErrors()
{
    if (ancestorLoads_ > 0)
        return;
    ReportError(this, GetResources()->Get("clErrors") + "\r\n" + errorLog_->GetText());
}

// Undoes the layers in the reverse order of SaveToStream: decompression first, then decryption. An
// Exception from a plug-in or from reading is logged and shown, not thrown, so callers have to
// test loadFailed_. When a plug-in fails, the method returns before anything of the report is
// read.
void TrptReport::LoadFromStream(TStream* Stream)
{
    errorLog_->Clear();
    loadFailed_ = false;
    TStream* source = Stream;

    // Declared outside the try block, as crypter is below, because source may point into their
    // streams until ReadReport has returned.
    std::unique_ptr<TrptCustomCompressor> compressor;
    try {
        compressor = CreatePlugin<TrptCustomCompressor>(rptCompressorClassRef);
        if (compressor) {
            // Both fields are set before CreateStream, which reads them.
            compressor->Report = this;
            compressor->IsReportFile = true;
            compressor->CreateStream();
            // False means the data is taken as not compressed. It is then read on from source,
            // which is not rewound here, so Decompress must leave it at the start of the report.
            if (compressor->Decompress(source)) {
                source = compressor->GetStream();
                source->SetPosition(0);
            }
        }
    } catch (const Exception&) {
        loadFailed_ = true;
        errorLog_->Add(GetResources()->Get("clDecompressError"));
        ShowErrors();
        return;
    }

    reportOptions_->SetPassword(String());
    bool decrypted = false;
    std::unique_ptr<TrptCustomCrypter> crypter;
    try {
        crypter = CreatePlugin<TrptCustomCrypter>(rptCrypterClassRef);
        if (crypter) {
            crypter->CreateStream();
            decrypted = crypter->Decrypt(source, reportOptions_->GetPassword());
            if (decrypted) {
                source = crypter->GetStream();
                source->SetPosition(0);
            }
        }
    } catch (const Exception&) {
        loadFailed_ = true;
        errorLog_->Add(GetResources()->Get("clDecryptError"));
        ShowErrors();
        return;
    }

    ReadReport(
        [&] {
            // OnLoad returns true when it has read the report itself. After false the base reads
            // the same stream from where it stands.
            if (!rptLegacyEvents || !rptLegacyEvents->OnLoad || !rptLegacyEvents->OnLoad(this, source))
                TrptComponent::LoadFromStream(source);
        },
        decrypted);
}

// Runs Read and settles its outcome, for files as well as for PrepareReport's copy. The caller
// resets loadFailed_ and errorLog_ beforehand. Decrypted tells that the whole file was encrypted,
// which changes the message for bad XML and makes the password check unnecessary.
void TrptReport::ReadReport(const std::function<void()>& Read, bool Decrypted)
{
    // What a file cannot change.
    TrptEngineOptions engine;
    engine.Assign(engineOptions_.get());
    TrptPreviewOptions preview;
    preview.Assign(previewOptions_.get());
    const String iniFile = iniFile_;
    const bool oldStyleProgress = oldStyleProgress_;
    const bool showProgress = showProgress_;
    const bool storeInDFM = storeInDFM_;
    // Runs whether Read succeeded or failed, since a partial read may already have overwritten
    // settings.
    auto restore = [&] {
        CheckDataPage();
        // These two engine options belong to the report and are carried over the Assign. With
        // DoublePass false in the program and true in the file, the result is true, while a
        // TempDir read from the file gives way to the program's.
        const bool convertNulls = engineOptions_->GetConvertNulls();
        const bool doublePass = engineOptions_->GetDoublePass();
        engineOptions_->Assign(&engine);
        engineOptions_->SetConvertNulls(convertNulls);
        engineOptions_->SetDoublePass(doublePass);
        // The loaded options are copied first because Assign overwrites them in place; the
        // outline, page cache and thumbnail settings are then taken back from the copy.
        TrptPreviewOptions loaded;
        loaded.Assign(previewOptions_.get());
        previewOptions_->Assign(&preview);
        previewOptions_->SetOutlineVisible(loaded.GetOutlineVisible());
        previewOptions_->SetOutlineWidth(loaded.GetOutlineWidth());
        previewOptions_->SetOutlineExpand(loaded.GetOutlineExpand());
        previewOptions_->SetPagesInCache(loaded.GetPagesInCache());
        previewOptions_->SetThumbnailVisible(loaded.GetThumbnailVisible());
        iniFile_ = iniFile;
        oldStyleProgress_ = oldStyleProgress;
        showProgress_ = showProgress;
        storeInDFM_ = storeInDFM;
    };

    // DesignInfo is the component's position on a form at design time. It belongs to the form, so
    // the file's value is replaced after reading.
    const LongInt designInfo = GetDesignInfo();
    try {
        Read();
    } catch (const TrptInvalidXMLException& e) {
        loadFailed_ = true;
        // Data decrypted with a wrong password is not valid XML, so after decryption an XML error
        // is reported as a wrong password.
        errorLog_->Add(Decrypted ? GetResources()->Get("Invalid password") : e.Message());
    } catch (const Exception& e) {
        loadFailed_ = true;
        errorLog_->Add(e.Message());
    } catch (...) {
        // Anything not derived from Exception goes on to the caller, but the program's settings
        // are put back first.
        restore();
        throw;
    }
    SetDesignInfo(designInfo);
    restore();

    if (loadFailed_) {
        // All or nothing: a report that did not read completely is not half used (it
        // keeps the data page every report has). The designer reading back its own copy
        // (Reloading, an undo) keeps what was read rather than lose the user's work.
        if (!Reloading) {
            // Clear also removes the data page that restore has just made sure of, hence the
            // second check.
            Clear();
            CheckDataPage();
        }
        ShowErrors();
        return;
    }
    // In a file that is not encrypted the password attribute holds the stored form, as WriteReport
    // left it; in an encrypted one it holds the password itself and needs no conversion.
    if (!Decrypted)
        reportOptions_->RestoreStoredPassword();
    // A refused password clears the report without logging a message; only loadFailed_, and so
    // LoadFromFile's false, tells the caller. Decrypted files skip the question because the
    // password was already needed to read them.
    if (!Reloading && !engineOptions_->GetThreadSafe() && !Decrypted &&
        !reportOptions_->CheckPassword()) {
        loadFailed_ = true;
        Clear();
        return;
    }
    // Reading can log messages without throwing. They are shown, but the report is kept and counts
    // as loaded.
    if (errorLog_->Count() > 0)
        ShowErrors();
}

// The report is written into the innermost stream and then passed outwards. With both plug-ins it
// goes into the crypter's stream, Crypt sends it to the compressor's, and Compress sends that to
// Stream; with neither it is written straight to Stream. The unnamed last parameter has no effect.
void TrptReport::SaveToStream(TStream* Stream, bool SaveChildren, bool WithDefaults, bool)
{
    TStream* target = Stream;
    std::unique_ptr<TrptCustomCompressor> compressor;
    if (reportOptions_->GetCompressed())
        compressor = CreatePlugin<TrptCustomCompressor>(rptCompressorClassRef);
    if (compressor) {
        compressor->Report = this;
        compressor->IsReportFile = true;
        compressor->CreateStream();
        target = compressor->GetStream();
    }
    std::unique_ptr<TrptCustomCrypter> crypter;
    if (reportOptions_->HasPassword())
        crypter = CreatePlugin<TrptCustomCrypter>(rptCrypterClassRef);
    if (crypter) {
        crypter->CreateStream();
        target = crypter->GetStream();
    }

    WriteReport([&] { TrptComponent::SaveToStream(target, SaveChildren, WithDefaults, false); },
                crypter != nullptr);

    // Crypt must come before Compress, which packs what Crypt has put into the compressor's
    // stream.
    if (crypter)
        crypter->Crypt(compressor ? compressor->GetStream() : Stream, reportOptions_->password_);
    if (compressor)
        compressor->Compress(Stream);
}

// Replaces password_ for the time of Write only. It is put back on both ways out, since a stored
// form left there would be taken for the password by the next save.
void TrptReport::WriteReport(const std::function<void()>& Write, bool Encrypted)
{
    // The Password attribute carries the password's stored form, or the password itself
    // in a file that is encrypted as a whole.
    const String password = reportOptions_->password_;
    reportOptions_->SetEnteredPassword(password);
    if (!Encrypted)
        reportOptions_->password_ = reportOptions_->StoredPassword();
    try {
        Write();
    } catch (...) {
        reportOptions_->password_ = password;
        throw;
    }
    reportOptions_->password_ = password;
}

// The report is cleared even when the file turns out to be missing, so false can leave an empty
// report. With MustExist set, a missing file makes opening the stream throw instead.
bool TrptReport::LoadFromFile(const String& FileName, bool MustExist)
{
    Clear();
    fileName_.clear();
    const bool exists = FileExists(FileName);
    if (!exists && !MustExist)
        return false;
    // Others may read the file meanwhile but not write to it. fileName_ is set only after this
    // line, so it stays empty when the file cannot be opened.
    TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
    fileName_ = FileName;
    LoadFromStream(&stream);
    return !loadFailed_;
}

void TrptReport::SaveToFile(const String& FileName)
{
    TMemoryStream bytes;
    SaveToFile(FileName, bytes);
}

void TrptReport::SaveToFile(const String& FileName, TMemoryStream& Bytes)
{
    // An ancestor given by an absolute name is stored relative to the file, so that the
    // two can move together. A drive-letter name is compared with the file name as given;
    // a name from the root with the file's full name.
    // A relative name is stored with backslashes, as the file's other readers write it.
    if (parentReport_.size() > 1 && parentReport_[1] == ':') {
        parentReport_ = ExtractRelativePath(FileName, parentReport_);
    } else if (!parentReport_.empty() && (parentReport_[0] == '/' || parentReport_[0] == '\\')) {
        const String relative = ExtractRelativePath(ExpandFileName(FileName), parentReport_);
        // An unchanged name means that no relative path exists; it is kept with its own slashes.
        // Otherwise base/b.rpt becomes base\b.rpt.
        if (relative != parentReport_)
            parentReport_ = StringReplace(relative, "/", "\\", {rfReplaceAll});
    }
    // The whole file is built in memory before the target is touched, so an error while writing
    // the report leaves the old file as it was. Bytes should come in empty, as it is written out
    // whole.
    SaveToStream(&Bytes);
    Bytes.SaveToFile(FileName);
}

// Makes sure that the report has a data page. When one exists anywhere in the tree nothing is
// changed; otherwise a new one is made and all dialog components are moved onto it. They are
// collected first and moved later, because moving them changes the tree being listed.
void TrptReport::CheckDataPage()
{
    TList* all = GetAllObjects();
    std::vector<TrptComponent*> dialogComponents;
    for (Integer i = 0; i < all->Count(); ++i) {
        auto* obj = static_cast<TrptComponent*>(all->Get(i));
        if (obj->InheritsFrom(TrptDataPage::StaticClass()))
            return;
        if (obj->InheritsFrom(TrptDialogComponent::StaticClass()))
            dialogComponents.push_back(obj);
    }
    auto* page = new TrptDataPage(this);
    // The constructor has added the page to the report's objects; it is moved to the front, which
    // shifts the index of the other pages by one.
    GetObjects()->Move(GetObjects()->IndexOf(page), 0);
    // The name is looked up before the page has one, so a hit is another object and the page gets
    // a generated name.
    if (FindObject("Data"))
        page->CreateUniqueName();
    else
        page->SetName("Data");
    // The components are laid out in one row: the first at 60, then 124, 188 and so on.
    Integer left = 60;
    for (TrptComponent* obj : dialogComponents) {
        obj->SetParent(page);
        obj->SetTop(20);
        obj->SetLeft(left);
        left += 64;
    }
}

TrptDataSet* TrptReport::GetDataset(const String& Alias)
{
    TrptDataSetItem* item = dataSets_->FindByName(Alias);
    return item ? item->GetDataSet() : nullptr;
}

// Splits a reference of the form Alias."Field". For Customers."Name" the separator is at 9, the
// alias is the first 9 characters, and the rest from 11 is Name with its closing quote, which is
// dropped. The last character goes whatever it is, so the reference must end with the quote.
// Without a separator both results are empty; an unknown alias gives a nil data set but still the
// field.
void TrptReport::GetDataSetAndField(const String& Reference, TrptDataSet*& DataSet, String& Field)
{
    DataSet = nullptr;
    Field.clear();
    const size_t at = Reference.find(".\"");
    if (at == String::npos)
        return;
    DataSet = GetDataset(Reference.substr(0, at));
    Field = Reference.substr(at + 2);
    if (!Field.empty())
        Field.pop_back();
}

// Nil gives an empty string, and a data set that is not in the report's list gives a message text
// instead of a name, so the result is for display.
String TrptReport::GetDataSetAlias(TrptDataSet* DataSet)
{
    if (!DataSet)
        return String();
    if (dataSets_->Find(DataSet))
        return DataSet->GetUserName();
    return GetResources()->Get("clDSNotIncl");
}

// Entries whose data set is missing are left out, so positions in List need not match those in
// dataSets_. OnlyDB leaves out TrptUserDataSet and its descendants. The objects in the list are
// not owned by it.
void TrptReport::GetDataSetList(TStrings* List, bool OnlyDB)
{
    List->Clear();
    for (Integer i = 0; i < dataSets_->GetCount(); ++i)
        if (TrptDataSet* d = dataSets_->GetItem(i)->GetDataSet())
            if (!OnlyDB || !d->InheritsFrom(TrptUserDataSet::StaticClass()))
                List->AddObject(d->GetUserName(), d);
}

// Lists the data sets that may be chosen: those of allowedDataSets_ when global data sets are off,
// otherwise the enabled and named ones of the whole process.
void TrptReport::GetActiveDataSetList(TStrings* List)
{
    if (!engineOptions_->GetGlobalDataSets()) {
        List->Clear();
        for (Integer i = 0; i < allowedDataSets_->GetCount(); ++i)
            if (TrptDataSet* d = allowedDataSets_->GetItem(i)->GetDataSet())
                List->AddObject(d->GetUserName(), d);
        return;
    }
    if (!rptGlobalDataSetList) {
        List->Clear();
        return;
    }
    // The list is shared by the whole process, so it is locked while it is walked.
    rptGlobalDataSetList->Lock();
    List->Clear();
    for (Integer i = 0; i < rptGlobalDataSetList->Count(); ++i) {
        auto* d = static_cast<TrptDataSet*>(rptGlobalDataSetList->Get(i));
        if (!d->GetUserName().empty() && d->GetEnabled())
            List->AddObject(d->GetUserName(), d);
    }
    rptGlobalDataSetList->Unlock();
}

std::unique_ptr<TCustomIniFile> TrptReport::GetIniFile()
{
    // The prefix is 10 characters long and compared with case: \Software\MyApp means a registry
    // key, and any other name means a file.
    if (iniFile_.compare(0, 10, "\\Software\\") == 0)
        return std::make_unique<TRegistryIniFile>(iniFile_);
    return std::make_unique<TIniFile>(iniFile_);
}

String TrptReport::GetApplicationFolder()
{
    // At design time the running module is the development environment, so the current folder is
    // used in place of the module's.
    if (GetComponentState().Contains(csDesigning))
        return IncludeTrailingPathDelimiter(GetCurrentDir());
    return GetModuleFolder();
}

// The three progress methods do nothing for a thread-safe report, where even the event handlers
// are not called. Otherwise a handler comes first, then the window, then the preview.
void TrptReport::DoProgressStart(TrptProgressType Kind)
{
    if (engineOptions_->GetThreadSafe())
        return;
    if (OnProgressStart)
        OnProgressStart(this, Kind, 0);
    if (ShowsProgressWindow(Kind)) {
        // Only the start time is noted here. DoProgress opens the window once the delay has
        // passed, so a short job never shows one.
        delete progressForm_;
        progressForm_ = nullptr;
        progressStarted_ = plat::CurrentClock().Ticks();
    }
    if (preview_ && Kind == ptRunning)
        preview_->ProgressStarted();
    Application->ProcessMessages();
}

void TrptReport::DoProgress(TrptProgressType Kind, Integer Progress)
{
    if (engineOptions_->GetThreadSafe())
        return;
    if (OnProgress)
        OnProgress(this, Kind, Progress);
    if (ShowsProgressWindow(Kind) && !progressForm_ &&
        plat::CurrentClock().Ticks() - progressStarted_ >= kProgressWindowDelay) {
        progressForm_ = new TrptProgress(nullptr);
        progressForm_->Execute(0, "", false, true);
    }
    if (ShowsProgressWindow(Kind) && progressForm_) {
        // While preparing, the text tells the final pass from an earlier one; Progress is filled
        // into it.
        const char* text = Kind == ptExporting ? "prExporting"
                           : Kind == ptPrinting ? "prPrinting"
                           : engine_->FinalPass  ? "prRunning"
                                                 : "prRunningFirst";
        progressForm_->SetMessage(Format(GetResources()->Get(text), {Progress}));
        // A cancel in the progress window takes the same way as any other stop, so a running
        // script is ended too.
        if (progressForm_->GetTerminated())
            SetTerminated(true);
    }
    // Progress counts from one and the preview from zero: 1 is passed on as 0.
    if (preview_ && Kind == ptRunning)
        preview_->ProgressStep(Progress - 1);
    // Lets the windows repaint and the cancel button react during the run. Other handlers can run
    // here as well, so the report may have been changed or stopped when the call returns.
    Application->ProcessMessages();
}

void TrptReport::DoProgressStop(TrptProgressType Kind)
{
    if (engineOptions_->GetThreadSafe())
        return;
    if (OnProgressStop)
        OnProgressStop(this, Kind, 0);
    if (ShowsProgressWindow(Kind)) {
        delete progressForm_;
        progressForm_ = nullptr;
    }
    if (preview_ && Kind == ptRunning)
        preview_->ProgressStopped();
    Application->ProcessMessages();
}

// A progress window of the report's own: for printing and exporting, and for preparing
// when no preview shows the progress (OldStyleProgress).
bool TrptReport::ShowsProgressWindow(TrptProgressType Kind) const
{
    return showProgress_ && (oldStyleProgress_ || Kind != ptRunning);
}

// Does nothing when a designer is already open on the report or none is linked. A modal designer
// is gone when this returns; another stays linked through Designer until it is closed or the
// report is destroyed.
void TrptReport::DesignReport(bool Modal, bool /*MDIChild*/)
{
    if (Designer || !rptDesignerClassRef)
        return;
    script_->ClearItems(this);
    TList* all = GetAllObjects();
    for (Integer i = 0; i < all->Count(); ++i)
        if (auto* dataSet = rptObjectAs<TrptCustomDBDataSet>(static_cast<TObject*>(all->Get(i))))
            dataSet->BeforeStart();
    Modified = false;
    // This platform has no multi-document windows: a designer asked for as an MDI child
    // shows as a window of its own.
    Designer = rptDesignerClassRef.Create(nullptr, this, false);
    // Posted, not sent, so the designer handles it only when messages are next processed and not
    // within this call.
    PostMessage(Designer->GetHandle(), WM_USER + 1, 0, 0);
    if (Modal) {
        ShowDesignerModal();
        Application->ProcessMessages();
    } else {
        const HWND handle = Designer->GetHandle();
        // Gives the window its own taskbar button. The style is set before Show because the
        // taskbar takes note of it when the window appears.
        SetWindowLong(handle, GWL_EXSTYLE, GetWindowLong(handle, GWL_EXSTYLE) | WS_EX_APPWINDOW);
        Designer->Show();
    }
}

// False also stands for "no designer could be opened", not only for "nothing changed".
bool TrptReport::DesignReportInPreview()
{
    if (Designer || !rptDesignerClassRef)
        return false;
    Designer = rptDesignerClassRef.Create(nullptr, this, true);
    ShowDesignerModal();
    return Modified;
}

void TrptReport::ShowDesignerModal()
{
    // The link goes before the window is freed, also when showing it fails.
    std::unique_ptr<TrptCustomDesigner> designer(Designer);
    // Declared after the owning pointer and therefore destroyed before it, so Designer is already
    // nil when the window is freed and Notification does not call into it.
    struct Unlink {
        TrptCustomDesigner*& Link;
        ~Unlink() { Link = nullptr; }
    } unlink{Designer};
    designer->ShowModal();
}

// True also stops a running script; false only clears the flag for the next run.
void TrptReport::SetTerminated(bool Value)
{
    terminated_ = Value;
    if (Value)
        script_->Terminate();
}

// This setter and those of the other options copy the values into the report's own object. Value
// stays the caller's, and pointers to the options remain valid.
void TrptReport::SetEngineOptions(TrptEngineOptions* Value)
{
    engineOptions_->Assign(Value);
}

void TrptReport::SetPreviewOptions(TrptPreviewOptions* Value)
{
    previewOptions_->Assign(Value);
}

void TrptReport::SetPrintOptions(TrptPrintOptions* Value)
{
    printOptions_->Assign(Value);
}

void TrptReport::SetReportOptions(TrptReportOptions* Value)
{
    reportOptions_->Assign(Value);
}

// Returns the report's own list, so editing it changes the script directly.
TStrings* TrptReport::GetScriptText() const
{
    return scriptText_.get();
}

void TrptReport::SetScriptText(TStrings* Value)
{
    scriptText_->Assign(*Value);
}

void TrptReport::DefineProperties(TFiler* Filer)
{
    TrptComponent::DefineProperties(Filer);
    // A report embedded in a form leaves out these collections when StoreInDFM is off. A report
    // file, written with Writing set, always gets them, and readers are not held back, so data
    // already in a form can still be read.
    if (dynamic_cast<TWriter*>(Filer) && !Writing && !storeInDFM_)
        return;
    Filer->DefineProperty(
        "Datasets", [this](TReader* r) { ReadCollection(dataSets_.get(), r, this); },
        [this](TWriter* w) { WriteCollection(dataSets_.get(), w, this); }, true);
    Filer->DefineProperty(
        "Variables", [this](TReader* r) { ReadCollection(variables_.get(), r, this); },
        [this](TWriter* w) { WriteCollection(variables_.get(), w, this); }, true);
    Filer->DefineProperty(
        "Style", [this](TReader* r) { ReadCollection(styles_.get(), r, this); },
        [this](TWriter* w) { WriteCollection(styles_.get(), w, this); }, true);
}

void TrptReport::Notification(TComponent* AComponent, TOperation Operation)
{
    // While objects of the tree are freed together, as when an owner frees its
    // components, only the removal of an object that others asked to be told about
    // (FreeNotification) goes round the report's objects: the others hold no reference
    // to it, and telling every object of a large report about every object freed would
    // take time growing with the square of its size.
    const bool unwatched = Operation == opRemove && AComponent && freeingObjects_ > 0 &&
                           !AComponent->GetComponentState().Contains(csFreeNotification);
    if (!unwatched)
        TrptComponent::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    bool used = false;
    // Walked from the end because deleting an item takes it out of its list; the indexes still to
    // come stay valid. Both lists are searched, as a data set may be in each.
    for (TrptReportDataSets* list : {dataSets_.get(), allowedDataSets_.get()})
        for (Integer i = list->GetCount() - 1; i >= 0; --i)
            if (TrptDataSet* d = list->GetItem(i)->GetDataSet(); d && static_cast<TComponent*>(d) == AComponent) {
                delete list->GetItem(i);
                used = true;
            }
    dataSet_.Removed(AComponent);
    // Both pointers refer to the same control and are dropped together.
    if (AComponent && AComponent == previewComponent_) {
        preview_ = nullptr;
        previewComponent_ = nullptr;
    }
    // The open designer's data tree no longer lists it; the designer lets go of it.
    if (used && Designer)
        Designer->UpdateDataTree();
    if (Designer && AComponent)
        Designer->ObjectRemoved(AComponent);
}

void TrptReport::GetChildren(TGetChildProc Proc, TComponent* Root)
{
    // Goes with DefineProperties: when StoreInDFM is off, neither the pages nor the collections go
    // into the form.
    if (storeInDFM_)
        TrptComponent::GetChildren(Proc, Root);
}

void PublishReport()
{
    RegisterEventType<TrptBeforePrintEvent>("TrptBeforePrintEvent");
    RegisterEventType<TrptPrintPageEvent>("TrptPrintPageEvent");
    RegisterEventType<TrptClickObjectEvent>("TrptClickObjectEvent");
    RegisterEventType<TrptMouseOverObjectEvent>("TrptMouseOverObjectEvent");
    RegisterEventType<TrptLoadTemplateEvent>("TrptLoadTemplateEvent");
    RegisterEventType<TrptManualBuildEvent>("TrptManualBuildEvent");
    RegisterEventType<TrptUserFunctionEvent>("TrptUserFunctionEvent");
    RegisterEventType<TrptBeforeConnectEvent>("TrptBeforeConnectEvent");
    RegisterEventType<TrptAfterDisconnectEvent>("TrptAfterDisconnectEvent");

    using R = TrptReport;
    // The names are what report files and forms contain, so renaming one cuts off existing files.
    // Default sets nothing; it only names the value that is not written, and must match what a new
    // report has, or that value is lost when read back. The handlers given as strings are
    // properties with an event type, while those bound with Event are the program's own.
    plat::Published<R>()
        .Property("Version", &R::GetVersion, &R::SetVersion)
        .Property("ParentReport", &R::GetParentReport, &R::SetParentReport)
        .Property("DataSet", &R::GetDataSet, &R::SetDataSet)
        .Property("DataSetName", &R::GetDataSetName, &R::SetDataSetName)
        .Property("DotMatrixReport", &R::GetDotMatrixReport, &R::SetDotMatrixReport).Default(false)
        .Property("EngineOptions", &R::GetEngineOptions, &R::SetEngineOptions)
        .Property("IniFile", &R::GetIniFileName, &R::SetIniFileName)
        .Property("OldStyleProgress", &R::GetOldStyleProgress, &R::SetOldStyleProgress).Default(false)
        // The preview control is a form's: a form stream names it, a report file never does.
        .Property("Preview", [](R* r) { return dynamic_cast<TrptPreview*>(r->GetPreview()); },
                  [](R* r, TrptPreview* v) { r->SetPreview(v); })
        .Stored([](R* r) { return !r->Writing; })
        .Property("PreviewOptions", &R::GetPreviewOptions, &R::SetPreviewOptions)
        .Property("PrintOptions", &R::GetPrintOptions, &R::SetPrintOptions)
        .Property("ReportOptions", &R::GetReportOptions, &R::SetReportOptions)
        .Property("ScriptLanguage", &R::GetScriptLanguage, &R::SetScriptLanguage)
        .Property("ScriptText", &R::GetScriptText, &R::SetScriptText)
        .Property("ShowProgress", &R::GetShowProgress, &R::SetShowProgress).Default(true)
        .Property("StoreInDFM", &R::GetStoreInDFM, &R::SetStoreInDFM).Default(true)
        .Property("OnRunDialogs", [](R* r) { return r->OnRunDialogs; },
                  [](R* r, const String& v) { r->OnRunDialogs = v; })
        .OfType(rptEventType("TrptRunDialogsEvent"))
        .Property("OnStartReport", [](R* r) { return r->OnStartReport; },
                  [](R* r, const String& v) { r->OnStartReport = v; })
        .OfType(rptEventType("TrptNotifyEvent"))
        .Property("OnStopReport", [](R* r) { return r->OnStopReport; },
                  [](R* r, const String& v) { r->OnStopReport = v; })
        .OfType(rptEventType("TrptNotifyEvent"))
        .Property("OnReportPrint", [](R* r) { return r->OnReportPrint; },
                  [](R* r, const String& v) { r->OnReportPrint = v; })
        .OfType(rptEventType("TrptNotifyEvent"))
        .Event("OnAfterPrint", &R::OnAfterPrint)
        .Event("OnBeforePrint", &R::OnBeforePrint)
        .Event("OnAfterPrintReport", &R::OnAfterPrintReport)
        .Event("OnBeginDoc", &R::OnBeginDoc)
        .Event("OnEndDoc", &R::OnEndDoc)
        .Event("OnPreview", &R::OnPreview)
        .Event("OnPrintReport", &R::OnPrintReport)
        .Event("OnClosePreview", &R::OnClosePreview)
        .Event("OnAfterScriptCompile", &R::OnAfterScriptCompile)
        .Event("OnBeforeConnect", &R::OnBeforeConnect)
        .Event("OnAfterDisconnect", &R::OnAfterDisconnect)
        .Event("OnClickObject", &R::OnClickObject)
        .Event("OnDblClickObject", &R::OnDblClickObject)
        .Event("OnGetValue", &R::OnGetValue)
        .Event("OnLoadTemplate", &R::OnLoadTemplate)
        .Event("OnManualBuild", &R::OnManualBuild)
        .Event("OnMouseOverObject", &R::OnMouseOverObject)
        .Event("OnPrintPage", &R::OnPrintPage)
        .Event("OnProgressStart", &R::OnProgressStart)
        .Event("OnProgress", &R::OnProgress)
        .Event("OnProgressStop", &R::OnProgressStop)
        .Event("OnUserFunction", &R::OnUserFunction);
}
