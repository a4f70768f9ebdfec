#include "platform/ServerLimit.h"

#include <QByteArray>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
using Clock = std::chrono::steady_clock;

int g_seconds = 0;
bool g_own = false;
bool g_underway = false;
// The limit of the action underway, as it was when the action began.
int g_actionSeconds = 0;
bool g_findingOutcome = false;
// A step of the action underway is owed an answer: the time since the last
// answer counts. Otherwise the next step starts the clock afresh.
bool g_owing = false;
// Steps waiting for the server, one within another.
int g_waiting = 0;
// The failure the action underway gave up with, its kind, and whether a
// message has told it.
QString g_gaveUp;
int g_gaveUpKind = 0;
bool g_gaveUpTold = false;
// When the server last answered within the action underway (the clock's
// ticks; read by the watch's thread).
std::atomic<Clock::rep> g_lastHeard{0};

Clock::time_point lastHeard() { return Clock::time_point(Clock::duration(g_lastHeard.load(std::memory_order_relaxed))); }

void stampNow() { g_lastHeard.store(Clock::now().time_since_epoch().count(), std::memory_order_relaxed); }

// By when the steps of the action underway must have started and ended.
Clock::time_point stepsBy()
{
    auto by = (g_owing ? lastHeard() : Clock::now()) + std::chrono::seconds(g_actionSeconds);
    if (g_findingOutcome)
        by += ServerLimit::kCancelAnswerWait;
    return by;
}

// When the socket last received something from the server, or nothing
// when that cannot be told. The driver reads answers the program never
// sees (its own round trips between statements, the parts of a procedure's
// answer it passes over): whatever arrives is an answer.
std::optional<Clock::time_point> lastReceived(int fd)
{
    tcp_info info{};
    socklen_t len = sizeof info;
    if (fd < 0 || ::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &len) != 0)
        return std::nullopt;
    return Clock::now() - std::chrono::milliseconds(info.tcpi_last_data_recv);
}

// The socket of the server connection, held by the program beside the
// driver, and a watch on its own thread that shuts it down once a step has
// waited the limit and kCancelAnswerWait without an answer. The program
// holds a duplicate of the driver's descriptor, so that the watch never
// touches a descriptor the driver has closed (and the system may have given
// to something else); it is closed when the connection is let go.
class SocketWatch {
public:
    static SocketWatch& instance()
    {
        // Never destroyed: its thread waits on it until the program ends.
        static SocketWatch* watch = new SocketWatch;
        return *watch;
    }
    void hold(int fd)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    // Watched from now: the socket is shut down once the server has not
    // answered for `limit` (counted from the last answer, which may move on
    // meanwhile).
    void arm(std::chrono::seconds limit)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_thread.joinable())
            m_thread = std::thread([this] { watch(); });
        m_limit = limit;
        m_armed = true;
        m_wake.notify_all();
    }
    void disarm()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_armed = false;
    }
    ServerLimit::Peer peer() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_fd < 0)
            return ServerLimit::Peer::Unknown;
        // The other end shut (even with an answer of it still unread), reset,
        // or shut down here: the connection is gone.
        pollfd p{m_fd, short(POLLIN | POLLRDHUP), 0};
        if (::poll(&p, 1, 0) < 0)
            return ServerLimit::Peer::Unknown;
        return p.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL) ? ServerLimit::Peer::Closed
                                                                      : ServerLimit::Peer::Open;
    }
    bool cut() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_cut;
    }
    // Whether the socket was shut down since this was last asked.
    bool takeCut()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::exchange(m_cut, false);
    }

private:
    SocketWatch() = default;
    void watch()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            if (!m_armed) {
                m_wake.wait(lock);
                continue;
            }
            // The last answer may move on while the watch sleeps: it wakes
            // at the moment the last one it knows of allows, and looks again.
            Clock::time_point at = lastHeard() + m_limit;
            if (Clock::now() >= at)
                if (const auto received = lastReceived(m_fd); received && *received + m_limit > at)
                    at = *received + m_limit;
            if (Clock::now() < at) {
                m_wake.wait_until(lock, at);
                continue;
            }
            m_armed = false;
            if (m_fd >= 0) {
                ::shutdown(m_fd, SHUT_RDWR);
                m_cut = true;
            }
        }
    }
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::thread m_thread;
    int m_fd = -1;
    bool m_armed = false;
    bool m_cut = false;
    Clock::duration m_limit{0};
};

bool g_cutAfterAction = false;

void arm() { SocketWatch::instance().arm(std::chrono::seconds(g_actionSeconds) + ServerLimit::kCancelAnswerWait); }

quint16 portOf(const sockaddr_storage& a)
{
    if (a.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in&>(a).sin_port);
    if (a.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6&>(a).sin6_port);
    return 0;
}
} // namespace

void ServerLimit::setSeconds(int seconds, bool own)
{
    g_seconds = qMax(0, seconds);
    g_own = own;
}

int ServerLimit::seconds() { return g_seconds; }

bool ServerLimit::ownLimit() { return g_own; }

