// Two processes with one terminal code (two tills given the same code, or a till and a
// copy restored from its image) save sales at the same time: every sale either of them
// reports as saved is in the database once, whole, under the number it reported; and two
// tills that recalled one held document both keep what they saved of it.
#include "DemoFixture.h"

#include "app/CurrSaleLines.h"
#include "app/DocumentNumbers.h"
#include "app/Statements.h"

#include <functional>
#include <map>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using apptest::DemoAppDir;
using apptest::Query;
using apptest::Rows;

const char kTwoTillsPrefix[] = "POS0120240302";
constexpr Integer kSalesPerTill = 150;

// Runs a till's work in a child process on a connection of its own, then ends the
// process: 0 when the work is done, 2 without a connection, 3 when a report cannot be
// written, 4 when the work raised.
[[noreturn]] void RunInChild(const std::function<void(TADOQuery& query)>& work)
{
    try {
        if (!ConnectDB())
            _exit(2);
        TADOQuery query(nullptr);
        query.SetConnection(DBConnection);
        work(query);
    } catch (...) {
        _exit(4);
    }
    _exit(0);
}

void Report(int fd, const std::string& line)
{
    if (write(fd, line.data(), line.size()) != ssize_t(line.size()))
        _exit(3);
}

// What a child reported, once it has ended (with the expected status).
std::string ReportOf(pid_t child, int fd)
{
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, size_t(n));
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    return text;
}

// One till selling in a child process: each sale takes the next number as the screen
// shows it (read before the save begins, so the other till may take it meanwhile) and
// reports the number it was saved under and the sale's mark as "number mark" lines.
[[noreturn]] void SellInAChild(Integer till, int report)
{
    RunInChild([&](TADOQuery& query) {
        for (Integer sale = 1; sale <= kSalesPerTill; ++sale) {
            const String mark = Format("till%d-%d", {till, sale});
            const String saved = SaveDocumentUnderFreeNumber(
                &query, NextDocumentNumber(&query, kTwoTillsPrefix), {}, kTwoTillsPrefix, [&](const String& number) {
                    ExecOn(&query, SqlInsertSaleLine(number, "8412340000374", mark, 1.15, 1, 1.15, 0, 1.15));
                    ExecOn(&query, SqlInsertSaleHead(DemoTerminalCode, number, "2024-03-02 10:00:00", 1, 1.15, 0, 1.15,
                                                     mark, "001"));
                }).number;
            Report(report, saved + " " + mark + "\n");
        }
    });
}

TEST(AppTwoTills, OneTerminalCodeInTwoProcessesLosesNoSale)
{
    DemoAppDir dir;
    FreeDBConnection();
    struct Till {
        pid_t pid;
        int report;
    };
    std::vector<Till> tills;
    for (Integer till = 1; till <= 2; ++till) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            SellInAChild(till, fds[1]);
        }
        close(fds[1]);
        tills.push_back({pid, fds[0]});
    }
    // Every sale reported, by the number it was saved under.
    std::map<String, String> reported;
    size_t reports = 0;
    for (const Till& till : tills) {
        const std::string text = ReportOf(till.pid, till.report);
        close(till.report);
        for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
            const std::string line = text.substr(at, end - at);
            reported[line.substr(0, line.find(' '))] = line.substr(line.find(' ') + 1);
            ++reports;
        }
    }
    EXPECT_EQ(reports, size_t(2 * kSalesPerTill));
    EXPECT_EQ(reported.size(), reports) << "two sales reported under one number";

    ASSERT_TRUE(ConnectDB());
    Rows expected;
    for (const auto& [number, mark] : reported)
        expected.push_back({number, mark});
    EXPECT_EQ(Query("Select SSaleDan, SSaleCustom From KV_SALE_MAIN Where SSaleCustom Like 'till%' Order By SSaleDan"),
              expected);
    EXPECT_EQ(Query("Select DSaleDan, DGoodName From KV_SALE_TABLE Where DGoodName Like 'till%' Order By DSaleDan"),
              expected);
}

// Reads a byte from the pipe (false at its end).
bool Await(int fd)
{
    char b = 0;
    return read(fd, &b, 1) == 1;
}

void Signal(int fd)
{
    if (write(fd, "x", 1) != 1)
        _exit(5);
}

