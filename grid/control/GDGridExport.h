// Pieces the grids' CSV and XML exports are built from: cell texts, separators, XML names
// and attribute texts, the packet's frame, the file writer and the save dialog.
#pragma once

#include "platform/core/Types.h"

#include <set>

class Variant;
class TgdXMLExport;

// A cell value as export text: Unassigned and Null give the empty text.
String ExportCellText(const Variant& value);

// "#9", "#10" and "#13" stand for TAB, LF and CR; any other text is written as it is.
String ExportSeparator(const String& delimiter);

// Text for an XML attribute value: markup characters as entities, line breaks and tabs as
// character references (so a parser keeps them), other control characters dropped.
String XmlAttributeText(const String& text);

// Attribute names for the columns of one element: each made a valid XML name (blanks and
// characters a name cannot hold become "_", "_" before a name that cannot start as it
// does) and, when already given, numbered so that no two are equal.
class TgdXmlNames {
public:
    String Add(const String& columnName);

private:
    std::set<String> used_;
};

// The declaration, the opening packet element, the metadata and the opening row-data
// element; the packet element always opens, so that the closing tags written after the rows
// have partners.
String XmlPacketHead(const TgdXMLExport& settings, const String& metaData);
// Appends one ROW element to the packet, on a line of its own.
inline void AppendXmlPacketRow(String& packet, const String& row) { packet += "\n\r" + row; }
inline constexpr const char* XmlPacketTail = "</ROWDATA></DATAPACKET>";

// Writes text as lines (split at CR, LF and CR LF) each followed by CR LF, encoded as the
// declaration says: by name, or UTF-8 when none is declared.
void WriteXmlFile(const String& fileName, const String& text, const String& encoding);

// Asks for the file to export to with the grid export dialog; empty when cancelled or when
// the name is too short to carry an extension.
String AskExportFileName(const String& filter, const String& defaultExt);
// A name whose last three characters read "xml" in any case asks for the XML packet.
bool IsXmlExportName(const String& fileName);
