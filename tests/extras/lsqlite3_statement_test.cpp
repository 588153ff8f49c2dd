// Statements: prepare, bind, step, reset, finalize, the getters, the row
// iterators and exec with its callback.
#include "tests/extras/lsqlite3_fixture.h"

// Follows a statement from prepare through bind and step to finalize, then the getters, the row
// iterators and exec with a callback. The fixture gives each test the table t with the rows ann
// and bob. Many tests keep vm as a global and continue with it in the next run call, so the
// expected value of one check depends on where the previous one left the statement. SQLite codes
// recur in the expected texts: 0 for success, 100 for a row, 101 for the end.
class LuaSqliteStatementTest : public LuaSqliteTest {
protected:
    void SetUp() override {
        LuaSqliteTest::SetUp();
        // The second score is NULL on purpose: the iterator and exec tests use it to see how a nil
        // column is passed on.
        ASSERT_EQ(run("db = sqlite3.open_memory()"
                      " return db:exec([[create table t(id integer primary key, name text, score real);"
                      " insert into t values(1, 'ann', 1.5); insert into t values(2, 'bob', NULL)]])"),
                  "0");
    }
};

TEST_F(LuaSqliteStatementTest, PrepareStepResetFinalize) {
    // prepare compiles only the first statement and returns the rest of the text, here with its
    // leading space.
    EXPECT_EQ(run("vm, tail = db:prepare('select name from t order by id; select 2') return tail, vm:columns()"),
              " select 2,1");
    // Lua evaluates the list from left to right, so each get_value reads the row of the step
    // before it.
    EXPECT_EQ(run("return vm:step(), vm:get_value(0), vm:step(), vm:get_value(0), vm:step()"), "100,ann,100,bob,101");
    EXPECT_EQ(run("return vm:reset(), vm:step(), vm:get_value(0)"), "0,100,ann");
    EXPECT_EQ(run("return vm:finalize(), vm:isopen()"), "0,false");
    // Text that does not compile makes prepare return nil and a code; it does not raise.
    EXPECT_EQ(run("local vm, code = db:prepare('select nope from t') return vm, code"), "nil,1");
}

TEST_F(LuaSqliteStatementTest, BlankTextGivesAClosedStatement) {
    // Text with nothing to run is no error: prepare returns a statement object that is already
    // closed, with an empty tail.
    EXPECT_EQ(run("vm, tail = db:prepare('   -- nothing') return vm:isopen(), tail"), "false,");
    EXPECT_EQ(run("local r = vm:step() return r"),
              "error: test:1: calling 'step' on bad self (attempt to use closed sqlite virtual machine)");
}

TEST_F(LuaSqliteStatementTest, BindConvertsLuaValues) {
    // Using ?1 twice lets one bind show both the value and the type SQLite stored for it.
    run("vm = db:prepare('select ?1, typeof(?1)')");
    // Numbers are bound as doubles, so even 3 has the type real, while booleans become the
    // integers 1 and 0.
    struct Case {
        const char* value;
        const char* expected;
    } cases[] = {
        {"3", "3,real"},        {"2.5", "2.5,real"}, {"true", "1,integer"},
        {"false", "0,integer"}, {"nil", "nil,null"}, {"'a\\0b'", "a\\0b 3,text"},
    };
    for (const Case& c : cases) {
        // The reset must come first, because SQLite refuses to bind a statement that has been
        // stepped and not reset. For strings, the zero byte is made visible as a backslash and 0,
        // and the length is added; #v still refers to the original string, hence 3.
        std::string code = std::string("vm:reset() local rc = vm:bind(1, ") + c.value +
                           ") vm:step()"
                           " local v, t = vm:get_value(0), vm:get_value(1)"
                           " if type(v) == 'string' then v = v:gsub('%z', '\\\\0') .. ' ' .. #v end"
                           " return v, t";
        EXPECT_EQ(run(code), c.expected) << c.value;
    }
    EXPECT_EQ(run("local r = vm:bind(1, {}) return r"),
              "error: test:1: index (1) - invalid data type for bind (table)");
    EXPECT_EQ(run("local r = vm:bind(2, 1) return r"), "error: test:1: bind index out of range [1..1]");
    EXPECT_EQ(run("vm:reset() return vm:bind_blob(1, 'x\\0y'), vm:step(), vm:get_value(1), #vm:get_value(0)"),
              "0,100,blob,3");
    // An index out of range is returned as code 25 by bind_blob, whereas bind raises an error for
    // it.
    EXPECT_EQ(run("vm:reset() return vm:bind_blob(5, 'x')"), "25");
}

