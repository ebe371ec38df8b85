// A till killed in the middle of saving a sale: a child process replaces a saved document
// with the statements of a save (deletes, lines, head) in one transaction and is killed
// after each statement in turn; the database then holds either the old document whole or
// the new one whole.
#include "DemoFixture.h"

#include "app/CurrSaleLines.h"
#include "app/Statements.h"

#include <functional>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using apptest::DemoAppDir;
using apptest::Query;
using apptest::Rows;

const char kDan[] = "POS01202403020001";

// The statements of a save, each run on the query.
std::vector<std::function<void(TADOQuery*)>> SaveStatements(Integer lines)
{
    const auto text = [](const String& sql) { return [sql](TADOQuery* q) { ExecOn(q, sql); }; };
    const auto bound = [](const TBoundSql& sql) { return [sql](TADOQuery* q) { ExecOn(q, sql); }; };
    std::vector<std::function<void(TADOQuery*)>> s = {text(SqlDeleteSaleLines(kDan)), text(SqlDeleteSaleHead(kDan))};
    for (Integer i = 1; i <= lines; ++i)
        s.push_back(bound(SqlInsertSaleLine(kDan, "8412340000374", "Arroz largo 1kg", 1.15, i, 1.15 * i, 0, 1.15 * i)));
    s.push_back(bound(SqlInsertSaleHead(DemoTerminalCode, kDan, "2024-03-02 10:00:00", lines, 1.15 * lines, 0,
                                        1.15 * lines, "", "001")));
    return s;
}

// Runs the save in a child that reports each finished step through a pipe and then
// waits; the parent kills it with SIGKILL after step `killAfter` (the commit is the last).
void SaveInAChildKilledAfter(size_t killAfter, Integer lines)
{
    int report[2], go[2];
    ASSERT_EQ(pipe(report), 0);
    ASSERT_EQ(pipe(go), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(report[0]);
        close(go[1]);
        auto step = [&] {
            char c = 's';
            if (write(report[1], &c, 1) != 1 || read(go[0], &c, 1) != 1)
                _exit(3);
        };
        try {
            if (!ConnectDB())
                _exit(2);
            DBConnection->BeginTrans();
            step();
            TADOQuery query(nullptr);
            query.SetConnection(DBConnection);
            for (const auto& run : SaveStatements(lines)) {
                run(&query);
                step();
            }
            DBConnection->CommitTrans();
            step();
        } catch (...) {
            _exit(4);
        }
        _exit(0);
    }
    close(report[1]);
    close(go[0]);
    size_t done = 0;
    char c;
    while (done <= killAfter && read(report[0], &c, 1) == 1) {
        if (done == killAfter) {
            kill(child, SIGKILL);
            break;
        }
        ++done;
        ASSERT_EQ(write(go[1], &c, 1), 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    close(report[0]);
    close(go[1]);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "step " << killAfter << " status " << status;
}

TEST(AppSaveAtomicity, AKilledSaveLeavesTheWholeOldOrTheWholeNewDocument)
{
    DemoAppDir dir;
    // The document as first saved: one line.
    {
        TADOQuery query(nullptr);
        query.SetConnection(DBConnection);
        DBConnection->BeginTrans();
        for (const auto& run : SaveStatements(1))
            run(&query);
        DBConnection->CommitTrans();
    }
    const Rows oldHead = Query(SqlDocumentHead(kDan));
    const Rows oldLines = Query("Select DSaleCount From KV_SALE_TABLE");

    // The begin, each statement and the commit: a kill after any step but the commit
    // leaves the old document; after the commit, the new one with its four lines.
    const size_t steps = 1 + SaveStatements(4).size() + 1;
    for (size_t k = 0; k < steps; ++k) {
        SCOPED_TRACE(k);
        FreeDBConnection();
        SaveInAChildKilledAfter(k, 4);
        ASSERT_TRUE(ConnectDB());
        if (k + 1 < steps) {
            EXPECT_EQ(Query(SqlDocumentHead(kDan)), oldHead);
            EXPECT_EQ(Query("Select DSaleCount From KV_SALE_TABLE"), oldLines);
        } else {
            EXPECT_EQ(Query("Select SSaleCount From KV_SALE_MAIN"), (Rows{{"4"}}));
            EXPECT_EQ(Query("Select DSaleCount From KV_SALE_TABLE Order By DID"), (Rows{{"1"}, {"2"}, {"3"}, {"4"}}));
        }
    }
}

} // namespace
