/*
 * Keeps the prepared pages of a report as an XML tree and turns them back into page objects for
 * showing, printing and editing. Template pages are copied and registered under aliases first; an
 * object output later becomes a record under its alias, normally with just what differs from its
 * copy, while one without a copy is written whole. BuildPage goes the other way, joining the
 * copy's kept text with the record's and holding the result in a page cache. The tree also holds
 * anchors, logical page numbers and cut records, so moving or discarding output means editing its
 * nodes. Whatever changes stored pages or their copies outside a run has to flush the page cache.
 */
#include "report/rptPreviewPages.h"

#include "platform/core/Strings.h"
#include "platform/gfx/Gdi.h"
#include "platform/gfx/Metafile.h"
#include "report/rptGraphicUtils.h"
#include "report/rptBands.h"
#include "report/rptDMPObjects.h"
#include "report/rptMemoView.h"
#include "report/rptOptions.h"
#include "report/rptPages.h"
#include "report/rptPictureCache.h"
#include "report/rptPictureView.h"
#include "report/rptReport.h"
#include "report/rptUtils.h"
#include "report/rptXML.h"
#include "report/rptXMLSerializer.h"

#include <algorithm>
#include <cmath>

namespace {

// Every object of a tree, in pre-order.
template <class Visit>
void ForEachObject(TrptComponent* Root, Visit visit)
{
    // Root itself is not visited. A child is visited before its own children are walked, and the
    // child count is read afresh each time, so a visitor must not free or move the object it is
    // given.
    for (Integer i = 0; i < Root->ChildCount(); ++i) {
        TrptComponent* child = Root->Child(i);
        visit(child);
        ForEachObject(child, visit);
    }
}

Integer IntProp(TrptXMLItem* Item, const char* Name)
{
    // Text that is not a number, an empty one included, counts as 0.
    return StrToIntDef(Item->GetProp(Name), 0);
}

// The class of a whole page, written under its class name; nil for a page of records.
TClass WholePageClass(TrptXMLItem* Node)
{
    for (TClass cls : {TrptReportPage::StaticClass(), TrptDMPPage::StaticClass()})
        if (SameText(Node->GetName(), cls->Name))
            return cls;
    return nullptr;
}

// The source page of a page node "page<N>"; -1 for a whole page and a node naming none.
Integer SourceIndexOf(TrptXMLItem* Node)
{
    if (WholePageClass(Node))
        return -1;
    const String& name = Node->GetName();
    // The first four characters are skipped without being compared: "page12" gives 12 and "page-1"
    // gives -1. The min keeps substr from throwing on a shorter name, which leaves empty text and
    // so -1.
    return StrToIntDef(name.substr(std::min<size_t>(4, name.size())), -1);
}

// While one lives, what is written of Obj leaves a picture's graphic out (records keep
// their graphics in the picture cache, so source copies carry none).
class GraphicLeftOut {
public:
    explicit GraphicLeftOut(TrptComponent* Obj)
        : picture_(rptObjectAs<TrptPictureView>(Obj)), stored_(picture_ && picture_->PictureStored)
    {
        if (picture_)
            picture_->PictureStored = false;
    }
    ~GraphicLeftOut()
    {
        if (picture_)
            picture_->PictureStored = stored_;
    }
    GraphicLeftOut(const GraphicLeftOut&) = delete;
    GraphicLeftOut& operator=(const GraphicLeftOut&) = delete;

private:
    // Must stay declared before stored_, whose initialiser reads it: members are initialised in
    // the order of their declaration.
    TrptPictureView* picture_;
    bool stored_;
};

// A copy of Template owned by Parent, and the copy's attribute text: its class name and
// stored properties as the serializer writes them.
struct MadeCopy {
    TrptComponent* copy;
    String text;
};

// Assign writes every property of the template, defaults too, and reads them all into the
// copy. A fresh object already holds the defaults, so the copy is first read from the
// template's own text, which leaves them out; that is the same object when the copy writes
// back the very text it was read from (every stored property then holds the template's
// value). Where it does not (a setter that changes another property, a font taken from
// the parent that a default left in place, a reference, which stays unresolved here), the
// copy is made again by Assign. A copied picture carries no graphic.
MadeCopy CopyOf(TrptXMLSerializer& Serializer, TrptComponent* Template, TrptComponent* Parent)
{
    String text;
    {
        // The block ends the guard once the text is taken, so the template has its own
        // PictureStored back before a copy is made, also when writing the text raises.
        GraphicLeftOut leftOut(Template);
        Serializer.SetOwner(nullptr);
        text = Serializer.ObjectToText(Template);
    }
    auto keepGraphicOut = [](TrptComponent* Copy) {
        if (auto* picture = rptObjectAs<TrptPictureView>(Copy))
            picture->PictureStored = false;
    };
    TrptComponent* copy = Serializer.CreateObjectFromText(Parent, text, true);
    // The copy has to be in the state the template was in while its text was written; otherwise
    // the comparison below could fail over the graphic alone.
    keepGraphicOut(copy);
    Serializer.SetOwner(nullptr);
    if (Serializer.ObjectToText(copy) == text)
        return {copy, std::move(text)};
    // The first attempt is freed before the second is made, or Parent would keep two copies of one
    // template.
    delete copy;
    copy = static_cast<TrptComponent*>(CreateObject(Template->ClassType(), Parent));
    {
        GraphicLeftOut leftOut(Template);
        copy->Assign(Template);
    }
    keepGraphicOut(copy);
    Serializer.SetOwner(nullptr);
    // The text is taken from the copy and not from the template, because records are written as
    // differences from the copy and are laid over this text again when a page is built.
    return {copy, Serializer.ObjectToText(copy)};
}

} // namespace

TrptPreviewPages::TrptPreviewPages(TrptReport* AReport)
    : TrptCustomPreviewPages(AReport)
    , document_(std::make_unique<TrptXMLDocument>())
    , pictureCache_(std::make_unique<TrptPictureCache>())
{
    outline_ = std::make_unique<TrptOutline>(this);
    document_->GetRoot()->SetName("preparedreport");
}

