// Lifetimes: re-preparing after schema changes, closing databases with open
// statements, garbage collection, and callbacks that try to close or finalize
// what SQLite is running.
#include "tests/extras/lsqlite3_fixture.h"

// Exercises how long databases, statements and callbacks live: statements that outlast a schema
// change, closing a database with statements still open, garbage collection, and callbacks that
// touch the statement or database they run in. Scripts keep objects in Lua globals when a later
// run call, or a callback, has to reach them. The re-entry tests share a two-row table and expect
// a refused call to raise inside the callback, after which the object is still open.
TEST_F(LuaSqliteTest, StatementIsPreparedAgainAfterASchemaChangeOnAnotherConnection) {
    tempDatabase();
    ASSERT_EQ(run("a = sqlite3.open(DBFILE) b = sqlite3.open(DBFILE)"
                  " return a:exec('create table t(x); insert into t values(1); insert into t values(2)')"),
              "0");
    // The statement is compiled while t has one column. Stepping it after b adds y must expand the
    // star again and keep the bound 2: the row is x = 2 with the default y = 7, and columns
    // reports 2. columns comes last so that it is read after the step.
    EXPECT_EQ(run("vm = a:prepare('select * from t where x = ?') vm:bind(1, 2)"
                  " b:exec('alter table t add column y default 7')"
                  " return vm:step(), vm:get_value(0), vm:get_value(1), vm:columns()"),
              "100,2,7,2");
    // vm is not finalized here, yet closing its database returns 0.
    EXPECT_EQ(run("return vm:step(), a:close(), b:close()"), "101,0,0");
}

TEST_F(LuaSqliteTest, SchemaThatKeepsChangingReportsSchema) {
    tempDatabase();
    // Every attempt starts by tracing, and the trace changes the schema again
    // through the second connection before the statement reads it.
    ASSERT_EQ(run("a = sqlite3.open(DBFILE) b = sqlite3.open(DBFILE) n = 0"
                  " return a:exec('create table t(x)')"),
              "0");
    // The counter gives each new table its own name; a repeated name would fail and leave the
    // schema as it was. The step gives up with 17 after three traces, and the statement stays
    // open.
    EXPECT_EQ(run("vm = a:prepare('select * from t')"
                  " a:trace(function() n = n + 1 b:exec('create table t' .. n .. '(x)') end)"
                  " local rc = vm:step() return rc, n, vm:isopen()"),
              "17,3,true");
    // With the trace removed the same statement runs normally and reports 101, since t is empty.
    EXPECT_EQ(run("a:trace() return vm:step(), a:close(), b:close()"), "101,0,0");
}

TEST_F(LuaSqliteTest, ClosingADatabaseFinalizesItsStatements) {
    // One statement has not been stepped and the other stands on a row; close finalizes both and
    // returns 0.
    EXPECT_EQ(run("db = sqlite3.open_memory() v1 = db:prepare('select 1') v2 = db:prepare('select 2') v2:step()"
                  " return db:close(), v1:isopen(), v2:isopen()"),
              "0,false,false");
    // The statements outlive their database harmlessly.
    EXPECT_EQ(run("local r = v1:get_names() return r"),
              "error: test:1: calling 'get_names' on bad self (attempt to use closed sqlite virtual machine)");
    // isopen and tostring accept a closed statement, where get_names raises.
    EXPECT_EQ(run("return v1:isopen(), tostring(v2)"), "false,sqlite virtual machine (closed)");
}

