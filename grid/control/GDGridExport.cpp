// The plain grid's exports: a CSV file and an XML data packet of its values, and the save
// dialog that chooses between them.
#include "grid/control/GDGrid.h"
#include "grid/control/GDGridImpl.h"

#include "grid/base/GDColumns.h"
#include "grid/base/GDCommon.h"

#include "platform/core/CodePage.h"
#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/core/Variant.h"
#include "platform/stdctrls/Dialogs.h"

#include <set>

namespace {

// A cell value as export text: Unassigned and Null give the empty text.
String ExportText(const Variant& value)
{
    return VarIsEmpty(value) || VarIsNull(value) ? String() : VarToStr(value);
}

// "#9", "#10" and "#13" stand for TAB, LF and CR; any other text is written as it is.
String CsvSeparator(const String& delimiter)
{
    if (delimiter == "#9")
        return "\t";
    if (delimiter == "#10")
        return "\n";
    if (delimiter == "#13")
        return "\r";
    return delimiter;
}

// Text for an XML attribute value: markup characters as entities, line breaks and tabs as
// character references (so a parser keeps them), other control characters dropped since
// XML cannot carry them. Control bytes are never the second byte of a double-byte
// character, so the bytes can be looked at one by one after the escaping.
String XmlAttributeText(const String& text)
{
    String escaped = EscapeXMLText(text);
    String out;
    out.reserve(escaped.size());
    for (char c : escaped) {
        auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 || b == 0x7F)
            out += c;
        else if (b == '\r')
            out += "&#13;";
        else if (b == '\n')
            out += "&#10;";
        else if (b == '\t')
            out += "&#9;";
    }
    return out;
}

bool IsAsciiNameChar(char16_t c, bool first)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_')
        return true;
    return !first && ((c >= '0' && c <= '9') || c == '-' || c == '.');
}

// An XML name for a column: blanks and every character a name cannot hold become "_",
// "_" goes before a name that cannot start as it does. Chinese ideographs are kept; other
// characters outside ASCII are replaced, since parsers do not agree on them.
String XmlName(const String& text)
{
    auto ideograph = [](char16_t c) { return c >= 0x4E00 && c <= 0x9FA5; };
    WideString name;
    for (char16_t c : AnsiToWide(text))
        name += ideograph(c) || IsAsciiNameChar(c, false) ? c : u'_';
    if (name.empty() || !(ideograph(name[0]) || IsAsciiNameChar(name[0], true)))
        name.insert(name.begin(), u'_');
    return WideToAnsi(name);
}

// Writes text as lines (split at CR, LF and CR LF) each followed by CR LF, encoded as the
// declaration says: by name, or UTF-8 when none is declared.
void WriteXmlFile(const String& fileName, const String& text, const String& encoding)
{
    TStringList lines;
    lines.SetText(text);
    String joined;
    joined.reserve(text.size() + lines.GetCount() * 2);
    for (Integer i = 0; i < lines.GetCount(); ++i)
        joined += lines.GetStrings(i) + "\r\n";
    std::string bytes = encoding.empty() ? AnsiToUtf8(joined) : AnsiToEncoding(joined, encoding);
    TFileStream file(fileName, fmCreate);
    file.WriteBuffer(bytes.data(), Integer(bytes.size()));
}

} // namespace

// ---- TgdXMLExport -------------------------------------------------------------------------------------

void TgdXMLExport::Assign(TPersistent* Source)
{
    auto* other = dynamic_cast<TgdXMLExport*>(Source);
    if (!other) {
        TPersistent::Assign(Source);
        return;
    }
    encoding_ = other->encoding_;
    version_ = other->version_;
    dataPacketVersion_ = other->dataPacketVersion_;
    standAlone_ = other->standAlone_;
}

// ---- CSV ----------------------------------------------------------------------------------------------

std::vector<Integer> TgdCustomGrid::CsvColumns()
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

void TgdCustomGrid::GetCSVRow(Integer dataRow, String& text)
{
    String sep = CsvSeparator(GetExportDelimiter());
    text.clear();
    for (Integer dataCol : CsvColumns())
        text += AnsiQuotedStr(ExportText(ReadCellValue(dataCol, dataRow)), '"') + sep;
}

