#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Scheduler;

// The engine's debug console: a line-based TCP service. It is off until a
// script starts it, and listens on the loopback interface only; the bind
// address may name another loopback address, nothing else. Sockets are
// polled on the main thread by the scheduler, one poll per frame.
class Console : public Ref {
public:
    // A command of its own: the line "name args..." calls back with the
    // client's descriptor and the text after the name. help lists it.
    struct Command {
        std::string name;
        std::string help;
        std::function<void(int fd, const std::string& args)> callback;
    };

    static Console* create();
    // A command of the same name is replaced; empty names are refused.
    void addCommand(const Command& command);
    const std::vector<Command>& getCommands() const { return _commands; }
    // Writes the bytes to a connected client of this console; any other
    // descriptor gets nothing (false, with a log line).
    bool send(int fd, const std::string& bytes);
    Console() = default;
    ~Console() override;

    // False when the port cannot be bound.
    bool listenOnTCP(int port);
    // Takes over a socket that is already listening.
    bool listenOnFileDescriptor(int fd);
    void stop();
    bool isListening() const { return _listenFd >= 0; }
    // The port listened on (useful with port 0).
    int getListeningPort() const;

    // Loopback addresses only ("127.0.0.1", "localhost", "::1", other 127.x);
    // anything else is refused with a log line and the address kept.
    void setBindAddress(const std::string& address);
    const std::string& getBindAddress() const { return _bindAddress; }

    // Sends the text to every connected client and keeps it for log().
    void log(const char* text);
    const std::vector<std::string>& getLogLines() const { return _logLines; }

    // One round of accepting and answering clients (the scheduler calls it).
    void poll();
    std::size_t getClientCount() const { return _clients.size(); }

private:
    void answer(int fd, const std::string& line);
    void closeClient(std::size_t index);
    void startPolling();

    int _listenFd = -1;
    std::string _bindAddress = "127.0.0.1";
    std::vector<int> _clients;
    std::vector<std::string> _pending; // partial input per client
    std::vector<std::string> _logLines;
    std::vector<Command> _commands;
    Scheduler* _pollScheduler = nullptr; // held while polling
};

} // namespace engine
