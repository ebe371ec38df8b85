// Object and page factories, data binding look-ups and property owners.
#include "report2/objects/R2_Factory.h"

#include "platform/core/Exceptions.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/rtti/Filer.h"
#include "report2/R2_utils.h"
#include "report2/engine/R2_Dataset.h"
#include "report2/engine/R2_Dictionary.h"
#include "report2/objects/R2_Bands.h"
#include "report2/objects/R2_CalcMemo.h"
#include "report2/objects/R2_Pages.h"
#include "report2/objects/R2_Picture.h"
#include "report2/objects/R2_Report.h"
#include "report2/objects/R2_Shape.h"

#include <cctype>

// Turns what a report file stores as bytes and names into live things: objects from type bytes,
// pages from class names, and owners, datasets and fields from dotted references. The look-ups
// start from the report's current object or band, from its owner component or from the global
// components, and hand their results back through reference parameters. Some of them leave such a
// parameter as it was when there is nothing to resolve, so a caller should set it beforehand.
TR2View* CreateObjectByType(Byte TypeByte, const String& ClassName)
{
    switch (TypeByte) {
    case 0: return new TR2MemoView();
    case 1: return new TR2PictureView();
    case 2: return new TR2SubReportView();
    case 4: return new TR2CalcMemoView();
    case 6: return new TR2ShapeView();
    case 50: return new TR2BandReportTitle();
    case 51: return new TR2BandReportSummary();
    case 52: return new TR2BandPageHeader();
    case 53: return new TR2BandPageFooter();
    case 54: return new TR2BandColumnHeader();
    case 55: return new TR2BandColumnFooter();
    case 56: return new TR2BandHeader();
    case 57: return new TR2BandFooter();
    case 58: return new TR2BandGroupHeader();
    case 59: return new TR2BandGroupFooter();
    case 60: return new TR2BandMasterData();
    case 61: return new TR2BandDetailData();
    case 63: return new TR2BandCrossHeader();
    case 64: return new TR2BandCrossData();
    case 65: return new TR2BandCrossFooter();
    case 66: return new TR2BandOverlay();
    case 100:
        for (Integer i = 0; i < AddInObjectCount(); ++i) {
            TClass addIn = GetAddInObject(i);
            if (addIn && SameText(addIn->Name, ClassName)) {
                // The pointer deletes an add-in object that is not a TR2View, and the search goes
                // on with the next registered class; a view is released to the caller.
                std::unique_ptr<TObject> made(CreateObject(addIn));
                if (auto* view = dynamic_cast<TR2View*>(made.get())) {
                    made.release();
                    return view;
                }
            }
        }
        throw EClassNotFound(ClassName + "\r");
    // Bytes without a case, such as 3, 5 or 62, end here; RestorePage turns the null into a read
    // error.
    default:
        return nullptr;
    }
}

TR2CustomPage* CreatePageByClassName(TR2Report* Report, const String& ClassName)
{
    if (SameText(ClassName, "TR2DialogPage"))
        return new TR2DialogPage(Report);
    if (SameText(ClassName, "TR2ReportPage"))
        return new TR2ReportPage(Report);
    // Only names other than the two built-in pages reach the report, and without a report the
    // result is null.
    return Report ? Report->CreatePage(ClassName) : nullptr;
}

namespace {

bool AllDigits(const String& Text)
{
    // Empty text counts as no number, so a bare "PAGE" is not taken for a page reference on its
    // digits alone.
    if (Text.empty())
        return false;
    // The cast to Byte matters because isdigit is undefined for negative char values.
    for (char c : Text)
        if (!std::isdigit(Byte(c)))
            return false;
    return true;
}

}  // namespace

void FindPropertyOwner(TR2Report* Report, String& Name, TR2CustomComponent*& Obj)
{
    const size_t dot = Name.find('.');
    if (dot == String::npos) {
        Obj = Report->CurView;
        return;
    }
    const String owner = Name.substr(0, dot);
    // Only the first dot splits: "Memo1.Font.Size" leaves "Font.Size" in Name and "Memo1" as the
    // owner.
    Name.erase(0, dot + 1);
    // Digits after "PAGE" win over an object of the same name, so "Page2.Left" refers to the page
    // even if an object is called Page2.
    const String upper = UpperCase(owner);
    // "PAGEn" names a design page; an object whose name merely begins with "Page"
    // (PageHeader1, PageFooter1) is an object.
    if (upper.starts_with("PAGE") && (AllDigits(owner.substr(4)) || !Report->FindObject(owner)))
        Obj = Report->GetPages()->GetPages(Integer(StrToInt(owner.substr(4))));
    else
        Obj = Report->FindObject(owner);
}

