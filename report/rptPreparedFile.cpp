// The prepared report as a file: the prepared pages' document written out whole, after
// what otherwise lives as objects has been put into it as sections — "report" (the
// report's display settings), "sourcepages" (the source copies of the template pages),
// "dictionary" (alias → source path) and "picturecache". Pages, anchors, logical page
// numbers and the outline are kept in the document anyway. Sections are found by name,
// so their order in a file does not matter.
#include "report/rptPreviewPages.h"

#include "platform/core/FileUtils.h"
#include "platform/core/Stream.h"
#include "platform/core/Strings.h"
#include "report/rptOptions.h"
#include "report/rptPages.h"
#include "report/rptPictureCache.h"
#include "report/rptReport.h"
#include "report/rptXML.h"
#include "report/rptXMLSerializer.h"

#include <functional>

namespace {

const char* BoolText(bool Value)
{
    return Value ? "1" : "0";
}

// Visits an object before the objects inside it; Parent itself is not visited.
void ForEachDescendant(TrptComponent* Parent, const std::function<void(TrptComponent*)>& Visit)
{
    for (Integer i = 0; i < Parent->ChildCount(); ++i) {
        TrptComponent* child = Parent->Child(i);
        Visit(child);
        ForEachDescendant(child, Visit);
    }
}

} // namespace

void TrptPreviewPages::ObjectsToDocument()
{
    TrptXMLItem* reportSection = Section("report", true);
    // The document keeps its sections between saves, so each is emptied first; a second save would
    // otherwise add its items again.
    reportSection->Clear();
    if (TrptReport* report = GetReport()) {
        TrptXMLItem* item = reportSection->Add();
        item->SetName(report->ClassName());
        TrptPreviewOptions* preview = report->GetPreviewOptions();
        item->SetText("DotMatrixReport=\"" + String(BoolText(report->GetDotMatrixReport())) + "\"" +
                      " PreviewOptions.OutlineVisible=\"" + BoolText(preview->GetOutlineVisible()) + "\"" +
                      " PreviewOptions.OutlineWidth=\"" + IntToStr(preview->GetOutlineWidth()) + "\"" +
                      " ReportOptions.Name=\"" + EscapeReportXMLText(report->GetReportOptions()->GetName()) + "\"");
    }

    TrptXMLItem* sources = Section("sourcepages", true);
    sources->Clear();
    // The order of the pages counts: the dictionary names an object by the index of its page.
    for (const auto& page : sourcePages_) {
        TrptXMLSerializer serializer(nullptr);
        serializer.WriteRootComponent(page.get(), true, sources->Add());
    }

    TrptXMLItem* dictionary = Section("dictionary", true);
    dictionary->Clear();
    for (const auto& [alias, path] : dictionary_.Entries()) {
        TrptXMLItem* item = dictionary->Add();
        item->SetName(alias);
        // DocumentToObjects cuts the path out of this text by fixed positions, so the two must
        // change together.
        item->SetText("name=\"" + path + "\"");
    }

    pictureCache_->WriteToNode(Section("picturecache", true));
}

void TrptPreviewPages::DocumentToObjects()
{
    TrptXMLItem* reportSection = Section("report", false);
    if (TrptReport* report = GetReport(); report && reportSection && reportSection->Count() > 0) {
        // Only the first item is read, and a document without this section leaves the report's
        // settings as they are.
        TrptXMLSerializer serializer(nullptr);
        serializer.ReadProperties(reportSection->GetItem(0)->GetText(), report);
    }

    // records_ is keyed by pointers to the objects of these pages, so both are emptied together.
    sourcePages_.clear();
    records_.clear();
    if (TrptXMLItem* sources = Section("sourcepages", false)) {
        for (Integer i = 0; i < sources->Count(); ++i) {
            TrptXMLItem* item = sources->GetItem(i);
            TClass cls = GetClass(item->GetName());
            // An unknown class, or one that is no report page, is read as a plain report page;
            // this keeps the cast below valid.
            if (!cls || !cls->InheritsFrom(TrptReportPage::StaticClass()))
                cls = TrptReportPage::StaticClass();
            std::unique_ptr<TrptReportPage> page(static_cast<TrptReportPage*>(CreateObject(cls, nullptr)));
            TrptXMLSerializer serializer(nullptr);
            serializer.ReadRootComponent(page.get(), item);
            // Taken once the whole page has been read. The page itself gets no record here, only
            // the objects under it.
            ForEachDescendant(page.get(), [this](TrptComponent* obj) { records_[obj] = RecordText(obj); });
            sourcePages_.push_back(std::move(page));
        }
        // The page objects now hold this content, and ObjectsToDocument writes it anew on the next
        // save.
        sources->Clear();
    }

    // Has to follow the source pages, since the entries are tied to objects found on them.
    dictionary_.Clear();
    if (TrptXMLItem* dictionary = Section("dictionary", false)) {
        for (Integer i = 0; i < dictionary->Count(); ++i) {
            TrptXMLItem* item = dictionary->GetItem(i);
            // name="Page<index>.<object name>"
            const String& text = item->GetText();
            // From name="Page0.Memo1" (18 characters) this takes 11 characters from position 6,
            // giving Page0.Memo1. The dot is at 5, so the index is "0" and the object name starts
            // at 6. A text too short for this gives an empty path.
            const String path = text.size() > 7 ? text.substr(6, text.size() - 7) : String();
            const size_t dot = path.find('.');
            TrptComponent* obj = nullptr;
            if (dot != String::npos && SameText(path.substr(0, 4), "Page")) {
                // Anything that is not a number becomes -1 and fails the range check below.
                const Integer index = StrToIntDef(path.substr(4, dot - 4), -1);
                if (index >= 0 && index < SourcePageCount())
                    obj = GetSourcePage(index)->FindObject(path.substr(dot + 1, 255));
            }
            // An entry whose object was not found is kept with a null object, not dropped.
            dictionary_.AddEntry(item->GetName(), path, obj);
        }
    }

    if (TrptXMLItem* pictures = Section("picturecache", false))
        pictureCache_->ReadFromNode(pictures);
}

void TrptPreviewPages::SaveToStream(TStream* Stream)
{
    // Must run before the document is written, or the file would carry the sections of an earlier
    // state.
    ObjectsToDocument();
    document_->SaveToStream(Stream);
}

void TrptPreviewPages::SaveToFile(const String& FileName)
{
    // Written whole in memory, then put in the file's place at once: a failure leaves the
    // file as it was.
    TMemoryStream bytes;
    SaveToStream(&bytes);
    bytes.SaveToFile(FileName);
}

void TrptPreviewPages::LoadFromStream(TStream* Stream, bool PartialLoad)
{
    // The old content goes before reading starts. If reading fails, the second Clear removes what
    // was half loaded and the error goes on to the caller.
    Clear();
    try {
        document_->LoadFromStream(Stream, PartialLoad);
        DocumentToObjects();
    } catch (...) {
        Clear();
        throw;
    }
}

bool TrptPreviewPages::LoadFromFile(const String& FileName, bool MustExist)
{
    const bool exists = FileExists(FileName);
    // A missing file that need not exist returns false and leaves the present pages untouched.
    // With MustExist set, opening the file raises the error. Other programs may read the file
    // meanwhile, but not write it.
    if (exists || MustExist) {
        TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
        LoadFromStream(&file, false);
    }
    return exists;
}
