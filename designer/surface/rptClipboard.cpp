#include "designer/surface/rptClipboard.h"

#include "designer/surface/rptSurfaceGeometry.h"
#include "platform/core/Lists.h"
#include "platform/core/Stream.h"
#include "platform/core/Strings.h"
#include "platform/ui/Clipbrd.h"
#include "report/rptBands.h"
#include "report/rptDesign.h"
#include "report/rptDialog.h"
#include "report/rptDialogComponent.h"
#include "report/rptDMPObjects.h"
#include "report/rptMemoView.h"
#include "report/rptPages.h"
#include "report/rptPictureCache.h"
#include "report/rptPictureView.h"
#include "report/rptReport.h"
#include "report/rptShapeView.h"
#include "report/rptXML.h"
#include "report/rptXMLSerializer.h"

#include <algorithm>
#include <memory>
#include <vector>

const char* const rptClipboardHeader = "#RU3 clipboard#\n\r";

TrptReportPage* rptNewSubreportPage(TrptReport* Report)
{
    TrptReportPage* page = Report->GetDotMatrixReport() ? new TrptDMPPage(Report) : new TrptReportPage(Report);
    page->CreateUniqueName();
    page->SetDefaults();
    return page;
}

namespace {

constexpr size_t kMarkerLength = 15;   // "#RU3 clipboard#"

// Bytes above 127 as decimal character references, which the report XML reader turns
// back into the same bytes: text objects carry UTF-8 and other texts code page 936,
// neither of which every clipboard passes on unchanged.
String AsciiText(const String& Text)
{
    String out;
    out.reserve(Text.size());
    for (char c : Text) {
        if (Byte(c) < 0x80) out += c;
        else out += "&#" + IntToStr(Byte(c)) + ";";
    }
    return out;
}

// The pages of the acceptance table.
enum class PageKind { Report, DotMatrix, Dialog, Data, Other };

PageKind KindOf(TrptPage* Page)
{
    if (dynamic_cast<TrptDMPPage*>(Page)) return PageKind::DotMatrix;
    if (dynamic_cast<TrptReportPage*>(Page)) return PageKind::Report;
    if (dynamic_cast<TrptDialogPage*>(Page)) return PageKind::Dialog;
    if (dynamic_cast<TrptDataPage*>(Page)) return PageKind::Data;
    return PageKind::Other;
}

// Whether a page of that kind may hold the object.
bool Accepts(PageKind Kind, TrptComponent* Object)
{
    if (Kind == PageKind::Other) return false;
    if (Object->InheritsFrom(TrptDialogControl::StaticClass())) return Kind == PageKind::Dialog;
    if (Object->InheritsFrom(TrptDialogComponent::StaticClass())) return Kind != PageKind::DotMatrix;
    if (Object->InheritsFrom(TrptDMPMemoView::StaticClass()) || Object->InheritsFrom(TrptDMPLineView::StaticClass()) ||
        Object->InheritsFrom(TrptDMPCommand::StaticClass()))
        return Kind == PageKind::DotMatrix;
    if (Object->InheritsFrom(TrptBand::StaticClass())) return Kind == PageKind::Report || Kind == PageKind::DotMatrix;
    if (Object->InheritsFrom(TrptCustomMemoView::StaticClass()) ||
        Object->InheritsFrom(TrptCustomLineView::StaticClass()) || Object->InheritsFrom(TrptShapeView::StaticClass()))
        return Kind == PageKind::Report || Kind == PageKind::Data;
    return Kind == PageKind::Report;
}

// A band a page has only one of, which the page already has.
bool DuplicatePageBand(TrptPage* Page, TrptComponent* Object)
{
    bool single = false;
    for (TClass cls : {TrptReportTitle::StaticClass(), TrptReportSummary::StaticClass(), TrptPageHeader::StaticClass(),
                       TrptPageFooter::StaticClass(), TrptColumnHeader::StaticClass(), TrptColumnFooter::StaticClass()})
        single = single || Object->ClassType() == cls;
    if (!single) return false;
    TList* all = Page->GetAllObjects();
    for (Integer i = 0; i < all->Count(); ++i) {
        auto* other = static_cast<TrptComponent*>(all->Get(i));
        if (other != Object && other->InheritsFrom(Object->ClassType())) return true;
    }
    return false;
}

// The element of one object: a copy of it (its properties, not its children) placed
// relative to the group's top-left corner, under the object's own name.
String ElementOf(TrptComponent* Source, TrptPage* Page, TrptReport* Report, Extended Left, Extended Top)
{
    std::unique_ptr<TrptComponent> copy(static_cast<TrptComponent*>(CreateObject(Source->ClassType(), Page)));
    {
        TrptPictureNumbersScope numbered;
        copy->Assign(Source);
    }
    if (auto* p = dynamic_cast<TrptPictureView*>(copy.get())) {
        p->PictureStored = false;
        p->ImageIndexStored = true;
    }
    copy->SetLeft(Source->GetAbsLeft() - Left);
    copy->SetTop(Source->GetAbsTop() - Top);
    TrptXMLSerializer serializer(nullptr);
    serializer.SetOwner(Report);
    return "<" + copy->ClassName() + " Name=\"" + Source->GetName() + "\"" + serializer.PropertiesToXML(copy.get()) +
           "/>";
}

// The lines of Text after its first, each followed by CR LF (a line ends at CR, LF or
// CR LF).
String LinesAfterTheFirst(const String& Text)
{
    String out;
    const size_t n = Text.size();
    bool first = true;
    size_t i = 0;
    while (i < n) {
        size_t end = Text.find_first_of("\r\n", i);
        if (end == String::npos) end = n;
        if (!first) out += Text.substr(i, end - i) + "\r\n";
        first = false;
        if (end == n) break;
        i = end + 1;
        if (Text[end] == '\r' && i < n && Text[i] == '\n') ++i;
    }
    return out;
}

} // namespace

