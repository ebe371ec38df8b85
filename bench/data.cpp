// The data layer: a database of the till's schema holding 100,000 articles.
// (a) A TADOQuery over every article, opened and walked reading every field in its own
//     type, against the same walk over the raw SQLite C API; and the memory the open
//     query holds against the size of the database file.
// (b) 10,000 article lookups by a random barcode through the till's statement on a
//     TADOQuery (open, read every field, close), per lookup, against a prepared raw
//     SQLite statement.
#include "app/DemoDatabase.h"
#include "app/Statements.h"
#include "bench/Articles.h"
#include "bench/Bench.h"
#include "platform/core/FileUtils.h"
#include "platform/core/StringList.h"
#include "platform/data/ADODB.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using bench::Barcode;
using bench::Check;
using bench::FillArticles;

const int kArticles = bench::Size(100000, 1000);
const int kLookups = bench::Size(10000, 100);
const char* const kWalkSql = "Select * From KV_View_GoodListInfo";

// The process's own resident memory in bytes (RssAnon: the database file's pages, read
// through a memory map, belong to the system's cache and are not counted).
long ResidentBytes()
{
    FILE* f = std::fopen("/proc/self/status", "r");
    long kib = 0;
    char line[256];
    while (f && std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "RssAnon: %ld kB", &kib) == 1) break;
    if (f) std::fclose(f);
    return kib * 1024;
}

// Reads every field of the current record in its own type; answers a checksum so the
// reads cannot be left out.
double ReadRecord(const std::vector<TField*>& fields)
{
    double sum = 0;
    for (TField* f : fields) {
        switch (f->GetDataType()) {
        case ftInteger: case ftAutoInc: case ftSmallint: case ftLargeint: sum += f->GetAsInteger(); break;
        case ftFloat: sum += f->GetAsFloat(); break;
        case ftCurrency: case ftBCD: sum += double(f->GetAsCurrency().Scaled()); break;
        case ftDateTime: case ftDate: sum += f->GetAsDateTime(); break;
        default: sum += double(f->GetAsString().size()); break;
        }
    }
    return sum;
}

double WalkQuery(TADOConnection& conn)
{
    TADOQuery q(nullptr);
    q.SetConnection(&conn);
    q.GetSQL()->SetText(kWalkSql);
    q.Open();
    std::vector<TField*> fields(q.GetFields()->List());
    double sum = 0;
    for (q.First(); !q.Eof(); q.Next()) sum += ReadRecord(fields);
    return sum;
}

// The declared kind of each result column, read as the walk above reads its field.
enum class Col { Int, Float, Text };

double ReadRaw(sqlite3_stmt* st, const std::vector<Col>& cols)
{
    double sum = 0;
    for (int k = 0; k < int(cols.size()); ++k) {
        switch (cols[size_t(k)]) {
        case Col::Int: sum += double(sqlite3_column_int64(st, k)); break;
        case Col::Float: sum += sqlite3_column_double(st, k); break;
        case Col::Text:
            sqlite3_column_text(st, k);
            sum += sqlite3_column_bytes(st, k);
            break;
        }
    }
    return sum;
}

std::vector<Col> RawColumns(sqlite3_stmt* st)
{
    std::vector<Col> cols;
    for (int k = 0; k < sqlite3_column_count(st); ++k) {
        const std::string decl = sqlite3_column_decltype(st, k) ? sqlite3_column_decltype(st, k) : "";
        cols.push_back(decl.find("INT") != std::string::npos                            ? Col::Int
                       : decl == "FLOAT" || decl == "MONEY" || decl == "REAL"             ? Col::Float
                                                                                        : Col::Text);
    }
    return cols;
}

double WalkRaw(sqlite3* db)
{
    sqlite3_stmt* st = nullptr;
    Check(sqlite3_prepare_v2(db, kWalkSql, -1, &st, nullptr), db, "prepare");
    const std::vector<Col> cols = RawColumns(st);
    double sum = 0;
    while (sqlite3_step(st) == SQLITE_ROW) sum += ReadRaw(st, cols);
    sqlite3_finalize(st);
    return sum;
}

