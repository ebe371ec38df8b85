// The four option objects a report carries and stores with itself (engine, print,
// preview and report options) and the collection of the datasets a report uses.
#pragma once

#include "platform/rtti/Collection.h"
#include "platform/rtti/Persistent.h"
#include "platform/rtti/TypInfo.h"

#include <functional>
#include <memory>

class TPicture;
class TStrings;
class TStringList;
class TrptDataSet;
class TrptReport;

TALO_ENUM(TrptSilentMode, simMessageBoxes, simSilent, simReThrow);
TALO_ENUM(TrptPrintMode, pmDefault, pmSplit, pmJoin, pmScale);
TALO_ENUM(TrptPrintPages, ppAll, ppOdd, ppEven);
TALO_ENUM(TrptZoomMode, zmDefault, zmWholePage, zmPageWidth, zmManyPages);
TALO_ENUM(TrptPreviewButton, pbPrint, pbLoad, pbSave, pbExport, pbZoom, pbFind, pbOutline,
          pbPageSetup, pbTools, pbEdit, pbNavigator, pbExportQuick, pbNoClose, pbNoFullScreen,
          pbNoEmail);
using TrptPreviewButtons = Set<TrptPreviewButton>;

class TrptEngineOptions : public TPersistent {
    TALO_CLASS(TrptEngineOptions, TPersistent)
public:
    TrptEngineOptions();
    // From engine options: all published values but the run-time switches.
    void Assign(TPersistent* Source) override;
    // ConvertNulls and DoublePass back to their defaults (the report's Clear).
    void Clear();

    bool GetConvertNulls() const { return convertNulls_; }
    void SetConvertNulls(bool Value) { convertNulls_ = Value; }
    bool GetDestroyForms() const { return destroyForms_; }
    void SetDestroyForms(bool Value) { destroyForms_ = Value; }
    bool GetDoublePass() const { return doublePass_; }
    void SetDoublePass(bool Value) { doublePass_ = Value; }
    Integer GetMaxMemSize() const { return maxMemSize_; }
    void SetMaxMemSize(Integer Value) { maxMemSize_ = Value; }
    bool GetPrintIfEmpty() const { return printIfEmpty_; }
    void SetPrintIfEmpty(bool Value) { printIfEmpty_ = Value; }
    bool GetThreadSafe() const { return threadSafe_; }
    void SetThreadSafe(bool Value) { threadSafe_ = Value; }
    TrptSilentMode GetNewSilentMode() const { return newSilentMode_; }
    void SetNewSilentMode(TrptSilentMode Value) { newSilentMode_ = Value; }
    // True for simSilent; writing True sets simSilent, False simMessageBoxes.
    bool GetSilentMode() const { return newSilentMode_ == simSilent; }
    void SetSilentMode(bool Value) { newSilentMode_ = Value ? simSilent : simMessageBoxes; }
    const String& GetTempDir() const { return tempDir_; }
    void SetTempDir(const String& Value) { tempDir_ = Value; }
    bool GetUseFileCache() const { return useFileCache_; }
    void SetUseFileCache(bool Value) { useFileCache_ = Value; }
    bool GetGlobalDataSets() const { return globalDataSets_; }
    void SetGlobalDataSets(bool Value) { globalDataSets_ = Value; }

private:
    bool convertNulls_ = true;
    bool destroyForms_ = true;
    bool doublePass_ = false;
    Integer maxMemSize_ = 10;
    bool printIfEmpty_ = true;
    bool threadSafe_ = false;
    TrptSilentMode newSilentMode_ = simMessageBoxes;
    String tempDir_;
    bool useFileCache_ = false;
    bool globalDataSets_ = true;
};

// The most copies a print run makes of a report (the print dialog counts up to it).
inline constexpr Integer rptMaxCopies = 9999;

class TrptPrintOptions : public TPersistent {
    TALO_CLASS(TrptPrintOptions, TPersistent)
public:
    TrptPrintOptions();
    void Assign(TPersistent* Source) override;
    // Every print option back to its default.
    void Clear();

    Integer GetCopies() const { return copies_; }
    void SetCopies(Integer Value) { copies_ = Value; }
    bool GetCollate() const { return collate_; }
    void SetCollate(bool Value) { collate_ = Value; }
    const String& GetPageNumbers() const { return pageNumbers_; }
    void SetPageNumbers(const String& Value) { pageNumbers_ = Value; }
    // The printer's name; the text of "prDefault" means the default printer.
    const String& GetPrinter() const { return printer_; }
    void SetPrinter(const String& Value) { printer_ = Value; }
    TrptPrintMode GetPrintMode() const { return printMode_; }
    void SetPrintMode(TrptPrintMode Value) { printMode_ = Value; }
    Integer GetPrintOnSheet() const { return printOnSheet_; }
    void SetPrintOnSheet(Integer Value) { printOnSheet_ = Value; }
    TrptPrintPages GetPrintPages() const { return printPages_; }
    void SetPrintPages(TrptPrintPages Value) { printPages_ = Value; }
    bool GetReverse() const { return reverse_; }
    void SetReverse(bool Value) { reverse_ = Value; }
    bool GetShowDialog() const { return showDialog_; }
    void SetShowDialog(bool Value) { showDialog_ = Value; }

private:
    Integer copies_ = 1;
    bool collate_ = true;
    String pageNumbers_;
    String printer_;
    TrptPrintMode printMode_ = pmDefault;
    Integer printOnSheet_ = 0;
    TrptPrintPages printPages_ = ppAll;
    bool reverse_ = false;
    bool showDialog_ = true;
};