void TrptClipboard::Copy()
{
    TrptPage* page = designer_->GetPage();
    if (!page) return;
    TList* selected = designer_->GetSelectedObjects();
    auto isSelected = [&](TrptComponent* Object) { return selected->IndexOf(Object) >= 0; };
    Extended left = 100000, top = 100000;
    for (Integer i = 0; i < selected->Count(); ++i) {
        auto* object = static_cast<TrptComponent*>(selected->Get(i));
        left = std::min(left, object->GetAbsLeft());
        top = std::min(top, object->GetAbsTop());
    }
    // The page's objects before copies of them join it.
    TList* all = page->GetAllObjects();
    std::vector<TrptComponent*> objects;
    for (Integer i = 0; i < all->Count(); ++i) objects.push_back(static_cast<TrptComponent*>(all->Get(i)));
    // The copies carry their pictures' numbers: a graphic put in or changed since the
    // cache last saw it gets its number first.
    if (PictureCache)
        for (TrptComponent* object : objects)
            if (auto* picture = dynamic_cast<TrptPictureView*>(object)) PictureCache->NumberPicture(picture);

    TrptReport* report = designer_->GetReport();
    String text = rptClipboardHeader;
    for (TrptComponent* object : objects) {
        if (!isSelected(object)) continue;
        text += ElementOf(object, page, report, left, top);
        if (!dynamic_cast<TrptBand*>(object)) continue;
        bool childSelected = false;
        for (Integer i = 0; i < object->ChildCount(); ++i) childSelected = childSelected || isSelected(object->Child(i));
        if (childSelected) continue;
        for (Integer i = 0; i < object->ChildCount(); ++i) text += ElementOf(object->Child(i), page, report, left, top);
    }
    Clipboard()->SetAsText(AsciiText(text));
}

void TrptClipboard::Paste()
{
    TList* selection = designer_->GetSelectedObjects();
    selection->Clear();
    TrptPage* page = designer_->GetPage();
    if (!page) return;
    TrptReport* report = designer_->GetReport();
    const PageKind kind = KindOf(page);

    TMemoryStream stream;
    const String lines = LinesAfterTheFirst(Clipboard()->GetAsText());
    stream.WriteBuffer(lines.data(), Int64(lines.size()));
    stream.SetPosition(0);
    std::vector<TrptComponent*> accepted;
    while (stream.GetPosition() < stream.GetSize()) {
        TrptXMLItem item;
        {
            TrptXMLReader reader(&stream);
            reader.ReadRootItem(&item);
        }
        if (item.GetName().empty()) break;
        const String name = item.GetProp("Name");
        TrptXMLSerializer serializer(nullptr);
        TrptComponent* object = serializer.CreateObjectFromText(report, item.GetName() + " " + item.GetText(), false);
        if (!object) continue;   // a tag of blanks and control characters names no class
        // Like an object the page does not take, one whose place or size the page cannot
        // hold (text from elsewhere: no designer copies it) is left out.
        if (DuplicatePageBand(page, object) || !Accepts(kind, object) || !rptBoundsInReach(object)) {
            delete object;
            continue;
        }
        if (auto* picture = dynamic_cast<TrptPictureView*>(object); picture && PictureCache)
            PictureCache->GetPicture(picture);
        accepted.push_back(object);

        // A band goes onto the page; anything else into the last pasted band that holds
        // its top, else onto the page.
        TrptComponent* parent = page;
        if (!dynamic_cast<TrptBand*>(object))
            for (auto it = accepted.rbegin(); it != accepted.rend(); ++it) {
                auto* band = dynamic_cast<TrptBand*>(*it);
                if (band && band->GetTop() <= object->GetTop() &&
                    object->GetTop() < band->GetTop() + band->GetHeight()) {
                    parent = band;
                    break;
                }
            }
        object->SetParent(parent);
        if (parent != page) object->SetTop(object->GetTop() - parent->GetTop());

        TComponent* holder =
            designer_->GetPreviewDesigner() ? report->FindObject(name) : report->FindComponent(name);
        if (name.empty() || (holder && holder != object)) {
            object->CreateUniqueName();
        } else if (!holder) {
            try {
                object->SetName(name);
            } catch (const Exception&) {
                object->CreateUniqueName();
            }
        }
        object->SetGroupIndex(0);
        // The text names the page of the copied subreport, which stays that one's.
        if (auto* subreport = dynamic_cast<TrptSubreport*>(object)) subreport->SetPage(rptNewSubreportPage(report));
        designer_->GetObjects()->Add(object);
        if (parent == page) selection->Add(object);
        object->AfterPaste();
    }
    if (selection->Count() == 0) selection->Add(page);
}

bool TrptClipboard::PasteAvailable() const
{
    try {
        return Clipboard()->HasFormat(CF_TEXT) &&
               Clipboard()->GetAsText().compare(0, kMarkerLength, rptClipboardHeader, kMarkerLength) == 0;
    } catch (...) {
        return false;
    }
}
