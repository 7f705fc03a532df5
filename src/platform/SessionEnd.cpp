/*
 * Carries SIGTERM and SIGHUP from the signal handler through a pipe to the event loop, where the
 * save callback can run as ordinary code before the signal is raised again. A commit request from
 * the session manager calls the same callback directly. The pipe and the signal handlers belong to
 * the whole process, not to one watcher.
 */
#include "platform/SessionEnd.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace {

// A signal handler may only write to a pipe; the event loop reads it and does the work.
int g_pipe[2] = {-1, -1};

void onSessionSignal(int signalNumber) {
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
}

constexpr int kSignals[] = {SIGTERM, SIGHUP};

}  // namespace

SessionEndWatcher::SessionEndWatcher(std::function<void()> save, QObject* parent)
    : QObject(parent), save_(std::move(save)) {
    // A pipe made earlier is used again. Non-blocking keeps a full pipe from hanging the handler,
    // and an empty one from hanging the event loop.
    if (g_pipe[0] < 0 && ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        qWarning("trevanic: no pipe for the session's end; the list is saved only when the window closes");
    } else {
        notifier_ = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, &SessionEndWatcher::onSignal);
        struct sigaction action {};
        action.sa_handler = onSessionSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (const int signalNumber : kSignals) ::sigaction(signalNumber, &action, nullptr);
    }
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { save_(); });
}

SessionEndWatcher::~SessionEndWatcher() {
    for (const int signalNumber : kSignals) ::signal(signalNumber, SIG_DFL);
}

void SessionEndWatcher::onSignal() {
    unsigned char byte = 0;
    // The byte is the signal's own number, such as 15 for SIGTERM, so it can be raised again
    // below.
    if (::read(g_pipe[0], &byte, 1) != 1) return;
    save_();
    // End as the signal asked, now that nothing is lost.
    ::signal(byte, SIG_DFL);
    ::raise(byte);
}

}  // namespace platform
