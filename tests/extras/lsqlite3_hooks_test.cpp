// Database callbacks: trace, update, commit, rollback, progress, busy.
#include "tests/extras/lsqlite3_fixture.h"

// Installs Lua callbacks on a connection and checks when SQLite calls them, with which arguments,
// and what their return values or errors do to the running statement. Hooks stay installed between
// run calls of one test until they are replaced or removed, so later checks build on earlier ones.
// The tests start with an empty table t in an in-memory database; the busy test opens two
// connections to a file instead.
class LuaSqliteHookTest : public LuaSqliteTest {
protected:
    void SetUp() override {
        LuaSqliteTest::SetUp();
        ASSERT_EQ(run("db = sqlite3.open_memory() return db:exec('create table t(a)')"), "0");
    }
};

TEST_F(LuaSqliteHookTest, TraceAndUpdateHooksSeeStatementsAndRows) {
    // Trace fires as a statement starts, so each T entry comes before the U entry of the row it
    // changes. The operation codes are 18 for insert, 23 for update and 9 for delete. The delete
    // has a where clause because SQLite may empty a table without calling the update hook when
    // there is none.
    EXPECT_EQ(
        run("seen = {}"
            " db:trace(function(data, sql) seen[#seen + 1] = data .. ':' .. sql end, 'T')"
            " db:update_hook(function(data, op, dbname, tbl, rowid)"
            "   seen[#seen + 1] = table.concat({data, op, dbname, tbl, rowid}, ',') end, 'U')"
            " db:exec('insert into t values(1)') db:exec('update t set a = 2') db:exec('delete from t where a = 2')"
            " return table.concat(seen, ' | ')"),
        "T:insert into t values(1) | U,18,main,t,1 | T:update t set a = 2 | U,23,main,t,1"
        " | T:delete from t where a = 2 | U,9,main,t,1");
    // Calling with no argument and calling with nil both remove a hook.
    EXPECT_EQ(run("db:trace() db:update_hook(nil) seen = {} db:exec('insert into t values(1)') return #seen"), "0");
}

TEST_F(LuaSqliteHookTest, CommitHookReturningTrueTurnsCommitIntoRollback) {
    // The hook gets "veto" as its data and returns true, so commit fails with 19, the rollback
    // hook runs once and the inserted row is gone.
    EXPECT_EQ(run("rollbacks = 0"
                  " db:rollback_hook(function() rollbacks = rollbacks + 1 end)"
                  " db:commit_hook(function(data) return data == 'veto' end, 'veto')"
                  " db:exec('begin') db:exec('insert into t values(1)')"
                  " local rc = db:exec('commit')"
                  " local count = 0 for n in db:urows('select count(*) from t') do count = n end"
                  " return rc, rollbacks, count"),
              "19,1,0");
    // An error inside the commit hook does not count as a veto: the insert succeeds, and the count
    // is 1 because the earlier row was rolled back.
    EXPECT_EQ(run("db:commit_hook(function() error('broken hook') end)"
                  " local rc = db:exec('insert into t values(2)')"
                  " local count = 0 for n in db:urows('select count(*) from t') do count = n end"
                  " return rc, count"),
              "0,1");
}

TEST_F(LuaSqliteHookTest, ProgressHandlerInterrupts) {
    // Counting to 100000 takes far more than a few dozen virtual machine steps, so a handler
    // called every 10 steps gets its chance to interrupt.
    const char* longQuery =
        " local rc = db:exec('with recursive c(x) as (select 1 union all select x + 1 from c where x < 100000)"
        " select count(*) from c')";
    // The first three calls return false; the fourth sees 4 > 3 and interrupts, giving code 9
    // after 4 calls.
    EXPECT_EQ(
        run(std::string("calls = 0 db:progress_handler(10, function(data) calls = calls + 1 return calls > 3 end)") +
            longQuery + " return rc, calls"),
        "9,4");
    // Unlike in the commit hook, an error here stops the statement, just as returning true does.
    EXPECT_EQ(run(std::string("db:progress_handler(10, function() error('stop') end)") + longQuery + " return rc"),
              "9");
    EXPECT_EQ(run(std::string("db:progress_handler()") + longQuery + " return rc"), "0");
}

TEST_F(LuaSqliteHookTest, BusyHandlerRetriesWhileAnotherConnectionHoldsTheLock) {
    tempDatabase();
    // Two connections to one file are needed for a lock conflict, and the table must exist before
    // b takes its exclusive lock, which lasts across the next run calls.
    ASSERT_EQ(run("a = sqlite3.open(DBFILE) b = sqlite3.open(DBFILE)"
                  " return a:exec('create table t(x)'), b:exec('begin exclusive')"),
              "0,0");
    // Giving up: the statement gets BUSY after the handler says no.
    EXPECT_EQ(run("tries = {} a:busy_handler(function(data, n) tries[#tries + 1] = data .. n return n < 2 end, 'd')"
                  " return a:exec('insert into t values(1)'), table.concat(tries, ' ')"),
              "5,d0 d1 d2");
    // Retrying: the holder lets go on the third call and the insert goes through.
    EXPECT_EQ(run("a:busy_handler(function(data, n) if n == 2 then b:exec('commit') end return true end)"
                  " return a:exec('insert into t values(1)'), a:changes()"),
              "0,1");
    // A time-out replaces the script handler.
    EXPECT_EQ(run("b:exec('begin exclusive') calls = 0 a:busy_handler(function() calls = calls + 1 return false end)"
                  " a:busy_timeout(20) local rc = a:exec('insert into t values(2)') b:exec('commit')"
                  " return rc, calls"),
              "5,0");
    EXPECT_EQ(run("return a:close(), b:close()"), "0,0");
}

TEST_F(LuaSqliteHookTest, HookArgumentsAreChecked) {
    EXPECT_EQ(run("local r = db:trace(5) return r"),
              "error: test:1: bad argument #1 to 'trace' (function expected, got number)");
    // The step count 5 is accepted; the error names argument 2, the handler.
    EXPECT_EQ(run("local r = db:progress_handler(5, 'x') return r"),
              "error: test:1: bad argument #2 to 'progress_handler' (function expected, got string)");
}
