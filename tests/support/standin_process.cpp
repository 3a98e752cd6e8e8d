#include "support/standin_process.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QRegularExpression>

StandinProcess::StandinProcess(QStringList arguments, QObject *parent)
    : QObject(parent), m_arguments(std::move(arguments))
{
    // Only standard output is captured; the child's standard error goes straight to the test's own
    // stderr.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &StandinProcess::readOutput);
}

StandinProcess::~StandinProcess()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // terminate() asks the process to stop; after 5 s without exit, kill() follows with a second 5
    // s wait.
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QString StandinProcess::start(int ms)
{
    // "--port 0" comes before the caller's arguments; the real port is learnt from the banner, not
    // chosen here.
    m_process.start(QStringLiteral(VELT_STANDIN_SERVER_EXE),
                    QStringList{QStringLiteral("--port"), QStringLiteral("0")} + m_arguments);
    if (!m_process.waitForStarted(ms))
        return QStringLiteral("the stand-in did not start: ") + m_process.errorString();
    // The deadline starts after waitForStarted, so the worst case is about twice `ms`.
    QDeadlineTimer deadline(ms);
    // The loop also ends if the process exits, so a crash at startup is reported without waiting
    // for the deadline.
    while (!m_bannerDone && running() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    // A final read collects output that was already buffered but not yet delivered by the signal.
    readOutput();
    if (!m_bannerDone)
        return QStringLiteral("no complete banner from the stand-in: ") + m_banner;

    const auto address =
        QRegularExpression(QStringLiteral("listening on (http://\\S+)")).match(m_banner);
    const auto secret =
        QRegularExpression(QStringLiteral("secret \\(base32[^)]*\\): ([A-Z2-7]+)")).match(m_banner);
    // The codes run to the line's newline, which is why banner lines keep their '\n'.
    const auto codes =
        QRegularExpression(QStringLiteral("recovery codes: (.+)\\n")).match(m_banner);
    if (!address.hasMatch() || !secret.hasMatch() || !codes.hasMatch())
        return QStringLiteral("unexpected banner: ") + m_banner;
    m_baseUrl = address.captured(1);
    m_secret = secret.captured(1);
    m_recoveryCodes = codes.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return {};
}

void StandinProcess::readOutput()
{
    // A partial line stays in m_pending until its newline arrives in a later read.
    m_pending += QString::fromUtf8(m_process.readAllStandardOutput());
    qsizetype end;
    while ((end = m_pending.indexOf(QLatin1Char('\n'))) >= 0) {
        const QString line = m_pending.left(end);
        m_pending.remove(0, end + 1);
        if (m_bannerDone) {
            m_lines << line;
            continue;
        }
        m_banner += line + QLatin1Char('\n');
        // The recovery codes close the banner.
        m_bannerDone = line.contains(QStringLiteral("recovery codes:"));
    }
}