TrptPreviewPages::~TrptPreviewPages()
{
    // Built pages are freed here, while the dictionary, the picture cache and the copies they came
    // from still exist; members are destroyed only after this body.
    FlushPageCache();
}

TrptXMLItem* TrptPreviewPages::Section(const char* Name, bool Create)
{
    TrptXMLItem* root = document_->GetRoot();
    if (Create)
        return root->FindOrAddItem(Name);
    // Without Create a section that does not exist gives nil, so merely reading never adds an
    // empty section to the document. Callers have to check for it.
    const Integer index = root->Find(Name);
    return index < 0 ? nullptr : root->GetItem(index);
}

Integer TrptPreviewPages::PageCount()
{
    // The count is taken from the tree each time and kept nowhere else, so adding or deleting a
    // page node is enough to change it.
    TrptXMLItem* pages = Section("previewpages", false);
    return pages ? pages->Count() : 0;
}

TrptXMLItem* TrptPreviewPages::CurrentPageNode()
{
    TrptXMLItem* pages = Section("previewpages", false);
    // CurrentPage is -1 before the first page, and it may point past the end; both mean there is
    // no page to write on, and callers then do nothing.
    if (!pages || CurrentPage < 0 || CurrentPage >= pages->Count())
        return nullptr;
    return LoadedPageNode(CurrentPage);
}

TrptXMLItem* TrptPreviewPages::LoadedPageNode(Integer Index)
{
    // A page spilled to the temporary file is empty in memory: what is written onto it or
    // read from it must see its records.
    TrptXMLItem* node = PagesNode()->GetItem(Index);
    document_->LoadItem(node);
    return node;
}

bool TrptPreviewPages::CountedAlready() const
{
    // In the final pass of a two-pass run the logical numbers of the earlier pass are still there,
    // since DiscardPassOutput spares them. Counting again would append a second set behind them.
    return Engine && Engine->FinalPass && Engine->GetDoublePass();
}

void TrptPreviewPages::Clear()
{
    FlushPageCache();
    // records_ is keyed by the addresses of copies that sourcePages_ owns, so the two are emptied
    // together; a key left behind could match a new object made at the same address.
    sourcePages_.clear();
    records_.clear();
    document_->Clear();
    document_->GetRoot()->SetName("preparedreport");
    dictionary_.Clear();
    pictureCache_->Clear();
    // The current entry pointed into the tree that was just cleared.
    outline_->CurrentItem = nullptr;
    CurrentPage = -1;
    passFirstPage_ = -1;
    passFirstObject_ = 0;
    logicalCounter_ = 0;
    xmlBytes_ = 0;
}

void TrptPreviewPages::StartRun()
{
    if (TrptReport* report = GetReport()) {
        const String& tempDir = report->GetEngineOptions()->GetTempDir();
        pictureCache_->SetUseFileCache(report->GetPreviewOptions()->GetPictureCacheInFile());
        pictureCache_->SetTempDir(tempDir);
        document_->SetTempDir(tempDir);
        report->DoProgressStart(ptRunning);
    }
}

bool TrptPreviewPages::UsesFileCache() const
{
    TrptReport* report = GetReport();
    return report && report->GetEngineOptions()->GetUseFileCache();
}

void TrptPreviewPages::SpillPages()
{
    TrptReport* report = GetReport();
    // The limit is in units of 1048576 bytes: a MaxMemSize of 10 spills once the estimate exceeds
    // 10485760. The product is formed in Int64 because in 32 bits it would overflow from 2048 on.
    if (!UsesFileCache() || xmlBytes_ <= Int64(report->GetEngineOptions()->GetMaxMemSize()) * 1048576)
        return;
    // From the second-to-last page back to the first one spilled already; the last page
    // is still being written.
    TrptXMLItem* pages = PagesNode();
    for (Integer i = pages->Count() - 2; i >= 0; --i) {
        TrptXMLItem* node = pages->GetItem(i);
        if (!node->GetLoaded())
            break;
        document_->UnloadItem(node);
    }
    // Counting starts over, so the next spill waits for another full limit of newly written
    // records. What stays in memory of the last page is no longer part of the estimate.
    xmlBytes_ = 0;
}

void TrptPreviewPages::TakeTemplateEdits(TrptReport* Edited)
{
    for (auto& page : sourcePages_) {
        // A page the editor deleted stays: the prepared pages of it are built on it.
        auto* edited = rptObjectAs<TrptReportPage>(Edited->FindObject(page->GetName()));
        if (!edited || edited->ClassType() != page->ClassType())
            continue;
        // The order matters. Dropping first takes away objects whose class changed, which frees
        // their names for the new ones; the objects added last are assigned whole and need no pass
        // through TakePropertiesOf.
        DropObjectsNotIn(page.get(), edited);
        TakePropertiesOf(edited, page.get());
        AddObjectsOf(edited, page.get(), page.get());
    }
    // Cached pages were built from the texts as they were before the edit.
    FlushPageCache();
}

namespace {

// The object of Edited's tree of Obj's name, when it is of Obj's class.
TrptComponent* CounterpartIn(TrptComponent* Edited, TrptComponent* Obj)
{
    // Name and class must both match: a memo replaced by a picture of the same name counts as
    // deleted and new. The parent does not matter, so an object moved to another band is still the
    // same one.
    TrptComponent* found = Edited->FindObject(Obj->GetName());
    return found && found->ClassType() == Obj->ClassType() ? found : nullptr;
}

} // namespace

