/*
 * Runs a line-based TCP console without threads: the scheduler calls poll, which accepts clients,
 * gathers their input and passes each complete line to answer. Clients and their partial input sit
 * in two vectors that share an index, so they must grow and shrink together. Callbacks run inside
 * poll and may close clients or stop the console, so the code after them checks the client list
 * again. Stopping ends the polling first, then closes the clients and the listening socket.
 */
#include "engine/base/Console.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"

namespace engine {

namespace {
const char* const kPollKey = "engine.console.poll";
const char* const kPrompt = "> ";

bool isLoopback(const std::string& address) {
    if (address == "localhost" || address == "::1")
        return true;
    in_addr ipv4{};
    return inet_pton(AF_INET, address.c_str(), &ipv4) == 1 && (ntohl(ipv4.s_addr) >> 24) == 127;
}

void setNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL, 0) | O_NONBLOCK); }

// MSG_NOSIGNAL keeps a write to a connection the peer has closed from raising SIGPIPE, which would
// end the process by default.
void sendText(int fd, const std::string& text) { (void)::send(fd, text.data(), text.size(), MSG_NOSIGNAL); }
} // namespace

Console* Console::create() {
    auto* console = new Console();
    console->autorelease();
    return console;
}

Console::~Console() { stop(); }

void Console::setBindAddress(const std::string& address) {
    if (!isLoopback(address)) {
        engine::log("Console: bind address '%s' refused: the console listens on loopback only", address.c_str());
        return;
    }
    _bindAddress = address;
}

bool Console::listenOnTCP(int port) {
    if (port < 0 || port > 65535)
        return false;
    // Frees the old listening socket first, so listening again on the same port can succeed.
    // Current clients are disconnected even if the new bind then fails.
    stop();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    // Given as a number, so localhost does not depend on the resolver, which could answer with
    // ::1.
    const std::string host = _bindAddress == "localhost" ? "127.0.0.1" : _bindAddress;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found)
        return false;
    int fd = ::socket(found->ai_family, found->ai_socktype, found->ai_protocol);
    bool ok = fd >= 0;
    if (ok) {
        int on = 1;
        // Lets the port be bound again while connections from an earlier run are still in
        // TIME_WAIT.
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        ok = ::bind(fd, found->ai_addr, found->ai_addrlen) == 0 && ::listen(fd, 8) == 0;
    }
    freeaddrinfo(found);
    if (!ok) {
        engine::log("Console: cannot listen on %s:%d (%s)", host.c_str(), port, std::strerror(errno));
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    return listenOnFileDescriptor(fd);
}

bool Console::listenOnFileDescriptor(int fd) {
    if (fd < 0)
        return false;
    int type = 0;
    socklen_t length = sizeof type;
    if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) != 0 || type != SOCK_STREAM)
        return false;
    // A different socket replaces the old one and drops its clients; passing the current socket
    // again keeps them.
    if (_listenFd >= 0 && _listenFd != fd)
        stop();
    // poll accepts until accept fails, so a blocking socket would stall the main thread there.
    setNonBlocking(fd);
    _listenFd = fd;
    startPolling();
    return true;
}

