// The data-aware grid's exports: every record of the dataset, not only those in view, as a
// text file (a heading line and one line per record) or as an XML data packet whose field
// types come from the dataset's fields.
#include "dbgrid/GDDBGrid.h"

#include "grid/base/GDColumns.h"
#include "grid/base/GDCommon.h"
#include "grid/control/GDGridExport.h"

#include "platform/core/DateTime.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/core/Variant.h"
#include "platform/data/DataSet.h"
#include "platform/data/Fields.h"

namespace {

// The text separator: the plain grid's codes, plus "#10#13" for LF CR.
String RecordSeparator(const String& delimiter)
{
    return delimiter == "#10#13" ? String("\n\r") : ExportSeparator(delimiter);
}

// A heading or value of the text file: as it is, or quoted (inner quotes doubled) where it
// would not read back as one field otherwise: when it holds the separator or a line break,
// or begins with a quote (which a reader takes for a quoted field).
String TextField(const String& text, const String& sep)
{
    const bool quote = (!sep.empty() && text.find(sep) != String::npos) ||
                       text.find_first_of("\r\n") != String::npos || (!text.empty() && text[0] == '"');
    return quote ? AnsiQuotedStr(text, '"') : text;
}

// The type text written after fieldtype= for a column's field.
String XmlFieldType(TgdDBField* adapter)
{
    if (!adapter)
        return "\"string\"";
    switch (adapter->GetDataType()) {
    case ftString:
    case ftMemo:
        return "\"string\" WIDTH=\"" + IntToStr(Integer(uint16_t(adapter->GetSize()))) + "\"";
    case ftSmallint:
    case ftInteger:
    case ftWord:
        return "\"i4\"";
    case ftBoolean:
        return "\"boolean\"";
    case ftFloat:
    case ftBCD:
    case ftFMTBcd:
        return "\"r8\"";
    case ftCurrency:
        return "\"r8\" SUBTYPE=\"Money\"";
    case ftDate:
        return "\"date\"";
    case ftTime:
        return "\"time\"";
    case ftDateTime:
    case ftTimeStamp:
        return "\"datetime\"";
    case ftAutoInc:
        return "\"i4\" SUBTYPE=\"Autoinc\"";
    case ftLargeint:
        return "\"i8\"";
    case ftBytes:
    case ftVarBytes:
    case ftBlob:
    case ftGraphic:
    case ftTypedBinary:
        return "\"bin.hex\" SUBTYPE=\"Binary\"";
    default:
        return "\"string\"";
    }
}

// Walks the dataset away from its record for the export: the grid neither draws nor
// redraws, the dataset's controls see none of the moves, and the dataset goes back to the
// record it was on. All is given back on every way out, also when writing fails.
class TExportBracket {
public:
    TExportBracket(TgdCustomDBGrid* grid, TDataSet* dataset)
        : grid_(grid), dataset_(dataset), bookmark_(dataset->GetBookmark())
    {
        grid_->SetRedrawLock(false);
        grid_->SetDrawLock(false);
        dataset_->DisableControls();
    }
    ~TExportBracket()
    {
        try {
            if (!bookmark_.empty() && dataset_->BookmarkValid(bookmark_))
                dataset_->GotoBookmark(bookmark_);
        } catch (...) {
            // A dataset that cannot go back stays where it is; the failure that brought us
            // here (if any) is the one to report.
        }
        dataset_->EnableControls();
        grid_->SetDrawLock(true);
        grid_->SetRedrawLock(true);
    }
    TExportBracket(const TExportBracket&) = delete;
    TExportBracket& operator=(const TExportBracket&) = delete;

private:
    TgdCustomDBGrid* grid_;
    TDataSet* dataset_;
    String bookmark_;
};

}  // namespace

TDataSet* TgdCustomDBGrid::ExportDataset()
{
    TDataSet* dataset = GetDataset();
    if (!dataset || !dataset->GetActive())
        throw Exception("No active Dataset to Export!");
    return dataset;
}

std::vector<Integer> TgdCustomDBGrid::ExportTextColumns()
{
    std::vector<Integer> cols;
    for (Integer display = 1; display <= GetCols(); ++display) {
        Integer dataCol = DataColOfDisplayCol(display);
        TgdCol* col = GetGridCols().GetCol(dataCol);
        if (col && col->GetVisible() && col->GetControlType() != ctPicture)
            cols.push_back(dataCol);
    }
    return cols;
}

std::vector<std::pair<Integer, String>> TgdCustomDBGrid::ExportXmlColumns()
{
    std::vector<std::pair<Integer, String>> cols;
    TgdXmlNames names;
    for (Integer dataCol = 1; dataCol <= GetCols(); ++dataCol) {
        TgdCol* col = GetGridCols().GetCol(dataCol);
        if (col && col->GetControlType() != ctPicture)
            cols.emplace_back(dataCol, names.Add(col->GetFieldName().empty() ? col->GetHeading() : col->GetFieldName()));
    }
    return cols;
}

// ---- text -----------------------------------------------------------------------------------------------

