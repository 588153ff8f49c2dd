#pragma once

#include <string>

// Limits the number of clients running at once on this machine. The clients
// count themselves in a 512-byte block of POSIX shared memory: the first
// 32-bit word is the number of clients holding a slot. The rest of the block
// records which processes hold slots, so a client that died without giving
// its slot back cannot lock players out: the next client to start drops it.

// Takes a slot when fewer than `limit` clients hold one. The first client
// (no other holder) is always admitted, whatever the limit. A refused client
// is flagged so that its later release does nothing.
bool acquireClientSlot(int limit);
// Gives this client's slot back; the count never goes below 0.
void releaseClientSlot();

// The block's name ("VarnoktClientNum" unless changed, e.g. by tests).
void setClientBlockName(const std::string& name);
const std::string& getClientBlockName();
// Whether this process was refused (tests).
bool isClientRefused();
// Reads the count without changing anything: -1 when there is no block.
int peekClientCount();