TEST_F(LuaSqliteStatementTest, BindValuesAndNames) {
    EXPECT_EQ(run("local vm = db:prepare('select ?, ?')"
                  " local rc = vm:bind_values('a', 2) vm:step() return rc, vm:get_value(0), vm:get_value(1)"),
              "0,a,2");
    // bind_values wants exactly as many values as there are parameters and raises otherwise.
    EXPECT_EQ(run("local vm = db:prepare('select ?, ?') local r = vm:bind_values(1) return r"),
              "error: test:1: incorrect number of parameters to bind (1 given, 2 to bind)");
    // Parameter names are reported with their prefix, and a plain ? has none. In the table for
    // bind_names, :a and $b are found by name without the prefix, but @c takes the value under its
    // index 3 and not the one under c. The plain ? is reached by its index 4.
    EXPECT_EQ(
        run("local vm = db:prepare('select :a, $b, @c, ?')"
            " local names = {vm:bind_parameter_name(1), vm:bind_parameter_name(2), vm:bind_parameter_name(3),"
            "   tostring(vm:bind_parameter_name(4))}"
            " local rc = vm:bind_names({a = 'A', b = 'B', c = 'nope', [3] = 'C', [4] = 'D'}) vm:step()"
            " return vm:bind_parameter_count(), table.concat(names, ' '), rc, table.concat(vm:get_values(), ' ')"),
        "4,:a $b @c nil,0,A B C D");
    EXPECT_EQ(run("local vm = db:prepare('select :a') local r = vm:bind_parameter_name(2) return r"),
              "error: test:1: bind index out of range [1..1]");
    // A name missing from the table is not an error; its parameter ends up NULL.
    EXPECT_EQ(run("local vm = db:prepare('select :a, :b') vm:bind_names({a = 1}) vm:step()"
                  " return vm:get_value(0), vm:get_value(1)"),
              "1,nil");
}

TEST_F(LuaSqliteStatementTest, IntegersComeBackAsDoubles) {
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so it comes back rounded to 2^53.
    // Small integers such as 42 are exact.
    EXPECT_EQ(run("local vm = db:prepare('select 9007199254740993, 42') vm:step()"
                  " local big = vm:get_value(0) return type(big), big == 2^53, vm:get_value(1)"),
              "number,true,42");
}

TEST_F(LuaSqliteStatementTest, RowGettersNeedACurrentRow) {
    // The last column is an expression without an alias: its name is its own text, and it has no
    // declared type.
    run("vm = db:prepare('select id, name as n, score, 1 + 1 from t where id = 1')");
    // get_name needs a current row. Before the first step no column is available, so the range in
    // the message is the empty [0..-1].
    EXPECT_EQ(run("local r = vm:get_name(0) return r"), "error: test:1: index out of range [0..-1]");
    // The list forms of names and types work before any step, as the compiled statement already
    // knows them. get_names returns a table, get_unames separate values.
    EXPECT_EQ(run("return table.concat(vm:get_names(), ','), vm:get_unames()"), "id,n,score,1 + 1,id,n,score,1 + 1");
    // Types are the declared ones, in upper case although the table was created with lower case;
    // the expression gives nil.
    EXPECT_EQ(run("local t = vm:get_types() return t[1], t[2], t[3], t[4], vm:get_utypes()"),
              "INTEGER,TEXT,REAL,nil,INTEGER,TEXT,REAL,nil");
    EXPECT_EQ(run("local t = vm:get_named_types() return t.id, t.n, t['1 + 1']"), "INTEGER,TEXT,nil");
    EXPECT_EQ(run("return vm:inames()[2], vm:itypes()[3], vm:type().n"), "n,REAL,TEXT");
    // Values, unlike names and types, exist only once a step has delivered a row.
    EXPECT_EQ(run("local r = vm:get_values() return r"), "error: test:1: misuse of function");
    EXPECT_EQ(run("return vm:step()"), "100");
    EXPECT_EQ(run("return vm:get_uvalues()"), "1,ann,1.5,2");
    EXPECT_EQ(run("local t = vm:get_named_values() return t.id, t.n, t.score, t['1 + 1']"), "1,ann,1.5,2");
    EXPECT_EQ(run("local t = vm:idata() return #t, t[2]"), "4,ann");
    EXPECT_EQ(run("return vm:data().n, vm:get_name(1), vm:get_type(2), vm:get_type(3)"), "ann,n,REAL,nil");
    EXPECT_EQ(run("local r = vm:get_value(4) return r"), "error: test:1: index out of range [0..3]");
    EXPECT_EQ(run("local r = vm:get_value(-1) return r"), "error: test:1: index out of range [0..3]");
    // After the end there is no current row any more, and the getter raises as it did before the
    // first step.
    EXPECT_EQ(run("return vm:step()"), "101");
    EXPECT_EQ(run("local r = vm:get_value(0) return r"), "error: test:1: misuse of function");
}

