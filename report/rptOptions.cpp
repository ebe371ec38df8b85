/*
 * Holds the defaults, copying and streaming registration of a report's option objects, the rules
 * for its password, and the list linking the report to its datasets. Each option class sets itself
 * up through Clear in its constructor and copies fields directly in Assign, so setters with side
 * effects are bypassed. A password lives as clear text, as a salted hash or as both; loading sorts
 * the text read into one of these, checking prefers the hash, and saving asks for the hash.
 * Dataset items keep a pointer they do not own beside a name, so a reference can outlast a missing
 * dataset. PublishReportOptions ties the accessors to property names, and its defaults have to
 * agree with the constructed values.
 */
#include "report/rptOptions.h"

#include "platform/core/DateTime.h"
#include "platform/core/Registry.h"
#include "platform/core/Sha256.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/gfx/Graphics.h"
#include "report/rptDataSet.h"
#include "report/rptReport.h"
#include "report/rptResources.h"
#include "report/rptUtils.h"

#include <random>

// Empty until someone assigns a prompt. CheckPassword tests it before the call, since calling an
// empty std::function throws.
TrptPasswordPrompt rptPasswordPrompt;

// ---------------------------------------------------------------------------------------
// TrptEngineOptions

TrptEngineOptions::TrptEngineOptions()
{
    Clear();
}

// Resets two settings only; the memory, temporary directory, file cache and silent mode settings
// survive a clear. During construction those come from the member initialisers in the header.
void TrptEngineOptions::Clear()
{
    convertNulls_ = true;
    doublePass_ = false;
}

// A source of another class, or null, is ignored without an error. A new published field has to be
// added here by hand, or copies silently lose it.
void TrptEngineOptions::Assign(TPersistent* Source)
{
    auto* s = dynamic_cast<TrptEngineOptions*>(Source);
    if (!s)
        return;
    convertNulls_ = s->convertNulls_;
    doublePass_ = s->doublePass_;
    maxMemSize_ = s->maxMemSize_;
    printIfEmpty_ = s->printIfEmpty_;
    newSilentMode_ = s->newSilentMode_;
    tempDir_ = s->tempDir_;
    useFileCache_ = s->useFileCache_;
}

// ---------------------------------------------------------------------------------------
// TrptPrintOptions

TrptPrintOptions::TrptPrintOptions()
{
    Clear();
}

void TrptPrintOptions::Clear()
{
    copies_ = 1;
    collate_ = true;
    pageNumbers_.clear();
    // The printer has no initialiser in the header, so its default comes from the resource text
    // here. The resources must therefore be available before print options are constructed.
    printer_ = GetResources()->Get("prDefault");
    printMode_ = pmDefault;
    printOnSheet_ = 0;
    printPages_ = ppAll;
    reverse_ = false;
    showDialog_ = true;
}

void TrptPrintOptions::Assign(TPersistent* Source)
{
    auto* s = dynamic_cast<TrptPrintOptions*>(Source);
    if (!s)
        return;
    copies_ = s->copies_;
    collate_ = s->collate_;
    pageNumbers_ = s->pageNumbers_;
    printer_ = s->printer_;
    printMode_ = s->printMode_;
    printOnSheet_ = s->printOnSheet_;
    printPages_ = s->printPages_;
    reverse_ = s->reverse_;
    showDialog_ = s->showDialog_;
}

// ---------------------------------------------------------------------------------------
// TrptPreviewOptions

TrptPreviewOptions::TrptPreviewOptions()
{
    Clear();
}

// The window, button, zoom and caption settings keep their values, so clearing a report does not
// undo how its preview was set up.
void TrptPreviewOptions::Clear()
{
    outlineExpand_ = true;
    outlineVisible_ = false;
    outlineWidth_ = 120;
    pagesInCache_ = 50;
    thumbnailVisible_ = false;
}