void TrptPreviewPages::DropObjectsNotIn(TrptComponent* Page, TrptComponent* Edited)
{
    // An object deleted with its parent goes with it.
    std::vector<TrptComponent*> gone;
    // The objects are gathered first and deleted afterwards, since deleting inside the loop would
    // shift the children still to be looked at. The walk does not go below an object that is gone,
    // so nothing enters the list twice through its parent.
    auto collect = [&](auto& self, TrptComponent* parent) -> void {
        for (Integer i = 0; i < parent->ChildCount(); ++i) {
            TrptComponent* child = parent->Child(i);
            if (!CounterpartIn(Edited, child))
                gone.push_back(child);
            else
                self(self, child);
        }
    };
    collect(collect, Page);
    for (TrptComponent* obj : gone) {
        // Nothing may point at it once it is freed: its alias stays known, without an
        // object, so that its records are passed over; a template object of a run
        // still going records itself whole from here on.
        auto forget = [this](TrptComponent* copy) {
            dictionary_.ForgetObject(copy);
            records_.erase(copy);
            // The template object may be linked to a different copy by now; only a link that still
            // leads back to this copy is cut.
            if (copy->TwinObject && copy->TwinObject->TwinObject == copy)
                copy->TwinObject->TwinObject = nullptr;
        };
        forget(obj);
        // The objects below go with the delete that follows, so they have to be forgotten while
        // they still exist.
        ForEachObject(obj, forget);
        delete obj;
    }
}

void TrptPreviewPages::TakePropertiesOf(TrptComponent* Edited, TrptComponent* Page)
{
    TrptXMLSerializer serializer(nullptr);
    serializer.LegacyFormat = false;
    // Every property, so that one set back to its default comes back too.
    serializer.WriteDefaults = true;
    auto take = [&](TrptComponent* object) {
        TrptComponent* edited = object == Page ? Edited : CounterpartIn(Edited, object);
        if (!edited)
            return;
        // All properties of the edited object go through text into the existing copy. The copy
        // keeps its address, so the dictionary and records_ go on finding it.
        serializer.ReadProperties(serializer.ObjectToText(edited), object);
        // Pages are built from the text kept for each object, which changes with it.
        if (auto kept = records_.find(object); kept != records_.end())
            kept->second = RecordText(object);
    };
    take(Page);
    ForEachObject(Page, take);
}

void TrptPreviewPages::AddObjectsOf(TrptComponent* Edited, TrptComponent* Parent, TrptComponent* Page)
{
    for (Integer i = 0; i < Edited->ChildCount(); ++i) {
        TrptComponent* edited = Edited->Child(i);
        // The search covers the whole page and not just Parent; an object that was moved to
        // another parent is found and not added a second time.
        TrptComponent* source = Page->FindObject(edited->GetName());
        if (!source || source->ClassType() != edited->ClassType()) {
            // New on the template: no prepared page shows it, a saved report holds it.
            source = static_cast<TrptComponent*>(CreateObject(edited->ClassType(), Parent));
            source->Assign(edited);
            source->SetName(edited->GetName());
        }
        // The walk goes on below known and new objects alike, so a new memo on an old band is
        // added under the copy of that band.
        AddObjectsOf(edited, source, Page);
    }
}

void TrptPreviewPages::FinishRun()
{
    FlushPageCache();
    for (auto& page : sourcePages_) {
        // Between pages the link runs from the copy to the template page only, so there is nothing
        // to undo on the template's side.
        page->TwinObject = nullptr;
        // The copies stay after the run because pages are built from them, but they do not own the
        // template objects. Links are therefore cut on both sides, the template's only where it
        // still leads to this copy.
        ForEachObject(page.get(), [](TrptComponent* copy) {
            if (copy->TwinObject && copy->TwinObject->TwinObject == copy)
                copy->TwinObject->TwinObject = nullptr;
            copy->TwinObject = nullptr;
        });
    }
    if (TrptReport* report = GetReport())
        report->DoProgressStop(ptRunning);
}

// ---------------------------------------------------------------------------------------
// Output

void TrptPreviewPages::OutputPage(TrptReportPage* Page)
{
    SpillPages();
    ++CurrentPage;
    // Output may have been taken back to an earlier page. With 5 pages and CurrentPage at 2, the
    // next call moves to 3 and adds nothing while AddPageMode is 0.
    if (CurrentPage < PageCount() && AddPageMode == 0)
        return;   // the page exists: it is written on again
    // A page that was never registered keeps -1 and is stored as "page-1", which RebuildPage turns
    // into an empty page.
    Integer source = -1;
    for (size_t i = 0; i < sourcePages_.size(); ++i)
        if (sourcePages_[i]->TwinObject == Page) {
            source = Integer(i);
            break;
        }
    TrptXMLItem* node = PagesNode()->Add();
    node->SetName("page" + IntToStr(source));
    // The first two pages always stay in memory.
    node->SetUnloadable(PageCount() > 2);
    if (TrptReport* report = GetReport())
        report->DoProgress(ptRunning, CurrentPage + 1);
    AddPageMode = 0;
    // A page added in another mode goes to the end wherever output stood: from page 2 of 5
    // existing ones, CurrentPage becomes 5, the index of the new node.
    CurrentPage = PageCount() - 1;
    // Reached just for newly added pages, so that the list of logical numbers gets one entry for
    // each page and both share their indexes.
    CountLogicalPage();
}

void TrptPreviewPages::WriteRecord(TrptComponent* Obj, TrptXMLItem* Parent)
{
    // The objects below one that is hidden or not meant for output are left out with it, as the
    // recursion is not reached.
    if (!Obj->GetVisible() || !Obj->ObjectStyle.Contains(osOutput))
        return;
    TrptXMLItem* record = Parent->Add();
    String text;
    // A linked object is stored under its alias with the differences from its copy. Passes before
    // the final one store geometry alone, which is what RecordValue and the layout questions need.
    // Without a link the class name takes the alias's place and the whole object is written.
    if (TrptComponent* source = Obj->TwinObject) {
        record->SetName(Obj->OutputAlias);
        if (Engine && !Engine->FinalPass)
            text = Obj->WriteGeometryDiff(source);
        else if (Obj->ObjectStyle.Contains(osFullText))
            text = Obj->WriteFullText(source);
        else
            text = Obj->WriteChangedAttributes(source);
    } else {
        record->SetName(Obj->ClassName());
        text = Obj->WriteFullText(nullptr);
    }
    // One leading blank is dropped; RestoreRecord puts its own blank between the name or kept text
    // and the record's text.
    record->SetText(!text.empty() && text[0] == ' ' ? text.substr(1) : text);
    // The record's texts and about what a node takes besides them.
    xmlBytes_ += Int64(record->GetName().size() + record->GetText().size()) + 64;
    for (Integer i = 0; i < Obj->ChildCount(); ++i)
        WriteRecord(Obj->Child(i), record);
}

