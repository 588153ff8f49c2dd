// The module table, its constants, opening databases and object texts.
#include "tests/extras/lsqlite3_fixture.h"

#include <sqlite3.h>

// Checks the module table and the basic life of a connection: constants, version, opening,
// closing, texts of objects and the errors for wrong or closed ones. Failures come in two kinds,
// and the tests keep them apart: SQLite's own are returned as codes, while misuse of an object or
// of the module table raises a Lua error.
TEST_F(LuaSqliteTest, RequireReturnsTheGlobalModuleWithItsConstants) {
    EXPECT_EQ(run("return require('lsqlite3') == sqlite3, package.loaded.sqlite3 == sqlite3"), "true,true");
    // rawget looks past any metatable, so the nil shows that the table itself has no entry under
    // the number 23.
    EXPECT_EQ(run("return sqlite3.OK, sqlite3.DONE, sqlite3.ROW, sqlite3.NOTADB, sqlite3.RANGE, rawget(sqlite3, 23)"),
              "0,101,100,26,25,nil");
    EXPECT_EQ(run("return sqlite3.INTEGER, sqlite3.NULL, sqlite3.INSERT, sqlite3.UPDATE, sqlite3.SAVEPOINT"),
              "1,5,18,23,32");
    // 28 result codes, 5 storage classes, 32 action codes.
    EXPECT_EQ(run("local n = 0 for k, v in pairs(sqlite3) do if type(v) == 'number' then n = n + 1 end end return n"),
              "65");
}

TEST_F(LuaSqliteTest, ModuleTableIsReadOnlyForNewKeys) {
    EXPECT_EQ(run("sqlite3.foo = 1"), "error: test:1: attempt to change readonly table");
    // Only new keys are refused. An existing constant can be overwritten, and the change lasts as
    // long as this test's Lua state.
    EXPECT_EQ(run("sqlite3.OK = 5 return sqlite3.OK"), "5");
}

// Comparing with sqlite3_libversion() instead of a fixed text keeps the test valid when the
// library is upgraded.
TEST_F(LuaSqliteTest, VersionIsTheLinkedLibrary) { EXPECT_EQ(run("return sqlite3.version()"), sqlite3_libversion()); }

TEST_F(LuaSqliteTest, CompleteTellsWhetherTheTextEndsAStatement) {
    EXPECT_EQ(run("return sqlite3.complete('select 1;'), sqlite3.complete('select 1')"), "true,false");
}

TEST_F(LuaSqliteTest, OpenInAMissingFolderReturnsCantOpen) {
    // A failed open does not raise: it returns nil, the code 14 and the message.
    EXPECT_EQ(run("local db, code, msg = sqlite3.open('/nonexistent-folder-xyz/sub/a.db')"
                  " return db, code, msg"),
              "nil,14,unable to open database file");
}

TEST_F(LuaSqliteTest, OpenFileAndMemory) {
    tempDatabase();
    EXPECT_EQ(run("local db = sqlite3.open(DBFILE) local ok = db:isopen()"
                  " local rc = db:close() return ok, rc, db:isopen()"),
              "true,0,false");
    EXPECT_EQ(run("local db = sqlite3.open_memory() return db:exec('create table t(a)'), db:close()"), "0,0");
}

TEST_F(LuaSqliteTest, ObjectTexts) {
    // The texts contain an address that differs between runs, so only the parts before it are
    // compared; rfind with position 0 tests for a prefix.
    std::string open = run("db = sqlite3.open_memory() vm = db:prepare('select 1') return tostring(db), tostring(vm)");
    EXPECT_EQ(open.rfind("sqlite database (0x", 0), 0u) << open;
    EXPECT_NE(open.find(",sqlite virtual machine (0x"), std::string::npos) << open;
    // Closing the database changes the text of its statement too.
    EXPECT_EQ(run("db:close() return tostring(db), tostring(vm)"),
              "sqlite database (closed),sqlite virtual machine (closed)");
}

TEST_F(LuaSqliteTest, ClosedAndForeignObjectsAreRefused) {
    run("db = sqlite3.open_memory() vm = db:prepare('select 1') db:close()");
    // Calls are not in tail position, so the messages name the method.
    EXPECT_EQ(run("local r = db:changes() return r"),
              "error: test:1: calling 'changes' on bad self (attempt to use closed sqlite database)");
    EXPECT_EQ(run("local r = vm:step() return r"),
              "error: test:1: calling 'step' on bad self (attempt to use closed sqlite virtual machine)");
    EXPECT_EQ(run("local r = db.changes({}) return r"),
              "error: test:1: bad argument #1 to 'changes' (:sqlite3 expected, got table)");
    // Both objects are userdata, so this shows that the exact type is checked and a database
    // cannot stand in for a statement.
    EXPECT_EQ(run("local r = vm.step(db) return r"),
              "error: test:1: bad argument #1 to 'step' (:sqlite3:vm expected, got userdata)");
    // isopen is the call that may be made on a closed object without raising.
    EXPECT_EQ(run("return db:isopen(), vm:isopen()"), "false,false");
}

TEST_F(LuaSqliteTest, ConnectionFacts) {
    // The first three facts are stored before the failing query runs. changes covers the last
    // insert only, 1, while total_changes adds up both, 2.
    EXPECT_EQ(
        run("local db = sqlite3.open_memory()"
            " db:exec('create table t(a); insert into t values(1); insert into t values(2)')"
            " local a, b, c = db:last_insert_rowid(), db:changes(), db:total_changes()"
            " local bad = db:exec('select * from missing')"
            " return a, b, c, bad, db:errcode(), db:error_code(), db:errmsg() == db:error_message(), db:errmsg()"),
        "2,1,2,1,1,1,true,no such table: missing");
}