TEST_F(LuaSqliteTest, GarbageCollectionClosesDatabasesAndStatements) {
    // Each round abandons an open database with a stepped insert and a row loop left by break, and
    // every second round adds a statement that was not even stored. Lua may finalize these in any
    // mix, and the check is that the script gets through. The second collection picks up what the
    // first one's finalizers let go.
    EXPECT_EQ(run("for i = 1, 50 do local db = sqlite3.open_memory() db:exec('create table t(a)')"
                  "   local vm = db:prepare('insert into t values(?)') vm:bind(1, i) vm:step()"
                  "   for r in db:rows('select * from t') do break end"
                  "   if i % 2 == 0 then db:prepare('select 1') end end"
                  " collectgarbage() collectgarbage() return 'ok'"),
              "ok");
    // A statement keeps its database alive; once both are garbage they go together.
    EXPECT_EQ(run("local db = sqlite3.open_memory() db:exec('create table t(a); insert into t values(5)')"
                  " vm = db:prepare('select a from t') db = nil collectgarbage() collectgarbage()"
                  " return vm:step(), vm:get_value(0)"),
              "100,5");
    // vm was a global so that it lived on after the last script; clearing it drops the last
    // reference to the statement, and with it to the database.
    EXPECT_EQ(run("vm = nil collectgarbage() collectgarbage() return 'ok'"), "ok");
}

// Gives the callback tests a table with two rows, so that a statement reading it is still
// unfinished when its first row is delivered.
class LuaSqliteReentryTest : public LuaSqliteTest {
protected:
    void SetUp() override {
        LuaSqliteTest::SetUp();
        ASSERT_EQ(run("db = sqlite3.open_memory()"
                      " return db:exec('create table t(a); insert into t values(1); insert into t values(2)')"),
                  "0");
    }
};

TEST_F(LuaSqliteReentryTest, CallbackCannotCloseItsDatabase) {
    // The refusal is raised as a Lua error inside the SQL function, so the step fails with 1 and
    // the text shows up in errmsg.
    EXPECT_EQ(run("db:create_function('closer', 0, function(ctx) db:close() end)"
                  " local vm = db:prepare('select closer()') local rc = vm:step()"
                  " return rc, db:errmsg(), db:isopen()"),
              "1,test:1: attempt to close sqlite database from inside one of its callbacks,true");
    // The callback would return 0 to go on, but close raises first, and exec reports that as an
    // abort, code 4.
    EXPECT_EQ(run("local rc = db:exec('select * from t', function() db:close() return 0 end)"
                  " return rc, db:isopen()"),
              "4,true");
    // Code 9 comes from the error that close raises: had it returned quietly, the handler would
    // have returned false and the query would have finished. The handler is taken off before the
    // next check because it would interrupt that one too.
    EXPECT_EQ(run("db:progress_handler(1, function() db:close() return false end)"
                  " local rc = db:exec('select count(*) from t') db:progress_handler()"
                  " return rc, db:isopen()"),
              "9,true");
    EXPECT_EQ(run("db:create_aggregate('closing', 0, function() end, function() db:close() end)"
                  " local vm = db:prepare('select closing() from t') return vm:step(), db:isopen()"),
              "1,true");
    // Once no callback is running, the same close succeeds, even with statements from the scripts
    // above not finalized.
    EXPECT_EQ(run("return db:close()"), "0");
}

TEST_F(LuaSqliteReentryTest, CallbackCannotResetStepOrFinalizeItsRunningStatement) {
    // vm is a global so that the callback can reach the statement that is calling it. pcall
    // catches the refusal and hands it back as the SQL result, so the step itself succeeds. Since
    // pcall calls the method directly, the message has no "test:1:" in front. Each round resets
    // first, because the statement still stands on a row and could not be bound again.
    EXPECT_EQ(run("db:create_function('meddle', 1, function(ctx, what)"
                  "   local ok, msg = pcall(vm[what], vm) ctx:result(msg) end)"
                  " vm = db:prepare('select meddle(?) from t')"
                  " local out = {} for _, what in ipairs({'finalize', 'reset', 'step'}) do"
                  "   vm:reset() vm:bind(1, what) vm:step() out[#out + 1] = vm:get_value(0) end"
                  " return table.concat(out, ' | ')"),
              "attempt to finalize running sqlite virtual machine | attempt to reset running sqlite virtual machine"
              " | attempt to step running sqlite virtual machine");
    // close_vm is refused as a whole while a statement runs: the running s and the vm left from
    // the previous script both stay open.
    EXPECT_EQ(run("db:create_function('sweep', 0, function(ctx) db:close_vm() end)"
                  " local s = db:prepare('select sweep() from t') local rc = s:step()"
                  " return rc, s:isopen(), vm:isopen()"),
              "1,true,true");
    // The row iterators refuse the same way and the loop ends with the error.
    EXPECT_EQ(run("db:create_function('stop', 0, function(ctx) for r in it:rows() do end end)"
                  " it = db:prepare('select stop() from t')"
                  " local ok, msg = pcall(function() for r in it:rows() do end end) return ok, msg"),
              "false,test:1: attempt to step running sqlite virtual machine");
}