class TrptPreviewOptions : public TPersistent {
    TALO_CLASS(TrptPreviewOptions, TPersistent)
public:
    TrptPreviewOptions();
    void Assign(TPersistent* Source) override;
    // The outline, cache and thumbnail settings back to their defaults.
    void Clear();

    bool GetAllowEdit() const { return allowEdit_; }
    void SetAllowEdit(bool Value) { allowEdit_ = Value; }
    TrptPreviewButtons GetButtons() const { return buttons_; }
    void SetButtons(TrptPreviewButtons Value) { buttons_ = Value; }
    bool GetDoubleBuffered() const { return doubleBuffered_; }
    void SetDoubleBuffered(bool Value) { doubleBuffered_ = Value; }
    bool GetMaximized() const { return maximized_; }
    void SetMaximized(bool Value) { maximized_ = Value; }
    bool GetMDIChild() const { return mdiChild_; }
    void SetMDIChild(bool Value) { mdiChild_ = Value; }
    bool GetModal() const { return modal_; }
    void SetModal(bool Value) { modal_ = Value; }
    bool GetOutlineExpand() const { return outlineExpand_; }
    void SetOutlineExpand(bool Value) { outlineExpand_ = Value; }
    bool GetOutlineVisible() const { return outlineVisible_; }
    void SetOutlineVisible(bool Value) { outlineVisible_ = Value; }
    Integer GetOutlineWidth() const { return outlineWidth_; }
    void SetOutlineWidth(Integer Value) { outlineWidth_ = Value; }
    Integer GetPagesInCache() const { return pagesInCache_; }
    void SetPagesInCache(Integer Value) { pagesInCache_ = Value; }
    bool GetShowCaptions() const { return showCaptions_; }
    void SetShowCaptions(bool Value) { showCaptions_ = Value; }
    bool GetThumbnailVisible() const { return thumbnailVisible_; }
    void SetThumbnailVisible(bool Value) { thumbnailVisible_ = Value; }
    Extended GetZoom() const { return zoom_; }
    void SetZoom(Extended Value) { zoom_ = Value; }
    TrptZoomMode GetZoomMode() const { return zoomMode_; }
    void SetZoomMode(TrptZoomMode Value) { zoomMode_ = Value; }
    bool GetPictureCacheInFile() const { return pictureCacheInFile_; }
    void SetPictureCacheInFile(bool Value) { pictureCacheInFile_ = Value; }
    bool GetRightToLeft() const { return rightToLeft_; }
    void SetRightToLeft(bool Value) { rightToLeft_ = Value; }

private:
    bool allowEdit_ = true;
    TrptPreviewButtons buttons_ = TrptPreviewButtons::FromMask(4095);
    bool doubleBuffered_ = true;
    bool maximized_ = true;
    bool mdiChild_ = false;
    bool modal_ = true;
    bool outlineExpand_ = true;
    bool outlineVisible_ = false;
    Integer outlineWidth_ = 120;
    Integer pagesInCache_ = 50;
    bool showCaptions_ = false;
    bool thumbnailVisible_ = false;
    Extended zoom_ = 1.0;
    TrptZoomMode zoomMode_ = zmDefault;
    bool pictureCacheInFile_ = false;
    bool rightToLeft_ = false;
};

// Asks the user for a report's password; false when cancelled. Replaceable (tests, the
// password dialog); without a prompt every protected report counts as cancelled.
using TrptPasswordPrompt = std::function<bool(String& Password)>;
extern TrptPasswordPrompt rptPasswordPrompt;

class TrptReportOptions : public TPersistent {
    TALO_CLASS(TrptReportOptions, TPersistent)
public:
    explicit TrptReportOptions(TrptReport* AReport);
    ~TrptReportOptions() override;
    void Assign(TPersistent* Source) override;
    // Everything empty, the dates now.
    void Clear();
    // True when the report has no password or it was entered already; otherwise the
    // prompt asks for it; a wrong or cancelled entry adds "Invalid password" to the
    // report's errors and reports them.
    bool CheckPassword();