void TrptPreviewPages::OutputObject(TrptComponent* Obj)
{
    if (TrptXMLItem* page = CurrentPageNode())
        WriteRecord(Obj, page);
}

String TrptPreviewPages::RecordText(TrptComponent* Obj) const
{
    // An object with osFullText brings all its properties in each record, so its kept text is just
    // the class name that the record's text is appended to.
    if (Obj->ObjectStyle.Contains(osFullText))
        return Obj->ClassName();
    TrptXMLSerializer serializer(nullptr);
    return serializer.ObjectToText(Obj);
}

void TrptPreviewPages::RegisterCopy(TrptComponent* Template, TrptComponent* Copy, const String& Stem,
                                    String Text)
{
    // The path uses the index of the last source page, so the page has to be in sourcePages_
    // before its objects are registered. An object "Memo3" on the second page gets "Page1.Memo3".
    const String path = "Page" + IntToStr(Integer(sourcePages_.size()) - 1) + "." + Copy->GetName();
    const String alias = dictionary_.AddUniqueEntry(Stem, path, Copy);
    // The same choice as in RecordText, made here with the text the caller already has, which
    // saves serializing the object again.
    records_[Copy] = Copy->ObjectStyle.Contains(osFullText) ? Copy->ClassName() : std::move(Text);
    Template->OutputAlias = alias;
    Copy->OutputAlias = alias;
}

void TrptPreviewPages::RegisterSourcePage(TrptReportPage* Page)
{
    std::unique_ptr<TrptReportPage> copy(static_cast<TrptReportPage*>(CreateObject(Page->ClassType(), nullptr)));
    copy->Assign(Page);
    copy->SetName(Page->GetName());
    struct Pair {
        TrptComponent* original;
        TrptComponent* copy;
        String text;
    };
    std::vector<Pair> pairs;
    TrptXMLSerializer serializer(nullptr);
    auto copyChildren = [&](auto& self, TrptComponent* from, TrptComponent* to) -> void {
        for (Integer i = 0; i < from->ChildCount(); ++i) {
            TrptComponent* child = from->Child(i);
            // An object without osOutput is skipped with everything below it; none of it can reach
            // a prepared page as part of that object.
            if (!child->ObjectStyle.Contains(osOutput))
                continue;
            MadeCopy made = CopyOf(serializer, child, to);
            made.copy->SetName(child->GetName());
            pairs.push_back({child, made.copy, std::move(made.text)});
            self(self, child, made.copy);
        }
    };
    copyChildren(copyChildren, Page, copy.get());
    // This has to come before the move in the next line, which leaves copy empty. Registering the
    // objects has to come after it, as RegisterCopy takes the page index from the end of the list.
    copy->TwinObject = Page;
    sourcePages_.push_back(std::move(copy));

    for (Pair& p : pairs) {
        p.original->TwinObject = p.copy;
        p.copy->TwinObject = p.original;
        if (auto* memo = rptObjectAs<TrptCustomMemoView>(p.copy)) {
            // The copy only shows what was output; it reads no data.
            const bool bound = memo->GetDataSet() || !memo->GetDataSetName().empty() || !memo->GetDataField().empty();
            memo->SetDataSet(nullptr);
            memo->SetDataField(String());
            // The text was taken while the memo still named its data, so it is written again, or
            // pages built from it would bring the binding back. Memos that had none keep their
            // text and skip the extra work.
            if (bound) {
                serializer.SetOwner(nullptr);
                p.text = serializer.ObjectToText(memo);
            }
        }
        // Bands share the stem "b"; any other object uses the first letter of its name stem in
        // lower case, so "Memo" gives "m".
        const String stem = rptObjectAs<TrptBand>(p.original) ? String("b")
                                                                  : LowerCase(p.original->GetNameStem().substr(0, 1));
        RegisterCopy(p.original, p.copy, stem, std::move(p.text));
    }
}

void TrptPreviewPages::RegisterSourceObject(TrptComponent* Obj)
{
    // An object created during the run joins the page registered last. Without any page it stays
    // unlinked, and WriteRecord stores it whole.
    if (sourcePages_.empty())
        return;
    TrptXMLSerializer serializer(nullptr);
    MadeCopy made = CopyOf(serializer, Obj, sourcePages_.back().get());
    // The copy gets a name of its own because the dictionary path is built from it.
    made.copy->CreateUniqueName();
    RegisterCopy(Obj, made.copy, LowerCase(Obj->GetNameStem().substr(0, 1)), std::move(made.text));
    Obj->TwinObject = made.copy;
}

void TrptPreviewPages::OverridePageSize(TrptReportPage* Page, Extended Width, Extended Height)
{
    for (auto& source : sourcePages_)
        if (source->TwinObject == Page) {
            // The size is set on the copy and not on the template, so it applies to all pages
            // built from that copy afterwards, also those output before this call. Dividing by
            // rpt01cm undoes the multiplication RenderPage does for the paper rectangle.
            source->SetPaperSize(256);
            source->SetPaperWidth(Width / rpt01cm);
            source->SetPaperHeight(Height / rpt01cm);
            return;
        }
}

TrptComponent* TrptPreviewPages::FindSourceObject(const String& Alias) const
{
    return dictionary_.GetSourceObject(Alias);
}

// ---------------------------------------------------------------------------------------
// Building pages

void TrptPreviewPages::FlushPageCache()
{
    // Pointers that BuildPage has returned are dead after this, that of the held page too.
    cache_.clear();
}

