#pragma once

#include <QObject>
#include <QProcess>
#include <QTimer>

#include <sched.h>
#include <sys/resource.h>

// A preparation runs on what the processor has left, which a busy machine may not leave it for minutes. A
// test that is not about that priority lifts the session's program to the ordinary one each time it takes the
// lowest, and may ask whether it did.
class PreparationLifter final : public QObject {
public:
    explicit PreparationLifter(QObject &session) : m_session(session)
    {
        connect(&m_timer, &QTimer::timeout, this, &PreparationLifter::lift);
        m_timer.start(20);
    }

    int lifted() const { return m_lifted; }

private:
    void lift()
    {
        for (const QProcess *program : m_session.findChildren<QProcess *>()) {
            const auto pid = static_cast<pid_t>(program->processId());
            if (pid <= 0 || ::sched_getscheduler(pid) != SCHED_IDLE)
                continue;
            const sched_param ordinary{};
            ::sched_setscheduler(pid, SCHED_OTHER, &ordinary);
            ::setpriority(PRIO_PROCESS, static_cast<id_t>(pid), 0);
            ++m_lifted;
        }
    }

    QObject &m_session;
    QTimer m_timer;
    int m_lifted = 0;
};
