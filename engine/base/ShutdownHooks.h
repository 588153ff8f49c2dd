#pragma once
// Work that must stop when the game ends. Services of the families above the
// director (network transfers, sockets) register their stop here when they
// start, so the director ends them without knowing them. Main thread only.

namespace engine {

using ShutdownHook = void (*)();

// Adds hook to run at the end of the game; a hook already added is kept once.
void addShutdownHook(ShutdownHook hook);
// Runs every hook, in the order they were first added. They stay added: a
// service started again afterwards is stopped again at the next end.
void runShutdownHooks();

} // namespace engine