void TrptPreviewPages::RestoreRecord(TrptXMLSerializer& serializer, TrptXMLItem* Record, TrptComponent* Parent,
                                     TrptReportPage* Page)
{
    TrptComponent* obj;
    if (TrptComponent* source = dictionary_.GetSourceObject(Record->GetName())) {
        // The source's text first: the record's attributes, later, override it.
        obj = serializer.CreateObjectFromText(Page, records_[source] + " " + Record->GetText(), true);
        obj->SetName(source->GetName());
        auto* picture = rptObjectAs<TrptPictureView>(obj);
        // Copies carry no graphic, so it normally comes from the picture cache. A graphic that the
        // record's text brought along is kept.
        if (picture && !picture->GetPicture()->GetGraphic())
            pictureCache_->GetPicture(picture);
    } else if (!dictionary_.GetSourcePath(Record->GetName()).empty()) {
        // The alias is still in the dictionary without an object, as ForgetObject leaves it. The
        // records below this one are passed over with it.
        return;   // its source object was deleted from the template: nothing left to show
    } else {
        obj = serializer.CreateObjectFromText(Page, Record->GetName() + " " + Record->GetText(), true);
        if (!obj)
            return;   // a tag of blanks and control characters names no class
    }
    obj->SetParent(Parent);
    for (Integer i = 0; i < Record->Count(); ++i)
        RestoreRecord(serializer, Record->GetItem(i), obj, Page);
}

std::unique_ptr<TrptReportPage> TrptPreviewPages::RebuildPage(TrptXMLItem* Node)
{
    if (TClass cls = WholePageClass(Node)) {
        std::unique_ptr<TrptReportPage> page(static_cast<TrptReportPage*>(CreateObject(cls, nullptr)));
        TrptXMLSerializer serializer(nullptr);
        serializer.ReadRootComponent(page.get(), Node);
        return page;
    }
    const Integer index = SourceIndexOf(Node);
    // A node that names no existing source page gives an empty page instead of nil, so BuildPage
    // can go on without a check.
    if (index < 0 || index >= SourcePageCount())
        return std::make_unique<TrptReportPage>(nullptr);
    TrptReportPage* source = GetSourcePage(index);
    std::unique_ptr<TrptReportPage> page(static_cast<TrptReportPage*>(CreateObject(source->ClassType(), nullptr)));
    page->Assign(source);
    page->SetName(source->GetName());
    TrptXMLSerializer serializer(nullptr);
    for (Integer i = 0; i < Node->Count(); ++i)
        RestoreRecord(serializer, Node->GetItem(i), page.get(), page.get());
    return page;
}

TrptReportPage* TrptPreviewPages::BuildPage(Integer Index)
{
    if (Index < 0 || Index >= PageCount())
        return nullptr;
    // While the engine runs, a page may still receive records, and a cached build would not show
    // them; it is therefore built anew on each call.
    if (!(Engine && Engine->Running)) {
        auto hit = std::find_if(cache_.begin(), cache_.end(), [&](const CachedPage& c) { return c.index == Index; });
        if (hit != cache_.end()) {
            // The hit trades places with the front entry, which keeps recently used pages away
            // from the end, where eviction takes place. The cache still owns the page; the caller
            // must not free it.
            std::swap(*hit, cache_.front());
            return cache_.front().page.get();
        }
    }
    TrptXMLItem* node = LoadedPageNode(Index);
    std::unique_ptr<TrptReportPage> page = RebuildPage(node);
    page->AlignChildren();
    TrptReportPage* built = page.get();
    cache_.insert(cache_.begin(), CachedPage{Index, std::move(page)});
    const Integer limit = GetReport() ? GetReport()->GetPreviewOptions()->GetPagesInCache() : 50;
    if (cache_.size() > 1 && Integer(cache_.size()) > limit) {
        // The oldest page goes, but neither the one just built nor a held one.
        auto victim = cache_.end() - 1;
        // With a limit of 2, cached pages 7, 3, 0 and page 0 held, page 3 goes instead. If the
        // step leads to the front, as with 7, 3 and page 3 held, the cache stays over its limit
        // for now.
        if (victim->index == heldPage_)
            --victim;
        if (victim == cache_.begin())
            return built;
        const Integer evicted = victim->index;
        cache_.erase(victim);
        // With the objects gone, the records are spilled as well; LoadedPageNode reads them back
        // when needed. During a run this is left to SpillPages.
        if (UsesFileCache() && !(Engine && Engine->Running) && evicted < PageCount())
            document_->UnloadItem(PagesNode()->GetItem(evicted));
    }
    return built;
}

TPoint TrptPreviewPages::PageSizeOf(Integer Index)
{
    if (Index < 0 || Index >= PageCount())
        return TPoint{0, 0};
    // A page of records has the size of its source page: no objects are built.
    const Integer source = SourceIndexOf(PagesNode()->GetItem(Index));
    // A page stored whole has to be built to learn its size. That goes through the cache and may
    // evict another page, so a pointer from an earlier BuildPage should not be relied on after
    // this call.
    TrptReportPage* page = source >= 0 && source < SourcePageCount() ? GetSourcePage(source) : BuildPage(Index);
    return TPoint{Integer(Round(page->GetWidth())), Integer(Round(page->GetHeight()))};
}

// ---------------------------------------------------------------------------------------
// Logical page numbers

void TrptPreviewPages::CountLogicalPage()
{
    if (CountedAlready())
        return;
    ++logicalCounter_;
    TrptXMLItem* page = Section("logicalpagenumbers", true)->Add();
    page->SetName("page");
    page->SetProp("n", IntToStr(logicalCounter_));
}

void TrptPreviewPages::CloseLogicalRun()
{
    if (CountedAlready())
        return;
    TrptXMLItem* numbers = Section("logicalpagenumbers", true);
    // Output may have gone back to an earlier page (a wide row continued on the pages
    // after it): the run closes at the last page counted.
    for (Integer i = std::max(CurrentPage, numbers->Count() - 1); i >= passFirstPage_ + 1; --i) {
        if (i >= numbers->Count())
            continue;
        TrptXMLItem* page = numbers->GetItem(i);
        page->SetProp("t", IntToStr(logicalCounter_));
        // Pages numbered 1, 2, 3, 1, 2 with the counter at 2: the last two get the total 2 and the
        // walk stops at the second "1", so the run before keeps its total. The lower bound
        // protects pages that were there before the pass.
        if (page->GetProp("n") == "1")
            break;
    }
    logicalCounter_ = 0;
}

