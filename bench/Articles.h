// The article master of the benchmarks: a database of the till's schema filled with
// many articles through the SQLite C API (UTF-8 text, dates as the provider stores them).
// Narrow literals compile to CP936, so the Chinese texts are written as u8 literals: the
// database then holds what the till's provider writes and reads.
#pragma once

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace bench {

// Fails the benchmark with the SQLite message.
inline void Check(int rc, sqlite3* db, const char* what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
        std::exit(1);
    }
}

// A UTF-8 literal as the narrow text the SQLite C API takes.
inline const char* Utf8(const char8_t* text)
{
    return reinterpret_cast<const char*>(text);
}

inline std::string Barcode(int n)
{
    char b[16];
    std::snprintf(b, sizeof b, "69%011d", n * 7919 % 100000000 + n);
    return b;
}

// Fills `articles` articles (barcodes Barcode(1) ... Barcode(articles)) and 20 categories.
inline void FillArticles(const std::string& file, int articles)
{
    static const char* const syllables[] = {
        Utf8(u8"苹果"), Utf8(u8"香蕉"), Utf8(u8"牛奶"), Utf8(u8"面包"), Utf8(u8"可乐"),
        Utf8(u8"绿茶"), Utf8(u8"饼干"), Utf8(u8"大米"), Utf8(u8"酱油"), Utf8(u8"鸡蛋"),
        Utf8(u8"啤酒"), Utf8(u8"纸巾"), Utf8(u8"牙膏"), Utf8(u8"洗发水")};
    static const char* const units[] = {Utf8(u8"瓶"), Utf8(u8"袋"), Utf8(u8"盒"),
                                        Utf8(u8"个"), Utf8(u8"包"), Utf8(u8"箱")};
    sqlite3* db = nullptr;
    Check(sqlite3_open(file.c_str(), &db), db, "open");
    Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
    for (int t = 1; t <= 20; ++t) {
        const std::string sql = "INSERT INTO KV_GOODTYPELIST VALUES (" + std::to_string(t) + Utf8(u8", '类别") +
                                std::to_string(t) + "')";
        Check(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), db, "types");
    }
    sqlite3_stmt* st = nullptr;
    Check(sqlite3_prepare_v2(db,
                             "INSERT INTO KV_GOODLIST (GNeiCode, GBarcode, GFuBarCode, GNameX, GNameC, GNameJian, "
                             "GRuler, UName, GType, GProduct, RTypeCode, SSui, GAddProp1, GPrice, GSalePrice, "
                             "GUpdateTime) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                             -1, &st, nullptr),
          db, "prepare");
    std::mt19937 rng(7);
    for (int n = 1; n <= articles; ++n) {
        const std::string a = syllables[rng() % 14], b = syllables[rng() % 14];
        const std::string code = "N" + std::to_string(100000 + n);
        const std::string barcode = Barcode(n);
        const std::string second = n % 10 == 0 ? "2" + barcode.substr(1) : std::string();
        const std::string nameX = a + b + " " + std::to_string(n % 500) + "g";
        const std::string nameC = "Articulo " + std::to_string(n) + " de prueba";
        const std::string jian = "PG" + std::to_string(n % 1000);
        const std::string ruler = std::to_string(100 + n % 900) + "ml";
        const char* unit = units[n % 6];
        char date[32];
        std::snprintf(date, sizeof date, "2024-%02d-%02d %02d:%02d:00", 1 + n % 12, 1 + n % 28, n % 24, n % 60);
        int k = 1;
        auto text = [&](const std::string& s) { sqlite3_bind_text(st, k++, s.c_str(), int(s.size()), SQLITE_TRANSIENT); };
        text(code);
        text(barcode);
        text(second);
        text(nameX);
        text(nameC);
        text(jian);
        text(ruler);
        text(unit);
        text(Utf8(u8"食品"));
        text(Utf8(u8"中国"));
        sqlite3_bind_int(st, k++, 1 + n % 20);
        sqlite3_bind_double(st, k++, 0.13);
        text(n % 3 ? std::string() : std::string(Utf8(u8"促销")));
        sqlite3_bind_double(st, k++, double(100 + n % 5000) / 100);
        sqlite3_bind_double(st, k++, double(150 + n % 5000) / 100);
        text(date);
        Check(sqlite3_step(st), db, "insert");
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
    sqlite3_close(db);
}


}  // namespace bench