ServerLimit::Action::Action()
{
    if (g_seconds <= 0 || g_underway)
        return;
    m_outermost = true;
    g_underway = true;
    g_actionSeconds = g_seconds;
    g_findingOutcome = false;
    g_owing = false;
    g_waiting = 0;
    g_gaveUp.clear();
    g_gaveUpKind = 0;
    g_gaveUpTold = false;
    stampNow();
}

ServerLimit::Action::~Action()
{
    if (!m_outermost)
        return;
    g_underway = false;
    g_findingOutcome = false;
    g_owing = false;
    g_gaveUp.clear();
    SocketWatch::instance().disarm();
    // A connection shut down at the limit is opened again before the next
    // statement.
    if (SocketWatch::instance().takeCut())
        g_cutAfterAction = true;
}

ServerLimit::Wait::Wait()
{
    if (!g_underway)
        return;
    m_active = true;
    if (g_waiting++ > 0)
        return;
    // What came before this step (the program's own work, the user) is
    // not the server's time, unless a step before it is still unanswered.
    if (!g_owing)
        stampNow();
    g_owing = true;
    arm();
}

ServerLimit::Wait::~Wait()
{
    if (!m_active || --g_waiting > 0)
        return;
    SocketWatch::instance().disarm();
}

ServerLimit::Pause::Pause()
{
    if (!g_underway)
        return;
    m_paused = true;
    SocketWatch::instance().disarm();
}

ServerLimit::Pause::~Pause()
{
    if (!m_paused || !g_underway)
        return;
    // The clock starts afresh once the user has answered.
    heard();
    if (g_waiting > 0)
        arm();
}

bool ServerLimit::underway() { return g_underway; }

void ServerLimit::heard()
{
    if (!g_underway)
        return;
    stampNow();
    g_owing = false;
}

void ServerLimit::unanswered()
{
    if (g_underway)
        g_owing = true;
}

bool ServerLimit::expired() { return g_underway && g_owing && Clock::now() >= stepsBy(); }

void ServerLimit::giveUp(const QString& failure, int kind)
{
    if (!g_underway || !g_gaveUp.isEmpty() || failure.isEmpty())
        return;
    g_gaveUp = failure;
    g_gaveUpKind = kind;
    g_gaveUpTold = false;
}

QString ServerLimit::gaveUp(int* kind)
{
    if (kind)
        *kind = g_gaveUpKind;
    return g_underway ? g_gaveUp : QString();
}

bool ServerLimit::toldAlready(const QString& message)
{
    return g_underway && g_gaveUpTold && !g_gaveUp.isEmpty() && message.contains(g_gaveUp);
}

void ServerLimit::shown(const QString& message)
{
    if (g_underway && !g_gaveUp.isEmpty() && message.contains(g_gaveUp))
        g_gaveUpTold = true;
}

int ServerLimit::stepSeconds()
{
    if (!g_underway)
        return 0;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(stepsBy() - Clock::now()).count();
    return int(std::max<qint64>(1, (ms + 999) / 1000));
}

void ServerLimit::findOutcome()
{
    if (g_underway)
        g_findingOutcome = true;
}

bool ServerLimit::findingOutcome() { return g_findingOutcome; }

QList<ServerLimit::Socket> ServerLimit::sockets()
{
    QList<Socket> out;
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir)
        return out;
    while (const dirent* e = ::readdir(dir)) {
        bool ok = false;
        const int fd = QByteArray(e->d_name).toInt(&ok);
        struct stat st;
        if (!ok || ::fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode))
            continue;
        int type = 0, listening = 0;
        socklen_t len = sizeof type;
        sockaddr_storage local{}, peer{};
        socklen_t localLen = sizeof local, peerLen = sizeof peer;
        if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &len) != 0 || type != SOCK_STREAM
            || ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLen) != 0
            || (local.ss_family != AF_INET && local.ss_family != AF_INET6))
            continue;
        len = sizeof listening;
        ::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &len);
        Socket s;
        s.fd = fd;
        s.inode = st.st_ino;
        s.listening = listening != 0;
        s.connected = ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLen) == 0;
        s.localPort = portOf(local);
        out << s;
    }
    ::closedir(dir);
    return out;
}

void ServerLimit::holdSocketSince(const QList<Socket>& before)
{
    // A connection this process accepted meanwhile (a server of its own,
    // as in the tests) is not the one.
    const QList<Socket> now = sockets();
    QList<quint16> listeningPorts;
    for (const Socket& s : now)
        if (s.listening)
            listeningPorts << s.localPort;
    int found = -1;
    for (const Socket& s : now) {
        const bool old = std::any_of(before.begin(), before.end(),
                                     [&](const Socket& b) { return b.inode == s.inode; });
        if (old || s.listening || !s.connected || listeningPorts.contains(s.localPort))
            continue;
        if (found >= 0) {
            found = -1;
            break;
        }
        found = s.fd;
    }
    SocketWatch::instance().hold(found >= 0 ? ::fcntl(found, F_DUPFD_CLOEXEC, 0) : -1);
}

void ServerLimit::releaseSocket() { SocketWatch::instance().hold(-1); }

ServerLimit::Peer ServerLimit::peer() { return SocketWatch::instance().peer(); }

bool ServerLimit::socketCut() { return SocketWatch::instance().cut(); }

bool ServerLimit::takeCutAfterAction() { return std::exchange(g_cutAfterAction, false); }