void TrptPreviewOptions::Assign(TPersistent* Source)
{
    auto* s = dynamic_cast<TrptPreviewOptions*>(Source);
    if (!s)
        return;
    allowEdit_ = s->allowEdit_;
    buttons_ = s->buttons_;
    doubleBuffered_ = s->doubleBuffered_;
    maximized_ = s->maximized_;
    mdiChild_ = s->mdiChild_;
    modal_ = s->modal_;
    outlineExpand_ = s->outlineExpand_;
    outlineVisible_ = s->outlineVisible_;
    outlineWidth_ = s->outlineWidth_;
    pagesInCache_ = s->pagesInCache_;
    showCaptions_ = s->showCaptions_;
    thumbnailVisible_ = s->thumbnailVisible_;
    zoom_ = s->zoom_;
    zoomMode_ = s->zoomMode_;
    pictureCacheInFile_ = s->pictureCacheInFile_;
    rightToLeft_ = s->rightToLeft_;
}

// ---------------------------------------------------------------------------------------
// Passwords

namespace {

const char kHashMark[] = "{SSHA256}";
// MakePasswordHash writes this many salt digits and IsPasswordHash expects exactly as many, so
// changing the number makes hashes already stored unrecognisable.
constexpr size_t kSaltDigits = 16;

// Accepts lower-case digits only, the form MakePasswordHash writes for the salt. An empty string
// is refused, because the loop alone would let it pass.
bool IsHexDigits(const String& s)
{
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return !s.empty();
}

// The digest covers the salt directly followed by the password; the mark and the "$" are only part
// of the stored text. Creation and verification both come through here, which keeps the two
// formats identical.
String SaltedHash(const String& salt, const String& password)
{
    return String(kHashMark) + salt + "$" + Sha256Hex(salt + password);
}

} // namespace

// The cast to Byte makes the subtraction wrap instead of going negative: code 65 becomes 55, and
// code 5 becomes 251. rptDecodePassword adds 10 and wraps back, 251 to 5.
String rptEncodePassword(const String& Password)
{
    String s = Password;
    for (char& c : s)
        c = char(Byte(Byte(c) - 10));
    return s;
}

String rptDecodePassword(const String& Stored)
{
    String s = Stored;
    for (char& c : s)
        c = char(Byte(Byte(c) + 10));
    return s;
}

// Every call draws a new salt, so hashing the same password twice gives different texts. Compare
// through VerifyPasswordHash, never by hashing again and comparing the results.
String MakePasswordHash(const String& Password)
{
    static const char kDigits[] = "0123456789abcdef";
    std::random_device random;
    String salt;
    for (size_t i = 0; i < kSaltDigits; ++i)
        salt += kDigits[random() % 16];
    return SaltedHash(salt, Password);
}

bool IsPasswordHash(const String& Stored)
{
    // sizeof counts the terminating zero, hence the minus one: the mark is 9 characters long. A
    // full hash has 9 + 16 + 1 + 64 = 90 characters, with the "$" at index 25 and the digest from
    // index 26. The length is tested first, so the later index and substrings stay inside the
    // text.
    const size_t mark = sizeof kHashMark - 1;
    return Stored.size() == mark + kSaltDigits + 1 + 64 && Stored.compare(0, mark, kHashMark) == 0 &&
           IsHexDigits(Stored.substr(mark, kSaltDigits)) && Stored[mark + kSaltDigits] == '$' &&
           IsHexDigits(Stored.substr(mark + kSaltDigits + 1));
}

bool VerifyPasswordHash(const String& Password, const String& Stored)
{
    if (!IsPasswordHash(Stored))
        return false;
    // The salt is read back from the stored text, and the whole text is then rebuilt with it;
    // equal texts mean equal passwords. The format check above guarantees that the salt is there
    // to read.
    const String salt = Stored.substr(sizeof kHashMark - 1, kSaltDigits);
    return SaltedHash(salt, Password) == Stored;
}

// ---------------------------------------------------------------------------------------
// TrptReportOptions

TrptReportOptions::TrptReportOptions(TrptReport* AReport)
    : report_(AReport)
    , description_(std::make_unique<TStringList>())
    , picture_(std::make_unique<TPicture>())
{
    // Clear uses the description and picture objects, so it can run only after the initialiser
    // list has created them.
    Clear();
}

