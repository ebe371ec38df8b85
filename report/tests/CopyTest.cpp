// A copy of a report object (Assign, AssignAll) must be what writing the object to a
// stream and reading the stream into another object makes of it: every stored property,
// sub-objects, texts, references by name, numbers as they come back.
#include "TestObjects.h"
#include "platform/core/Stream.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtti/TypInfo.h"
#include "report/rptBands.h"
#include "report/rptDMPObjects.h"
#include "report/rptDataSet.h"
#include "report/rptDialog.h"
#include "report/rptDialogControls.h"
#include "report/rptMemoView.h"
#include "report/rptOptions.h"
#include "report/rptPages.h"
#include "report/rptPictureView.h"
#include "report/rptReport.h"
#include "report/rptShapeView.h"
#include "report/rptXML.h"
#include "report/rptXMLSerializer.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The object's text with every stored property, strings as they are held (a file's
// UTF-8 could hide bytes a copy changed), or its file with its children.
String Written(TrptComponent* Obj, bool WithChildren)
{
    if (!WithChildren) {
        TrptXMLSerializer serializer(nullptr);
        serializer.WriteDefaults = true;
        return serializer.ObjectToText(Obj);
    }
    TMemoryStream stream;
    Obj->SaveToStream(&stream, WithChildren, true);
    return String(static_cast<const char*>(stream.Memory()), size_t(stream.GetSize()));
}

// Every writable published property of Obj and its persistent sub-objects away from its
// default: ordinals to the far end of their range, floats to thirds, strings to a text
// with markup characters, line breaks and code page 936 characters, references to the
// report's data set. Setters that refuse a value are passed by.
void Vary(TPersistent* Obj, TComponent* DataSet, Integer Depth = 0)
{
    for (PPropInfo prop : GetPropList(Obj)) {
        if (prop->Name == "Name" || !prop->IsWritable())
            continue;
        try {
            const PTypeInfo type = prop->PropType;
            switch (type->Kind) {
            case tkEnumeration:
                SetOrdProp(Obj, prop, GetOrdProp(Obj, prop) == type->MaxValue ? type->MinValue : type->MaxValue);
                break;
            case tkInteger: case tkChar: case tkWChar:
                SetOrdProp(Obj, prop, std::max<Int64>(type->MinValue, std::min<Int64>(type->MaxValue, 7)));
                break;
            case tkSet:
                SetOrdProp(Obj, prop, 5);
                break;
            case tkFloat:
                SetFloatProp(Obj, prop, 100.0 / 3.0);
                break;
            case tkString: case tkLString: case tkWString:
                SetStrProp(Obj, prop, "a <b> & \"c\"\r\nd \xD6\xD0\xCE\xC4 \xFF");
                break;
            case tkClass: {
                const TClass cls = type->ClassType;
                TObject* value = GetObjectProp(Obj, prop);
                if (cls->InheritsFrom(TComponent::StaticClass())) {
                    if (DataSet && DataSet->InheritsFrom(cls) && cls->InheritsFrom(TrptDataSet::StaticClass()))
                        SetObjectProp(Obj, prop, DataSet);
                } else if (auto* strings = dynamic_cast<TStrings*>(value)) {
                    strings->SetText("one\r\ntwo \xD6\xD0");
                } else if (auto* sub = dynamic_cast<TPersistent*>(value); sub && Depth < 3) {
                    Vary(sub, DataSet, Depth + 1);
                }
                break;
            }
            default:
                break;
            }
        } catch (const std::exception&) {
        }
    }
}

// A silent report with a page and a data band.
struct CopyReport {
    CopyReport()
    {
        RegisterTestObjects();
        report->GetEngineOptions()->SetNewSilentMode(simSilent);
        page->CreateUniqueName();
        band->CreateUniqueName();
    }
    std::unique_ptr<TrptReport> report = std::make_unique<TrptReport>(nullptr);
    TrptReportPage* page = new TrptReportPage(report.get());
    TrptBand* band = new TrptMasterData(page);
};

struct CopyCase {
    const char* what;
    std::function<TrptComponent*(TrptReport*, TrptReportPage*, TrptBand*)> make;
};