TEST_F(LuaSqliteStatementTest, DatabaseIterators) {
    EXPECT_EQ(run("local out = {} for row in db:rows('select id, score from t order by id') do"
                  " out[#out + 1] = row[1] .. ':' .. tostring(row[2]) end return table.concat(out, ' ')"),
              "1:1.5 2:nil");
    // Two columns share the name "name"; the later one wins in the row table, so id * 10 appears
    // instead of ann and bob.
    EXPECT_EQ(run("local out = {} for row in db:nrows('select id, name, id * 10 as name from t order by id') do"
                  " out[#out + 1] = row.id .. '=' .. row.name end return table.concat(out, ' ')"),
              "1=10 2=20");
    EXPECT_EQ(run("local out = {} for id, name in db:urows('select id, name from t order by id') do"
                  " out[#out + 1] = id .. name end return table.concat(out, ' ')"),
              "1ann 2bob");
    // A NULL first column ends the generic for early.
    EXPECT_EQ(run("local n = 0 for a in db:urows('select score from t order by id desc') do n = n + 1 end return n"),
              "0");
    // A query that does not compile raises from db:rows itself, before the loop starts.
    EXPECT_EQ(run("for r in db:rows('select * from missing') do end"), "error: no such table: missing");
    EXPECT_EQ(run("local ok, msg = pcall(function() for r in db:rows('select * from t') do end end)"
                  " return ok"),
              "true");
}

