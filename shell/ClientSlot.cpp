#include "shell/ClientSlot.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

const std::size_t kBlockSize = 512;
const std::size_t kHolderCount = 31;

struct Holder {
    int32_t pid;
    uint32_t unused;
    uint64_t startTime; // tells a live holder from a later process that got its pid
};

// The count comes first so that any client reads it as before; the holder
// table fills the space that was unused.
struct Block {
    int32_t count;
    uint8_t reserved;
    uint8_t padding[11];
    Holder holders[kHolderCount];
};
static_assert(sizeof(Block) <= kBlockSize, "the block is 512 bytes");

std::string g_blockName = "VarnoktClientNum";
bool g_refused = false;
bool g_holdsSlot = false;

// Start time of a process in clock ticks since boot, 0 when it does not
// exist or has already died (a zombie holds no slot).
uint64_t processStartTime(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!file || !std::getline(file, stat))
        return 0;
    std::size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos)
        return 0;
    std::istringstream fields(stat.substr(nameEnd + 1));
    std::string state;
    fields >> state;
    if (state == "Z" || state == "X")
        return 0;
    // The start time is field 22; the state was field 3.
    std::string field;
    for (int index = 4; index <= 22; ++index)
        if (!(fields >> field))
            return 0;
    return std::strtoull(field.c_str(), nullptr, 10);
}

std::string shmPath() { return "/" + g_blockName; }

// The block, opened (and created when asked) and locked against the other
// clients for as long as this object lives.
class LockedBlock {
public:
    explicit LockedBlock(bool create) {
        _fd = shm_open(shmPath().c_str(), O_RDWR | (create ? O_CREAT : 0), 0600);
        if (_fd < 0)
            return;
        while (flock(_fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                close();
                return;
            }
        }
        struct stat info;
        if (fstat(_fd, &info) != 0) {
            close();
            return;
        }
        if (static_cast<std::size_t>(info.st_size) < kBlockSize) {
            // Created just now (or by a client that died before sizing it).
            if (!create || ftruncate(_fd, kBlockSize) != 0) {
                close();
                return;
            }
            _fresh = true;
        }
        void* memory = mmap(nullptr, kBlockSize, PROT_READ | PROT_WRITE, MAP_SHARED, _fd, 0);
        if (memory == MAP_FAILED) {
            close();
            return;
        }
        _block = static_cast<Block*>(memory);
    }
    ~LockedBlock() { close(); }
    LockedBlock(const LockedBlock&) = delete;
    LockedBlock& operator=(const LockedBlock&) = delete;

    Block* block() const { return _block; }
    bool fresh() const { return _fresh; }

private:
    void close() {
        if (_block)
            munmap(_block, kBlockSize);
        _block = nullptr;
        if (_fd >= 0) {
            flock(_fd, LOCK_UN);
            ::close(_fd);
        }
        _fd = -1;
    }
    int _fd = -1;
    Block* _block = nullptr;
    bool _fresh = false;
};

void dropSlot(Block* block) {
    if (block->count > 0)
        --block->count;
}

// Gives back the slots of holders that are gone.
void reclaimDeadHolders(Block* block) {
    for (Holder& holder : block->holders) {
        if (holder.pid == 0)
            continue;
        if (processStartTime(holder.pid) != holder.startTime) {
            holder = Holder{};
            dropSlot(block);
        }
    }
}

void recordHolder(Block* block) {
    pid_t self = getpid();
    for (Holder& holder : block->holders) {
        if (holder.pid == 0) {
            holder.pid = self;
            holder.startTime = processStartTime(self);
            return;
        }
    }
    // Table full: the slot is held but cannot be reclaimed should we die.
}

void forgetHolder(Block* block) {
    pid_t self = getpid();
    for (Holder& holder : block->holders)
        if (holder.pid == self)
            holder = Holder{};
}

} // namespace

void setClientBlockName(const std::string& name) { g_blockName = name; }

const std::string& getClientBlockName() { return g_blockName; }

bool isClientRefused() { return g_refused; }

bool acquireClientSlot(int limit) {
    LockedBlock locked(true);
    Block* block = locked.block();
    if (!block)
        return false;
    if (!locked.fresh())
        reclaimDeadHolders(block);
    if (locked.fresh() || block->count <= 0) {
        // Nobody holds a slot: as good as a new block. The first client is
        // always admitted, whatever the limit.
        std::memset(block, 0, kBlockSize);
        block->count = 1;
    } else if (block->count < limit) {
        ++block->count;
    } else {
        g_refused = true;
        return false;
    }
    recordHolder(block);
    g_holdsSlot = true;
    return true;
}

void releaseClientSlot() {
    // Only a slot this process holds is given back: a refused client, or one
    // whose block could not be made, must not lower the others' count.
    if (g_refused || !g_holdsSlot)
        return;
    LockedBlock locked(false);
    Block* block = locked.block();
    if (!block)
        return;
    forgetHolder(block);
    dropSlot(block);
    g_holdsSlot = false;
}

int peekClientCount() {
    LockedBlock locked(false);
    return locked.block() ? locked.block()->count : -1;
}
