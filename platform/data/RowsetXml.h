// Record sets persisted in the ADO XML form: a schema of "row" attributes (s:Schema) and
// the rows as z:row elements (rs:data), each value an attribute, a missing one Null.
#pragma once

#include "platform/data/DataTypes.h"

namespace plat {

struct PersistedRowset {
    std::vector<DbColumn> columns;
    std::vector<DbRow> rows;
};

// Reads the XML text (UTF-8, or code page 936 when it says so). Pending changes
// (rs:insert, rs:update, rs:delete) are applied, so the rows are the current ones.
// Malformed or unsupported input raises EDatabaseError saying where.
PersistedRowset ReadRowsetXml(const std::string& xml);
// The XML text (UTF-8) of columns and rows.
std::string WriteRowsetXml(const std::vector<DbColumn>& columns, const std::vector<DbRow>& rows);

}  // namespace plat