// Defined here because the header only forward-declares TPicture and TStringList, and unique_ptr
// needs the complete types to delete them.
TrptReportOptions::~TrptReportOptions() = default;

void TrptReportOptions::Clear()
{
    author_.clear();
    compressed_ = false;
    createDate_ = Now();
    // Copied rather than read from the clock again, so a new report has exactly equal creation and
    // change dates.
    lastChange_ = createDate_;
    description_->Clear();
    picture_->SetGraphic(nullptr);
    versionBuild_.clear();
    versionMajor_.clear();
    versionMinor_.clear();
    versionRelease_.clear();
    connectionName_.clear();
    initString_.clear();
    name_.clear();
    password_.clear();
    passwordHash_.clear();
    enteredPassword_.clear();
}

// The description and picture are copied by content, so each object keeps its own. The connection
// name is set directly, which avoids calling OnConnectionFound, and the password and its hash are
// copied as a pair, because SetPassword would drop the hash. The entered password is not copied:
// the target keeps what was entered for itself.
void TrptReportOptions::Assign(TPersistent* Source)
{
    auto* s = dynamic_cast<TrptReportOptions*>(Source);
    if (!s)
        return;
    author_ = s->author_;
    compressed_ = s->compressed_;
    connectionName_ = s->connectionName_;
    createDate_ = s->createDate_;
    description_->Assign(*s->description_);
    initString_ = s->initString_;
    name_ = s->name_;
    lastChange_ = s->lastChange_;
    password_ = s->password_;
    passwordHash_ = s->passwordHash_;
    picture_->Assign(s->picture_.get());
    versionBuild_ = s->versionBuild_;
    versionMajor_ = s->versionMajor_;
    versionMinor_ = s->versionMinor_;
    versionRelease_ = s->versionRelease_;
}

TStrings* TrptReportOptions::GetDescription() const
{
    return description_.get();
}

void TrptReportOptions::SetDescription(TStrings* Value)
{
    description_->Assign(*Value);
}

void TrptReportOptions::SetPicture(TPicture* Value)
{
    picture_->Assign(Value);
}

void TrptReportOptions::SetPassword(const String& Value)
{
    password_ = Value;
    // A hash kept from the former password would still decide in Matches, so it has to go together
    // with the old text.
    passwordHash_.clear();
}

// The hash takes precedence whenever there is one, since after loading a hashed password the clear
// text is empty. Without a hash the texts are compared directly, with case significant.
bool TrptReportOptions::Matches(const String& Text) const
{
    return passwordHash_.empty() ? Text == password_ : VerifyPasswordHash(Text, passwordHash_);
}

String TrptReportOptions::StoredPassword()
{
    // An existing hash is reused when the clear text is unknown or still matches it. This keeps a
    // loaded report's password when nobody has entered it, and avoids a new salt on each save of
    // an unchanged one.
    if (!passwordHash_.empty() && (password_.empty() || VerifyPasswordHash(password_, passwordHash_)))
        return passwordHash_;
    if (password_.empty())
        return String();
    // The new hash is remembered, so the next call returns the same text and Matches uses the hash
    // from now on.
    passwordHash_ = MakePasswordHash(password_);
    return passwordHash_;
}

// Expects password_ to hold the raw text from the file, and must run exactly once per load. A
// second run would find the clear text empty after a hash and drop that hash, or would shift an
// already decoded password by another 10.
void TrptReportOptions::RestoreStoredPassword()
{
    // Copied first because both branches overwrite password_.
    const String stored = password_;
    if (IsPasswordHash(stored)) {
        password_.clear();
        passwordHash_ = stored;
    } else {
        password_ = rptDecodePassword(stored);
        passwordHash_.clear();
    }
}

