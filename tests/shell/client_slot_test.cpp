#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "shell/ClientSlot.h"

namespace {

// A client in a process of its own: it waits for the start signal, tries to
// take a slot, reports the result, and gives the slot back when told to go.
class ClientProcess {
public:
    ClientProcess(int limit, int startFd) {
        int report[2], go[2];
        if (pipe(report) != 0 || pipe(go) != 0)
            return;
        _pid = fork();
        if (_pid == 0) {
            // Hold no other end of any pipe, or nobody would ever see end of file.
            for (int fd = 3; fd < 1024; ++fd)
                if (fd != report[1] && fd != go[0] && fd != startFd)
                    ::close(fd);
            char byte = 0;
            if (startFd >= 0)
                (void)!read(startFd, &byte, 1); // returns at EOF: everyone starts together
            char admitted = acquireClientSlot(limit) ? 'y' : 'n';
            (void)!write(report[1], &admitted, 1);
            (void)!read(go[0], &byte, 1);
            releaseClientSlot();
            _exit(0);
        }
        ::close(report[1]);
        ::close(go[0]);
        _report = report[0];
        _go = go[1];
    }
    ~ClientProcess() {
        if (_pid > 0) {
            kill(_pid, SIGKILL);
            waitpid(_pid, nullptr, 0);
        }
        ::close(_report);
        ::close(_go);
    }

    bool admitted() {
        if (_answer == 0 && read(_report, &_answer, 1) != 1)
            _answer = '?';
        return _answer == 'y';
    }
    // Gives the slot back and ends normally.
    void finish() {
        admitted();
        ::close(_go);
        _go = -1;
        waitpid(_pid, nullptr, 0);
        _pid = -1;
    }
    // Dies without giving anything back.
    void crash(bool reap = true) {
        admitted();
        kill(_pid, SIGKILL);
        if (reap) {
            waitpid(_pid, nullptr, 0);
            _pid = -1;
        }
    }

private:
    pid_t _pid = -1;
    int _report = -1;
    int _go = -1;
    char _answer = 0;
};

struct ClientSlotTest : ::testing::Test {
    ClientSlotTest() {
        setClientBlockName("VarnoktClientNumTest" + std::to_string(getpid()));
        shm_unlink(("/" + getClientBlockName()).c_str());
    }
    ~ClientSlotTest() override { shm_unlink(("/" + getClientBlockName()).c_str()); }

    // Starts `clients` processes at the same moment, all with one limit.
    int admittedAtOnce(int clients, int limit, std::vector<std::unique_ptr<ClientProcess>>& processes) {
        int start[2];
        EXPECT_EQ(pipe(start), 0);
        for (int i = 0; i < clients; ++i)
            processes.push_back(std::make_unique<ClientProcess>(limit, start[0]));
        ::close(start[0]);
        ::close(start[1]);
        int admitted = 0;
        for (auto& process : processes)
            admitted += process->admitted() ? 1 : 0;
        return admitted;
    }
};

TEST_F(ClientSlotTest, ConcurrentStartsAreCountedExactly) {
    struct Case {
        int limit;
        int expected;
    } cases[] = {{0, 1}, {1, 1}, {2, 2}, {-3, 1}};
    for (const Case& c : cases) {
        std::vector<std::unique_ptr<ClientProcess>> processes;
        EXPECT_EQ(admittedAtOnce(6, c.limit, processes), c.expected) << "limit " << c.limit;
        EXPECT_EQ(peekClientCount(), c.expected) << "limit " << c.limit;
        for (auto& process : processes)
            process->finish();
        EXPECT_EQ(peekClientCount(), 0) << "limit " << c.limit;
    }
}

TEST_F(ClientSlotTest, RefusedClientLeavesTheCountAlone) {
    ClientProcess first(2, -1), second(2, -1);
    ASSERT_TRUE(first.admitted());
    ASSERT_TRUE(second.admitted());
    EXPECT_EQ(peekClientCount(), 2);
    ClientProcess third(2, -1);
    EXPECT_FALSE(third.admitted());
    third.finish();
    EXPECT_EQ(peekClientCount(), 2);
    second.finish();
    EXPECT_EQ(peekClientCount(), 1);
    // Admitted at 1, raises it to 2 and lowers it again on exit.
    ClientProcess fourth(2, -1);
    EXPECT_TRUE(fourth.admitted());
    EXPECT_EQ(peekClientCount(), 2);
    fourth.finish();
    first.finish();
    EXPECT_EQ(peekClientCount(), 0);
}

TEST_F(ClientSlotTest, NoBlockOrNoOtherClientAdmitsAtLimitZero) {
    EXPECT_EQ(peekClientCount(), -1);
    ClientProcess first(0, -1);
    EXPECT_TRUE(first.admitted());
    ClientProcess second(0, -1);
    EXPECT_FALSE(second.admitted());
    first.finish();
    second.finish();
    // The block outlives its clients here, but with nobody holding a slot
    // the next client is the first again.
    ClientProcess third(0, -1);
    EXPECT_TRUE(third.admitted());
    third.finish();
}

TEST_F(ClientSlotTest, KilledClientsSlotIsReclaimed) {
    for (bool reaped : {true, false}) {
        ClientProcess other(1, -1);
        ASSERT_TRUE(other.admitted());
        ClientProcess crashed(2, -1);
        ASSERT_TRUE(crashed.admitted());
        EXPECT_EQ(peekClientCount(), 2);
        crashed.crash(reaped);
        if (!reaped)
            usleep(100 * 1000); // let the kill land; the process stays a zombie
        ClientProcess next(2, -1);
        EXPECT_TRUE(next.admitted()) << (reaped ? "reaped" : "zombie");
        EXPECT_EQ(peekClientCount(), 2);
        next.finish();
        other.finish();
        EXPECT_EQ(peekClientCount(), 0);
    }
}

TEST_F(ClientSlotTest, ReleaseWithoutASlotChangesNothing) {
    ClientProcess holder(1, -1);
    ASSERT_TRUE(holder.admitted());
    releaseClientSlot(); // this process never took a slot
    EXPECT_EQ(peekClientCount(), 1);
    holder.finish();
    EXPECT_EQ(peekClientCount(), 0);
    releaseClientSlot();
    EXPECT_EQ(peekClientCount(), 0);
}

} // namespace