void PrintLookup(const char* name, std::vector<double> samples, const char* baselineName,
                 std::vector<double> baseline)
{
    const bench::Figure f = bench::Summarise(samples);
    const bench::Figure b = bench::Summarise(baseline);
    std::printf("%-48s median %10.4f ms  p99 %10.4f ms  | %s median %10.4f ms  p99 %10.4f ms  ratio %6.2f\n",
                name, f.median * 1e3, bench::Percentile(samples, 0.99) * 1e3, baselineName, b.median * 1e3,
                bench::Percentile(baseline, 0.99) * 1e3, b.median > 0 ? f.median / b.median : 0.0);
    std::fflush(stdout);
}

}  // namespace

int main()
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("talo-bench-data-" + std::to_string(getpid()));
    fs::create_directories(dir / "Data");
    const String appDir = dir.string() + "/";
    plat::SetApplicationDir(appDir);
    {
        TADOConnection master(nullptr);
        master.SetConnectionString("Data Source=sqlite:Data");
        master.Execute("CREATE DATABASE Bench");
    }
    const std::string file = (dir / "Data" / "Bench.db").string();
    {
        TADOConnection setup(nullptr);
        setup.SetConnectionString("Data Source=sqlite:Data;Initial Catalog=Bench");
        setup.Execute(DemoSchemaSql());
    }
    FillArticles(file, kArticles);
    sqlite3* raw = nullptr;
    Check(sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr), raw, "open");
    sqlite3_exec(raw, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    struct stat st {};
    stat(file.c_str(), &st);

    TADOConnection conn(nullptr);
    conn.SetConnectionString("Provider=SQLOLEDB.1;Data Source=sqlite:Data;Initial Catalog=Bench");
    conn.Open();

    // Memory first, while the heap is fresh: what the open query holds.
    {
        const long before = ResidentBytes();
        TADOQuery q(nullptr);
        q.SetConnection(&conn);
        q.GetSQL()->SetText(kWalkSql);
        q.Open();
        const long held = ResidentBytes() - before;
        std::printf("%-48s %10.1f MiB  | database file %10.1f MiB  ratio %6.2f\n",
                    "data: memory of the open query (100,000 articles)", double(held) / (1 << 20),
                    double(st.st_size) / (1 << 20), double(held) / double(st.st_size));
    }

    double sink = 0;
    const bench::Figure walk = bench::Time(5, [&] { sink += WalkQuery(conn); });
    const bench::Figure walkRaw = bench::Time(5, [&] { sink += WalkRaw(raw); });
    bench::Report("data: walk 100,000 articles x 21 fields", walk, "raw SQLite", walkRaw);

    std::mt19937 rng(11);
    std::vector<std::string> codes;
    for (int k = 0; k < kLookups; ++k) codes.push_back(Barcode(1 + int(rng() % kArticles)));
    std::vector<double> lookups, rawLookups;
    {
        TADOQuery q(nullptr);
        q.SetConnection(&conn);
        for (int pass = 0; pass < 2; ++pass) {   // the first pass warms up
            lookups.clear();
            for (const std::string& code : codes) {
                const double t0 = bench::Now();
                q.GetSQL()->SetText(SqlArticleByCode(code));
                q.Open();
                std::vector<TField*> fields(q.GetFields()->List());
                sink += ReadRecord(fields);
                q.Close();
                lookups.push_back(bench::Now() - t0);
            }
        }
    }
    {
        sqlite3_stmt* stmt = nullptr;
        Check(sqlite3_prepare_v2(raw, "Select * From KV_View_GoodListInfo Where GBarcode=? Or GFuBarCode=? Limit 1",
                                 -1, &stmt, nullptr),
              raw, "prepare");
        const std::vector<Col> cols = RawColumns(stmt);
        for (int pass = 0; pass < 2; ++pass) {
            rawLookups.clear();
            for (const std::string& code : codes) {
                const double t0 = bench::Now();
                sqlite3_bind_text(stmt, 1, code.c_str(), int(code.size()), SQLITE_STATIC);
                sqlite3_bind_text(stmt, 2, code.c_str(), int(code.size()), SQLITE_STATIC);
                while (sqlite3_step(stmt) == SQLITE_ROW) sink += ReadRaw(stmt, cols);
                sqlite3_reset(stmt);
                rawLookups.push_back(bench::Now() - t0);
            }
        }
        sqlite3_finalize(stmt);
    }
    PrintLookup("data: article lookup by barcode (10,000)", lookups, "prepared raw SQLite", rawLookups);

    conn.Close();
    sqlite3_close(raw);
    std::error_code ec;
    fs::remove_all(dir, ec);
    return sink == 0.5 ? 1 : 0;   // the sum is never one half: keeps the work
}
