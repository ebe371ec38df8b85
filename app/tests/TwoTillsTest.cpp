// Two processes with one terminal code (two tills given the same code, or a till and a
// copy restored from its image) save sales at the same time: every sale either of them
// reports as saved is in the database once, whole, under the number it reported.
#include "DemoFixture.h"

#include "app/CurrSaleLines.h"
#include "app/DocumentNumbers.h"
#include "app/Statements.h"

#include <map>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using apptest::DemoAppDir;
using apptest::Query;
using apptest::Rows;

const char kPrefix[] = "POS0120240302";
constexpr Integer kSalesPerTill = 150;

// One till selling in a child process: each sale takes the next number as the screen
// shows it (read before the save begins, so the other till may take it meanwhile) and
// reports the number it was saved under and the sale's mark as "number mark" lines.
[[noreturn]] void SellInAChild(Integer till, int report)
{
    try {
        if (!ConnectDB())
            _exit(2);
        TADOQuery query(nullptr);
        query.SetConnection(DBConnection);
        for (Integer sale = 1; sale <= kSalesPerTill; ++sale) {
            const String mark = Format("till%d-%d", {till, sale});
            const String saved = SaveDocumentUnderFreeNumber(
                &query, NextDocumentNumber(&query, kPrefix), "", kPrefix, [&](const String& number) {
                    ExecOn(&query, SqlInsertSaleLine(number, "8412340000374", mark, 1.15, 1, 1.15, 0, 1.15));
                    ExecOn(&query, SqlInsertSaleHead(DemoTerminalCode, number, "2024-03-02 10:00:00", 1, 1.15, 0, 1.15,
                                                     mark, "001"));
                });
            const std::string line = saved + " " + mark + "\n";
            if (write(report, line.data(), line.size()) != ssize_t(line.size()))
                _exit(3);
        }
    } catch (...) {
        _exit(4);
    }
    _exit(0);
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
        std::string text;
        char buffer[4096];
        for (ssize_t n; (n = read(till.report, buffer, sizeof buffer)) > 0;)
            text.append(buffer, size_t(n));
        close(till.report);
        int status = 0;
        waitpid(till.pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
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

} // namespace
