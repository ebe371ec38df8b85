// The grids' export pieces, and the plain grid's exports built from them: a CSV file and an
// XML data packet of its values, and the save dialog that chooses between them.
#include "grid/control/GDGridExport.h"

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

// ---- shared pieces ------------------------------------------------------------------------------------

String ExportCellText(const Variant& value)
{
    // Both empty states are caught before VarToStr, so the conversion only sees a value that holds
    // something. In the exports such a cell becomes an empty quoted CSV field or an empty XML
    // attribute, never a missing one.
    return VarIsEmpty(value) || VarIsNull(value) ? String() : VarToStr(value);
}

// The whole text is compared, so only an exact "#9", "#10" or "#13" is translated; "#9#9" is
// written literally, and an empty delimiter stays empty.
String ExportSeparator(const String& delimiter)
{
    if (delimiter == "#9")
        return "\t";
    if (delimiter == "#10")
        return "\n";
    if (delimiter == "#13")
        return "\r";
    return delimiter;
}

// Control characters other than line breaks and tabs are dropped since XML cannot carry
// them. Control bytes are never the second byte of a double-byte
// character, so the bytes can be looked at one by one after the escaping.
String XmlAttributeText(const String& text)
{
    // Escaping has to come first: the references added below begin with an ampersand, which a
    // later escaping pass would turn into an entity of its own.
    String escaped = EscapeXMLText(text);
    String out;
    out.reserve(escaped.size());
    for (char c : escaped) {
        // Plain char may be signed. Without the cast, bytes from 0x80 up could compare as
        // negative, fail the 0x20 test and drop double-byte text.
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

namespace {

// With first set, digits, "-" and "." are refused, since an XML name may contain them but not
// start with them.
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
    // The range is tested on UTF-16 units, which is why XmlName widens the text first; the
    // separate bytes of a double-byte character could not be judged this way.
    auto ideograph = [](char16_t c) { return c >= 0x4E00 && c <= 0x9FA5; };
    WideString name;
    // Every position is tested as a later one, so a leading digit survives here and is dealt with
    // below: "2nd Qty" becomes "2nd_Qty", then "_2nd_Qty".
    for (char16_t c : AnsiToWide(text))
        name += ideograph(c) || IsAsciiNameChar(c, false) ? c : u'_';
    // The empty test guards name[0] and also gives a column without any text the name "_".
    if (name.empty() || !(ideograph(name[0]) || IsAsciiNameChar(name[0], true)))
        name.insert(name.begin(), u'_');
    return WideToAnsi(name);
}

} // namespace

// The result depends on the names given before, so each list of columns needs a fresh object and
// the same column order. XmlColumns does this on every call, which keeps the names in the metadata
// and in the rows equal while the columns stay unchanged.
String TgdXmlNames::Add(const String& columnName)
{
    String name = XmlName(columnName);
    // Attribute names of one element must differ: a repeated name gets a number.
    String unique = name;
    // Three columns named "Amount" become "Amount", "Amount_2" and "Amount_3". Each candidate is
    // looked up too, so a number already taken by a column really named "Amount_2" is passed over.
    for (Integer n = 2; used_.count(unique); ++n)
        unique = name + "_" + IntToStr(n);
    used_.insert(unique);
    return unique;
}

// Leaves the packet and row-data elements open; XmlPacketTail closes them in reverse order, so a
// change to the elements here needs the matching change there.
String XmlPacketHead(const TgdXMLExport& settings, const String& metaData)
{
    String encoding = settings.GetEncoding().empty() ? String() : "encoding=\"" + settings.GetEncoding() + "\"";
    String packet = settings.GetDataPacketVersion().empty()
                        ? String("<DATAPACKET>")
                        : "<DATAPACKET Version=\"" + settings.GetDataPacketVersion() + "\">";
    return Format("<?xml version=\"%s\" %s standalone=\"%s\"?> %s",
                  {settings.GetVersion(), encoding, String(settings.GetStandAlone() ? "yes" : "no"), packet}) +
           metaData + " <ROWDATA> ";
}

void WriteXmlFile(const String& fileName, const String& text, const String& encoding)
{
    TStringList lines;
    // Line breaks inside cell values are already character references by now, so this split can
    // only fall between pieces of markup.
    lines.SetText(text);
    String joined;
    joined.reserve(text.size() + lines.GetCount() * 2);
    for (Integer i = 0; i < lines.GetCount(); ++i)
        joined += lines.GetStrings(i) + "\r\n";
    // The bytes are complete before fmCreate empties the target, so a conversion that throws
    // leaves an existing file untouched. UTF-8 is also what XML parsers assume when no encoding is
    // declared.
    std::string bytes = encoding.empty() ? AnsiToUtf8(joined) : AnsiToEncoding(joined, encoding);
    TFileStream file(fileName, fmCreate);
    file.WriteBuffer(bytes.data(), bytes.size());
}


String AskExportFileName(const String& filter, const String& defaultExt)
{
    TSaveDialog dialog(nullptr);
    dialog.SetFilter(filter);
    dialog.SetFilterIndex(0);
    dialog.SetDefaultExt(defaultExt);
    dialog.SetTitle("Grid Export");
    // Cancelling and a name of three characters or fewer give the same empty result, which callers
    // take as "do nothing".
    if (!dialog.Execute() || dialog.GetFileName().size() <= 3)
        return String();
    return dialog.GetFileName();
}

bool IsXmlExportName(const String& fileName)
{
    // The size test comes first because the subtraction is unsigned and would wrap on a shorter
    // name. "Report.XML" has 10 characters, so the text from index 7, "XML", is compared in lower
    // case.
    return fileName.size() > 3 && LowerCase(fileName.substr(fileName.size() - 3)) == "xml";
}

// ---- TgdXMLExport -------------------------------------------------------------------------------------

void TgdXMLExport::Assign(TPersistent* Source)
{
    auto* other = dynamic_cast<TgdXMLExport*>(Source);
    // A null Source also ends up here, as dynamic_cast gives null for it; the base class decides
    // what happens with a source of another kind.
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
    // Walks the display order but returns data column numbers, so moved columns are exported where
    // the user sees them and hidden ones are left out. The header and the rows both use this list,
    // which keeps their fields aligned.
    std::vector<Integer> cols;
    for (Integer display = 1; display <= GetCols(); ++display) {
        Integer dataCol = DataColOfDisplayCol(display);
        TgdCol* col = GetGridCols().GetCol(dataCol);
        if (col && col->GetVisible() && col->GetControlType() != ctPicture)
            cols.push_back(dataCol);
    }
    return cols;
}

// Replaces whatever text held. Every field is quoted, with inner quotes doubled, and followed by
// the separator, the last one included: 5 and 7 with a comma delimiter give "5","7",.
void TgdCustomGrid::GetCSVRow(Integer dataRow, String& text)
{
    String sep = ExportSeparator(GetExportDelimiter());
    text.clear();
    for (Integer dataCol : CsvColumns())
        text += AnsiQuotedStr(ExportCellText(ReadCellValue(dataCol, dataRow)), '"') + sep;
}

void TgdCustomGrid::ExportToCSV(const String& fileName)
{
    TStringList lines;
    {
        // The lock covers only the reading of the grid; the inner block ends before the file is
        // saved, so redrawing is not held up by the disk.
        TgdRedrawLockScope lock(this);
        String sep = ExportSeparator(GetExportDelimiter());
        String header;
        for (Integer dataCol : CsvColumns()) {
            // No null test is needed, since CsvColumns has already left out columns that GetCol
            // does not find.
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
    // Unlike CsvColumns this goes in data order and keeps hidden columns, and it prefers the field
    // name to the heading. Moving or hiding columns therefore does not change the packet's layout.
    std::vector<std::pair<Integer, String>> cols;
    TgdXmlNames names;
    for (Integer dataCol = 1; dataCol <= GetCols(); ++dataCol) {
        TgdCol* col = GetGridCols().GetCol(dataCol);
        if (col && col->GetControlType() != ctPicture)
            cols.emplace_back(dataCol, names.Add(col->GetFieldName().empty() ? col->GetHeading() : col->GetFieldName()));
    }
    return cols;
}

void TgdCustomGrid::GetXMLMetaData(String& text)
{
    text = "<METADATA><FIELDS>";
    // Uses the same list as GetXMLRow, so each declared field has an attribute of the same name in
    // every row.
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
        // The control type is asked per cell here, since a single cell may be a picture in a
        // column that is not. Its attribute is still written, with an empty value, so that rows
        // keep the declared fields.
        if (ControlTypeAt(dataCol, row) != ctPicture)
            value = XmlAttributeText(ExportCellText(ReadCellValue(dataCol, row)));
        text += name + "=\"" + value + "\" ";
    }
    text += "/>";
}

void TgdCustomGrid::GetXMLText(String& text)
{
    String part;
    GetXMLMetaData(part);
    // The head is built from part before the loop reuses part for the rows, as GetXMLRow
    // overwrites its contents each time.
    text = XmlPacketHead(*GetXMLExport(), part);
    {
        TgdRedrawLockScope lock(this);
        for (Integer dataRow = 1; dataRow <= GetRows(); ++dataRow) {
            GetXMLRow(Variant(dataRow), part);
            AppendXmlPacketRow(text, part);
        }
    }
    text += XmlPacketTail;
}

void TgdCustomGrid::ExportToXML(const String& fileName)
{
    String text;
    GetXMLText(text);
    // The encoding comes from the same settings the declaration was built from, so the bytes
    // written match what the packet declares.
    WriteXmlFile(fileName, text, GetXMLExport()->GetEncoding());
}

// ---- the export dialog ------------------------------------------------------------------------------

void TgdCustomGrid::ExportGrid()
{
    String name = AskExportFileName("CSV File (*.csv)|*.csv|XML File (*.xml)|*.xml", "csv");
    if (name.empty())
        return;
    // The name decides, not the filter picked in the dialog: "Report.txt" is written as CSV even
    // with the XML filter chosen.
    if (IsXmlExportName(name))
        ExportToXML(name);
    else
        ExportToCSV(name);
}