TEST_F(LuaSqliteReentryTest, CallbackMayUseOtherStatementsOfTheDatabase) {
    // The callback prepares, steps and finalizes its own statement while the outer one is in the
    // middle of its rows. Both rows see a count of 2, so the output pairs 1 with 2 and 2 with 2.
    EXPECT_EQ(run("db:create_function('count_rows', 0, function(ctx)"
                  "   local inner = db:prepare('select count(*) from t') inner:step()"
                  "   ctx:result(inner:get_value(0)) inner:finalize() end)"
                  " local out = {} for a, n in db:urows('select a, count_rows() from t') do out[#out + 1] = a .. n end"
                  " return table.concat(out, ' ')"),
              "12 22");
}

// The handler interrupts on its fourth call, so the step returns 9. finals is read before
// vm:finalize() but seen is joined after it, so a second run of the final during finalize would
// show up as extra entries in the text.
TEST_F(LuaSqliteReentryTest, InterruptedAggregateIsFinalizedOnce) {
    // SQLite runs the final step of a group cut short by an interrupt; the
    // final sees its statement running and can neither finalize it nor close
    // the database.
    EXPECT_EQ(run("finals = 0 seen = {}"
                  " db:create_aggregate('slow', 1, function(ctx, v) end,"
                  "   function(ctx) finals = finals + 1"
                  "     seen[#seen + 1] = tostring(vm:isopen())"
                  "     seen[#seen + 1] = select(2, pcall(vm.finalize, vm))"
                  "     seen[#seen + 1] = select(2, pcall(db.close, db)) end)"
                  " local calls = 0 db:progress_handler(1, function() calls = calls + 1 return calls > 3 end)"
                  " vm = db:prepare('select slow(a) from t')"
                  " local rc = vm:step() db:progress_handler()"
                  " return rc, finals, vm:finalize(), db:isopen(), table.concat(seen, ' | ')"),
              "9,1,0,true,true | attempt to finalize running sqlite virtual machine"
              " | attempt to close sqlite database from inside one of its callbacks");
}

// The coroutine that opened the database and registered the callbacks is finished and collected
// before they are first used. A callback tied to that coroutine would run on a dead state.
TEST_F(LuaSqliteTest, CallbacksRunOnTheCallingStateNotOnAFinishedCoroutine) {
    EXPECT_EQ(run("local co = coroutine.create(function()"
                  "   cdb = sqlite3.open_memory()"
                  "   cdb:create_function('one', 0, function(ctx) ctx:result(1) end)"
                  "   cdb:create_collation('plain', function(a, b) return a < b and -1 or (a > b and 1 or 0) end)"
                  "   cdb:exec('create table t(s); insert into t values(\\'b\\'); insert into t values(\\'a\\')') end)"
                  " assert(coroutine.resume(co)) co = nil collectgarbage() collectgarbage()"
                  " local out = {} for v, s in cdb:urows('select one(), s from t order by s collate plain') do"
                  "   out[#out + 1] = v .. s end"
                  " return table.concat(out, ' ')"),
              "1a 1b");
    // The opposite case: the database was opened elsewhere, and exec now runs inside a new
    // coroutine whose callback updates that coroutine's local n, once for each of the two rows.
    EXPECT_EQ(run("local co = coroutine.wrap(function()"
                  "   local n = 0 cdb:exec('select one() from t', function() n = n + 1 return 0 end) return n end)"
                  " return co(), cdb:close()"),
              "2,0");
}
