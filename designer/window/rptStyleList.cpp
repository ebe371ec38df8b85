/*
 * Keeps a private copy of a report's styles, taken in the constructor, and changes only that copy.
 * Commit writes it back over the report's list, so dropping the object without Commit discards the
 * edits.
 */
#include "designer/window/rptStyleList.h"

#include "platform/core/FileUtils.h"
#include "platform/core/Strings.h"
#include "report/rptReport.h"

#include <algorithm>

String rptStyleFileName(const String& FileName) { return ChangeFileExt(FileName, ".rs3"); }

TrptStyleListEdit::TrptStyleListEdit(TrptReport* Report) : report_(Report), styles_(Report)
{
    styles_.Assign(Report->GetStyles());
}

Integer TrptStyleListEdit::Add()
{
    TrptStyleItem* item = styles_.Add();
    item->CreateUniqueName();
    return item->GetIndex();
}

Integer TrptStyleListEdit::Delete(Integer Index)
{
    if (Index >= 0 && Index < styles_.GetCount()) styles_.Delete(Index);
    // Deleting index 2 of three styles gives 1; deleting the only style gives -1.
    return std::min(Index, styles_.GetCount() - 1);
}

void TrptStyleListEdit::Rename(Integer Index, const String& Name)
{
    const String name = Trim(Name);
    if (name.empty() || Index < 0 || Index >= styles_.GetCount()) return;
    styles_.GetItems(Index)->SetName(name);
}

void TrptStyleListEdit::LoadFromFile(const String& FileName)
{
    // Reads into a temporary list first, so a file that throws while loading leaves the working
    // copy intact.
    TrptStyles loaded(report_);
    loaded.LoadFromFile(FileName);
    styles_.Assign(&loaded);
}

String TrptStyleListEdit::SaveToFile(const String& FileName)
{
    const String name = rptStyleFileName(FileName);
    styles_.SaveToFile(name);
    return name;
}

void TrptStyleListEdit::Commit() { report_->GetStyles()->Assign(&styles_); }