namespace {

// The message Python's sqlite3 module gets for the failing statement, on a
// database made by setup (an independent client of the same SQLite).
std::string pythonSqliteError(const std::string& setup, const std::string& sql) {
    // Both texts land inside single quotes in Python, within double quotes for the shell, so they
    // must not contain quotes, dollar signs, backticks or backslashes. list() fetches every row,
    // so an error raised while stepping is seen as well.
    std::string command = "python3 -c \"import sqlite3\nc = sqlite3.connect(':memory:')\nc.executescript('" + setup +
                          "')\ntry:\n  list(c.execute('" + sql +
                          "'))\n  print('no error')\n"
                          "except sqlite3.Error as e:\n  print(e)\" 2>&1";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        // fgets returns at most 255 characters at a time, so a longer message is put together from
        // several reads.
        while (std::fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    // print ends with a newline that SQLite's message does not have; it has to go before the texts
    // are compared.
    if (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

} // namespace

// A step that fails inside db:rows / nrows / urows is raised with SQLite's
// message after its temporary statement is finalized, never taken as the end.
TEST_F(LuaSqliteStatementTest, DatabaseIteratorsRaiseAFailedStep) {
    // The table already holds 1, so inserting 1 again breaks the unique rule.
    const std::string setup = "create table u(x unique); insert into u values (1)";
    ASSERT_EQ(run("return db:exec('" + setup + "')"), "0");
    // Both statements compile and fail only when stepped. The second takes abs of the smallest
    // 64-bit integer, which has no positive counterpart; it is written as a subtraction because
    // 9223372036854775808 alone is too large for an integer literal.
    for (const char* sql : {"insert into u values (1) returning *", "select abs(-9223372036854775807 - 1)"}) {
        std::string expected = pythonSqliteError(setup, sql);
        // Stops the test if the reference run did not fail, since there would be no message to
        // compare with.
        ASSERT_NE(expected, "no error") << sql;
        for (const char* iterator : {"rows", "nrows", "urows"}) {
            // Calling the iterator by hand under pcall keeps hold of vm, so the test can see that
            // the temporary statement was closed after the error.
            EXPECT_EQ(run(std::string("local it, vm = db:") + iterator + "('" + sql +
                          "')"
                          " local ok, message = pcall(it, vm) return ok, message, vm:isopen()"),
                      "false," + expected + ",false")
                << iterator << " " << sql;
        }
    }
    // Nothing was left open or half-done.
    EXPECT_EQ(run("return db:close()"), "0");
}

TEST_F(LuaSqliteStatementTest, StatementIteratorsResetAtTheEnd) {
    run("vm = db:prepare('select name from t where id >= ? order by id') vm:bind(1, 1)");
    // Reaching the end resets the statement but keeps its binding, so the next loop over the same
    // vm gives both names again without another bind.
    EXPECT_EQ(run("local out = {} for name in vm:urows() do out[#out + 1] = name end return table.concat(out)"),
              "annbob");
    EXPECT_EQ(run("local out = {} for row in vm:nrows() do out[#out + 1] = row.name end return table.concat(out)"),
              "annbob");
    // The iterator state is vm itself, not a temporary statement, so it remains open for its
    // owner.
    EXPECT_EQ(run("local f, s = vm:rows() return s == vm, vm:isopen()"), "true,true");
}

TEST_F(LuaSqliteStatementTest, BreakingOutLeavesTemporaryStatementsForCloseVm) {
    // Leaving the loop early means the end that would finalize the temporary statement is not
    // reached. close_vm(true) closes only such temporary statements and spares the one from
    // prepare.
    EXPECT_EQ(run("for r in db:rows('select * from t') do break end"
                  " kept = db:prepare('select 1')"
                  " db:close_vm(true) return kept:isopen()"),
              "true");
    // Without the argument, prepared statements are closed too.
    EXPECT_EQ(run("db:close_vm() return kept:isopen()"), "false");
    EXPECT_EQ(run("for r in db:rows('select * from t') do break end"
                  " local vm = db:prepare('select 1')"
                  " return db:close(), vm:isopen()"),
              "0,false");
}

TEST_F(LuaSqliteStatementTest, ExecCallbackSeesRowsAndCanAbort) {
    // The callback gets the user data, the column count, the values and the names, and returns 0
    // to go on. The names table is the same object in each call. The first row reads u, 2, 1, 1.5,
    // score run together; the second has nil for the NULL score.
    EXPECT_EQ(run("local seen = {} local names1"
                  " local rc = db:exec('select id, score from t order by id', function(data, n, values, names)"
                  "   names1 = names1 or names"
                  "   seen[#seen + 1] = data .. n .. values[1] .. tostring(values[2]) .. names[2]"
                  "   assert(names1 == names) return 0 end, 'u')"
                  " return rc, table.concat(seen, ' ')"),
              "0,u21"
              "1.5score u22nilscore");
    // Returning nothing is not the same as returning 0: it aborts after the first row with code 4.
    EXPECT_EQ(run("local calls = 0 local rc = db:exec('select * from t', function() calls = calls + 1 end)"
                  " return rc, calls"),
              "4,1");
    // An error in the callback is not passed on to the script; exec reports the same abort code 4.
    EXPECT_EQ(run("local calls = 0 local rc = db:exec('select * from t', function() calls = calls + 1 error('x') end)"
                  " return rc, calls"),
              "4,1");
    EXPECT_EQ(run("return db:execute('select * from t', function() return 7 end)"), "4");
    EXPECT_EQ(run("local r = db:exec('select 1', 5) return r"),
              "error: test:1: bad argument #2 to 'exec' (function expected, got number)");
}