int Console::getListeningPort() const {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    // Asks the socket itself, since with port 0 the system picks the number at bind time.
    if (_listenFd < 0 || getsockname(_listenFd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return -1;
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
    return ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
}

void Console::startPolling() {
    if (_pollScheduler)
        return;
    // The scheduler is kept so that stopping never reaches for the director,
    // which may be going away itself.
    _pollScheduler = Director::getInstance()->getScheduler();
    _pollScheduler->retain();
    // The lambda holds a plain pointer to the console, so the entry must be removed before the
    // console goes; the destructor does this through stop.
    _pollScheduler->schedule([this](float) { poll(); }, this, 0.0f, false, kPollKey);
}

void Console::stop() {
    if (_pollScheduler) {
        _pollScheduler->unschedule(kPollKey, this);
        _pollScheduler->release();
        _pollScheduler = nullptr;
    }
    // Closing from the back means no remaining entry has to move. Each part of stop checks its own
    // state, so calling it twice is harmless.
    while (!_clients.empty())
        closeClient(_clients.size() - 1);
    if (_listenFd >= 0) {
        ::close(_listenFd);
        _listenFd = -1;
    }
}

void Console::log(const char* text) {
    // A null text counts as an empty one. No newline is added, so the caller supplies it.
    const std::string line = text ? text : "";
    _logLines.push_back(line);
    for (int fd : _clients)
        sendText(fd, line);
}

void Console::closeClient(std::size_t index) {
    ::close(_clients[index]);
    _clients.erase(_clients.begin() + static_cast<std::ptrdiff_t>(index));
    _pending.erase(_pending.begin() + static_cast<std::ptrdiff_t>(index));
}

void Console::addCommand(const Command& command) {
    // answer takes the name up to the first space of a single line, so a name containing
    // whitespace could not be matched.
    if (command.name.empty() || command.name.find_first_of(" \t\r\n") != std::string::npos) {
        engine::log("Console::addCommand: refused the command name '%s'", command.name.c_str());
        return;
    }
    for (Command& existing : _commands)
        if (existing.name == command.name) {
            // Replaced in place, so the command keeps its position in the help list.
            existing = command;
            return;
        }
    _commands.push_back(command);
}

bool Console::send(int fd, const std::string& bytes) {
    for (int client : _clients)
        if (client == fd) {
            sendText(fd, bytes);
            return true;
        }
    engine::log("Console::send: %d is not a client of this console", fd);
    return false;
}

void Console::answer(int fd, const std::string& line) {
    const std::size_t nameEnd = line.find(' ');
    // For "echo a b" the name is "echo" and the arguments are "a b". Without a space the whole
    // line is the name and the arguments are empty.
    const std::string name = line.substr(0, nameEnd);
    // Registered commands are tried before the built-in ones, so one named help or version takes
    // the built-in's place.
    for (const Command& command : _commands) {
        if (command.name != name)
            continue;
        std::string args = nameEnd == std::string::npos ? std::string() : line.substr(nameEnd + 1);
        // A copy: the callback may replace commands or stop the console.
        auto callback = command.callback;
        if (callback)
            callback(fd, args);
        // Only to a client still connected: a closed descriptor's number may be reused.
        if (std::find(_clients.begin(), _clients.end(), fd) != _clients.end())
            sendText(fd, kPrompt);
        // Returning here also matters because the callback may have changed the command list this
        // loop walks.
        return;
    }
    if (line == "help") {
        std::string text = "Available commands:\n\thelp\tThis help\n\tversion\tThe engine version\n"
                           "\texit\tClose the connection\n";
        for (const Command& command : _commands)
            text += "\t" + command.name + "\t" + command.help + "\n";
        sendText(fd, text);
    } else if (line == "version") {
        sendText(fd, "varnokt engine\n");
    } else if (!line.empty()) {
        sendText(fd, "Unknown command " + line + ". Type 'help' for options\n");
    }
    sendText(fd, kPrompt);
}

void Console::poll() {
    if (_listenFd < 0)
        return;
    // A command's callback may drop the last other reference to the console.
    struct Hold {
        Ref* ref;
        ~Hold() { ref->release(); }
    } hold{this};
    // Paired with the release in Hold's destructor, which runs on every way out. That release may
    // delete the console, so nothing may use it afterwards.
    retain();
    for (;;) {
        const int client = ::accept(_listenFd, nullptr, nullptr);
        if (client < 0)
            break;
        setNonBlocking(client);
        _clients.push_back(client);
        _pending.emplace_back();
        sendText(client, kPrompt);
    }
    for (std::size_t i = 0; i < _clients.size();) {
        char buffer[512];
        const ssize_t got = ::recv(_clients[i], buffer, sizeof buffer, 0);
        // Zero means the peer closed the connection. EAGAIN and EWOULDBLOCK only mean that nothing
        // has arrived yet.
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
            closeClient(i);
            // The index stays, because the next client has moved into this place.
            continue;
        }
        bool closed = false;
        if (got > 0) {
            // A line may arrive in pieces: "ver" waits here until a later read brings "sion\r\n",
            // and then "version" is answered. One read may also hold several lines, which the loop
            // below takes in turn.
            _pending[i].append(buffer, static_cast<std::size_t>(got));
            std::size_t newline;
            while (!closed && (newline = _pending[i].find('\n')) != std::string::npos) {
                std::string line = _pending[i].substr(0, newline);
                _pending[i].erase(0, newline + 1);
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                // Handled here rather than in answer, because closing the client needs its index
                // and must end the loop over its lines.
                if (line == "exit") {
                    closeClient(i);
                    closed = true;
                } else {
                    const int fd = _clients[i];
                    answer(fd, line);
                    // A command may have closed clients or stopped the console.
                    if (i >= _clients.size() || _clients[i] != fd)
                        closed = true;
                }
            }
        }
        if (!closed)
            ++i;
    }
}

} // namespace engine
