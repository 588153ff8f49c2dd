// SQL functions, aggregates, the function context and collations in Lua.
#include "tests/extras/lsqlite3_fixture.h"

// Registers Lua functions as SQL scalar functions, aggregates and collations on an in-memory
// database and checks what SQLite hands back. SetUp leaves two globals for the scripts: db, the
// open connection, and value(sql), which prepares a statement, steps it once and returns its first
// column, or "rc <code>: <message>" when no row comes. The Lua state lives for one whole test, so
// a later run call sees the functions, tables and collations of the earlier ones, and their order
// matters.
class LuaSqliteFunctionTest : public LuaSqliteTest {
protected:
    void SetUp() override {
        LuaSqliteTest::SetUp();
        // value finalizes a failed statement before it reads errmsg, so the error texts expected
        // below also rely on the message outlasting finalize. The result of prepare is not
        // checked, so the SQL passed in has to compile.
        ASSERT_EQ(run("db = sqlite3.open_memory()"
                      " function value(sql) local vm = db:prepare(sql) local rc = vm:step()"
                      "   if rc ~= sqlite3.ROW then vm:finalize() return 'rc ' .. rc .. ': ' .. db:errmsg() end"
                      "   local v = vm:get_value(0) vm:finalize() return v end"),
                  "");
    }
};

TEST_F(LuaSqliteFunctionTest, ScalarFunctionsSetTheirResultThroughTheContext) {
    EXPECT_EQ(run("return db:create_function('seven', 0, function(ctx) ctx:result_int(7) end),"
                  " value('select seven()')"),
              "true,7");
    // A callback that sets no result yields SQL NULL, which reads back as nil.
    EXPECT_EQ(run("db:create_function('noresult', 0, function(ctx) end) return value('select noresult()')"), "nil");
    // Level 0 keeps Lua from putting "test:1:" in front, so the message must arrive exactly as
    // raised.
    EXPECT_EQ(run("db:create_function('fails', 0, function(ctx) error('it broke', 0) end)"
                  " return value('select fails()')"),
              "rc 1: it broke");
    EXPECT_EQ(run("db:create_function('plus', 2, function(ctx, a, b) ctx:result(a + b) end)"
                  " return value('select plus(2, 3.5)')"),
              "5.5");
    // An argument count of -1 accepts any number of arguments. The value after the function is its
    // user data: "data" joined with the 3 arguments gives data3.
    EXPECT_EQ(
        run("db:create_function('ud', -1, function(ctx, ...) ctx:result_text(ctx:user_data() .. select('#', ...)) end,"
            " 'data') return value('select ud(1, 2, 3)')"),
        "data3");
    EXPECT_EQ(run("db:create_function('err', 1, function(ctx, s) ctx:result_error(s) end)"
                  " return value(\"select err('custom')\")"),
              "rc 1: custom");
    // The string holds a zero byte in the middle; length 3 shows it is passed by length and not
    // cut at the zero.
    EXPECT_EQ(run("db:create_function('blob', 0, function(ctx) ctx:result_blob('a\\0b') end)"
                  " return value('select typeof(blob()) || length(blob())')"),
              "blob3");
}

TEST_F(LuaSqliteFunctionTest, ContextErrors) {
    EXPECT_EQ(run("db:create_function('agg', 0, function(ctx) ctx:get_aggregate_data() end)"
                  " return value('select agg()')"),
              "rc 1: test:1: attempt to call aggregate method from scalar function");
    EXPECT_EQ(run("db:create_function('tbl', 0, function(ctx) ctx:result({}) end) return value('select tbl()')"),
              "rc 1: test:1: invalid result type table");
    // A context is valid only while its callback runs. The saved one is refused afterwards, though
    // it can still be turned into text.
    EXPECT_EQ(run("db:create_function('keep', 0, function(ctx) saved = ctx end) value('select keep()')"
                  " local ok, msg = pcall(saved.result_int, saved, 1) return ok, msg, tostring(saved)"),
              "false,bad argument #1 to '?' (invalid sqlite context),sqlite function context (closed)");
    EXPECT_EQ(run("local r = db:create_function('x', 0, 'notafunction') return r"),
              "error: test:1: bad argument #3 to 'create_function' (function expected, got string)");
}