    const String& GetAuthor() const { return author_; }
    void SetAuthor(const String& Value) { author_ = Value; }
    bool GetCompressed() const { return compressed_; }
    void SetCompressed(bool Value) { compressed_ = Value; }
    const String& GetConnectionName() const { return connectionName_; }
    // Stores the name and, when the report has OnConnectionFound, reports the connection
    // texts stored under that name in the registry.
    void SetConnectionName(const String& Value);
    TDateTime GetCreateDate() const { return createDate_; }
    void SetCreateDate(TDateTime Value) { createDate_ = Value; }
    TStrings* GetDescription() const;
    void SetDescription(TStrings* Value);
    const String& GetInitString() const { return initString_; }
    void SetInitString(const String& Value) { initString_ = Value; }
    const String& GetName() const { return name_; }
    void SetName(const String& Value) { name_ = Value; }
    TDateTime GetLastChange() const { return lastChange_; }
    void SetLastChange(TDateTime Value) { lastChange_ = Value; }
    // The password in clear text (empty for a loaded report whose password has not been
    // entered yet); setting it replaces the stored form.
    const String& GetPassword() const { return password_; }
    void SetPassword(const String& Value);
    TPicture* GetPicture() const { return picture_.get(); }
    void SetPicture(TPicture* Value);
    const String& GetVersionBuild() const { return versionBuild_; }
    void SetVersionBuild(const String& Value) { versionBuild_ = Value; }
    const String& GetVersionMajor() const { return versionMajor_; }
    void SetVersionMajor(const String& Value) { versionMajor_ = Value; }
    const String& GetVersionMinor() const { return versionMinor_; }
    void SetVersionMinor(const String& Value) { versionMinor_ = Value; }
    const String& GetVersionRelease() const { return versionRelease_; }
    void SetVersionRelease(const String& Value) { versionRelease_ = Value; }
    const String& GetEnteredPassword() const { return enteredPassword_; }
    void SetEnteredPassword(const String& Value) { enteredPassword_ = Value; }
    TrptReport* GetReport() const { return report_; }

    // The report is protected (a password or its stored form is known).
    bool HasPassword() const { return !password_.empty() || !passwordHash_.empty(); }
    // What a report file stores: a salted hash of the password (kept unchanged while the
    // password is), never the password itself. Empty without a password.
    String StoredPassword();
    // After a load: the Password attribute read from the file becomes the password state
    // (a stored hash, or the older form whose characters were shifted by 10).
    void RestoreStoredPassword();

private:
    friend class TrptReport;   // swaps in the stored form of the password while saving
    bool Matches(const String& Text) const;

    TrptReport* report_;
    String author_;
    bool compressed_ = false;
    String connectionName_;
    TDateTime createDate_ = 0;
    std::unique_ptr<TStringList> description_;
    String initString_;
    String name_;
    TDateTime lastChange_ = 0;
    String password_;
    String passwordHash_;
    std::unique_ptr<TPicture> picture_;
    String versionBuild_;
    String versionMajor_;
    String versionMinor_;
    String versionRelease_;
    String enteredPassword_;
};

// The older stored form of report passwords: every character code minus (plus) 10,
// modulo 256.
String rptEncodePassword(const String& Password);
String rptDecodePassword(const String& Stored);
// "{SSHA256}" + 16 hexadecimal digits of salt + "$" + the SHA-256 of salt and password.
// A check, not encryption: whoever can edit the file can remove the password.
String MakePasswordHash(const String& Password);
bool IsPasswordHash(const String& Stored);
bool VerifyPasswordHash(const String& Password, const String& Stored);

class TrptDataSetItem : public TCollectionItem {
    TALO_CLASS(TrptDataSetItem, TCollectionItem)
public:
    explicit TrptDataSetItem(TCollection* Collection) : TCollectionItem(Collection) {}

    TrptDataSet* GetDataSet() const { return dataSet_; }
    // Also sets DataSetName to the dataset's UserName.
    void SetDataSet(TrptDataSet* Value);
    // The dataset's UserName while one is set, else the stored name.
    String GetDataSetName() const;
    // Looks the dataset up by name for the collection's report.
    void SetDataSetName(const String& Value);
    void Assign(TPersistent* Source) override;

private:
    TrptReport* Report() const;

    TrptDataSet* dataSet_ = nullptr;
    String dataSetName_;
};

class TrptReportDataSets : public TCollection {
    TALO_CLASS(TrptReportDataSets, TCollection)
public:
    explicit TrptReportDataSets(TrptReport* AReport);

    TrptReport* GetReport() const { return report_; }
    TrptDataSetItem* GetItem(Integer Index) const;
    // A new item holding DataSet.
    TrptDataSetItem* AddDataSet(TrptDataSet* DataSet);
    // The first item holding the dataset object / a dataset of that UserName.
    TrptDataSetItem* Find(const TrptDataSet* DataSet) const;
    TrptDataSetItem* FindByName(const String& Name) const;
    // Before a run: every dataset learns the report and begins it; after the run each
    // ends it again.
    void Initialize();
    void ReleaseAll();

private:
    TrptReport* report_;
};

// Publishes the option and dataset collection classes (start-up of the library).
void PublishReportOptions();
