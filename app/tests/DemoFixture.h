// The demo database in a temporary application directory, and reading statements'
// results as text.
#pragma once

#include "AppFixture.h"

#include "app/Base64.h"
#include "app/DemoDatabase.h"

#include "platform/core/StringList.h"
#include "platform/data/ADODB.h"
#include "platform/devices/Network.h"

#include <vector>

namespace apptest {

// The address the tests' machine answers.
inline const char* const kTestAddress = "192.168.7.31";

// A temporary application directory holding the demo database, with DBINI.Conf naming
// it and the machine's address fixed; DBConnection is connected to it.
class DemoAppDir : public TempAppDir {
public:
    DemoAppDir()
    {
        plat::SetLocalHostOverride(plat::LocalHostOverride{"till-test", {kTestAddress}});
        WriteFile("App_Ini/DBINI.Conf", "[DBINFO]\r\nSysDBName=" + Base64Encode(DemoDataSource) +
                                            "\r\nSysUserName=" + Base64Encode("sa") +
                                            "\r\nSysPasswd=\r\nSysUseDB=" + Base64Encode(DemoCatalog) + "\r\n");
        CreateDemoDatabase(Path());
        if (!ConnectDB())
            throw std::runtime_error("the demo database does not open");
    }
    ~DemoAppDir() { plat::SetLocalHostOverride(std::nullopt); }
};

// Every row of a statement run through OpenQuerySQL, each field as text.
using Rows = std::vector<std::vector<String>>;
inline Rows Query(const String& sql)
{
    TADOQuery query(nullptr);
    OpenQuerySQL(sql, &query);
    Rows rows;
    for (query.First(); !query.Eof(); query.Next()) {
        std::vector<String> row;
        for (Integer i = 0; i < query.FieldCount(); ++i)
            row.push_back(query.Fields()->GetField(i)->GetAsString());
        rows.push_back(std::move(row));
    }
    return rows;
}

// The first field of the first row ("" when there is no row).
inline String Scalar(const String& sql)
{
    const Rows rows = Query(sql);
    return rows.empty() || rows[0].empty() ? String() : rows[0][0];
}

} // namespace apptest
