#include "PlaySession.h"

#include "KeptStates.h"

#include <array>

#include <sched.h>

namespace {

// Time for the program to end of itself once its input is closed, before it is killed.
constexpr int kEndingTime = 500; // ms

} // namespace

std::vector<std::uint8_t> startMessage(const rom::PlayCopy &copy, play::Mode mode, play::Player player)
{
    const rom::GameAddresses &place = copy.addresses;
    const rom::GameMemory memory = copy.memory.value_or(rom::GameMemory{});
    const play::Addresses at = {place.group,
                                place.number,
                                place.x,
                                place.y,
                                place.money,
                                memory.mapStatus,
                                memory.mapEventStatus,
                                memory.scriptRunning,
                                memory.scriptMode,
                                memory.scriptFlags,
                                memory.stateFlags,
                                memory.stepFlags,
                                memory.blocks,
                                memory.widthBlocks,
                                memory.heightBlocks,
                                memory.objectStructs,
                                memory.mapObjects,
                                memory.hiddenMasks};
    return play::startBytes({copy.bytes, at, copy.amount, mode, player});
}

PlaySession::PlaySession(QObject *parent) : QObject(parent) {}

PlaySession::~PlaySession()
{
    stop();
}

void PlaySession::start(const QString &program, const rom::PlayCopy &copy, play::Mode mode,
                        const doc::KeptState &state, play::Player player)
{
    // The program running takes the new game in place of its own, saving the time it takes to start one.
    if (m_process && program == m_program && state == m_state) {
        ++m_givingWay;
    } else {
        stop();
        m_reader.clear();
        m_givingWay = 0;
        m_program = program;
        m_state = state;
        m_process = new QProcess(this);
        connect(m_process, &QProcess::readyReadStandardOutput, this, &PlaySession::readMessages);
        connect(m_process, &QProcess::finished, this, &PlaySession::processEnded);
        connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                end(Ending::CouldNotStart, m_process->errorString());
        });
        m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process->start(program,
                         state.path.isEmpty() ? QStringList() : QStringList{state.path, state.imageDigest});
    }
    m_shown = false;
    send(play::Kind::Start, startMessage(copy, mode, player));
}

void PlaySession::stop()
{
    if (!m_process)
        return;
    QProcess *process = m_process;
    m_process = nullptr;
    process->disconnect(this);
    // A preparation runs only on what the processor has left: on a busy machine it would not get to keep how
    // far it got before it is killed. Where the system lets it, it ends at the ordinary priority.
    if (const auto pid = static_cast<pid_t>(process->processId()); pid > 0) {
        const sched_param ordinary{};
        ::sched_setscheduler(pid, SCHED_OTHER, &ordinary);
    }
    // Its input closed, the program releases the core and ends; one that does not is killed.
    process->closeWriteChannel();
    if (!process->waitForFinished(kEndingTime)) {
        process->kill();
        process->waitForFinished();
    }
    // It may be this process's own signal that brought us here.
    process->deleteLater();
}

void PlaySession::setKeys(std::uint8_t keys)
{
    send(play::Kind::Keys, std::array{keys});
}

void PlaySession::setPaused(bool paused)
{
    send(play::Kind::Pause, std::array{std::uint8_t(paused)});
}

void PlaySession::setSound(bool on)
{
    send(play::Kind::Sound, std::array{std::uint8_t(on)});
}

void PlaySession::send(play::Kind kind, std::span<const std::uint8_t> bytes)
{
    if (!m_process)
        return;
    const auto whole = play::message(kind, bytes);
    m_process->write(reinterpret_cast<const char *>(whole.data()), static_cast<qint64>(whole.size()));
}

// Each message as soon as its last byte is in; never more held than one message the format allows.
void PlaySession::readMessages()
{
    // A listener may stop this game or start another while it hears a message.
    QProcess *const reading = m_process;
    std::array<char, 64 * 1024> chunk;
    while (m_process == reading && reading && reading->bytesAvailable() > 0) {
        const qint64 got = reading->read(chunk.data(), static_cast<qint64>(chunk.size()));
        if (got <= 0)
            return;
        std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t *>(chunk.data()),
                                            static_cast<std::size_t>(got));
        while (m_process == reading && !bytes.empty()) {
            bytes = bytes.subspan(m_reader.take(bytes));
            if (m_reader.refused()) {
                end(Ending::NotUnderstood, {});
                return;
            }
            if (const auto message = m_reader.complete())
                handle(*message);
        }
    }
}

void PlaySession::handle(const play::Message &message)
{
    const auto &bytes = message.bytes;
    // What the games that gave way still said is theirs, not the new game's.
    if (message.kind == play::Kind::Begun) {
        if (m_givingWay == 0)
            end(Ending::NotUnderstood, {});
        else
            --m_givingWay;
        return;
    }
    if (m_givingWay > 0 && message.kind != play::Kind::CannotStart)
        return;
    switch (message.kind) {
    case play::Kind::Progress:
        emit progressed(static_cast<int>(play::fourBytes(bytes.data())));
        break;
    case play::Kind::Arrived:
        m_shown = true;
        if (const auto arrival = play::arrivalOf(bytes))
            emit arrived(*arrival);
        else
            end(Ending::NotUnderstood, {});
        break;
    case play::Kind::Frozen:
        m_shown = true;
        emit frozen();
        break;
    case play::Kind::Undecided:
        m_shown = true;
        emit undecided();
        break;
    case play::Kind::TimedOut:
        emit timedOut();
        break;
    case play::Kind::Prepared:
        m_shown = true;
        emit prepared();
        break;
    case play::Kind::Silent:
        emit silent();
        break;
    case play::Kind::Frame:
        m_shown = true;
        emit framed(
            QByteArray(reinterpret_cast<const char *>(bytes.data()), static_cast<qsizetype>(bytes.size())));
        break;
    case play::Kind::CannotStart:
        end(Ending::CouldNotStart, QString::fromUtf8(reinterpret_cast<const char *>(bytes.data()),
                                                     static_cast<qsizetype>(bytes.size())));
        break;
    default:
        break;
    }
}

void PlaySession::processEnded(int code, QProcess::ExitStatus status)
{
    // Its last words first.
    const QProcess *const ending = m_process;
    readMessages();
    if (m_process != ending)
        return;
    if (status == QProcess::NormalExit && !m_shown)
        end(Ending::CouldNotStart, QStringLiteral("verindel-play ended with code %1").arg(code));
    else
        end(Ending::StoppedUnexpectedly, {});
}

void PlaySession::end(Ending ending, const QString &reason)
{
    stop();
    emit ended(ending, reason);
}