// The serializers of a thread share what they learn of the classes: every case is copied
// twice, the second time with all the classes learnt while the others were copied.
TEST(ObjectCopy, AnAssignedObjectIsWhatWritingAndReadingItMakes)
{
    CopyReport fixture;
    TrptReport* report = fixture.report.get();
    TrptReportPage* page = fixture.page;
    TrptBand* band = fixture.band;
    auto* dataSet = new TrptUserDataSet(report);
    dataSet->SetName("Lines");
    report->GetDataSets()->AddDataSet(dataSet);

    auto picture = [](TrptReport*, TrptReportPage*, TrptBand* b) {
        auto* view = new TrptPictureView(b);
        auto bitmap = std::make_unique<TBitmap>();
        bitmap->SetSize(3, 2);
        view->GetPicture()->SetGraphic(bitmap.get());
        return view;
    };
    const CopyCase cases[] = {
        {"text", [](TrptReport*, TrptReportPage*, TrptBand* b) {
             auto* memo = new TrptMemoView(b);
             memo->TextLines()->SetText(u"first\r\n[Lines.\"Name\"] \u4E2D\r\n");
             return memo;
         }},
        {"system text", [](TrptReport*, TrptReportPage*, TrptBand* b) { return new TrptSysMemoView(b); }},
        {"picture", picture},
        {"line", [](TrptReport*, TrptReportPage*, TrptBand* b) { return new TrptLineView(b); }},
        {"shape", [](TrptReport*, TrptReportPage*, TrptBand* b) { return new TrptShapeView(b); }},
        {"subreport", [](TrptReport*, TrptReportPage*, TrptBand* b) { return new TrptSubreport(b); }},
        {"data band", [](TrptReport*, TrptReportPage* p, TrptBand*) { return new TrptMasterData(p); }},
        {"group header", [](TrptReport*, TrptReportPage* p, TrptBand*) { return new TrptGroupHeader(p); }},
        {"page header", [](TrptReport*, TrptReportPage* p, TrptBand*) { return new TrptPageHeader(p); }},
        {"report page", [](TrptReport* r, TrptReportPage*, TrptBand*) { return new TrptReportPage(r); }},
        {"dialog page", [](TrptReport* r, TrptReportPage*, TrptBand*) { return new TrptDialogPage(r); }},
        {"dot-matrix text", [](TrptReport*, TrptReportPage*, TrptBand* b) { return new TrptDMPMemoView(b); }},
        {"user data set", [](TrptReport* r, TrptReportPage*, TrptBand*) { return new TrptUserDataSet(r); }},
        {"edit control", [](TrptReport* r, TrptReportPage*, TrptBand*) {
             auto* dialog = new TrptDialogPage(r);
             dialog->CreateUniqueName();
             return new TrptEditControl(dialog);
         }},
        {"test view", [](TrptReport*, TrptReportPage*, TrptBand* b) { return new TrptTestView(b); }},
    };
    for (const Integer pass : {1, 2})
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(String(c.what) + ", pass " + IntToStr(pass));
        TrptComponent* source = c.make(report, page, band);
        source->CreateUniqueName();
        Vary(source, dataSet);
        const TClass cls = source->ClassType();
        TComponent* owner = source->GetParent() ? static_cast<TComponent*>(source->GetParent()) : report;

        auto* throughStream = static_cast<TrptComponent*>(CreateObject(cls, owner));
        throughStream->CreateUniqueName();
        TMemoryStream stream;
        source->SaveToStream(&stream, false, true);
        stream.SetPosition(0);
        throughStream->LoadFromStream(&stream);

        auto* assigned = static_cast<TrptComponent*>(CreateObject(cls, owner));
        assigned->CreateUniqueName();
        assigned->Assign(source);

        const String expected = Written(throughStream, false);
        EXPECT_EQ(Written(assigned, false), expected);
        // The variation reached the copy: it is not a fresh object's text.
        auto* fresh = static_cast<TrptComponent*>(CreateObject(cls, owner));
        EXPECT_NE(Written(fresh, false), expected);
        delete fresh;
    }
}

TEST(ObjectCopy, AssignAllCopiesTheChildrenAsAStreamDoes)
{
    CopyReport fixture;
    TrptReportPage* page = fixture.page;
    TrptBand* band = fixture.band;
    auto* memo = new TrptMemoView(band);
    memo->CreateUniqueName();
    memo->TextLines()->SetText(u"\u4E2D [Page#]");
    memo->SetBounds(1.0 / 3.0, 2, 30.25, 4);
    auto* line = new TrptLineView(band);
    line->CreateUniqueName();

    // Into another report, as the designer's inheritance and clipboard copy whole pages.
    auto other = std::make_unique<TrptReport>(nullptr);
    other->GetEngineOptions()->SetNewSilentMode(simSilent);
    auto* throughStream = new TrptReportPage(other.get());
    TMemoryStream stream;
    page->SaveToStream(&stream, true, true, true);
    stream.SetPosition(0);
    throughStream->LoadFromStream(&stream);
    const String expected = Written(throughStream, true);
    delete throughStream;

    auto* copied = new TrptReportPage(other.get());
    copied->AssignAll(page, true);
    EXPECT_EQ(Written(copied, true), expected);
    ASSERT_EQ(copied->ChildCount(), 1);
    EXPECT_EQ(copied->Child(0)->ChildCount(), 2);
}

} // namespace