// One till with a held document on screen in a child process: it recalls the document
// (reads its version), says so, waits for its turn, adds a line marked with its name
// and holds the document again, or checks it out; then reports the number it was saved
// under.
[[noreturn]] void ResaveInAChild(const String& held, const char* mark, bool checkout, int ready, int go, int report)
{
    RunInChild([&](TADOQuery& query) {
        const TRecalledDocument recalled{held, HeldDocumentVersion(&query, held)};
        Signal(ready);
        if (!Await(go))
            _exit(6);
        const String saved = SaveDocumentUnderFreeNumber(&query, held, recalled, kTwoTillsPrefix, [&](const String& number) {
            ExecOn(&query, SqlInsertSaleLine(number, "8412340000374", "recalled", 1.15, 1, 1.15, 0, 1.15));
            ExecOn(&query, SqlInsertSaleLine(number, "8412340000749", mark, 4.95, 1, 4.95, 0, 4.95));
            if (checkout)
                ExecOn(&query, SqlInsertSaleHead(DemoTerminalCode, number, "2024-03-02 10:05:00", 2, 6.1, 0, 6.1, mark,
                                                 "001"));
            else
                ExecOn(&query, SqlInsertHeldSaleHead(DemoTerminalCode, number, "2024-03-02 10:05:00", 6.1, 0, 0, mark, 1));
        }).number;
        Report(report, saved + "\n");
    });
}

TEST(AppTwoTills, TwoTillsSavingOneRecalledHeldDocumentKeepBothVersions)
{
    const String held = String(kTwoTillsPrefix) + "0001";
    const String next = String(kTwoTillsPrefix) + "0002";
    struct Case {
        const char* what;
        bool secondChecksOut;
        Rows documents;   // number, the till's mark, flag
    } cases[] = {
        {"both hold it again", false, {{held, "till1", "1"}, {next, "till2", "1"}}},
        {"the second checks it out", true, {{held, "till1", "1"}, {next, "till2", "0"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DemoAppDir dir;
        ExecuteSQL("Insert Into KV_SALE_MAIN(SSalePOS,SSaleDan,SSaleDate,SSaleMoney,SSaleCustom,SDanFlag) Values('" +
                   String(DemoTerminalCode) + "','" + held + "','2024-03-02 09:00:00',1.15,'first',1)");
        ExecuteSQL("Insert Into KV_SALE_TABLE(DSaleDan,DBarcode,DGoodName,DSalePrice,DSaleCount,DTotal,DZheKou,"
                   "DZheMoney) Values('" + held + "','8412340000374','recalled',1.15,1,1.15,0,1.15)");
        FreeDBConnection();
        struct Till {
            pid_t pid;
            int ready, go, report;
        };
        std::vector<Till> tills;
        for (Integer till = 1; till <= 2; ++till) {
            int ready[2], go[2], report[2];
            ASSERT_EQ(pipe(ready), 0);
            ASSERT_EQ(pipe(go), 0);
            ASSERT_EQ(pipe(report), 0);
            const pid_t pid = fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                close(ready[0]);
                close(go[1]);
                close(report[0]);
                ResaveInAChild(held, till == 1 ? "till1" : "till2", till == 2 && c.secondChecksOut, ready[1], go[0],
                               report[1]);
            }
            close(ready[1]);
            close(go[0]);
            close(report[1]);
            tills.push_back({pid, ready[0], go[1], report[0]});
        }
        // Both have recalled the document before either saves; then one after the other.
        for (const Till& till : tills)
            ASSERT_TRUE(Await(till.ready));
        std::vector<String> saved;
        for (const Till& till : tills) {
            Signal(till.go);
            const std::string text = ReportOf(till.pid, till.report);
            saved.push_back(text.substr(0, text.find('\n')));
            for (int fd : {till.ready, till.go, till.report})
                close(fd);
        }
        EXPECT_EQ(saved, (std::vector<String>{held, next}));

        ASSERT_TRUE(ConnectDB());
        EXPECT_EQ(Query("Select SSaleDan, SSaleCustom, SDanFlag From KV_SALE_MAIN Order By SSaleDan"), c.documents);
        // Each version whole: the recalled line and the line its till added.
        EXPECT_EQ(Query("Select DSaleDan, DGoodName From KV_SALE_TABLE Order By DSaleDan, DID"),
                  (Rows{{held, "recalled"}, {held, "till1"}, {next, "recalled"}, {next, "till2"}}));
    }
}

} // namespace
