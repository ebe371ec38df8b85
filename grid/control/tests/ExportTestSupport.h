// Test helpers shared by the grids' export and print tests: reading a written file, a strict
// XML parse of a data packet, and a grid report that records what it was asked to do.
#pragma once

#include "grid/control/GDGrid.h"

#include "platform/core/Types.h"
#include "platform/testmain/Utf8.h"

#include <expat.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace exporttest {

// The bytes of a file, empty when it cannot be read.
inline std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

using plat::test::U8;

struct ParsedXml {
    bool wellFormed = false;
    std::string error;
    std::vector<std::string> fieldNames;
    std::vector<std::map<std::string, std::string>> rows;
};

// Parses a document strictly: FIELD names and ROW attributes (UTF-8) in document order.
inline ParsedXml ParseXml(const std::string& bytes)
{
    ParsedXml result;
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetUserData(parser, &result);
    XML_SetStartElementHandler(parser, [](void* data, const XML_Char* name, const XML_Char** attrs) {
        auto* r = static_cast<ParsedXml*>(data);
        std::string element = name;
        if (element == "FIELD") {
            for (Integer i = 0; attrs[i]; i += 2)
                if (std::string(attrs[i]) == "attrname")
                    r->fieldNames.push_back(attrs[i + 1]);
        } else if (element == "ROW") {
            r->rows.emplace_back();
            for (Integer i = 0; attrs[i]; i += 2)
                r->rows.back()[attrs[i]] = attrs[i + 1];
        }
    });
    result.wellFormed = XML_Parse(parser, bytes.data(), int(bytes.size()), 1) == XML_STATUS_OK;
    if (!result.wellFormed)
        result.error = XML_ErrorString(XML_GetErrorCode(parser));
    XML_ParserFree(parser);
    return result;
}

// A grid report that records each print and preview with the grid's name.
struct RecordingGridReport : TgdCustomGridReport {
    using TgdCustomGridReport::TgdCustomGridReport;
    std::vector<std::string> calls;
    void Print(TgdBaseGrid* grid) override { calls.push_back("print " + grid->GetName()); }
    void Preview(TgdBaseGrid* grid) override { calls.push_back("preview " + grid->GetName()); }
};

} // namespace exporttest
