#pragma once
// One limit for every action on a shop's server.
//
// Every action the program takes on the shop's server is bounded by one
// limit: the data source's Timeout, or the program's own where it sets none.
// An action is what the user does (a key, a click, a window opened: the
// application and the window's load begin one), or a statement run outside
// any of them. The limit counts the time the program waits for the server
// without an answer, so a busy server that keeps answering is never cut,
// and neither the user (a message box, a dialog, a window the command
// opened) nor the program's own work between two statements is counted:
// - each step (opening the connection again, the lock of a save, each
//   statement, the commit) waits only for what the action has left when
//   the step before it got no answer, and a step it leaves no time for is
//   not started;
// - while a step waits, the connection's socket is shut down at the limit
//   and kCancelAnswerWait without an answer, whatever the driver is waiting
//   for. Once a statement's time is up the server's driver sends a cancel
//   and waits as long again for its answer, which never comes on a silent
//   network, and then a login made again waits its own limit; the driver
//   offers no way to bound the cancel's wait, so the socket is shut under
//   it;
// - once the action's connection was shut, or could not be opened again,
//   the action has given up on the server: its later steps fail at once
//   with the same failure, and the user is told it once.
//
// The embedded database has no limit (seconds() is 0): nothing here
// applies to it.
#include <QList>
#include <QString>

#include <chrono>
#include <sys/types.h>

class ServerLimit {
public:
    // How long after the limit the socket is shut down: the time the answer
    // to a cancel is waited for.
    static constexpr std::chrono::seconds kCancelAnswerWait{1};

    // The limit of the connection open now, in seconds (0: none); `own`:
    // the program's own, the data source setting no Timeout.
    static void setSeconds(int seconds, bool own = false);
    static int seconds();
    static bool ownLimit();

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

    // The program waits for the server (a login, a statement and its
    // answer) while it lives, within the action underway: the socket is
    // shut once the limit has gone without an answer.
    class Wait {
    public:
        Wait();
        ~Wait();
        Wait(const Wait&) = delete;
        Wait& operator=(const Wait&) = delete;

    private:
        bool m_active = false;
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
    // The server answered (a login, a statement, a row, a part of a
    // procedure's answer, the release of a statement): the limit counts
    // again from now.
    static void heard();
    // A step got no answer (it timed out, or its connection failed): the
    // steps after it get only what is left.
    static void unanswered();
    // The action underway has no time left for another step.
    static bool expired();
    // The action underway gives up on the server with this failure (its
    // connection was shut, or could not be opened again): the first one
    // holds. `kind` is the caller's own code for the failure.
    static void giveUp(const QString& failure, int kind);
    // The failure the action underway gave up with (empty when none).
    static QString gaveUp(int* kind = nullptr);
    // A message about to be shown repeats the failure the action underway
    // gave up with, which a message has told the user already.
    static bool toldAlready(const QString& message);
    // A message was shown: when it tells that failure, it is told.
    static void shown(const QString& message);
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
    // Whether the server has closed the held socket (its end shut or reset,
    // as a server restarted or a firewall's idle time-out leaves it), told at
    // once from the socket alone, without sending or waiting; Unknown where
    // no socket is held.
    enum class Peer { Open, Closed, Unknown };
    static Peer peer();
    // The socket was shut down at the limit during the action underway.
    static bool socketCut();
    // Whether the socket was shut down during an action that has ended
    // since it was last asked.
    static bool takeCutAfterAction();
};