void TgdCustomGrid::ExportToCSV(const String& fileName)
{
    TStringList lines;
    {
        TgdRedrawLockScope lock(this);
        String sep = CsvSeparator(GetExportDelimiter());
        String header;
        for (Integer dataCol : CsvColumns()) {
            TgdCol* col = GetGridCols().GetCol(dataCol);
            String heading = col->GetHeading();
            header += AnsiQuotedStr(heading.empty() ? col->GetFieldName() : heading, '"') + sep;
        }
        lines.Add(header);
        String line;
        for (Integer dataRow = 1; dataRow <= GetRows(); ++dataRow) {
            GetCSVRow(dataRow, line);
            lines.Add(line);
        }
    }
    lines.SaveToFile(fileName);
}

// ---- XML ----------------------------------------------------------------------------------------------

std::vector<std::pair<Integer, String>> TgdCustomGrid::XmlColumns()
{
    std::vector<std::pair<Integer, String>> cols;
    std::set<String> used;
    for (Integer dataCol = 1; dataCol <= GetCols(); ++dataCol) {
        TgdCol* col = GetGridCols().GetCol(dataCol);
        if (!col || col->GetControlType() == ctPicture)
            continue;
        String name = XmlName(col->GetFieldName().empty() ? col->GetHeading() : col->GetFieldName());
        // Attribute names of one element must differ: a repeated name gets a number.
        String unique = name;
        for (Integer n = 2; used.count(unique); ++n)
            unique = name + "_" + IntToStr(n);
        used.insert(unique);
        cols.emplace_back(dataCol, unique);
    }
    return cols;
}

void TgdCustomGrid::GetXMLMetaData(String& text)
{
    text = "<METADATA><FIELDS>";
    for (const auto& [dataCol, name] : XmlColumns())
        text += "<FIELD attrname=\"" + XmlAttributeText(name) + "\" fieldtype=\"string\" />";
    text += "</FIELDS><PARAMS LCID=\"1033\"/></METADATA>";
}

void TgdCustomGrid::GetXMLRow(const Variant& dataRow, String& text)
{
    Integer row = dataRow.AsInteger();
    text = "<ROW ";
    for (const auto& [dataCol, name] : XmlColumns()) {
        String value;
        if (ControlTypeAt(dataCol, row) != ctPicture)
            value = XmlAttributeText(ExportText(ReadCellValue(dataCol, row)));
        text += name + "=\"" + value + "\" ";
    }
    text += "/>";
}

void TgdCustomGrid::GetXMLText(String& text)
{
    TgdXMLExport* settings = GetXMLExport();
    String encoding = settings->GetEncoding().empty() ? String() : "encoding=\"" + settings->GetEncoding() + "\"";
    // The packet element always opens, so that its closing tag has a partner.
    String packet = settings->GetDataPacketVersion().empty()
                        ? String("<DATAPACKET>")
                        : "<DATAPACKET Version=\"" + settings->GetDataPacketVersion() + "\">";
    text = Format("<?xml version=\"%s\" %s standalone=\"%s\"?> %s",
                  {settings->GetVersion(), encoding, String(settings->GetStandAlone() ? "yes" : "no"), packet});
    String part;
    GetXMLMetaData(part);
    text += part + " <ROWDATA> ";
    {
        TgdRedrawLockScope lock(this);
        for (Integer dataRow = 1; dataRow <= GetRows(); ++dataRow) {
            GetXMLRow(Variant(dataRow), part);
            text += "\n\r" + part;
        }
    }
    text += "</ROWDATA></DATAPACKET>";
}

void TgdCustomGrid::ExportToXML(const String& fileName)
{
    String text;
    GetXMLText(text);
    WriteXmlFile(fileName, text, GetXMLExport()->GetEncoding());
}

// ---- the export dialog ------------------------------------------------------------------------------

void TgdCustomGrid::ExportGrid()
{
    TSaveDialog dialog(nullptr);
    dialog.SetFilter("CSV File (*.csv)|*.csv|XML File (*.xml)|*.xml");
    dialog.SetFilterIndex(0);
    dialog.SetDefaultExt("csv");
    dialog.SetTitle("Grid Export");
    if (!dialog.Execute())
        return;
    const String& name = dialog.GetFileName();
    if (name.size() <= 3)
        return;
    if (LowerCase(name.substr(name.size() - 3)) == "xml")
        ExportToXML(name);
    else
        ExportToCSV(name);
}
