// Shared by the provider tests: a temporary data folder, the table of statements both
// providers run, and the text form of query results used to compare them.
#pragma once

#include "platform/core/Types.h"

#include <vector>

class TADOConnection;

namespace sqltest {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const String& Path() const { return path_; }   // with a trailing '/'

private:
    String path_;
};

// Creates the Article table and fills it (plain statements and parameters).
void CreateArticles(TADOConnection& conn);

// One query and its rows as "value|value" lines ("<null>" for Null).
struct QueryCase {
    const char* sql;
    std::vector<String> rows;
};
const std::vector<QueryCase>& ArticleQueries();
std::vector<String> QueryRows(TADOConnection& conn, const String& sql);

}  // namespace sqltest