Integer TrptPreviewPages::LogicalPageNumberOf(Integer Index)
{
    TrptXMLItem* numbers = Section("logicalpagenumbers", false);
    if (numbers && Index >= 0 && Index < numbers->Count())
        return IntProp(numbers->GetItem(Index), "n");
    // Without a counted number the physical one is used: index 4 with an offset of 2 gives page 3.
    return Index - PageNumberOffset + 1;
}

Integer TrptPreviewPages::LogicalPageTotalOf(Integer Index)
{
    TrptXMLItem* numbers = Section("logicalpagenumbers", false);
    // A page whose run has not been closed has no "t" yet and gives 0.
    if (numbers && Index >= 0 && Index < numbers->Count())
        return IntProp(numbers->GetItem(Index), "t");
    return (Engine ? Engine->TotalPages : 0) - PageNumberOffset;
}

// ---------------------------------------------------------------------------------------
// Anchors

void TrptPreviewPages::AddAnchor(const String& Text)
{
    TrptXMLItem* anchor = Section("anchors", true)->Add();
    anchor->SetName("item");
    anchor->SetProp("text", Text);
    // The page is stored counting from 0; GetAnchorPage adds the 1.
    anchor->SetProp("page", IntToStr(CurrentPage));
    anchor->SetProp("top", IntToStr(Engine ? Round(Engine->CurY) : 0));
}

TrptXMLItem* TrptPreviewPages::FindAnchor(const String& Text)
{
    TrptXMLItem* anchors = Section("anchors", false);
    // Searched from the end, so of several anchors with the same text, ignoring case, the latest
    // wins. This matters because anchors of a discarded pass stay in the list and the following
    // pass appends its own.
    for (Integer i = anchors ? anchors->Count() - 1 : -1; i >= 0; --i)
        if (AnsiSameText(anchors->GetItem(i)->GetProp("text"), Text))
            return anchors->GetItem(i);
    return nullptr;
}

Integer TrptPreviewPages::GetAnchorPage(const String& Text)
{
    TrptXMLItem* anchor = FindAnchor(Text);
    // An unknown anchor leads to page 1.
    return anchor ? IntProp(anchor, "page") + 1 : 1;
}

Integer TrptPreviewPages::LastAnchorIndex()
{
    TrptXMLItem* anchors = Section("anchors", false);
    return (anchors ? anchors->Count() : 0) - 1;
}

void TrptPreviewPages::MoveAnchorsToPage(Integer From, Integer NewTop)
{
    TrptXMLItem* anchors = Section("anchors", false);
    if (!anchors || From + 1 < 0 || From + 1 >= anchors->Count())
        return;
    // From is the last anchor that stays, so -1 moves them all. With the first moved one at 900,
    // the next at 950 and a NewTop of 100, the distance is -800 and they land at 100 and 150, each
    // one page further on.
    const Integer delta = NewTop - IntProp(anchors->GetItem(From + 1), "top");
    for (Integer i = From + 1; i < anchors->Count(); ++i) {
        TrptXMLItem* anchor = anchors->GetItem(i);
        anchor->SetProp("page", IntToStr(IntProp(anchor, "page") + 1));
        anchor->SetProp("top", IntToStr(IntProp(anchor, "top") + delta));
    }
}

namespace {

// An entry (and its children) or anchor still on page From goes to page To, its top moved by Delta.
void Retarget(TrptXMLItem* Item, Integer From, Integer To, Integer Delta, bool Children)
{
    // An item that is already on another page is left alone, but its children are still checked,
    // each by its own page.
    if (IntProp(Item, "page") == From) {
        Item->SetProp("page", IntToStr(To));
        Item->SetProp("top", IntToStr(IntProp(Item, "top") + Delta));
    }
    if (Children)
        for (Integer i = 0; i < Item->Count(); ++i)
            Retarget(Item->GetItem(i), From, To, Delta, true);
}

} // namespace

TrptOutputMark TrptPreviewPages::MarkOutput(Extended Top)
{
    TrptOutputMark mark;
    mark.Level = GetOutline()->CurrentItem;
    // Without a current entry new ones go under the outline's root.
    TrptXMLItem* level = mark.Level ? mark.Level : Section("outline", false);
    // The mark holds counts, not entries: whatever stands at or beyond these positions later was
    // added after the mark. It holds only as long as nothing before them is removed and the Level
    // entry exists.
    mark.Entries = level ? level->Count() : 0;
    mark.Anchors = LastAnchorIndex() + 1;
    mark.Page = CurrentPage;
    mark.Top = Top;
    return mark;
}

void TrptPreviewPages::MoveOutputSince(const TrptOutputMark& Mark, Extended NewTop)
{
    // Both tops are rounded before subtracting, as anchors store whole numbers: from 100.4 to 20.6
    // the move is 21 - 100 = -79.
    const Integer delta = Round(NewTop) - Round(Mark.Top);
    if (CurrentPage == Mark.Page && delta == 0)
        return;
    TrptXMLItem* level = Mark.Level ? Mark.Level : Section("outline", false);
    for (Integer i = Mark.Entries; level && i < level->Count(); ++i)
        Retarget(level->GetItem(i), Mark.Page, CurrentPage, delta, true);
    TrptXMLItem* anchors = Section("anchors", false);
    for (Integer i = Mark.Anchors; anchors && i < anchors->Count(); ++i)
        Retarget(anchors->GetItem(i), Mark.Page, CurrentPage, delta, false);
}

// ---------------------------------------------------------------------------------------
// Keeping output together, passes

Integer TrptPreviewPages::CurrentObjectCount()
{
    TrptXMLItem* page = CurrentPageNode();
    return page ? page->Count() : 0;
}

void TrptPreviewPages::CutObjectsFrom(Integer Position)
{
    TrptXMLItem* page = CurrentPageNode();
    if (!page)
        return;
    TrptXMLItem* cutted = Section("cutted", true);
    const Integer from = std::max(Position, 0);
    // AddItem takes the record out of the page, so the next one moves up to the same index and the
    // loop ends. The order of the records is kept, which PasteCutObjects relies on.
    while (page->Count() > from)
        cutted->AddItem(page->GetItem(from));
}

