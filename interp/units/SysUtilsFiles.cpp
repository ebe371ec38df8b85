// SysUtils: files by handle, file names, folders, searches and disks.
#include "interp/units/SysUtilsRoutines.h"

#include "platform/core/FileUtils.h"
#include "platform/core/Strings.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <unordered_set>

namespace pasunit {

namespace {

void FileOpen(Variant& v, TPasInterpreterArgs& a) { v = ::FileOpen(TextArg(a, 0), Cardinal(IntArg(a, 1))); }

bool IsTextBuffer(const Variant& v)
{
    const TVarType t = v.Type();
    return t == varEmpty || t == varNull || t == varString || t == varOleStr;
}

[[noreturn]] void NoBuffer(const Variant& v)
{
    throw EVariantTypeCastError("Could not convert variant of type (" + VarTypeAsText(v.Type()) +
                                ") into a file buffer");
}

// A scalar Buffer (an integer, a floating value, a date, a currency, a Boolean) is its
// raw data: FileRead fills at most its size from the file, low byte first, and keeps its
// kind; FileWrite writes at most its size. A text Buffer (also Empty or Null) takes the
// bytes read as its characters, and FileWrite writes at most the bytes its text has.
// Other values cannot be buffers. A text grows with the bytes that come, so a large Count
// asks for no more memory than the file gives.
void FileRead(Variant& v, TPasInterpreterArgs& a)
{
    const Integer handle = IntArg(a, 0);
    const Integer count = IntArg(a, 2);
    Variant& buffer = a.Values[1];
    RawScalar raw = RawOf(buffer);
    if (raw.size > 0) {
        const Integer n = ::FileRead(handle, raw.bytes, count < 0 ? count : Min(count, raw.size));
        if (n > 0)
            buffer = FromRaw(buffer.Type(), raw);
        v = n;
        return;
    }
    if (!IsTextBuffer(buffer))
        NoBuffer(buffer);
    constexpr Integer chunk = 64 * 1024;
    String text;
    Integer n = count < 0 ? ::FileRead(handle, nullptr, count) : 0;
    while (n >= 0 && n < count) {
        const Integer want = Min(count - n, chunk);
        text.resize(size_t(n) + size_t(want));
        const Integer got = ::FileRead(handle, text.data() + n, want);
        if (got < 0) {
            if (n == 0)
                n = got;
            break;
        }
        n += got;
        if (got < want)
            break;
    }
    text.resize(size_t(Max(n, 0)));
    buffer = std::move(text);
    v = n;
}

void FileWrite(Variant& v, TPasInterpreterArgs& a)
{
    const Integer handle = IntArg(a, 0);
    const Integer count = IntArg(a, 2);
    const Variant& buffer = Arg(a, 1);
    const RawScalar raw = RawOf(buffer);
    if (raw.size > 0) {
        v = ::FileWrite(handle, raw.bytes, count < 0 ? count : Min(count, raw.size));
        return;
    }
    if (!IsTextBuffer(buffer))
        NoBuffer(buffer);
    const String text = buffer.AsString();
    v = ::FileWrite(handle, text.data(), count < 0 ? count : Min(count, ::Length(text)));
}

// A position beyond 2 GiB is given exactly, as a 64-bit integer, and such an offset is
// taken: a file's end or size is never cut to 32 bits.
void FileSeek(Variant& v, TPasInterpreterArgs& a)
{
    v = IntegerValue(::FileSeek(IntArg(a, 0), Int64Arg(a, 1), IntArg(a, 2)));
}
void FileClose(Variant&, TPasInterpreterArgs& a) { ::FileClose(IntArg(a, 0)); }

// ---- searches ----

// The search records scripts hold. Copies of a record (a by-value argument, an
// assignment) carry its search: a search left open ends with the last record that
// carries it, not with the first copy that goes.
struct SearchRecords {
    std::mutex lock;
    std::unordered_set<TSearchRec*> live;
};
SearchRecords& SearchRecs()
{
    static SearchRecords records;
    return records;
}

void* NewSearchRec()
{
    auto* f = new TSearchRec;
    SearchRecords& records = SearchRecs();
    std::lock_guard guard(records.lock);
    records.live.insert(f);
    return f;
}
void DisposeSearchRec(void* memory)
{
    auto* f = static_cast<TSearchRec*>(memory);
    SearchRecords& records = SearchRecs();
    bool carried = false;
    {
        std::lock_guard guard(records.lock);
        records.live.erase(f);
        carried = f->FindHandle != 0 && std::any_of(records.live.begin(), records.live.end(),
                                                    [f](const TSearchRec* r) { return r->FindHandle == f->FindHandle; });
    }
    if (!carried)
        ::FindClose(*f);
    delete f;
}

// The search record a var argument holds: error 109 for a value that is no record, 183
// for a record of another type.
TSearchRec& SearchRecArg(const TPasInterpreterArgs& a, Integer i)
{
    void* memory = VariantToRecord(Arg(a, i));
    const TPasInterpreterRecHolder* holder = VariantToRecHolder(Arg(a, i));
    if (holder->RecordDesc->CreateFunc != &NewSearchRec)
        PasInterpreterErrorN2(183, -1, holder->RecordType, "TSearchRec");
    return *static_cast<TSearchRec*>(memory);
}

void FindFirst(Variant& v, TPasInterpreterArgs& a)
{
    TSearchRec& f = SearchRecArg(a, 2);
    v = ::FindFirst(TextArg(a, 0), IntArg(a, 1), f);
}
void FindNext(Variant& v, TPasInterpreterArgs& a) { v = ::FindNext(SearchRecArg(a, 0)); }
void FindClose(Variant&, TPasInterpreterArgs& a) { ::FindClose(SearchRecArg(a, 0)); }

void FileGetDate(Variant& v, TPasInterpreterArgs& a) { v = ::FileGetDate(IntArg(a, 0)); }
void FileSetDate(Variant& v, TPasInterpreterArgs& a) { v = ::FileSetDate(IntArg(a, 0), IntArg(a, 1)); }
void FileSetAttr(Variant& v, TPasInterpreterArgs& a) { v = ::FileSetAttr(TextArg(a, 0), IntArg(a, 1)); }
void RenameFile(Variant& v, TPasInterpreterArgs& a) { v = ::RenameFile(TextArg(a, 0), TextArg(a, 1)); }

// A disk's byte count as an Integer, which IntToStr and Integer variables take: a count
// beyond Integer reads as its largest value (2147483647), so that a script asking
// whether there is room gets a true answer, where the low 32 bits would give a small or
// negative count for a large disk. -1 stays -1 (the disk cannot be asked).
Integer ByteCount(Int64 Count)
{
    return Integer(std::min<Int64>(Count, INT32_MAX));
}
void DiskFree(Variant& v, TPasInterpreterArgs& a) { v = ByteCount(::DiskFree(Byte(IntArg(a, 0)))); }
void DiskSize(Variant& v, TPasInterpreterArgs& a) { v = ByteCount(::DiskSize(Byte(IntArg(a, 0)))); }

void FileDateToDateTime(Variant& v, TPasInterpreterArgs& a)
{
    v = VarFromDateTime(::FileDateToDateTime(IntArg(a, 0)));
}
void DateTimeToFileDate(Variant& v, TPasInterpreterArgs& a) { v = ::DateTimeToFileDate(FloatArg(a, 0)); }
void GetCurrentDir(Variant& v, TPasInterpreterArgs&) { v = ::GetCurrentDir(); }

} // namespace

void RegisterSysUtilsFiles(TUnitRegistrar& r)
{
    r.Function("FileOpen", &FileOpen, 2);
    r.Function("FileCreate", &TextRoutine<::FileCreate>, 1);
    r.Function("FileRead", &FileRead, 3, {1});
    r.Function("FileWrite", &FileWrite, 3);
    r.Function("FileSeek", &FileSeek, 3);
    r.Function("FileClose", &FileClose, 1);
    r.Function("FileAge", &TextRoutine<::FileAge>, 1);
    r.Function("FileExists", &TextRoutine<::FileExists>, 1);
    r.Function("FindFirst", &FindFirst, 3, {2});
    r.Function("FindNext", &FindNext, 1, {0});
    r.Function("FindClose", &FindClose, 1, {0});
    r.Function("FileGetDate", &FileGetDate, 1);
    r.Function("FileSetDate", &FileSetDate, 2);
    r.Function("FileGetAttr", &TextRoutine<::FileGetAttr>, 1);
    r.Function("FileSetAttr", &FileSetAttr, 2);
    r.Function("DeleteFile", &TextRoutine<::DeleteFile>, 1);
    r.Function("RenameFile", &RenameFile, 2);
    r.Function("ChangeFileExt", &TextRoutine<::ChangeFileExt>, 2);
    r.Function("ExtractFilePath", &TextRoutine<::ExtractFilePath>, 1);
    r.Function("ExtractFileDir", &TextRoutine<::ExtractFileDir>, 1);
    r.Function("ExtractFileDrive", &TextRoutine<::ExtractFileDrive>, 1);
    r.Function("ExtractFileName", &TextRoutine<::ExtractFileName>, 1);
    r.Function("ExtractFileExt", &TextRoutine<::ExtractFileExt>, 1);
    r.Function("ExpandFileName", &TextRoutine<::ExpandFileName>, 1);
    r.Function("ExpandUNCFileName", &TextRoutine<::ExpandUNCFileName>, 1);
    r.Function("ExtractRelativePath", &TextRoutine<::ExtractRelativePath>, 2);
    r.Function("FileSearch", &TextRoutine<::FileSearch>, 2);
    r.Function("DiskFree", &DiskFree, 1);
    r.Function("DiskSize", &DiskSize, 1);
    r.Function("FileDateToDateTime", &FileDateToDateTime, 1);
    r.Function("DateTimeToFileDate", &DateTimeToFileDate, 1);
    r.Function("GetCurrentDir", &GetCurrentDir);
    r.Function("SetCurrentDir", &TextRoutine<::SetCurrentDir>, 1);
    r.Function("CreateDir", &TextRoutine<::CreateDir>, 1);
    r.Function("RemoveDir", &TextRoutine<::RemoveDir>, 1);
}

void RegisterSearchRec(TPasInterpreterAdapter& Adapter)
{
    auto field = [](const char* name, size_t offset, Word type) {
        return TPasInterpreterRecField{name, Integer(offset), type, nullptr};
    };
    Adapter.AddRecord("SysUtils", "TSearchRec", Integer(sizeof(TSearchRec)),
                      {field("Time", offsetof(TSearchRec, Time), varInteger),
                       field("Size", offsetof(TSearchRec, Size), varInteger),
                       field("Attr", offsetof(TSearchRec, Attr), varInteger),
                       field("Name", offsetof(TSearchRec, Name), varString),
                       field("ExcludeAttr", offsetof(TSearchRec, ExcludeAttr), varInteger),
                       field("FindHandle", offsetof(TSearchRec, FindHandle), varInteger)},
                      &NewSearchRec, &DisposeSearchRec, nullptr);
}

} // namespace pasunit
