// Shared by the provider tests: the table of statements both providers run and the text
// form of query results used to compare them.
#pragma once

#include "platform/core/Types.h"

#include <vector>

class TADOConnection;

namespace sqltest {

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