Extended TrptPreviewPages::RecordValue(TrptXMLItem* Record, const char* Name)
{
    const String text = Record->GetProp(Name);
    // A record leaves out a value equal to its copy's, so a missing one is read from the copy. An
    // empty text therefore does not mean 0, except where there is no copy either.
    if (!text.empty())
        return StrToFloatAnySeparator(text);
    TrptComponent* source = dictionary_.GetSourceObject(Record->GetName());
    if (!source)
        return 0;
    // Only the first letter decides; anything other than l, t or w gives the height.
    switch (Name[0]) {
    case 'l': return source->GetLeft();
    case 't': return source->GetTop();
    case 'w': return source->GetWidth();
    default: return source->GetHeight();
    }
}

void TrptPreviewPages::PasteCutObjects(Extended X, Extended Y)
{
    TrptXMLItem* cutted = Section("cutted", false);
    if (!cutted)
        return;
    TrptXMLItem* page = CurrentPageNode();
    if (page && cutted->Count() > 0) {
        TrptXMLItem* first = cutted->GetItem(0);
        // The distance is taken once, before the loop overwrites the first record. With records at
        // tops 900 and 950 and a Y of 40 it is -860, giving 40 and 90. Only the cut records
        // themselves are moved; records nested in them are left as they are.
        const Extended dx = X - RecordValue(first, "l");
        const Extended dy = Y - RecordValue(first, "t");
        while (cutted->Count() > 0) {
            TrptXMLItem* record = cutted->GetItem(0);
            record->SetProp("l", FloatToXMLText(RecordValue(record, "l") + dx));
            record->SetProp("t", FloatToXMLText(RecordValue(record, "t") + dy));
            page->AddItem(record);
        }
    }
    // The section is removed so that the next cut starts with an empty one. Without a current page
    // the cut records are dropped with it.
    delete cutted;
}

Extended TrptPreviewPages::BottomOfBands(Extended X)
{
    Extended bottom = 0;
    TrptXMLItem* page = CurrentPageNode();
    for (Integer i = 0; page && i < page->Count(); ++i) {
        TrptXMLItem* record = page->GetItem(i);
        auto* band = dynamic_cast<TrptBand*>(dictionary_.GetSourceObject(record->GetName()));
        if (!band || dynamic_cast<TrptPageFooter*>(band) || dynamic_cast<TrptOverlay*>(band))
            continue;
        // An X of 0 asks about all columns. Otherwise a band counts when its left edge is within
        // 0.001 of X, which allows for rounding in the stored text; page headers and report titles
        // count for any column.
        if (X == 0 || std::fabs(RecordValue(record, "l") - X) < 0.001 || dynamic_cast<TrptPageHeader*>(band) ||
            dynamic_cast<TrptReportTitle*>(band))
            bottom = std::max(bottom, RecordValue(record, "t") + RecordValue(record, "h"));
    }
    return bottom;
}

bool TrptPreviewPages::BandOnCurrentPage(TrptBand* Band)
{
    TrptXMLItem* page = CurrentPageNode();
    for (Integer i = 0; page && i < page->Count(); ++i) {
        TrptComponent* source = dictionary_.GetSourceObject(page->GetItem(i)->GetName());
        if (!source)
            continue;
        // For page footers and column footers any band of that kind on the page counts, not just
        // this one.
        if (source->TwinObject == Band ||
            (dynamic_cast<TrptPageFooter*>(Band) && dynamic_cast<TrptPageFooter*>(source)) ||
            (dynamic_cast<TrptColumnFooter*>(Band) && dynamic_cast<TrptColumnFooter*>(source)))
            return true;
    }
    return false;
}

void TrptPreviewPages::StartPass()
{
    passFirstPage_ = PageCount() - 1;
    // A pass may go on writing on the last existing page, so its record count is remembered as
    // well as its index. The page has to be loaded for this, since a spilled one would count as
    // empty.
    if (PageCount() > 0)
        passFirstObject_ = LoadedPageNode(passFirstPage_)->Count();
    // Called after passFirstPage_ is set, so the pages that were there before the pass keep the
    // totals they have.
    CloseLogicalRun();
}

void TrptPreviewPages::DiscardPassOutput()
{
    FlushPageCache();
    TrptXMLItem* root = document_->GetRoot();
    if (passFirstPage_ == -1) {
        for (Integer i = 0; i < root->Count(); ++i) {
            TrptXMLItem* section = root->GetItem(i);
            // Anchors and logical numbers are what the next pass looks up, so they survive;
            // everything else will be written again.
            if (!SameText(section->GetName(), "anchors") && !SameText(section->GetName(), "logicalpagenumbers"))
                section->Clear();
        }
        outline_->CurrentItem = nullptr;
    } else {
        TrptXMLItem* pages = PagesNode();
        if (passFirstPage_ < pages->Count()) {
            TrptXMLItem* page = LoadedPageNode(passFirstPage_);
            // Deleting an item takes it out of its parent, so the same index is deleted until just
            // the records from before the pass are left.
            while (page->Count() > passFirstObject_)
                delete page->GetItem(passFirstObject_);
        }
        while (pages->Count() > passFirstPage_ + 1)
            delete pages->GetItem(pages->Count() - 1);
    }
    // Has to run before CurrentPage is set back: the last logical run of the discarded pass gets
    // its total here, for the next pass to print.
    CloseLogicalRun();
    CurrentPage = passFirstPage_;
    // What was discarded no longer waits to be spilled.
    xmlBytes_ = 0;
}

// ---------------------------------------------------------------------------------------
// Editing

void TrptPreviewPages::WritePage(TrptReportPage* Page, TrptXMLItem* Node)
{
    Node->Clear();
    TrptXMLSerializer serializer(nullptr);
    serializer.WriteRootComponent(Page, true, Node);
    // The node now holds the page whole and stays in memory instead of being spilled.
    Node->SetUnloadable(false);
}

