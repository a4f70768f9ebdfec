#pragma once
// One limit for every action on a shop's server.
//
// Every action the program takes on the shop's server (the login, a scan's
// look-up, a search of the item finder or a list, an enquiry, a report, a
// save, the look-ups at start-up) is bounded by one limit: the data
// source's Timeout, or the program's own where it sets none. The limit
// counts from the server's last answer, so a busy server that keeps
// answering is never cut, while a connection gone silent at any point ends
// the action within the limit and a second:
// - each step (opening the connection again, the lock of a save, each
//   statement, the commit) waits only for what the action has left, and a
//   step it leaves no time for is not started;
// - at the limit and kCancelAnswerWait the connection's socket is shut
//   down, whatever the driver is waiting for. Once a statement's time is up
//   the server's driver sends a cancel and waits as long again for its
//   answer, which never comes on a silent network, and then a login made
//   again waits its own limit; the driver offers no way to bound the
//   cancel's wait, so the socket is shut under it.
// While the program waits for the user (a message box shown during an
// action) the server is not being waited for: the clock stands still and
// starts afresh once the user has answered.
//
// The embedded database has no limit (seconds() is 0): nothing here
// applies to it.
#include <QList>

#include <chrono>
#include <sys/types.h>

class ServerLimit {
public:
    // How long after the limit the socket is shut down: the time the answer
    // to a cancel is waited for.
    static constexpr std::chrono::seconds kCancelAnswerWait{1};

    // The limit of the connection open now, in seconds (0: none).
    static void setSeconds(int seconds);
    static int seconds();

    // One action on the server. The outermost one starts the clock; those
    // begun within it (a look-up within a save) are part of it.
    class Action {
    public:
        Action();
        ~Action();
        Action(const Action&) = delete;
        Action& operator=(const Action&) = delete;

    private:
        bool m_outermost = false;
    };

    // The user, not the server, is waited for while it lives.
    class Pause {
    public:
        Pause();
        ~Pause();
        Pause(const Pause&) = delete;
        Pause& operator=(const Pause&) = delete;

    private:
        bool m_paused = false;
    };

    // An action is underway (and there is a limit).
    static bool underway();
    // The server answered (a login, a statement, a row): the limit counts
    // again from now.
    static void heard();
    // The action underway has no time left for another step.
    static bool expired();
    // The seconds a step of the action underway may wait (at least 1), or 0
    // outside an action.
    static int stepSeconds();
    // The commit of the save underway was sent and its answer is lost:
    // finding out whether it is stored may go on until the socket is shut.
    static void findOutcome();
    static bool findingOutcome();

    // The TCP sockets of this process at one moment, to tell which one a
    // connection made next opens.
    struct Socket {
        int fd = -1;
        ino_t inode = 0;
        bool listening = false;
        bool connected = false;
        quint16 localPort = 0;
    };
    static QList<Socket> sockets();
    // After a connection was made: its socket, the one new connected socket
    // since `before`, is the one shut at the limit. Where it cannot be told
    // (none, or several) none is, and the driver's own waits apply.
    static void holdSocketSince(const QList<Socket>& before);
    // The connection is let go: its socket is no longer held.
    static void releaseSocket();
    // The socket was shut down at the limit during the action underway.
    static bool socketCut();
    // Whether the socket was shut down during an action that has ended
    // since it was last asked.
    static bool takeCutAfterAction();
};