bool TrptReportOptions::CheckPassword()
{
    // The remembered entry is checked again on each call, so changing the report's password
    // afterwards makes the prompt appear again.
    if (!HasPassword() || (!enteredPassword_.empty() && Matches(enteredPassword_)))
        return true;
    String typed;
    if (rptPasswordPrompt && rptPasswordPrompt(typed) && Matches(typed)) {
        enteredPassword_ = typed;
        // Assigned directly because SetPassword would clear the hash. With both kept,
        // StoredPassword finds that they match and returns the hash unchanged.
        password_ = typed;
        return true;
    }
    if (report_) {
        TStringList* errors = report_->GetErrorLog();
        errors->Add(GetResources()->Get("Invalid password"));
        // Reports the whole error log, so errors collected earlier appear along with this one.
        // Without a report the failure shows only in the result.
        ReportError(report_, GetResources()->Get("clErrors") + "\r\n" + errors->GetText());
    }
    return false;
}

// The name is stored even when no lookup follows. An empty name, a missing report or an unset
// handler ends the call before the registry is touched.
void TrptReportOptions::SetConnectionName(const String& Value)
{
    connectionName_ = Value;
    if (Value.empty() || !report_ || !report_->OnConnectionFound)
        return;
    static const struct {
        HKEY root;
        const char* key;
    } kPlaces[] = {
        {HKEY_LOCAL_MACHINE, rptConnectionsKey},
        {HKEY_CURRENT_USER, rptConnectionsKey},
        {HKEY_LOCAL_MACHINE, "\\Software\\Vellumor\\Connections2"},
        {HKEY_CURRENT_USER, "\\Software\\Vellumor\\Connections2"},
    };
    // The search does not stop at the first hit: the handler is called for each place with a
    // non-empty text, up to four times for one name, the machine's entry before the user's under
    // each key.
    for (const auto& place : kPlaces) {
        TRegistry registry(KEY_READ);
        registry.SetRootKey(place.root);
        // A value of another type than text holds no connection: it is passed over like
        // a missing one.
        if (!registry.OpenKeyReadOnly(place.key) || !registry.ValueExists(Value))
            continue;
        const TRegDataType type = registry.GetDataType(Value);
        if (type != rdString && type != rdExpandString)
            continue;
        const String text = registry.ReadString(Value);
        if (!text.empty())
            report_->OnConnectionFound(report_, Value, text);
    }
}

// ---------------------------------------------------------------------------------------
// Datasets

TrptReport* TrptDataSetItem::Report() const
{
    // The cast gives null when the item belongs to no collection or to one of another class, so
    // callers must test the result.
    auto* datasets = dynamic_cast<TrptReportDataSets*>(GetCollection());
    return datasets ? datasets->GetReport() : nullptr;
}

// The item does not own the dataset; the free notification lets the report hear of its
// destruction. Setting null also erases the stored name.
void TrptDataSetItem::SetDataSet(TrptDataSet* Value)
{
    dataSet_ = Value;
    dataSetName_ = Value ? Value->GetUserName() : String();
    if (Value)
        if (TrptReport* report = Report())
            report->FreeNotification(Value);
}

String TrptDataSetItem::GetDataSetName() const
{
    // The live name wins, so renaming the dataset shows at once, while the stored copy keeps the
    // name from when it was set.
    return dataSet_ ? dataSet_->GetUserName() : dataSetName_;
}

void TrptDataSetItem::SetDataSetName(const String& Value)
{
    dataSetName_ = Value;
    if (Value.empty()) {
        dataSet_ = nullptr;
        return;
    }
    if (TrptReport* report = Report()) {
        // If the lookup gives null, the name set above remains, so GetDataSetName still returns it
        // and the reference is not lost.
        dataSet_ = report->FindDataSet(dataSet_, Value);
        if (dataSet_)
            report->FreeNotification(dataSet_);
    }
}

// Copies pointer and name as they are, without a new lookup, and registers the dataset with this
// item's own report, which may differ from the source's. Other source classes go to the inherited
// method.
void TrptDataSetItem::Assign(TPersistent* Source)
{
    if (auto* s = dynamic_cast<TrptDataSetItem*>(Source)) {
        dataSet_ = s->dataSet_;
        dataSetName_ = s->dataSetName_;
        if (dataSet_)
            if (TrptReport* report = Report())
                report->FreeNotification(dataSet_);
        return;
    }
    inherited::Assign(Source);
}