TEST_F(LuaSqliteFunctionTest, RegisteringANameAgainUsesTheLaterFunction) {
    EXPECT_EQ(run("db:create_function('f', 0, function(ctx) ctx:result(1) end)"
                  " local again = db:create_function('f', 0, function(ctx) ctx:result(2) end)"
                  " return again, value('select f()')"),
              "true,2");
}

TEST_F(LuaSqliteFunctionTest, AggregatesKeepOneContextPerGroup) {
    // Group a sums to 3 over 2 steps, so 3 * 10 + 2 = 32; group b gives 5 * 10 + 1 = 51. Counting
    // by context object must find 2 steps on one and 1 on the other. The counts are sorted because
    // pairs has no fixed order.
    EXPECT_EQ(run("db:exec([[create table g(k, v); insert into g values('a', 1); insert into g values('a', 2);"
                  "  insert into g values('b', 5)]])"
                  " contexts = {}"
                  " db:create_aggregate('total', 1,"
                  "   function(ctx, v) contexts[ctx] = (contexts[ctx] or 0) + 1"
                  "     ctx:set_aggregate_data((ctx:get_aggregate_data() or 0) + v) end,"
                  "   function(ctx) ctx:result(ctx:get_aggregate_data() * 10 + ctx:aggregate_count()) end)"
                  " local out = {} for k, t in db:urows('select k, total(v) from g group by k order by k') do"
                  "   out[#out + 1] = k .. t end"
                  " local steps = {} for _, n in pairs(contexts) do steps[#steps + 1] = n end table.sort(steps)"
                  " return table.concat(out, ' '), table.concat(steps, ' ')"),
              "a32 b51,1 2");
}

TEST_F(LuaSqliteFunctionTest, EmptyGroupCallsFinalOnce) {
    // Without "group by", an aggregate over no rows still yields one row, so the final runs with
    // no step before it and finds its data nil. value comes first in the return list because the
    // two counters are read after it.
    EXPECT_EQ(run("db:exec('create table e(v)') finals = 0 steps = 0"
                  " db:create_aggregate('count2', 1, function(ctx) steps = steps + 1 end,"
                  "   function(ctx) finals = finals + 1 ctx:result(tostring(ctx:get_aggregate_data())) end)"
                  " return value('select count2(v) from e'), finals, steps"),
              "nil,1,0");
}

TEST_F(LuaSqliteFunctionTest, AggregateErrorsFailTheStatement) {
    EXPECT_EQ(run("db:create_aggregate('bad', 0, function(ctx) end, function(ctx) error('final broke', 0) end)"
                  " return value('select bad()')"),
              "rc 1: final broke");
}

TEST_F(LuaSqliteFunctionTest, CollationsOrderAndCanBeRemoved) {
    // The comparator swaps the signs: 1 when a < b, so larger strings sort first and A, b, c comes
    // out as cbA.
    EXPECT_EQ(run("db:exec([[create table w(s); insert into w values('b'); insert into w values('A');"
                  "  insert into w values('c')]])"
                  " db:create_collation('rev', function(a, b) if a < b then return 1 elseif a > b then return -1 end"
                  "   return 0 end)"
                  " local out = {} for s in db:urows('select s from w order by s collate rev') do out[#out + 1] = s end"
                  " return table.concat(out)"),
              "cbA");
    // Passing nil removes the collation, and a statement naming it then fails already in prepare.
    EXPECT_EQ(run("db:create_collation('rev', nil)"
                  " local vm, code = db:prepare('select s from w order by s collate rev') return vm, code"),
              "nil,1");
    EXPECT_EQ(run("return db:errmsg()"), "no such collation sequence: rev");
    // A comparator that raises does not fail the query; the strings count as equal, and rowid
    // decides, which gives the insertion order b, A, c.
    EXPECT_EQ(run("db:create_collation('broken', function() error('x') end)"
                  " local out = {} for s in db:urows('select s from w order by s collate broken, rowid') do"
                  "   out[#out + 1] = s end return table.concat(out)"),
              "bAc");
    EXPECT_EQ(run("local r = db:create_collation('x', 5) return r"),
              "error: test:1: create_collation: function or nil expected");
}