void ResolveBandDataSet(TR2Report* Report, const String& Name, bool IsCount, TR2Dataset*& DataSet)
{
    // An empty name, like a component that is not found, leaves DataSet unchanged.
    if (Name.empty())
        return;
    if (IsCount) {
        // A million records fill some thirty thousand pages; a count from a damaged file
        // would make pages without end.
        constexpr Integer mostRecords = 1000000;
        const Integer count = StrToInt(Name);
        // Exactly 1000000 still passes. The check stands before the try block, so this error
        // reaches the caller, while a failing Init is only reported.
        if (count > mostRecords)
            throw ERangeError("A band runs over at most %d records, not %d", {mostRecords, count});
        auto* records = new TR2UserDataset(nullptr);
        records->SetRangeEnd(rmreCount);
        records->SetRangeEndCount(count);
        DataSet = records;
    } else if (auto* found = dynamic_cast<TR2Dataset*>(FindComponentByPath(Report->GetOwner(), Name))) {
        DataSet = found;
    } else {
        return;
    }
    try {
        // When Init fails, the error goes into the report's error text and DataSet still points to
        // the dataset.
        DataSet->Init();
    } catch (const Exception& e) {
        Report->BuildCalcErrorText(e);
    }
}

TR2Dataset* BandDataSet(TR2Report* Report)
{
    TR2CustomBandView* band = Report->CurBand;
    // Without a current band the kind is rmbtNone, which falls to the default case and takes the
    // report's own dataset.
    const Byte kind = band ? band->BandType : Byte(rmbtNone);
    TR2Dataset* dataSet = nullptr;
    Byte dataKind = rmbtNone;
    switch (kind) {
    case rmbtReportTitle: case rmbtReportSummary: case rmbtPageHeader: case rmbtPageFooter:
    case rmbtMasterData: case rmbtColumnHeader: case rmbtColumnFooter: case rmbtGroupHeader:
    case rmbtGroupFooter:
        dataKind = rmbtMasterData;
        break;
    case rmbtDetailData:
        dataKind = rmbtDetailData;
        break;
    case rmbtCrossData: case rmbtCrossFooter:
        dataKind = rmbtCrossData;
        break;
    default:
        dataSet = Report->GetDataset();
        break;
    }
    // The current band only chooses the kind; the dataset is that of the page's first band of this
    // kind. It stays null if the page is no report page or has no such band.
    if (dataKind != rmbtNone)
        if (auto* page = dynamic_cast<TR2ReportPage*>(Report->GetCurPage()))
            if (auto* first = dynamic_cast<TR2Band*>(page->FirstBand(dataKind)))
                dataSet = first->Dataset;
    return dynamic_cast<TR2DBDataSet*>(dataSet);
}

void ResolveDataField(TR2Report* Report, const String& Text, TR2Dataset*& DataSet, String& FieldName)
{
    // The parts between dots; a double quote ends the splitting.
    std::vector<String> parts;
    size_t start = 0;
    for (;;) {
        const size_t quote = Text.find('"', start);
        const size_t dot = Text.find('.', start);
        // For Customers."Last.Name" the dot at 9 comes before the quote at 10 and splits off
        // Customers; from there the quote comes before the dot at 15, so "Last.Name" stays one
        // part.
        if (dot == String::npos || (quote != String::npos && quote < dot)) {
            parts.push_back(Text.substr(start));
            break;
        }
        parts.push_back(Text.substr(start, dot - start));
        start = dot + 1;
    }
    const auto asDataset = [](TComponent* c) { return dynamic_cast<TR2Dataset*>(c); };
    switch (parts.size()) {
    // A lone field name keeps the dataset the caller passed in.
    case 1:
        break;
    case 2:
        DataSet = asDataset(FindComponentByPath(Report->GetOwner(), parts[0]));
        break;
    case 3:
        DataSet = asDataset(FindComponentByPath(FindGlobalComponent(parts[0]), parts[1]));
        break;
    case 4: {
        TComponent* global = FindGlobalComponent(parts[0]);
        TComponent* child = global ? global->FindComponent(parts[1]) : nullptr;
        DataSet = asDataset(FindComponentByPath(child, parts[2]));
        break;
    }
    default:
        DataSet = nullptr;
        break;
    }
    const String field = StripDoubleQuotes(parts.back());
    FieldName.clear();
    if (!DataSet)
        return;
    // The data dictionary is asked first, so a field's alias is accepted; only when that fails is
    // the name looked up among the dataset's real fields.
    if (!DataSet->GetDictionaryKey().empty() && Report->GetDataDictionary() &&
        Report->GetDataDictionary()->LookupFieldAlias(DataSet->GetDictionaryKey(), field, FieldName))
        return;
    TStringList fields;
    DataSet->GetFieldsList(&fields);
    if (fields.IndexOf(field) >= 0)
        FieldName = field;
}