TrptReportDataSets::TrptReportDataSets(TrptReport* AReport)
    : TCollection(TrptDataSetItem::StaticClass()), report_(AReport)
{
}

TrptDataSetItem* TrptReportDataSets::GetItem(Integer Index) const
{
    // The cast relies on the constructor, which gives the collection TrptDataSetItem as its item
    // class.
    return static_cast<TrptDataSetItem*>(TCollection::GetItem(Index));
}

TrptDataSetItem* TrptReportDataSets::AddDataSet(TrptDataSet* DataSet)
{
    auto* item = static_cast<TrptDataSetItem*>(Add());
    item->SetDataSet(DataSet);
    return item;
}

// Compares object identity. Passing null finds the first item that has no dataset.
TrptDataSetItem* TrptReportDataSets::Find(const TrptDataSet* DataSet) const
{
    for (Integer i = 0; i < GetCount(); ++i)
        if (GetItem(i)->GetDataSet() == DataSet)
            return GetItem(i);
    return nullptr;
}

void TrptReportDataSets::Initialize()
{
    for (Integer i = 0; i < GetCount(); ++i)
        if (TrptDataSet* ds = GetItem(i)->GetDataSet()) {
            // The dataset gets its report before BeginReport, so that it is already known when the
            // run begins. Items whose dataset is not resolved are skipped, here and in ReleaseAll.
            ds->SetActiveReport(report_);
            ds->BeginReport();
        }
}

void TrptReportDataSets::ReleaseAll()
{
    for (Integer i = 0; i < GetCount(); ++i)
        if (TrptDataSet* ds = GetItem(i)->GetDataSet())
            ds->EndReport();
}

