#include "PlaySession.h"

#include <array>

namespace {

// Time for the program to end of itself once its input is closed, before it is killed.
constexpr int kEndingTime = 500; // ms

} // namespace

PlaySession::PlaySession(QObject *parent) : QObject(parent) {}

PlaySession::~PlaySession()
{
    stop();
}

void PlaySession::start(const QString &program, const rom::PlayCopy &copy)
{
    stop();
    m_reader.clear();
    m_shown = false;
    m_process = new QProcess(this);
    connect(m_process, &QProcess::readyReadStandardOutput, this, &PlaySession::readMessages);
    connect(m_process, &QProcess::finished, this, &PlaySession::processEnded);
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            end(Ending::CouldNotStart, m_process->errorString());
    });
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process->start(program, {});
    const rom::GameAddresses &at = copy.addresses;
    send(play::Kind::Start, play::startBytes(copy.bytes, {at.group, at.number, at.x, at.y, at.money}));
}

void PlaySession::stop()
{
    if (!m_process)
        return;
    QProcess *process = m_process;
    m_process = nullptr;
    process->disconnect(this);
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
    switch (message.kind) {
    case play::Kind::Progress:
        emit progressed(static_cast<int>(play::fourBytes(bytes.data())));
        break;
    case play::Kind::Arrived:
        emit arrived({bytes[0], bytes[1], bytes[2], bytes[3], bytes[4] << 16 | bytes[5] << 8 | bytes[6]});
        break;
    case play::Kind::TimedOut:
        emit timedOut();
        break;
    case play::Kind::Silent:
        emit silent();
        break;
    case play::Kind::Frame:
        m_shown = true;
        emit framed(QByteArray(reinterpret_cast<const char *>(bytes.data()), static_cast<qsizetype>(bytes.size())));
        break;
    case play::Kind::CannotStart:
        end(Ending::CouldNotStart,
            QString::fromUtf8(reinterpret_cast<const char *>(bytes.data()), static_cast<qsizetype>(bytes.size())));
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