void TrptPreviewPages::InsertBlankPage(Integer Index)
{
    if (Index < 0 || Index >= PageCount())
        return;
    TrptXMLItem* pages = PagesNode();
    auto* blank = new TrptXMLItem;
    // With the name of the page at Index, the blank one in front of it refers to the same source
    // page and gets its size, without any records.
    blank->SetName(pages->GetItem(Index)->GetName());
    pages->InsertItem(Index, blank);
    // The cache goes by page index, and all pages from Index on have moved.
    FlushPageCache();
}

void TrptPreviewPages::RemovePage(Integer Index)
{
    // The last remaining page cannot be removed.
    if (PageCount() < 2 || Index < 0 || Index >= PageCount())
        return;
    delete PagesNode()->GetItem(Index);
    FlushPageCache();
}

void TrptPreviewPages::ReplacePage(Integer Index, TrptReportPage* Page)
{
    if (!Page || Index < 0 || Index >= PageCount())
        return;
    WritePage(Page, PagesNode()->GetItem(Index));
    // Flushed only after writing: Page may be one that BuildPage returned, and flushing would free
    // it.
    FlushPageCache();
}

void TrptPreviewPages::AppendReportPages(TrptReport* Report)
{
    TrptCustomPreviewPages* other = Report ? Report->GetPreviewPages() : nullptr;
    if (!other)
        return;
    // The count is fixed beforehand, so appending a report to itself ends. The pages are stored
    // whole because the aliases in the other report's records belong to its own dictionary.
    const Integer count = other->PageCount();
    for (Integer i = 0; i < count; ++i)
        if (TrptReportPage* page = other->BuildPage(i))
            WritePage(page, PagesNode()->Add());
    FlushPageCache();
}

// ---------------------------------------------------------------------------------------
// Pictures and drawing

void TrptPreviewPages::StorePicture(TrptPictureView* Picture)
{
    pictureCache_->AddPicture(Picture);
}

void TrptPreviewPages::RenderPage(Integer Index, TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX,
                                  Extended OffsetY)
{
    TrptReportPage* page = BuildPage(Index);
    if (!page)
        return;
    const bool printing = IsPrinterCanvas(Canvas);
    HDC dc = Canvas->GetHandle();
    // The margins swapped for a mirrored page and the canvas's clipping come back however
    // drawing ends (an object may raise).
    struct Restore {
        TrptReportPage* page;
        Extended leftMargin, rightMargin;
        HDC dc;
        HRGN saved = nullptr;
        bool hadClip = false;
        ~Restore()
        {
            page->Printing = false;
            page->SetLeftMargin(leftMargin);
            page->SetRightMargin(rightMargin);
            if (saved) {
                // A nil region removes clipping altogether, which is how the canvas was if it had
                // none. SelectClipRgn works with a copy, so the saved region can be deleted right
                // after.
                SelectClipRgn(dc, hadClip ? saved : nullptr);
                DeleteObject(saved);
            }
        }
    } restore{page, page->GetLeftMargin(), page->GetRightMargin(), dc};
    // Index counts from 0, so the mirrored pages are the second, the fourth and so on. The page
    // lives in the cache, so margins left swapped would be swapped back at the next drawing.
    if (page->MirrorMargins && Index % 2 == 1) {
        page->SetLeftMargin(restore.rightMargin);
        page->SetRightMargin(restore.leftMargin);
    }
    if (!printing) {
        // Drawing stays on the paper.
        restore.saved = CreateRectRgn(0, 0, 10000, 10000);
        restore.hadClip = GetClipRgn(dc, restore.saved) == 1;
        IntersectClipRect(dc, rptDeviceUnits(OffsetX), rptDeviceUnits(OffsetY),
                          rptDeviceUnits(page->GetPaperWidth() * rpt01cm * ScaleX + OffsetX) - 1,
                          rptDeviceUnits(page->GetPaperHeight() * rpt01cm * ScaleY + OffsetY) - 1);
    }
    page->Printing = printing;
    page->DrawBackground(Canvas, ScaleX, ScaleY, OffsetX, OffsetY);
    page->Printing = false;

    // Clipping and background start at the corner of the paper, objects at the margins, so the
    // offset is moved only now.
    OffsetX += page->GetLeftMargin() * rpt01cm * ScaleX;
    OffsetY += page->GetTopMargin() * rpt01cm * ScaleY;
    const bool metafile = dynamic_cast<TMetafileCanvas*>(Canvas) != nullptr;
    const Integer pageCount = PageCount();
    TList* objects = page->GetAllObjects();
    std::vector<TrptView*> views;
    for (Integer i = 0; i < objects->Count(); ++i)
        if (auto* view = rptObjectAs<TrptView>(static_cast<TrptComponent*>(objects->Get(i))))
            views.push_back(view);
    // The views were collected beforehand, so this loop does not depend on the page's object list
    // while the objects draw.
    for (TrptView* view : views) {
        const Extended left = view->GetAbsLeft();
        const Extended top = view->GetAbsTop();
        const Integer dx = rptDeviceUnits(OffsetX);
        const Integer dy = rptDeviceUnits(OffsetY);
        const TRect area = Rect(rptDeviceUnits(left * ScaleX) - 20 + dx, rptDeviceUnits(top * ScaleY) - 20 + dy,
                                rptDeviceUnits((left + view->GetWidth()) * ScaleX + 20) + dx,
                                rptDeviceUnits((top + view->GetHeight()) * ScaleY + 20) + dy);
        // Outside a metafile an object is skipped when nothing of its area, widened by 20 on each
        // side for what it draws past its bounds, is visible. A metafile takes all objects, as
        // visibility on the device says nothing about the recorded picture.
        if (!metafile && !RectVisible(dc, &area))
            continue;
        if (printing && !view->GetPrintable())
            continue;
        if (auto* memo = rptObjectAs<TrptCustomMemoView>(view)) {
            // Set at each drawing, as the same cached page can be drawn for another copy or scale,
            // or after pages were added.
            memo->TotalPages = pageCount;
            memo->CopyNumber = CopyNumber;
            memo->PrintScale = PrintScaling;
        }
        struct Printed {
            TrptView* view;
            ~Printed() { view->Printing = false; }
        } printed{view};
        view->Printing = printing;
        view->Draw(Canvas, ScaleX, ScaleY, OffsetX, OffsetY);
    }
}