void TgdCustomDBGrid::AtExportRecord(const Variant& dataRow, const std::function<void()>& build)
{
    TDataSet* dataset = ExportDataset();
    CheckBookmark(dataRow);
    const String bookmark = dataRow.AsString();
    if (CompareBookmarks(dataset->GetBookmark(), bookmark) == 0)
        return build();
    TExportBracket bracket(this, dataset);
    dataset->GotoBookmark(bookmark);
    build();
}

void TgdCustomDBGrid::GetCSVRow(const Variant& dataRow, String& text)
{
    const String sep = RecordSeparator(GetExportDelimiter());
    String line;
    AtExportRecord(dataRow, [&] {
        for (Integer dataCol : ExportTextColumns())
            line += TextField(ExportCellText(ReadDatasetRecordValue(dataCol)), sep) + sep;
    });
    text = line;
}

void TgdCustomDBGrid::ExportToCSV(const String& fileName)
{
    TDataSet* dataset = ExportDataset();
    TStringList lines;
    {
        TExportBracket bracket(this, dataset);
        const String sep = RecordSeparator(GetExportDelimiter());
        String header;
        for (Integer dataCol : ExportTextColumns()) {
            TgdCol* col = GetGridCols().GetCol(dataCol);
            const String heading = col->GetHeading();
            header += TextField(heading.empty() ? col->GetFieldName() : heading, sep) + sep;
        }
        lines.Add(header);
        String line;
        for (dataset->First(); !dataset->GetEof(); dataset->Next()) {
            GetCSVRow(Variant(dataset->GetBookmark()), line);
            lines.Add(line);
        }
    }
    lines.SaveToFile(fileName);
}

// ---- XML ------------------------------------------------------------------------------------------------

void TgdCustomDBGrid::GetXMLMetaData(String& text)
{
    text = "<METADATA><FIELDS>";
    for (const auto& [dataCol, name] : ExportXmlColumns()) {
        TgdDBCol* col = DBColAt(dataCol);
        text += "<FIELD attrname=\"" + XmlAttributeText(name) + "\" fieldtype=" +
                XmlFieldType(col ? col->GetFieldAdapter() : nullptr) + " />";
    }
    text += "</FIELDS><PARAMS LCID=\"1033\"/></METADATA>";
}

String TgdCustomDBGrid::XmlCellText(Integer dataCol)
{
    TgdDBCol* col = DBColAt(dataCol);
    if (col && (col->GetFieldAdapter() || !col->GetFieldName().empty())) {
        // The field by the column's name: a column naming a field the dataset lacks makes
        // the export fail rather than write a packet short of that data.
        TField* field = GetDataset()->FieldByName(col->GetFieldName());
        const TFieldType type = field->GetDataType();
        if (type == ftDateTime || type == ftDate) {
            if (field->GetIsNull())
                return String();
            return FormatDateTime(type == ftDate ? "yyyymmdd" : "yyyymmdd\"T\"hh:nn:sszzz", field->GetAsDateTime());
        }
        // A check box shows a Null field in its third state, which a boolean in the packet
        // cannot hold: the field stays empty unless the cell-loaded event gave another value.
        const Variant value = ReadDatasetRecordValue(dataCol);
        if (field->GetIsNull() && GetCellControlType(dataCol, Variant(GetDataset()->GetBookmark())) == ctCheck &&
            VarToStr(value) == "2")
            return String();
        return XmlAttributeText(ExportCellText(value));
    } else if (GetCellControlType(dataCol, Variant(GetDataset()->GetBookmark())) == ctPicture) {
        return String();
    }
    // The cell value as the cell-loaded event left it (a field's Null may have become a
    // text); a Null value gives empty text.
    return XmlAttributeText(ExportCellText(ReadDatasetRecordValue(dataCol)));
}

void TgdCustomDBGrid::GetXMLRow(const Variant& dataRow, String& text)
{
    String row = "<ROW ";
    AtExportRecord(dataRow, [&] {
        for (const auto& [dataCol, name] : ExportXmlColumns())
            row += name + "=\"" + XmlCellText(dataCol) + "\" ";
    });
    text = row + "/>";
}

void TgdCustomDBGrid::GetXMLText(String& text)
{
    TDataSet* dataset = ExportDataset();
    String part;
    GetXMLMetaData(part);
    text = XmlPacketHead(*GetXMLExport(), part);
    {
        TExportBracket bracket(this, dataset);
        for (dataset->First(); !dataset->GetEof(); dataset->Next()) {
            GetXMLRow(Variant(dataset->GetBookmark()), part);
            AppendXmlPacketRow(text, part);
        }
    }
    text += XmlPacketTail;
}

void TgdCustomDBGrid::ExportToXML(const String& fileName)
{
    String text;
    GetXMLText(text);
    WriteXmlFile(fileName, text, GetXMLExport()->GetEncoding());
}

// ---- the export dialog ------------------------------------------------------------------------------------

void TgdCustomDBGrid::ExportGrid()
{
    ExportDataset();
    String name = AskExportFileName("TXT File (*.txt)|*.txt|CSV File (*.csv)|*.csv|XML File (*.xml)|*.xml", "txt");
    if (name.empty())
        return;
    if (IsXmlExportName(name))
        ExportToXML(name);
    else
        ExportToCSV(name);
}