// Compares the datasets' current names without regard to case. An item holding only a stored name
// is not found.
TrptDataSetItem* TrptReportDataSets::FindByName(const String& Name) const
{
    for (Integer i = 0; i < GetCount(); ++i) {
        TrptDataSet* d = GetItem(i)->GetDataSet();
        if (d && SameText(d->GetUserName(), Name))
            return GetItem(i);
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------

void PublishReportOptions()
{
    using E = TrptEngineOptions;
    // A default given here must equal the value the constructor leaves, because a property at its
    // default is normally left out of the file and keeps the constructed value on loading.
    // SilentMode is not stored, as it is only another view of the NewSilentMode field.
    plat::Published<E>()
        .Property("ConvertNulls", &E::GetConvertNulls, &E::SetConvertNulls).Default(true)
        .Property("DoublePass", &E::GetDoublePass, &E::SetDoublePass).Default(false)
        .Property("MaxMemSize", &E::GetMaxMemSize, &E::SetMaxMemSize).Default(10)
        .Property("PrintIfEmpty", &E::GetPrintIfEmpty, &E::SetPrintIfEmpty).Default(true)
        .Property("NewSilentMode", &E::GetNewSilentMode, &E::SetNewSilentMode).Default(simMessageBoxes)
        .Property("SilentMode", &E::GetSilentMode, &E::SetSilentMode).Stored(false)
        .Property("TempDir", &E::GetTempDir, &E::SetTempDir)
        .Property("UseFileCache", &E::GetUseFileCache, &E::SetUseFileCache).Default(false);

    using P = TrptPrintOptions;
    plat::Published<P>()
        .Property("Copies", &P::GetCopies, &P::SetCopies).Default(1)
        .Property("Collate", &P::GetCollate, &P::SetCollate).Default(true)
        .Property("PageNumbers", &P::GetPageNumbers, &P::SetPageNumbers)
        .Property("Printer", &P::GetPrinter, &P::SetPrinter)
        .Property("PrintMode", &P::GetPrintMode, &P::SetPrintMode).Default(pmDefault)
        .Property("PrintOnSheet", &P::GetPrintOnSheet, &P::SetPrintOnSheet).Default(0)
        .Property("PrintPages", &P::GetPrintPages, &P::SetPrintPages).Default(ppAll)
        .Property("Reverse", &P::GetReverse, &P::SetReverse).Default(false)
        .Property("ShowDialog", &P::GetShowDialog, &P::SetShowDialog).Default(true);

    using V = TrptPreviewOptions;
    // Several defaults stand in three places: OutlineWidth is 120 here, in Clear and in the
    // header's initialiser, and these have to change together. The Buttons default likewise
    // repeats the mask in the header.
    plat::Published<V>()
        .Property("AllowEdit", &V::GetAllowEdit, &V::SetAllowEdit).Default(true)
        .Property("Buttons", &V::GetButtons, &V::SetButtons).Default(TrptPreviewButtons::FromMask(4095))
        .Property("DoubleBuffered", &V::GetDoubleBuffered, &V::SetDoubleBuffered).Default(true)
        .Property("Maximized", &V::GetMaximized, &V::SetMaximized).Default(true)
        .Property("MDIChild", &V::GetMDIChild, &V::SetMDIChild).Default(false)
        .Property("Modal", &V::GetModal, &V::SetModal).Default(true)
        .Property("OutlineExpand", &V::GetOutlineExpand, &V::SetOutlineExpand).Default(true)
        .Property("OutlineVisible", &V::GetOutlineVisible, &V::SetOutlineVisible).Default(false)
        .Property("OutlineWidth", &V::GetOutlineWidth, &V::SetOutlineWidth).Default(120)
        .Property("PagesInCache", &V::GetPagesInCache, &V::SetPagesInCache).Default(50)
        .Property("ShowCaptions", &V::GetShowCaptions, &V::SetShowCaptions).Default(false)
        .Property("ThumbnailVisible", &V::GetThumbnailVisible, &V::SetThumbnailVisible).Default(false)
        .Property("Zoom", &V::GetZoom, &V::SetZoom)
        .Property("ZoomMode", &V::GetZoomMode, &V::SetZoomMode).Default(zmDefault)
        .Property("PictureCacheInFile", &V::GetPictureCacheInFile, &V::SetPictureCacheInFile).Default(false);

    using R = TrptReportOptions;
    // Loading goes through the setters: ConnectionName can call OnConnectionFound, and Password
    // puts the file's text into password_ and drops any hash, the state RestoreStoredPassword
    // starts from. GetPassword returns clear text, so saving needs StoredPassword put in its place
    // first.
    plat::Published<R>()
        .Property("Author", &R::GetAuthor, &R::SetAuthor)
        .Property("Compressed", &R::GetCompressed, &R::SetCompressed).Default(false)
        .Property("ConnectionName", &R::GetConnectionName, &R::SetConnectionName)
        .DateProperty("CreateDate", &R::GetCreateDate, &R::SetCreateDate)
        .Property("Description", &R::GetDescription, &R::SetDescription)
        .Property("InitString", &R::GetInitString, &R::SetInitString)
        .Property("Name", &R::GetName, &R::SetName)
        .DateProperty("LastChange", &R::GetLastChange, &R::SetLastChange)
        .Property("Password", &R::GetPassword, &R::SetPassword)
        .Property("Picture", &R::GetPicture, &R::SetPicture)
        .Property("VersionBuild", &R::GetVersionBuild, &R::SetVersionBuild)
        .Property("VersionMajor", &R::GetVersionMajor, &R::SetVersionMajor)
        .Property("VersionMinor", &R::GetVersionMinor, &R::SetVersionMinor)
        .Property("VersionRelease", &R::GetVersionRelease, &R::SetVersionRelease);

    // Both properties set the same reference: SetDataSet overwrites the name, and SetDataSetName
    // looks up the dataset again.
    plat::Published<TrptDataSetItem>()
        .Property("DataSet", &TrptDataSetItem::GetDataSet, &TrptDataSetItem::SetDataSet)
        .Property("DataSetName", &TrptDataSetItem::GetDataSetName, &TrptDataSetItem::SetDataSetName);
}
